// Device settings and system information: the generation, DPI, language and culture tables, the
// kept answers of the headless device, the reachability decision and the startup clock.

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Platform/UIKit/UIScreen.h"
#include "Runtime/Interfaces/IClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
class DeviceSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetDeviceSettingsForTests(); }
    void TearDown() override { ResetDeviceSettingsForTests(); }
};
}

TEST(DeviceTables, GenerationAndDPIByModel)
{
    const struct
    {
        const char* model;
        int generation;
        float dpi;
    } cases[] = {
        {"iPhone2,1", 3, 163},    {"iPhone2,2", 10001, 326}, {"iPhone3,3", 8, 326},   {"iPhone4,1", 11, 326},
        {"iPhone5,2", 13, 326},   {"iPhone5,3", 17, 326},    {"iPhone6,1", 18, 326},  {"iPhone7,2", 21, 326},
        {"iPhone7,1", 22, 401},   {"iPhone8,1", 25, 326},    {"iPhone8,2", 26, 401},  {"iPhone8,4", 29, 326},
        {"iPhone9,1", 10001, 326}, {"iPod4,1", 9, 326},      {"iPod5,1", 14, 326},    {"iPod7,1", 10003, 326},
        {"iPad2,4", 10, 132},     {"iPad2,5", 15, 163},      {"iPad3,3", 12, 264},    {"iPad3,4", 16, 264},
        {"iPad4,3", 19, 264},     {"iPad4,4", 20, 326},      {"iPad4,6", 20, 326},    {"iPad4,7", 23, 326},
        {"iPad5,1", 28, 326},     {"iPad5,3", 24, 264},      {"iPad5,0", 10002, 264}, {"iPad6,3", 30, 264},
        {"iPad6,8", 27, 264},     {"iPad6,11", 10002, 264},  {"AppleTV5,3", 0, 0},    {"", 0, 0},
        {"iPad", 10002, 264},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.generation, DeviceGenerationFromModel(c.model)) << c.model;
        EXPECT_FLOAT_EQ(c.dpi, DeviceDPIFromGeneration(c.generation)) << c.model;
    }
    EXPECT_EQ(0, DeviceGenerationFromModel(nullptr));
}

TEST(DeviceTables, LanguagesAndCultures)
{
    const struct
    {
        const char* code;
        int language;
    } cases[] = {{"pt-BR", 28}, {"zh-HK", 41}, {"zh-Hans", 40}, {"zh-TW", 6}, {"gd", 42},   {"en", 10},
                 {"en-GB", 10}, {"iw", 17},    {"nb", 26},      {"vi", 39},   {"e", 42},    {"", 42}};
    for (const auto& c : cases)
        EXPECT_EQ(c.language, iphone::GetLanguageIdByName(c.code)) << c.code;
    EXPECT_EQ(42, iphone::GetLanguageIdByName(nullptr));

    // Every code is listed once and every value is a known language.
    std::set<std::string> codes;
    for (const iphone::LanguageMapEntry& entry : iphone::gLanguageMap)
    {
        EXPECT_TRUE(codes.insert(entry.code).second) << entry.code;
        EXPECT_TRUE(entry.language >= 0 && entry.language <= 41) << entry.code;
    }
    EXPECT_EQ(47u, codes.size());

    EXPECT_STREQ("af", systeminfo::GetSystemLanguageCulture(0));
    EXPECT_STREQ("zh", systeminfo::GetSystemLanguageCulture(6));
    EXPECT_STREQ("hr", systeminfo::GetSystemLanguageCulture(31));
    EXPECT_STREQ("vi", systeminfo::GetSystemLanguageCulture(39));
    for (int none : {40, 41, 42, -1, 1000})
        EXPECT_STREQ("", systeminfo::GetSystemLanguageCulture(none)) << none;
    // A language's culture code maps back to it.
    for (int language = 0; language < 40; ++language)
        EXPECT_EQ(language, iphone::GetLanguageIdByName(systeminfo::GetSystemLanguageCulture(language))) << language;

    const char* const* fonts = KorvoFontFallbacks();
    int count = 0;
    while (fonts[count])
        ++count;
    EXPECT_EQ(16, count);
    EXPECT_STREQ("Hiragino Kaku Gothic ProN", fonts[0]);
    EXPECT_STREQ(".LastResort", fonts[15]);
    EXPECT_EQ(fonts, iphone::GetFontFallbacks());
}

