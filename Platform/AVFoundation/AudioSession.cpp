#include "Platform/AVFoundation/AudioSession.h"

#include <cstdio>
#include <cstring>

namespace AudioSession
{
namespace
{
struct Session
{
    std::string route = kSpeakerRoute;
    uint32_t override = kOverrideNone;
    std::string category = kCategorySoloAmbient;
    bool active = false;
    bool failOverride = false;
    LogSink sink;
};
Session& S()
{
    static Session s_Session;
    return s_Session;
}
}

int32_t SetProperty(uint32_t property, const void* data, uint32_t size)
{
    if (property != kPropertyOverrideRoute || !data || size != sizeof(uint32_t))
        return kErrorBadProperty;
    if (S().failOverride)
        return kErrorUnspecified;
    uint32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    if (value != kOverrideSpeaker && value != kOverrideNone)
        return kErrorBadProperty;
    S().override = value;
    return 0;
}

int32_t GetRouteName(std::string& name)
{
    name = S().route;
    return name.empty() ? kErrorUnspecified : 0;
}

void SetRoute(const std::string& name) { S().route = name; }
std::string Route() { return S().route; }
uint32_t Override() { return S().override; }

bool SetCategory(const std::string& category)
{
    if (category.empty())
        return false;
    S().category = category;
    return true;
}
std::string Category() { return S().category; }

bool SetActive(bool active)
{
    S().active = active;
    return true;
}
bool IsActive() { return S().active; }

void SetLogSink(LogSink sink) { S().sink = std::move(sink); }

void Log(const std::string& line)
{
    const LogSink sink = S().sink;
    if (sink)
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void FailOverrideForTests(bool fail) { S().failOverride = fail; }

void Reset()
{
    LogSink sink = std::move(S().sink);
    S() = Session();
    S().sink = std::move(sink);
}
}

extern "C" {
bool _headsetConnected()
{
    std::string route;
    if (AudioSession::GetRouteName(route) != 0 || route.empty())
        return false;
    if (route.find("Head") == std::string::npos)
        return false;
    AudioSession::Log("Headset connected!");
    return true;
}

void _forceToSpeaker()
{
    if (_headsetConnected())
        return;
    const uint32_t speaker = AudioSession::kOverrideSpeaker;
    if (AudioSession::SetProperty(AudioSession::kPropertyOverrideRoute, &speaker, sizeof speaker) == 0)
        AudioSession::Log("Forcing audio to speaker");
    else
        AudioSession::Log("Audio already playing through speaker!");
}
}
