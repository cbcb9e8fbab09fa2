#include "Platform/OutsideKits/OutsideKits.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/SocialSignIn/SocialSignIn.h"

#include <stdexcept>

namespace OutsideKits
{
namespace
{
struct State
{
    std::vector<std::string> calls;
    std::vector<std::function<void(const std::string&)>> conversionListeners;
    bool crashLogStarted = false;
    std::vector<std::function<void()>> initializeListeners;
    std::vector<std::function<void(bool)>> loadListeners;
    bool cloudHeld = false;
    std::vector<std::string> failingKits;
    bool feedbackInitialized = false;
};

State& S()
{
    static State s_State;
    return s_State;
}

[[maybe_unused]] const bool s_Reset = (ScriptRuntime::RegisterResetHook("OutsideKits", [] {
                                           S() = State();
                                           ::SocialSignIn::Sdk::Reset();
                                       }),
                                       true);

// Listeners may add listeners: the ones present when the event is raised run.
template <class List, class... Args>
void RaiseAll(const List& listeners, Args&&... args)
{
    const List copy = listeners;
    for (const auto& listener : copy)
        if (listener)
            listener(args...);
}
}

void KitLog::Record(std::string call) { S().calls.push_back(std::move(call)); }
const std::vector<std::string>& KitLog::Calls() { return S().calls; }
void KitLog::Clear() { S().calls.clear(); }

void Attribution::AddConversionDataListener(std::function<void(const std::string&)> listener)
{
    KitLog::Record("Attribution.AddConversionDataListener");
    S().conversionListeners.push_back(std::move(listener));
}
void Attribution::RaiseConversionData(const std::string& data) { RaiseAll(S().conversionListeners, data); }

bool SocialSignIn::IsInitialized() { return ::SocialSignIn::Sdk::Get().IsInitialized(); }
void SocialSignIn::Init(std::function<void()> onComplete)
{
    KitLog::Record("SocialSignIn.Init");
    ::SocialSignIn::Sdk::Get().Init();
    if (onComplete)
        onComplete();
}

bool CrashLog::Init(const std::string& projectKey, const std::string& version, const std::string& third)
{
    KitLog::Record("CrashLog.Init(" + projectKey + ", " + version + ", " + third + ")");
    if (S().crashLogStarted)
        return false;
    S().crashLogStarted = true;
    return true;
}
bool CrashLog::IsStarted() { return S().crashLogStarted; }

void CloudProvider::AddInitializeCompleteListener(std::function<void()> listener)
{
    KitLog::Record("CloudProvider.AddInitializeCompleteListener");
    S().initializeListeners.push_back(std::move(listener));
}
void CloudProvider::AddLoadCompleteListener(std::function<void(bool)> listener)
{
    KitLog::Record("CloudProvider.AddLoadCompleteListener");
    S().loadListeners.push_back(std::move(listener));
}
void CloudProvider::Initialize(bool cloudSaving)
{
    KitLog::Record(std::string("CloudProvider.Initialize(") + (cloudSaving ? "true" : "false") + ")");
    if (S().cloudHeld)
        return;
    // This machine has no cloud account: the provider is ready at once and has nothing to load.
    RaiseInitializeComplete();
    RaiseLoadComplete(false);
}
void CloudProvider::HoldForTests(bool held) { S().cloudHeld = held; }
void CloudProvider::RaiseInitializeComplete() { RaiseAll(S().initializeListeners); }
void CloudProvider::RaiseLoadComplete(bool success) { RaiseAll(S().loadListeners, success); }

namespace
{
void RecordFact(const std::string& kit, const std::string& call)
{
    for (const std::string& failing : S().failingKits)
        if (failing == kit)
            throw std::runtime_error(kit + " failed: " + call);
    KitLog::Record(kit + "." + call);
}
}

void PlayerFacts::CrashUserIdentifier(const std::string& id) { RecordFact("CrashLog", "SetUserIdentifier(" + id + ")"); }
void PlayerFacts::CrashKeyValue(const std::string& key, const std::string& value)
{
    RecordFact("CrashLog", "SetKeyValue(" + key + ", " + value + ")");
}
void PlayerFacts::AttributionCustomerUserId(const std::string& id) { RecordFact("Attribution", "SetCustomerUserId(" + id + ")"); }
void PlayerFacts::AttributionRichEvent(const std::string& name, const std::string& data)
{
    RecordFact("Attribution", "TrackRichEvent(" + name + ", " + data + ")");
}
bool PlayerFacts::FeedbackIsInitialized() { return S().feedbackInitialized; }
void PlayerFacts::SetFeedbackInitialized(bool initialized) { S().feedbackInitialized = initialized; }
void PlayerFacts::FeedbackPersonData(const std::string& key, const std::string& value)
{
    RecordFact("Feedback", "SetPersonData(" + key + ", " + value + ")");
}
void PlayerFacts::FeedbackPersonName(const std::string& name) { RecordFact("Feedback", "SetPersonName(" + name + ")"); }
void PlayerFacts::Fail(const std::string& kit) { S().failingKits.push_back(kit); }
}
