#pragma once
// The audio session, a layer of our own: the current route (its name; "Headphones" when a headset
// is plugged in), the route override ('ovrd': 'spkr' sends the sound to the loudspeaker), the
// category and activation. The shell sets the route from the device profile and the scenario;
// tests read the state and may make the override call fail. Log lines go to the log sink (standard
// error until the shell installs the system log). Main thread only; links nothing of the engine.

#include <cstdint>
#include <functional>
#include <string>

namespace AudioSession
{
constexpr uint32_t FourCC(const char (&code)[5])
{
    return (uint32_t)(uint8_t)code[0] << 24 | (uint32_t)(uint8_t)code[1] << 16 | (uint32_t)(uint8_t)code[2] << 8 | (uint8_t)code[3];
}
inline constexpr uint32_t kPropertyRoute = FourCC("rout");
inline constexpr uint32_t kPropertyOverrideRoute = FourCC("ovrd");
inline constexpr uint32_t kOverrideSpeaker = FourCC("spkr");
inline constexpr uint32_t kOverrideNone = 0;
inline constexpr int32_t kErrorBadProperty = FourCC("!dat");
inline constexpr int32_t kErrorUnspecified = FourCC("what");
inline constexpr const char* kCategoryAmbient = "AVAudioSessionCategoryAmbient";
inline constexpr const char* kCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
inline constexpr const char* kSpeakerRoute = "Speaker";
inline constexpr const char* kHeadphonesRoute = "Headphones";

// OSStatus-style: 0 on success. Sets the route override (4 bytes).
int32_t SetProperty(uint32_t property, const void* data, uint32_t size);
// The route's name; an error when there is none.
int32_t GetRouteName(std::string& name);

void SetRoute(const std::string& name); // "" : no route
std::string Route();
uint32_t Override();

bool SetCategory(const std::string& category);
std::string Category();
bool SetActive(bool active);
bool IsActive();

using LogSink = std::function<void(const std::string& line)>;
void SetLogSink(LogSink sink);
void Log(const std::string& line);

void FailOverrideForTests(bool fail);
void Reset();
}

// The native entries of the speaker route.
extern "C" {
bool _headsetConnected();
void _forceToSpeaker();
}
