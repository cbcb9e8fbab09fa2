#pragma once
// The outside services' kits as far as start-up uses them, each a small layer of our own until the
// real kit lands. Every call is recorded, in order, in one log shared by all kits (KitLog), so a
// caller's order across kits can be seen; the tests raise the kits' events (conversion data, the
// cloud provider's initialise-complete and load-complete). Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace OutsideKits
{
// "Kit.Call" or "Kit.Call(argument, ...)", in call order.
class KitLog
{
public:
    static void Record(std::string call);
    static const std::vector<std::string>& Calls();
    static void Clear();
};

// The install-attribution kit's conversion-data callbacks (the kit itself: Platform/Attribution/).
class Attribution
{
public:
    // The conversion-data event: the attribution data as text.
    static void AddConversionDataListener(std::function<void(const std::string&)> listener);
    static void RaiseConversionData(const std::string& data);
};

// The social sign-in SDK's initialisation (the social sign-in kit's own).
class SocialSignIn
{
public:
    static bool IsInitialized();
    // Initialises the SDK; the completion runs once it has (at once for this layer).
    static void Init(std::function<void()> onComplete);
};

// The crash-log client: started once with its project key, version and a third text.
class CrashLog
{
public:
    // False (nothing changes) when it has already started.
    static bool Init(const std::string& projectKey, const std::string& version, const std::string& third);
    static bool IsStarted();
};

// The cloud-save kit's current provider: its two events and its initialisation. This machine has
// no cloud account, so Initialize raises the initialisation and a failed load at once, unless a
// test holds them and raises them itself.
class CloudProvider
{
public:
    static void AddInitializeCompleteListener(std::function<void()> listener);
    static void AddLoadCompleteListener(std::function<void(bool)> listener);
    static void Initialize(bool cloudSaving);
    static void HoldForTests(bool held);
    static void RaiseInitializeComplete();
    static void RaiseLoadComplete(bool success);
};

// What sign-in tells the crash reporter, the attribution kit and the in-app feedback kit about the
// player. Each is recorded; a kit set to fail (tests do) throws from its calls instead.
class PlayerFacts
{
public:
    static void CrashUserIdentifier(const std::string& id);
    static void CrashKeyValue(const std::string& key, const std::string& value);
    static void AttributionCustomerUserId(const std::string& id);
    static void AttributionRichEvent(const std::string& name, const std::string& data);
    static bool FeedbackIsInitialized();
    static void SetFeedbackInitialized(bool initialized);
    static void FeedbackPersonData(const std::string& key, const std::string& value);
    static void FeedbackPersonName(const std::string& name);
    // "CrashLog", "Attribution" or "Feedback": its calls throw std::runtime_error from now on.
    static void Fail(const std::string& kit);
};
}
