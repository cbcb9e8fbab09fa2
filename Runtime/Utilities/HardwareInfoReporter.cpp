#include "Runtime/Utilities/HardwareInfoReporter.h"

#include "PlatformDependent/CommonApple/GlobalPreferences.h"
#include "PlatformDependent/CommonApple/PlatformUtility.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/Argv.h"

#include <cstdio>
#include <cstdlib>

namespace
{
using namespace HardwareInfoText;

HardwareInfoReporter* s_Registered = nullptr;
int32_t s_NextSessionTime = 0;
time_t (*s_Clock)() = nullptr;
bool s_PauseHandlerAdded = false;
std::string s_Host, s_Salt;
bool s_ServiceSet = false;

int32_t Now() { return int32_t(s_Clock != nullptr ? s_Clock() : time(nullptr)); }

// The configured service: set by SetStatisticsService, else taken from the environment once.
bool ServiceConfigured()
{
    if (!s_ServiceSet)
    {
        s_ServiceSet = true;
        const char* host = getenv("KORVO_STATS_HOST");
        const char* salt = getenv("KORVO_STATS_SALT");
        s_Host = host != nullptr ? host : "";
        s_Salt = salt != nullptr ? salt : "";
    }
    return !s_Host.empty() && s_Salt.size() == kSaltLength;
}

bool AnalyticsAllowed()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetSubmitAnalytics();
}

// Posts the form with its one header; the request is the caller's to release.
WWW* Post(const char* path, const std::string& form)
{
    const std::string url = s_Host + path;
    return WWW::Create(url.c_str(), form.data(), int(form.size()), HardwareInfoReporter::RequestHeaders(), true,
                       false, Hash128(), 0);
}

void ReleaseRequest(WWW*& request)
{
    if (request != nullptr)
        request->Release();
    request = nullptr;
}

void AppendNumber(std::string& out, const char* field, long long value)
{
    char digits[24];
    snprintf(digits, sizeof(digits), "%lld", value);
    out += field;
    out += digits;
}

// Bit i of the result is set when flags[i] is set; bit 0 is always set by the caller's start value.
uint32_t TextureBits(const GraphicsCaps& caps)
{
    static const int kFormats[] = {12, 33, 34, 36, 47, 57, 20, 17, 18};
    uint32_t bits = 1;
    for (size_t i = 0; i < std::size(kFormats); ++i)
        if (caps.supportsTextureFormat[kFormats[i]])
            bits |= 1u << (i + 1);
    return bits;
}

uint32_t RenderTextureBits(const GraphicsCaps& caps)
{
    static const int kFormats[] = {1, 3, 2, 11, 8, 14, 13};
    uint32_t bits = 1;
    for (size_t i = 0; i < std::size(kFormats); ++i)
        if (caps.supportsRenderTextureFormat[kFormats[i]])
            bits |= 1u << (i + 1);
    return bits;
}

uint32_t GraphicsBits(const GraphicsCaps& caps)
{
    const bool flags[] = {caps.npotTextures == 2,       caps.hasComputeShader,      caps.hasInstancing,
                          caps.hasRenderToCubemap,      caps.hasShadows,            caps.hasSparseTextures != 0,
                          caps.has16BitFloatVertex,     caps.hasSignedByteVertex,   caps.gles.hasSRGBWriteControl,
                          caps.prefersRenderTargetClear, caps.reportedCapability,   caps.hasTimerQuery,
                          caps.has3DTextures};
    uint32_t bits = 1;
    for (size_t i = 0; i < std::size(flags); ++i)
        if (flags[i])
            bits |= 1u << (i + 1);
    return bits;
}
}

std::string EscapeFieldString(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    static const char kEscaped[] = "@&;:<>=?\"'/\\!#%+";
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        const unsigned char byte = (unsigned char)c;
        if (byte == ' ')
            out += '+';
        else if (byte < 0x20 || byte > 0x7E || strchr(kEscaped, c) != nullptr)
        {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
        else
            out += c;
    }
    return out;
}

std::string RemoveDriverFromVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    std::string out = version;
    out.erase(at - 1, driver.size() + 1);
    return out;
}

