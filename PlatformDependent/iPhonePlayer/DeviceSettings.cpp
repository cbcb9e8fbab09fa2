#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"

#include "Platform/UIKit/UIScreen.h"
#include "Runtime/Interfaces/IClock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

// Index
// [SECTION] Profile and caches
// [SECTION] Shell functions
// [SECTION] Tables
// [SECTION] Engine helpers
// [SECTION] Network, idle timer, clock

namespace
{
// [SECTION] Profile and caches

HeadlessDeviceProfile DefaultProfile()
{
    HeadlessDeviceProfile profile;
    if (const char* model = getenv("KORVO_DEVICE_MODEL"))
        profile.model = model;
    if (const char* system = getenv("KORVO_DEVICE_OS"))
        profile.operatingSystem = system;
    if (const char* name = getenv("KORVO_DEVICE_NAME"))
        profile.deviceName = name;
    if (const char* languages = getenv("KORVO_DEVICE_LANGUAGES"))
    {
        profile.languages.clear();
        std::string list = languages;
        size_t start = 0;
        while (start <= list.size())
        {
            size_t comma = list.find(',', start);
            if (comma == std::string::npos)
                comma = list.size();
            if (comma > start)
                profile.languages.push_back(list.substr(start, comma - start));
            start = comma + 1;
        }
    }
    return profile;
}

// One kept answer: filled on first request, never freed while the process runs.
struct CachedString
{
    bool filled = false;
    bool null = true;
    std::string value;
    const char* Get() const { return null ? nullptr : value.c_str(); }
    void Set(const char* text)
    {
        filled = true;
        null = text == nullptr;
        value = text ? text : "";
    }
};

struct Caches
{
    CachedString advertisingIdentifier, vendorIdentifier, deviceName, systemName, systemVersion, deviceModel,
        systemLanguage, launchScreen;
    int processorCount = -1;
    int deviceGeneration = 0;
    float screenDPI = -1.0f;
    int systemLanguageId = -1;
    int physicalMemoryMB = 0;
};

struct DeviceState
{
    bool profileSet = false;
    HeadlessDeviceProfile profile;
    Caches caches;
    bool idleTimerDisabled = false;
    bool timeOriginSet = false;
    double timeOrigin = 0.0;
};

DeviceState& State()
{
    static DeviceState s_State;
    if (!s_State.profileSet)
    {
        s_State.profile = DefaultProfile();
        s_State.profileSet = true;
    }
    return s_State;
}

Caches& Cache() { return State().caches; }
const HeadlessDeviceProfile& Profile() { return State().profile; }

// This machine's identifier as an upper-case UUID, or a random one when it has none.
std::string MachineUUID()
{
    std::string hex;
    std::ifstream in("/etc/machine-id");
    if (in)
        std::getline(in, hex);
    bool valid = hex.size() >= 32;
    for (size_t i = 0; valid && i < 32; ++i)
        valid = isxdigit((unsigned char)hex[i]) != 0;
    if (!valid)
    {
        unsigned char bytes[16] = {};
        if (FILE* random = fopen("/dev/urandom", "rb"))
        {
            if (fread(bytes, 1, sizeof(bytes), random) != sizeof(bytes))
                memset(bytes, 0, sizeof(bytes));
            fclose(random);
        }
        hex.clear();
        char digits[3];
        for (unsigned char b : bytes)
        {
            snprintf(digits, sizeof(digits), "%02x", b);
            hex += digits;
        }
    }
    std::string uuid;
    for (size_t i = 0; i < 32; ++i)
    {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            uuid += '-';
        uuid += (char)toupper((unsigned char)hex[i]);
    }
    return uuid;
}

const char* CachedFromProfile(CachedString& cache, const std::string& value)
{
    if (!cache.filled)
        cache.Set(value.c_str());
    return cache.Get();
}

const char* const s_FontFallbacks[] = {
    "Hiragino Kaku Gothic ProN", "Heiti TC",      "Heiti SC",           "AppleSDGothic Neo",
    "Apple SD Gothic Neo",       ".Sukhumvit Set UI", "AppleGothic",     "Noto Sans Yi",
    "Helvetica",                 "Helvetica Neue", "Arial Hebrew",      "Kohinoor Devanagari",
    "Kohinoor Bangla",           "Kohinoor Telugu", "Lao Sangam MN",    ".LastResort",
    nullptr,
};
static_assert(sizeof(s_FontFallbacks) / sizeof(s_FontFallbacks[0]) == 17, "16 fallback fonts and a null");

const char* const s_CultureNames[40] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is",
    "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi",
};

