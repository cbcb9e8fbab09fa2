#pragma once
// The hardware and usage report: when the project allows analytics, a hardware survey once per
// installation (right after the graphics device exists) and a session report on each resume that
// comes 30 minutes or more after the previous pause or resume, each one POST of a URL-encoded form
// to the statistics service. The service's host and the survey's 28-character salt are
// configuration (SetStatisticsService, or $KORVO_STATS_HOST and $KORVO_STATS_SALT); without both the
// reports stay off. Everything runs on the main thread; answers are not read.

#include <cstdint>
#include <ctime>
#include <map>
#include <string>

class WWW;

// The survey's values, gathered from the engine (GatherHardwareSurvey) or given by a test.
struct HardwareSurvey
{
    std::string os, cpu, gfxName, gfxVendor, gfxVersion, gfxDriver;
    int shaderLevel = 0;
    bool hasDevice = false;
    int gfxApi = 0;
    uint32_t gfxTex = 1, gfxRt = 1, gfxFlags = 1, flags = (1u << 6) | (1u << 11);
    int cpuCount = 0, cpuFrequency = 0, ram = 0, vram = 0;
    unsigned screenWidth = 0, screenHeight = 0;
    int dpi = 0;
    int platform = 8;
    std::string appId, uuid, model, build, projectId;
};

struct SessionReport
{
    std::string projectId, adId, language, os, appId, uuid;
    bool hasAdId = false, trackingEnabled = true;
    int platform = 8;
};

namespace HardwareInfoText
{
inline constexpr char kSurveyPath[] = "/HWStats.cgi";
inline constexpr char kSessionPath[] = "/HWStatsUpdate.cgi";
inline constexpr char kSurveyDoneKey[] = "StatsDone";
inline constexpr char kContentTypeHeader[] = "Content-Type";
inline constexpr char kFormType[] = "application/x-www-form-urlencoded";
inline constexpr char kEngineVersion[] = "5.3.6p1";
inline constexpr size_t kSaltLength = 28;
inline constexpr int kSessionInterval = 1800;
inline constexpr int kAdvertisingPlatform = 11;
}

// The advertising-identifier service's listener.
class IAdsIdListener
{
public:
    virtual void OnAdsIdRequestDone(const std::string& identifier, bool trackingEnabled, const std::string& error) = 0;
    virtual ~IAdsIdListener() = default;
};

class HardwareInfoReporter : public IAdsIdListener
{
public:
    ~HardwareInfoReporter() override;

    // Registers this reporter on the first call (the pause handler; the advertising identifier only on
    // platform 11), then sends the survey when it is due.
    void ReportHardwareInfo();
    // Releases the previous session request, then posts one session report.
    void ReportSession();
    void OnAdsIdRequestDone(const std::string& identifier, bool trackingEnabled, const std::string& error) override;
    // Releases both requests and takes the pause handler out.
    void Shutdown();

    static void OnPlayerPaused(bool paused);

    // "https://host" and the salt; empty texts turn the reports off again.
    static void SetStatisticsService(const std::string& host, const std::string& salt);
    // Seconds since 1970 for the session pacing (null: the C clock).
    static void SetClockForTests(time_t (*clock)());
    // Forgets the registered reporter and the next session time.
    static void ResetForTests();
    // The headers each report carries (one).
    static std::map<std::string, std::string> RequestHeaders();

    WWW* hardwareRequest = nullptr;
    WWW* sessionRequest = nullptr;
    std::string advertisingIdentifier;
    bool trackingEnabled = false;
};

// Per byte: a space becomes '+'; bytes outside 0x20..0x7E and @&;:<>=?"'/\!#%+ become "%xx" (lower
// case); the rest stay.
std::string EscapeFieldString(const std::string& text);
// The version text with the driver text and the character before it removed, when the driver text is
// not empty and first occurs at position 2 or later.
std::string RemoveDriverFromVersion(const std::string& version, const std::string& driver);
// MD5 over the salt, uuid, os, cpu, renderer, vendor and version, as 32 lower-case hex digits.
std::string SurveyCheckHash(const std::string& salt, const HardwareSurvey& survey);
// The forms in their field order; the survey's version has its driver removed already.
std::string BuildSurveyForm(const HardwareSurvey& survey, const std::string& salt);
std::string BuildSessionForm(const SessionReport& session);
// The engine's values now (graphics capabilities, device, player and build settings).
HardwareSurvey GatherHardwareSurvey();
SessionReport GatherSessionReport(const HardwareInfoReporter& reporter);