std::string SurveyCheckHash(const std::string& salt, const HardwareSurvey& survey)
{
    const std::string input = salt + survey.uuid + survey.os + survey.cpu + survey.gfxName + survey.gfxVendor + survey.gfxVersion;
    uint8_t digest[16] = {};
    ComputeMD5Hash(reinterpret_cast<const uint8_t*>(input.data()), input.size(), digest);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t byte : digest)
    {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

std::string BuildSurveyForm(const HardwareSurvey& s, const std::string& salt)
{
    std::string form;
    form.reserve(512);
    form += "os=" + EscapeFieldString(s.os);
    form += "&cpu=" + EscapeFieldString(s.cpu);
    form += "&gfxname=" + EscapeFieldString(s.gfxName);
    form += "&gfxvendor=" + EscapeFieldString(s.gfxVendor);
    form += "&gfxversion=" + EscapeFieldString(s.gfxVersion);
    form += "&gfxdriver=" + EscapeFieldString(s.gfxDriver);
    AppendNumber(form, "&gfxshader=", s.shaderLevel);
    if (s.hasDevice)
        AppendNumber(form, "&gfxapi=", s.gfxApi);
    AppendNumber(form, "&gfxtex=", s.gfxTex);
    AppendNumber(form, "&gfxrt=", s.gfxRt);
    AppendNumber(form, "&gfxflags=", s.gfxFlags);
    AppendNumber(form, "&cpucount=", s.cpuCount);
    AppendNumber(form, "&cpufreq=", s.cpuFrequency);
    AppendNumber(form, "&ram=", s.ram);
    AppendNumber(form, "&vram=", s.vram);
    char screen[48];
    snprintf(screen, sizeof(screen), "%u x %u", s.screenWidth, s.screenHeight);
    form += "&screen=" + EscapeFieldString(screen);
    AppendNumber(form, "&dpi=", s.dpi);
    AppendNumber(form, "&platform=", s.platform);
    AppendNumber(form, "&flags=", s.flags);
    form += "&hash=" + SurveyCheckHash(salt, s);
    form += "&appId=" + EscapeFieldString(s.appId);
    form += "&uuid=" + s.uuid;
    form += "&model=" + s.model;
    form += std::string("&korvo=") + kEngineVersion;
    form += "&build=" + s.build;
    if (!s.projectId.empty())
        form += "&projectId=" + s.projectId;
    return form;
}

std::string BuildSessionForm(const SessionReport& s)
{
    std::string form;
    if (!s.projectId.empty())
        form += "&projectId=" + s.projectId;
    if (s.hasAdId)
    {
        form += "&adId=" + s.adId;
        AppendNumber(form, "&limitAdTracking=", s.trackingEnabled ? 0 : 1);
    }
    form += "&lang=" + s.language;
    form += std::string("&korvo=") + kEngineVersion;
    form += "&os=" + s.os;
    form += "&appId=" + EscapeFieldString(s.appId);
    form += "&uuid=" + s.uuid;
    AppendNumber(form, "&platform=", s.platform);
    return form;
}

HardwareSurvey GatherHardwareSurvey()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    HardwareSurvey s;
    s.os = systeminfo::GetOperatingSystem();
    s.cpu = systeminfo::GetProcessorType();
    s.gfxName = caps.rendererString;
    s.gfxVendor = caps.vendorString;
    s.gfxDriver = caps.driverVersionString;
    s.gfxVersion = RemoveDriverFromVersion(caps.fullVersionString, caps.driverVersionString);
    s.shaderLevel = caps.shaderLevel;
    s.hasDevice = IsGfxDevice();
    if (s.hasDevice)
        s.gfxApi = int(GetGfxDevice().GetRenderer());
    s.gfxTex = TextureBits(caps);
    s.gfxRt = RenderTextureBits(caps);
    s.gfxFlags = GraphicsBits(caps);
    s.flags = (1u << 6) | (1u << 11) | (caps.hasNativeDepthTexture ? 1u << 24 : 0u) | (caps.hasNativeShadowMap ? 1u << 25 : 0u);
    s.cpuCount = systeminfo::GetProcessorCount();
    s.cpuFrequency = systeminfo::GetProcessorFrequencyMHz();
    s.ram = systeminfo::GetPhysicalMemoryMB();
    s.vram = int(caps.videoMemoryMB);
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        s.screenWidth = unsigned(screen->GetWidth());
        s.screenHeight = unsigned(screen->GetHeight());
        s.dpi = int(screen->GetDPI());
    }
    s.platform = systeminfo::GetRuntimePlatform();
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        s.appId = settings->bundleIdentifier;
        s.projectId = settings->cloudProjectId;
    }
    s.uuid = KorvoDeviceUniqueIdentifier();
    s.model = KorvoDeviceModel();
    if (BuildSettings* build = GetBuildSettingsPtr())
        s.build = build->GetVersion();
    return s;
}