bool HasPrefix(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }
// The integer after the model's comma (0 when none).
int ModelNumber(const char* model)
{
    const char* comma = strchr(model, ',');
    return comma ? atoi(comma + 1) : 0;
}
}

const HeadlessDeviceProfile& GetHeadlessDeviceProfile() { return Profile(); }

void SetHeadlessDeviceProfile(const HeadlessDeviceProfile& profile)
{
    DeviceState& state = State();
    state.profile = profile;
    state.caches = Caches();
}

void ResetDeviceSettingsForTests()
{
    DeviceState& state = State();
    state.profile = DefaultProfile();
    state.caches = Caches();
    state.idleTimerDisabled = false;
    state.timeOriginSet = false;
}

// [SECTION] Shell functions
const char* KorvoAdvertisingIdentifier()
{
    // Looked up on every call: the cache follows the newest identifier and survives its absence.
    CachedString& cache = Cache().advertisingIdentifier;
    const std::string& current = Profile().advertisingIdentifier;
    if (!current.empty() && (cache.null || cache.value != current))
        cache.Set(current.c_str());
    return cache.Get();
}

bool KorvoAdvertisingTrackingEnabled()
{
    return !Profile().advertisingIdentifier.empty() && Profile().advertisingTrackingEnabled;
}

const char* KorvoVendorIdentifier()
{
    CachedString& cache = Cache().vendorIdentifier;
    if (!cache.filled)
    {
        const std::string& configured = Profile().vendorIdentifier;
        cache.Set(configured.empty() ? MachineUUID().c_str() : configured.c_str());
    }
    return cache.Get();
}

const char* KorvoDeviceName() { return CachedFromProfile(Cache().deviceName, Profile().deviceName); }
const char* KorvoSystemName() { return CachedFromProfile(Cache().systemName, Profile().systemName); }

const char* KorvoSystemVersion()
{
    const std::string& configured = Profile().systemVersion;
    return CachedFromProfile(Cache().systemVersion, configured.empty() ? std::string(UIDeviceSystemVersion()) : configured);
}

const char* KorvoDeviceModel() { return CachedFromProfile(Cache().deviceModel, Profile().model); }

int KorvoDeviceCPUCount()
{
    int& count = Cache().processorCount;
    if (count <= 0)
    {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online > 0 ? (int)online : -1;
    }
    return count;
}

const char* KorvoSystemLanguage()
{
    CachedString& cache = Cache().systemLanguage;
    if (!cache.filled)
    {
        const std::vector<std::string>& languages = Profile().languages;
        if (languages.empty())
            return nullptr; // stays unfilled: asked again next time
        cache.Set(languages[0].c_str());
    }
    return cache.Get();
}

int KorvoDeviceGeneration()
{
    int& generation = Cache().deviceGeneration;
    if (generation == 0)
        generation = DeviceGenerationFromModel(KorvoDeviceModel());
    return generation;
}

bool KorvoDeviceIsStylusTouchSupported()
{
    const int generation = KorvoDeviceGeneration();
    return generation == 27 || generation == 30;
}

float KorvoDeviceDPI()
{
    float& dpi = Cache().screenDPI;
    if (dpi < 0.0f)
        dpi = DeviceDPIFromGeneration(KorvoDeviceGeneration());
    return dpi;
}

const char* KorvoDeviceUniqueIdentifier() { return KorvoVendorIdentifier(); }

const char* const* KorvoFontFallbacks() { return s_FontFallbacks; }

