#pragma once
// The video-ad mediation kit, a layer of our own (Linux has none): started with an application id,
// a user id and a security token, it pre-caches, reports whether videos are cached and serves
// rewarded-video requests. A request is answered on the kit's run loop (Tick, driven by the caller's
// frame clock): available (with an ad to start), not available, or a request error. A started ad
// plays for its duration and finishes with one of three messages. Receivers are held weakly: a
// receiver gone before its answer hears nothing. Tests script availability, delays, errors and the
// finish (Script()); NullMediation is the twin that never calls back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AdMediation
{
// The finish messages of a played ad.
inline constexpr char kFinishCompleted[] = "CLOSE_FINISHED";
inline constexpr char kFinishAborted[] = "CLOSE_ABORTED";
inline constexpr char kFinishError[] = "ERROR";

class RewardedVideoAd;

class RewardedVideoCallbacks
{
public:
    virtual ~RewardedVideoCallbacks() = default;
    virtual void OnAdAvailable(const std::shared_ptr<RewardedVideoAd>& ad) = 0;
    virtual void OnAdNotAvailable() = 0;
    virtual void OnRequestError(const std::string& message) = 0;
    virtual void OnAdStarted() = 0;
    // The finish message; empty when the ad reported none.
    virtual void OnAdFinished(const std::string& message) = 0;
};

class RewardedVideoAd
{
public:
    void AttachCallbacks(std::weak_ptr<RewardedVideoCallbacks> receiver) { m_Receiver = std::move(receiver); }
    // Plays the ad: started now, finished after the scripted duration.
    void Start();

private:
    std::weak_ptr<RewardedVideoCallbacks> m_Receiver;
};

// What the next requests get.
struct Script
{
    bool cached = true;           // VideosCached after pre-caching
    bool available = true;        // a request finds an ad
    bool requestError = false;    // a request fails
    double answerSeconds = 0.1;   // from request to answer
    double videoSeconds = 2.0;    // from start to finish
    std::string finishMessage = kFinishCompleted; // "" for a finish without a message
};
Script& Scripted();

void Start(const std::string& applicationId, const std::string& userId, const std::string& securityToken, bool manualPrecaching);
bool IsStarted();
void StartPrecaching();
bool VideosCached();
// A rewarded-video request; the answer goes to the receiver at a later Tick.
void RequestRewardedVideo(bool showCompletionNotice, std::weak_ptr<RewardedVideoCallbacks> receiver);
// The native error notice (errors outside a request).
void HandleNativeErrorsWith(std::function<void(const std::string&)> handler);
void ShowIntegrationTestScreen();

// Delivers what is due at the time (seconds on the caller's clock); whether anything is pending.
bool Tick(double nowSeconds);
bool HasPending();

// Tests and scenarios: raises the native error notice; the calls made so far ("Start(app, user,
// manual)" never carries the token); everything back to the start.
void RaiseNativeError(const std::string& message);
const std::vector<std::string>& Calls();
void ResetForTests();
}
