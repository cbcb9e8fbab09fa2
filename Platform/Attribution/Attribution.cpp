#include "Platform/Attribution/Attribution.h"

#include <stdexcept>

namespace Attribution
{
namespace
{
struct Kit
{
    State state;
    std::vector<std::string> journal;
    bool failing = false;
};
Kit& K()
{
    static Kit s_Kit;
    return s_Kit;
}
void Record(std::string call)
{
    if (K().failing)
        throw std::runtime_error("the attribution service is unavailable");
    K().journal.push_back(std::move(call));
}
}

void SetDeveloperKey(const std::string& key)
{
    Record("SetDeveloperKey");
    K().state.developerKey = key;
}

void SetAppId(const std::string& id)
{
    Record("SetAppId(" + id + ")");
    K().state.appId = id;
}

void SetDebugMode(bool on)
{
    Record(std::string("SetDebugMode(") + (on ? "true" : "false") + ")");
    K().state.debug = on;
}

void SetCurrencyCode(const std::string& code)
{
    Record("SetCurrencyCode(" + code + ")");
    K().state.currencyCode = code;
}

void RequestConversionData() { Record("RequestConversionData"); }

void TrackAppLaunch()
{
    Record("TrackAppLaunch");
    ++K().state.launches;
}

void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values)
{
    std::string call = "TrackEvent(" + name;
    for (const auto& [key, value] : values)
        call += ", " + key + "=" + value;
    Record(call + ")");
}

const State& Current() { return K().state; }
const std::vector<std::string>& Journal() { return K().journal; }
void FailForTests(bool fail) { K().failing = fail; }
void Reset() { K() = Kit(); }
}