// [SECTION] Tables
int DeviceGenerationFromModel(const char* model)
{
    if (model == nullptr)
        return kDeviceGenerationUnknown;
    const int number = ModelNumber(model);
    if (strcmp(model, "iPhone2,1") == 0)
        return 3;
    if (HasPrefix(model, "iPhone3,"))
        return 8;
    if (HasPrefix(model, "iPhone4,"))
        return 11;
    if (HasPrefix(model, "iPhone5,"))
        return number < 3 ? 13 : 17;
    if (HasPrefix(model, "iPhone6,"))
        return 18;
    if (HasPrefix(model, "iPhone7,2"))
        return 21;
    if (HasPrefix(model, "iPhone7,1"))
        return 22;
    if (HasPrefix(model, "iPhone8,1"))
        return 25;
    if (HasPrefix(model, "iPhone8,2"))
        return 26;
    if (HasPrefix(model, "iPhone8,4"))
        return 29;
    if (strcmp(model, "iPod4,1") == 0)
        return 9;
    if (HasPrefix(model, "iPod5,"))
        return 14;
    if (HasPrefix(model, "iPad2,"))
        return number < 5 ? 10 : 15;
    if (HasPrefix(model, "iPad3,"))
        return number < 4 ? 12 : 16;
    if (HasPrefix(model, "iPad4,"))
        return number < 4 ? 19 : number <= 6 ? 20 : 23;
    if (HasPrefix(model, "iPad5,"))
    {
        if (number == 1 || number == 2)
            return 28;
        if (number >= 3)
            return 24;
    }
    if (HasPrefix(model, "iPad6,"))
    {
        if (number == 7 || number == 8)
            return 27;
        if (number == 3 || number == 4)
            return 30;
    }
    if (HasPrefix(model, "iPhone"))
        return kDeviceGenerationUnknownIPhone;
    if (HasPrefix(model, "iPad"))
        return kDeviceGenerationUnknownIPad;
    if (HasPrefix(model, "iPod"))
        return kDeviceGenerationUnknownIPod;
    return kDeviceGenerationUnknown;
}

float DeviceDPIFromGeneration(int generation)
{
    switch (generation)
    {
    case 3: case 15:
        return 163.0f;
    case 10:
        return 132.0f;
    case 12: case 16: case 19: case 24: case 27: case 30: case kDeviceGenerationUnknownIPad:
        return 264.0f;
    case 22: case 26:
        return 401.0f;
    case 8: case 9: case 11: case 13: case 14: case 17: case 18: case 20: case 21: case 23: case 25: case 28:
    case 29: case kDeviceGenerationUnknownIPhone: case kDeviceGenerationUnknownIPod:
        return 326.0f;
    default:
        return 0.0f;
    }
}

const iphone::LanguageMapEntry iphone::gLanguageMap[iphone::kLanguageMapSize] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},       {"zh-Hans", 40},
    {"zh-Hant", 41}, {"zh-HK", 41}, {"hr", 31}, {"cs", 7}, {"da", 8}, {"nl", 9}, {"en", 10}, {"et", 11},
    {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17},      {"hu", 18},
    {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24},      {"lt", 25},
    {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},      {"sk", 32},
    {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};

// [SECTION] Engine helpers
int iphone::GetLanguageIdByName(const char* code)
{
    if (code == nullptr)
        return kSystemLanguageUnknown;
    for (const LanguageMapEntry& entry : gLanguageMap)
        if (strcmp(entry.code, code) == 0)
            return entry.language;
    if (strlen(code) >= 2)
        for (const LanguageMapEntry& entry : gLanguageMap)
            if (strncmp(entry.code, code, 2) == 0)
                return entry.language;
    return kSystemLanguageUnknown;
}

int iphone::GetSystemLanguage()
{
    int& id = Cache().systemLanguageId;
    if (id < 0)
    {
        const char* language = KorvoSystemLanguage();
        id = language ? GetLanguageIdByName(language) : kSystemLanguageUnknown;
    }
    return id;
}