TEST_F(DeviceSettingsTest, AnswersComeFromTheProfileAndAreKept)
{
    HeadlessDeviceProfile profile;
    profile.model = "iPad6,3";
    profile.languages = {"pt-BR", "en"};
    profile.systemVersion = "9.3.2";
    profile.vendorIdentifier = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    profile.launchStoryboardName = "LaunchScreen";
    SetHeadlessDeviceProfile(profile);

    EXPECT_STREQ("iPad6,3", KorvoDeviceModel());
    EXPECT_EQ(30, KorvoDeviceGeneration());
    EXPECT_EQ(30, iphone::GetDeviceGeneration());
    EXPECT_TRUE(KorvoDeviceIsStylusTouchSupported());
    EXPECT_FLOAT_EQ(264.0f, KorvoDeviceDPI());
    EXPECT_STREQ("pt-BR", KorvoSystemLanguage());
    EXPECT_EQ(28, iphone::GetSystemLanguage());
    EXPECT_EQ(28, systeminfo::GetSystemLanguage());
    EXPECT_EQ("iPhone OS 9.3.2", systeminfo::GetOperatingSystem());
    EXPECT_STREQ(profile.vendorIdentifier.c_str(), KorvoVendorIdentifier());
    EXPECT_STREQ(KorvoVendorIdentifier(), KorvoDeviceUniqueIdentifier());
    EXPECT_STREQ("LaunchScreen", iphone::GetLaunchScreenXib());

    // Each answer is computed once: the same storage every time.
    const char* model = KorvoDeviceModel();
    const char* language = KorvoSystemLanguage();
    EXPECT_EQ(model, KorvoDeviceModel());
    EXPECT_EQ(language, KorvoSystemLanguage());

    // A device without preferred languages answers null and the unknown language.
    profile.languages.clear();
    profile.launchStoryboardName.clear();
    SetHeadlessDeviceProfile(profile);
    EXPECT_EQ(nullptr, KorvoSystemLanguage());
    EXPECT_EQ(42, iphone::GetSystemLanguage());
    EXPECT_EQ(nullptr, iphone::GetLaunchScreenXib());
}

TEST_F(DeviceSettingsTest, DefaultsAndThisMachine)
{
    EXPECT_STREQ("iPhone7,2", KorvoDeviceModel());
    EXPECT_FALSE(KorvoDeviceIsStylusTouchSupported());
    EXPECT_STREQ("Korvo Headless", KorvoDeviceName());
    EXPECT_STREQ("iPhone OS", KorvoSystemName());
    EXPECT_STREQ(UIDeviceSystemVersion(), KorvoSystemVersion());
    // The vendor identifier is a 36-character upper-case UUID, stable for the process.
    const std::string vendor = KorvoVendorIdentifier();
    ASSERT_EQ(36u, vendor.size());
    EXPECT_EQ('-', vendor[8]);
    EXPECT_EQ('-', vendor[23]);
    EXPECT_EQ(std::string::npos, vendor.find_first_of("abcdef"));
    // No advertising-identifier manager: null, tracking off.
    EXPECT_EQ(nullptr, KorvoAdvertisingIdentifier());
    EXPECT_FALSE(KorvoAdvertisingTrackingEnabled());

    EXPECT_GT(KorvoDeviceCPUCount(), 0);
    EXPECT_EQ(KorvoDeviceCPUCount(), systeminfo::GetProcessorCount());
    EXPECT_GT(systeminfo::GetPhysicalMemoryMB(), 0);
    EXPECT_FALSE(systeminfo::GetProcessorType().empty());
    EXPECT_EQ(0, systeminfo::GetProcessorFrequencyMHz());
    EXPECT_EQ(8, systeminfo::GetRuntimePlatform());
    for (int platform = 0; platform < 10; ++platform)
        EXPECT_EQ(platform >= 3 && platform <= 5, systeminfo::IsPlatformWebPlayer(platform)) << platform;
}

TEST_F(DeviceSettingsTest, AdvertisingIdentifierFollowsTheNewestValue)
{
    HeadlessDeviceProfile profile;
    profile.advertisingIdentifier = "11111111-2222-3333-4444-555555555555";
    profile.advertisingTrackingEnabled = true;
    SetHeadlessDeviceProfile(profile);
    EXPECT_STREQ("11111111-2222-3333-4444-555555555555", KorvoAdvertisingIdentifier());
    EXPECT_TRUE(KorvoAdvertisingTrackingEnabled());
}

TEST(DeviceNetwork, ReachabilityFromFlags)
{
    const unsigned reachable = kReachabilityFlagReachable, required = kReachabilityFlagConnectionRequired,
                   carrier = kReachabilityFlagIsWWAN;
    const struct
    {
        bool read;
        unsigned flags;
        InternetReachability expected;
    } cases[] = {
        {false, reachable, kNotReachable},
        {true, 0, kNotReachable},
        {true, carrier, kNotReachable},
        {true, reachable | required, kNotReachable},
        {true, reachable | required | carrier, kReachableViaCarrierDataNetwork},
        {true, reachable | carrier, kReachableViaCarrierDataNetwork},
        {true, reachable, kReachableViaLocalAreaNetwork},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ReachabilityFromFlags(c.read, c.flags)) << c.read << " " << c.flags;
    const InternetReachability now = GetInternetReachability();
    EXPECT_TRUE(now == kNotReachable || now == kReachableViaLocalAreaNetwork);
}

TEST_F(DeviceSettingsTest, IdleTimerAndStartupClock)
{
    EXPECT_TRUE(IsIdleTimerEnabled());
    SetIdleTimerEnabled(false);
    EXPECT_FALSE(IsIdleTimerEnabled());
    SetIdleTimerEnabled(true);
    EXPECT_TRUE(IsIdleTimerEnabled());

    VirtualClock clock(100.0);
    SetClock(&clock);
    EXPECT_DOUBLE_EQ(0.0, GetTimeSinceStartup()); // the first call is the origin
    clock.Advance(1.25);
    EXPECT_DOUBLE_EQ(1.25, GetTimeSinceStartup());
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(1.75, GetTimeSinceStartup());
    SetClock(nullptr);
}
