#pragma once
// Device settings and system information: which device, which system, which language, which
// folders and whether the network is up. The Korvo* functions are the shell's side; each computes
// its answer once and keeps it for the life of the process (strings stay owned by the cache). The
// iphone:: and systeminfo:: helpers are the engine's wrappers that the script API calls.
//
// Headless answers: the device model, names, languages and identifiers come from a configurable
// device profile (defaults below; $KORVO_DEVICE_MODEL and $KORVO_DEVICE_LANGUAGES, comma
// separated, override the defaults); the processor count and physical memory are this machine's;
// the folders are those of KorvoDirectories.h. Every query answers something (null, 0 or an
// "unknown" value); nothing is logged. Main thread only: the caches have no locks.

#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"

#include <optional>
#include <string>
#include <vector>

// [SECTION] The headless device
struct HeadlessDeviceProfile
{
    std::string model = "iPhone7,2";          // the sysctl "hw.machine" string
    std::string deviceName = "Korvo Headless";
    std::string systemName = "iPhone OS";
    std::string systemVersion;                 // empty: the UIKit device's version
    std::optional<std::string> operatingSystem; // set: the whole operating-system text, as it stands
    std::vector<std::string> languages{"en"};  // the preferred languages, first first
    std::string vendorIdentifier;              // empty: derived from this machine's id
    std::string advertisingIdentifier;         // empty: no advertising-identifier manager
    bool advertisingTrackingEnabled = false;
    std::string launchStoryboardName;          // the bundle's "UILaunchStoryboardName"; empty: none
    int physicalMemoryMB = 0;                  // 0: this machine's
    int runtimePlatform = 8;                   // the engine's platform number
};

// The profile answers come from (the default one until set). Setting it forgets every kept answer.
const HeadlessDeviceProfile& GetHeadlessDeviceProfile();
void SetHeadlessDeviceProfile(const HeadlessDeviceProfile& profile);
// Test support: forgets every kept answer and the time origin, and restores the default profile.
void ResetDeviceSettingsForTests();

// [SECTION] Shell functions
const char* KorvoAdvertisingIdentifier(); // null when unavailable
bool KorvoAdvertisingTrackingEnabled();
const char* KorvoVendorIdentifier();
const char* KorvoDeviceName();
const char* KorvoSystemName();
const char* KorvoSystemVersion();
const char* KorvoDeviceModel();
int KorvoDeviceCPUCount();
const char* KorvoSystemLanguage(); // null when no language is preferred
int KorvoDeviceGeneration();
bool KorvoDeviceIsStylusTouchSupported();
float KorvoDeviceDPI();
const char* KorvoDeviceUniqueIdentifier();
// KorvoUpdateNoBackupFlag and iphone::SetFileFlags live with the file layer
// (Runtime/VirtualFileSystem/LocalFileSystem/NoBackupFlag.h).
// 16 names and a terminating null.
const char* const* KorvoFontFallbacks();

// [SECTION] Tables
// Generation numbers of known devices; the unlisted members of a family get their own.
enum
{
    kDeviceGenerationUnknown = 0,
    kDeviceGenerationUnknownIPhone = 10001,
    kDeviceGenerationUnknownIPad = 10002,
    kDeviceGenerationUnknownIPod = 10003,
};
int DeviceGenerationFromModel(const char* model);
float DeviceDPIFromGeneration(int generation);

namespace iphone
{
struct LanguageMapEntry
{
    const char* code;
    int language;
};
enum
{
    kLanguageMapSize = 47,
    kSystemLanguageUnknown = 42,
};
extern const LanguageMapEntry gLanguageMap[kLanguageMapSize];

// The exact code first, then the first entry sharing the first two characters; 42 otherwise.
int GetLanguageIdByName(const char* code);
// The language id of KorvoSystemLanguage(), kept; 42 when there is none.
int GetSystemLanguage();
const char* const* GetFontFallbacks();
// The launch storyboard's name, read once; null when absent.
const char* GetLaunchScreenXib();
int GetDeviceGeneration();
}

namespace systeminfo
{
int GetSystemLanguage();
// The two-letter culture code of a language id 0..39; "" for any other value.
const char* GetSystemLanguageCulture(int language);
int GetRuntimePlatform(); // 8
bool IsPlatformWebPlayer(int platform);
std::string GetOperatingSystem(); // "<system name> <system version>"
std::string GetProcessorType();   // the local architecture, or "UNKNOWN"
int GetProcessorFrequencyMHz();   // 0
int GetProcessorCount();
int GetPhysicalMemoryMB();
}

// [SECTION] Network, idle timer, clock
enum InternetReachability
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2,
};
// Reachability flags of the default route.
enum
{
    kReachabilityFlagReachable = 1 << 1,
    kReachabilityFlagConnectionRequired = 1 << 2,
    kReachabilityFlagIsWWAN = 1 << 18,
};
InternetReachability ReachabilityFromFlags(bool flagsRead, unsigned flags);
InternetReachability GetInternetReachability();

bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);

// Seconds since the first call, on the process clock (IClock).
double GetTimeSinceStartup();
