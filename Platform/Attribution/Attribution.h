#pragma once
// The install-attribution service, a layer of our own: the developer key, the application id,
// debug mode, the conversion-data request (its answer goes to the service's own listener, which
// the game leaves unused), the launch report and named events with text dictionaries. Every call
// lands in an ordered journal that tests read. Main thread only; links nothing of the engine.

#include <map>
#include <string>
#include <vector>

namespace Attribution
{
void SetDeveloperKey(const std::string& key);
void SetAppId(const std::string& id);
void SetDebugMode(bool on);
void RequestConversionData();
void TrackAppLaunch();
// The ISO 4217 code revenue events are reported in.
void SetCurrencyCode(const std::string& code);
void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values);

struct State
{
    std::string developerKey, appId;
    bool debug = false;
    int launches = 0;
    std::string currencyCode;
};
const State& Current();
// "Call" or "Call(argument, ...)", dictionaries as "key=value" pairs in key order.
const std::vector<std::string>& Journal();
// From now on every call throws std::runtime_error (tests of the callers' failure paths).
void FailForTests(bool fail);
void Reset();
}
