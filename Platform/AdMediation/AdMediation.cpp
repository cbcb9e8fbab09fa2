#include "Platform/AdMediation/AdMediation.h"

#include <algorithm>

namespace AdMediation
{
namespace
{
struct Pending
{
    double due = -1; // set on the first Tick after it was queued
    double delay = 0;
    std::function<void()> deliver;
};
struct Kit
{
    Script script;
    bool started = false, precaching = false;
    std::function<void(const std::string&)> nativeError;
    std::vector<Pending> pending;
    std::vector<std::string> calls;
    double now = 0;
};
Kit& K()
{
    static Kit s_Kit;
    return s_Kit;
}
void Queue(double delay, std::function<void()> deliver) { K().pending.push_back({-1, delay, std::move(deliver)}); }
}

Script& Scripted() { return K().script; }

void Start(const std::string& applicationId, const std::string& userId, const std::string& securityToken, bool manualPrecaching)
{
    K().started = !applicationId.empty() && !securityToken.empty();
    K().calls.push_back("Start(" + applicationId + ", " + userId + ", " + (manualPrecaching ? "manual" : "automatic") + ")");
}
bool IsStarted() { return K().started; }

void StartPrecaching()
{
    K().calls.emplace_back("StartPrecaching");
    K().precaching = K().started;
}
bool VideosCached() { return K().started && K().precaching && K().script.cached; }

void RequestRewardedVideo(bool showCompletionNotice, std::weak_ptr<RewardedVideoCallbacks> receiver)
{
    K().calls.push_back(std::string("RequestRewardedVideo(") + (showCompletionNotice ? "notice" : "no notice") + ")");
    const Script script = K().script;
    const bool started = K().started;
    Queue(script.answerSeconds, [receiver, script, started] {
        const std::shared_ptr<RewardedVideoCallbacks> callbacks = receiver.lock();
        if (!callbacks)
            return;
        if (!started || script.requestError)
            callbacks->OnRequestError(started ? "request failed" : "not started");
        else if (!script.available)
            callbacks->OnAdNotAvailable();
        else
            callbacks->OnAdAvailable(std::make_shared<RewardedVideoAd>());
    });
}

void RewardedVideoAd::Start()
{
    K().calls.emplace_back("RewardedVideoAd.Start");
    const std::weak_ptr<RewardedVideoCallbacks> receiver = m_Receiver;
    if (const std::shared_ptr<RewardedVideoCallbacks> callbacks = receiver.lock())
        callbacks->OnAdStarted();
    const std::string message = K().script.finishMessage;
    Queue(K().script.videoSeconds, [receiver, message] {
        if (const std::shared_ptr<RewardedVideoCallbacks> callbacks = receiver.lock())
            callbacks->OnAdFinished(message);
    });
}

void HandleNativeErrorsWith(std::function<void(const std::string&)> handler) { K().nativeError = std::move(handler); }
void ShowIntegrationTestScreen() { K().calls.emplace_back("ShowIntegrationTestScreen"); }

bool Tick(double nowSeconds)
{
    Kit& kit = K();
    kit.now = nowSeconds;
    for (Pending& p : kit.pending)
        if (p.due < 0)
            p.due = nowSeconds + p.delay;
    // Deliver in queue order; a delivery may queue more (a started ad), kept for later ticks.
    std::vector<Pending> due;
    for (auto it = kit.pending.begin(); it != kit.pending.end();)
        if (it->due <= nowSeconds)
        {
            due.push_back(std::move(*it));
            it = kit.pending.erase(it);
        }
        else
            ++it;
    for (Pending& p : due)
        p.deliver();
    return !kit.pending.empty();
}
bool HasPending() { return !K().pending.empty(); }

void RaiseNativeError(const std::string& message)
{
    const std::function<void(const std::string&)> handler = K().nativeError;
    if (handler)
        handler(message);
}
const std::vector<std::string>& Calls() { return K().calls; }
void ResetForTests() { K() = Kit(); }
}