const char* const* iphone::GetFontFallbacks() { return KorvoFontFallbacks(); }

const char* iphone::GetLaunchScreenXib()
{
    CachedString& cache = Cache().launchScreen;
    if (!cache.filled)
    {
        const std::string& name = Profile().launchStoryboardName;
        cache.Set(name.empty() ? nullptr : name.c_str());
    }
    return cache.Get();
}

int iphone::GetDeviceGeneration() { return KorvoDeviceGeneration(); }

int systeminfo::GetSystemLanguage() { return iphone::GetSystemLanguage(); }

const char* systeminfo::GetSystemLanguageCulture(int language)
{
    return language >= 0 && language < 40 ? s_CultureNames[language] : "";
}

int systeminfo::GetRuntimePlatform() { return GetHeadlessDeviceProfile().runtimePlatform; }
bool systeminfo::IsPlatformWebPlayer(int platform) { return platform >= 3 && platform <= 5; }

std::string systeminfo::GetOperatingSystem()
{
    if (const std::optional<std::string>& overridden = GetHeadlessDeviceProfile().operatingSystem)
        return *overridden;
    const char* name = KorvoSystemName();
    const char* version = KorvoSystemVersion();
    return std::string(name ? name : "") + " " + (version ? version : "");
}

std::string systeminfo::GetProcessorType()
{
    utsname names;
    if (uname(&names) != 0 || names.machine[0] == '\0')
        return "UNKNOWN";
    return names.machine;
}

int systeminfo::GetProcessorFrequencyMHz() { return 0; }
int systeminfo::GetProcessorCount() { return KorvoDeviceCPUCount(); }

int systeminfo::GetPhysicalMemoryMB()
{
    if (GetHeadlessDeviceProfile().physicalMemoryMB > 0)
        return GetHeadlessDeviceProfile().physicalMemoryMB;
    int& megabytes = Cache().physicalMemoryMB;
    if (megabytes == 0)
    {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        unsigned long long bytes = 0;
        if (pages > 0 && pageSize > 0)
            bytes = (unsigned long long)pages * (unsigned long long)pageSize;
        else
        {
            struct sysinfo info;
            if (sysinfo(&info) == 0)
                bytes = (unsigned long long)info.totalram * info.mem_unit;
        }
        megabytes = (int)(bytes >> 20);
    }
    return megabytes;
}

// [SECTION] Network, idle timer, clock
InternetReachability ReachabilityFromFlags(bool flagsRead, unsigned flags)
{
    if (!flagsRead || (flags & kReachabilityFlagReachable) == 0)
        return kNotReachable;
    const bool carrier = (flags & kReachabilityFlagIsWWAN) != 0;
    if ((flags & kReachabilityFlagConnectionRequired) != 0 && !carrier)
        return kNotReachable;
    return carrier ? kReachableViaCarrierDataNetwork : kReachableViaLocalAreaNetwork;
}

InternetReachability GetInternetReachability()
{
    // The default route: a line of the kernel's routing table whose destination is 0.0.0.0.
    std::ifstream routes("/proc/net/route");
    if (!routes)
        return ReachabilityFromFlags(false, 0);
    unsigned flags = 0;
    std::string line;
    std::getline(routes, line); // header
    while (std::getline(routes, line))
    {
        char interface[64];
        char destination[16];
        if (sscanf(line.c_str(), "%63s %15s", interface, destination) == 2 && strcmp(destination, "00000000") == 0)
        {
            flags |= kReachabilityFlagReachable;
            break;
        }
    }
    return ReachabilityFromFlags(true, flags);
}

bool IsIdleTimerEnabled() { return !State().idleTimerDisabled; }
void SetIdleTimerEnabled(bool enabled) { State().idleTimerDisabled = !enabled; }

double GetTimeSinceStartup()
{
    DeviceState& state = State();
    const double now = GetClock().Now();
    if (!state.timeOriginSet)
    {
        state.timeOrigin = now;
        state.timeOriginSet = true;
    }
    return now - state.timeOrigin;
}