SessionReport GatherSessionReport(const HardwareInfoReporter& reporter)
{
    SessionReport s;
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        s.projectId = settings->cloudProjectId;
        s.appId = settings->bundleIdentifier;
    }
    s.hasAdId = !reporter.advertisingIdentifier.empty();
    s.adId = reporter.advertisingIdentifier;
    s.trackingEnabled = reporter.trackingEnabled;
    s.language = systeminfo::GetSystemLanguageCulture(systeminfo::GetSystemLanguage());
    s.os = systeminfo::GetOperatingSystem();
    s.uuid = KorvoDeviceUniqueIdentifier();
    s.platform = systeminfo::GetRuntimePlatform();
    return s;
}

HardwareInfoReporter::~HardwareInfoReporter()
{
    ReleaseRequest(hardwareRequest);
    ReleaseRequest(sessionRequest);
    if (s_Registered == this)
        s_Registered = nullptr;
}

void HardwareInfoReporter::ReportHardwareInfo()
{
    if (s_Registered == nullptr)
    {
        s_Registered = this;
        s_PauseHandlerAdded = PlayerCallbacks::Get().playerPauseChanged.Register(&OnPlayerPaused);
        // The advertising identifier is asked for only on platform 11; this platform is 8.
    }
    if (!IsHumanControllingUs() || !AnalyticsAllowed() || GetGlobalBoolPreference(kSurveyDoneKey, false))
        return;
    if (!ServiceConfigured())
        return;
    SetGlobalBoolPreference(kSurveyDoneKey, true); // before anything is gathered: never sent twice
    const std::string form = BuildSurveyForm(GatherHardwareSurvey(), s_Salt);
    ReleaseRequest(hardwareRequest);
    hardwareRequest = Post(kSurveyPath, form);
}

void HardwareInfoReporter::ReportSession()
{
    ReleaseRequest(sessionRequest);
    if (!ServiceConfigured())
        return;
    sessionRequest = Post(kSessionPath, BuildSessionForm(GatherSessionReport(*this)));
}

void HardwareInfoReporter::OnPlayerPaused(bool paused)
{
    if (!AnalyticsAllowed())
        return;
    const int32_t now = Now();
    if (s_Registered != nullptr && !paused && now >= s_NextSessionTime)
        s_Registered->ReportSession();
    s_NextSessionTime = now + kSessionInterval;
}

void HardwareInfoReporter::OnAdsIdRequestDone(const std::string& identifier, bool tracking, const std::string& error)
{
    if (!error.empty())
        return;
    if (advertisingIdentifier.empty())
    {
        advertisingIdentifier = identifier;
        OnPlayerPaused(false);
    }
    trackingEnabled = tracking;
}

void HardwareInfoReporter::Shutdown()
{
    ReleaseRequest(hardwareRequest);
    ReleaseRequest(sessionRequest);
    PlayerCallbacks::Get().playerPauseChanged.Unregister(&OnPlayerPaused);
    s_PauseHandlerAdded = false;
}

void HardwareInfoReporter::SetStatisticsService(const std::string& host, const std::string& salt)
{
    s_ServiceSet = true;
    s_Host = host;
    s_Salt = salt;
}

void HardwareInfoReporter::SetClockForTests(time_t (*clock)()) { s_Clock = clock; }

void HardwareInfoReporter::ResetForTests()
{
    if (s_PauseHandlerAdded)
        PlayerCallbacks::Get().playerPauseChanged.Unregister(&OnPlayerPaused);
    s_PauseHandlerAdded = false;
    s_Registered = nullptr;
    s_NextSessionTime = 0;
}

std::map<std::string, std::string> HardwareInfoReporter::RequestHeaders()
{
    return {{kContentTypeHeader, kFormType}};
}
