#include "Platform/UIKit/NSBundle.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "PlatformDependent/CommonApple/AdsIdHandler.h"
#include "PlatformDependent/CommonApple/ApplePlatformServices.h"
#include "PlatformDependent/CommonApple/CrashReporter.h"
#include "PlatformDependent/CommonApple/ConvertUTF.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "PlatformDependent/CommonApple/GlobalPreferences.h"
#include "PlatformDependent/CommonApple/KeyboardOnScreen.h"
#include "PlatformDependent/CommonApple/PlatformUtility.h"
#include "PlatformDependent/CommonApple/PlayerPrefs.h"
#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Export/Logging/LogInternalCalls.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<std::string> s_Log;
void RecordLog(const std::string& message, const std::string&, int, bool) { s_Log.push_back(message); }

// The runtime (memory manager and file system) for the directory helpers, and a log recorder.
class CommonAppleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RuntimeInitialize(); }
    static void TearDownTestSuite() { RuntimeCleanup(); }
    void SetUp() override
    {
        s_Log.clear();
        m_Quiet = fopen("/dev/null", "w");
        SetConsoleFile(m_Quiet);
        GlobalCallbacks::Get().logMessage.Register(&RecordLog);
    }
    void TearDown() override
    {
        GlobalCallbacks::Get().logMessage.Unregister(&RecordLog);
        SetConsoleFile(nullptr);
        fclose(m_Quiet);
    }
    FILE* m_Quiet = nullptr;
};

std::vector<UTF16Char> ToUTF16(const std::string& bytes, bool& ok)
{
    std::vector<UTF16Char> out(bytes.size() + 1);
    int length = -1;
    ok = ConvertUTF8toUTF16(bytes.data(), int(bytes.size()), out.data(), length);
    out.resize(size_t(length));
    return out;
}

std::string ToUTF8(const std::vector<UTF16Char>& units)
{
    std::string out(units.size() * 4, '\0');
    int length = -1;
    EXPECT_TRUE(ConvertUTF16toUTF8(units.data(), int(units.size()), out.data(), length));
    out.resize(size_t(length));
    return out;
}
}

TEST_F(CommonAppleTest, UTF8ToUTF16Table)
{
    struct Case
    {
        const char* bytes;
        bool ok;
        std::vector<UTF16Char> units;
    } cases[] = {
        {"A\xC3\xA9\xE2\x82\xAC", true, {0x41, 0xE9, 0x20AC}},
        {"\xF0\x9F\x98\x80", true, {0xFFFD}},        // above U+FFFF
        {"\xED\xA0\x80x", true, {0xFFFD, 'x'}},      // an encoded surrogate
        {"ab\xE2\x82", true, {'a', 'b'}},            // incomplete at the end: stops, no error
        {"\xC0\x80", false, {}},                     // overlong
        {"\xE0\x80\x80", false, {}},                 // overlong three-byte form
        {"\xF4\x90\x80\x80", false, {}},             // beyond U+10FFFF
        {"a\x80", false, {}},                        // lone continuation byte
        {"\xC3\x28", false, {}},                     // bad continuation
        {"\xFF", false, {}},
    };
    for (const Case& c : cases)
    {
        bool ok = false;
        const std::vector<UTF16Char> units = ToUTF16(c.bytes, ok);
        EXPECT_EQ(c.ok, ok) << c.bytes;
        EXPECT_EQ(c.units, units) << c.bytes;
    }

    // Strict mode makes the replacements errors.
    const uint8_t emoji[] = {0xF0, 0x9F, 0x98, 0x80};
    const uint8_t* from = emoji;
    UTF16Char out[4];
    UTF16Char* to = out;
    EXPECT_EQ(kConversionSourceIllegal, ConvertUTF8toUTF16(&from, emoji + 4, &to, out + 4, kStrictConversion));
    EXPECT_EQ(emoji, from);
    // A full target stops before the sequence that does not fit.
    const uint8_t two[] = {'a', 'b'};
    from = two;
    to = out;
    EXPECT_EQ(kConversionTargetExhausted, ConvertUTF8toUTF16(&from, two + 2, &to, out + 1, kLenientConversion));
    EXPECT_EQ(two + 1, from);
}

TEST_F(CommonAppleTest, UTF16ToUTF8PairsLoneSurrogatesAndRoom)
{
    EXPECT_EQ("\xF0\x9F\x98\x80", ToUTF8({0xD83D, 0xDE00}));
    EXPECT_EQ("\xED\xA0\xBD" "a", ToUTF8({0xD83D, 'a'}));  // unpaired high surrogate
    EXPECT_EQ("\xED\xB8\x80", ToUTF8({0xDE00}));           // lone low surrogate
    EXPECT_EQ("\xED\xA0\xBD", ToUTF8({0xD83D}));           // high surrogate at the end
    EXPECT_EQ("A\xC3\xA9\xE2\x82\xAC", ToUTF8({0x41, 0xE9, 0x20AC}));

    const UTF16Char lone[] = {0xDE00};
    const UTF16Char* from = lone;
    uint8_t out[8];
    uint8_t* to = out;
    EXPECT_EQ(kConversionSourceIllegal, ConvertUTF16toUTF8(&from, lone + 1, &to, out + 8, kStrictConversion));
    const UTF16Char euro[] = {0x20AC};
    from = euro;
    to = out;
    EXPECT_EQ(kConversionTargetExhausted, ConvertUTF16toUTF8(&from, euro + 1, &to, out + 2, kLenientConversion));
    EXPECT_EQ(out, to);
}

TEST_F(CommonAppleTest, VersionComesFromTheMainBundleInformation)
{
    const struct
    {
        const char* info;
        const char* version;
    } cases[] = {{"CFBundleVersion = 1234\nCFBundleShortVersionString = 1.2\n", "1234"},
                 {"CFBundleShortVersionString = 1.2\n", "1.2"},
                 {"CFBundleName = Game\n", ""}};
    const char* saved = getenv("KORVO_APPLICATION_DIR");
    const std::string savedDir = saved != nullptr ? saved : "";
    for (const auto& c : cases)
    {
        const std::string bundle = korvotest::MakeTempDir("bundle");
        FILE* f = fopen((bundle + "/Info.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(c.info, f);
        fclose(f);
        setenv("KORVO_APPLICATION_DIR", bundle.c_str(), 1);
        NSBundleMain::ResetForTests();
        ApplicationInfo info;
        EXPECT_EQ(c.version, info.GetVersion()) << c.info;
    }
    if (saved != nullptr)
        setenv("KORVO_APPLICATION_DIR", savedDir.c_str(), 1);
    else
        unsetenv("KORVO_APPLICATION_DIR");
    NSBundleMain::ResetForTests();
}

TEST_F(CommonAppleTest, MD5AndVersionAndURL)
{
    uint8_t digest[16];
    EXPECT_TRUE(ComputeMD5Hash(reinterpret_cast<const uint8_t*>("abc"), 3, digest));
    const uint8_t expected[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                  0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(0, memcmp(expected, digest, 16));

    ApplicationInfo info;
    EXPECT_EQ("", info.GetVersion()); // no bundle information
    SetBundleInfoQuery([](const char* key, std::string& value) {
        if (strcmp(key, "CFBundleVersion") == 0)
            value = "1234";
        else if (strcmp(key, "CFBundleShortVersionString") == 0)
            value = "1.2";
        else
            return false;
        return true;
    });
    EXPECT_EQ("1234", info.GetVersion());
    SetBundleInfoQuery([](const char* key, std::string& value) {
        value = "1.2";
        return strcmp(key, "CFBundleShortVersionString") == 0;
    });
    EXPECT_EQ("1234", info.GetVersion()); // cached
    ApplicationInfo fresh;
    EXPECT_EQ("1.2", fresh.GetVersion());
    SetBundleInfoQuery(nullptr);

    ClearOpenURLRequestsForTests();
    OpenURL("https://example.com/a?b=c");
    ASSERT_EQ(1u, GetOpenURLRequests().size());
    EXPECT_EQ("https://example.com/a?b=c", GetOpenURLRequests()[0]);
}

TEST_F(CommonAppleTest, PlatformStringsAreWellFormedUTF8OrEmpty)
{
    const struct
    {
        const char* bytes;
        bool wellFormed;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9t\xC3\xA9", true},        // U+00E9
        {"\xE2\x82\xAC", true},              // U+20AC
        {"\xF0\x9F\x98\x80", true},          // U+1F600
        {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF
        {"\xC0\xAF", false},                 // overlong '/'
        {"\xE0\x80\xAF", false},             // overlong
        {"\xED\xA0\x80", false},             // encoded surrogate D800
        {"\xF4\x90\x80\x80", false},         // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xE2\x82", false},                 // cut short
        {"\x80", false},                      // lone continuation
        {"a\xFF" "b", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.wellFormed, IsWellFormedUTF8(c.bytes, strlen(c.bytes)));
        EXPECT_EQ(c.wellFormed ? std::string(c.bytes) : std::string(), MakeNSString(c.bytes));
        const std::string platform(c.bytes);
        EXPECT_EQ(c.wellFormed ? platform : std::string(), MakeString(&platform));
        EXPECT_EQ(platform, CreateCppStringFromNSString(&platform));
    }
    EXPECT_EQ("", MakeNSString(static_cast<const char*>(nullptr)));
    EXPECT_EQ("", MakeString(nullptr));
    EXPECT_EQ("", CreateCppStringFromNSString(nullptr));

    NSMutableDictionary dictionary = CreateDictWithCapacity(2);
    AddKeyValuePair(dictionary, "key", "first");
    AddKeyValuePair(dictionary, "key", "second");
    AddKeyValuePair(dictionary, "other", "\xC3\xA9");
    EXPECT_EQ((NSMutableDictionary{{"key", "second"}, {"other", "\xC3\xA9"}}), dictionary);
}

TEST_F(CommonAppleTest, GlobalPreferencesAreExactYesNo)
{
    UserDefaults store(korvotest::MakeTempDir("globalprefs") + "/p.defaults");
    PlayerPrefs::SetUserDefaultsForTests(&store);
    EXPECT_EQ("", GetGlobalPreference("missing"));
    EXPECT_TRUE(GetGlobalBoolPreference("missing", true));
    SetGlobalBoolPreference("StatsDone", true);
    EXPECT_EQ("yes", GetGlobalPreference("StatsDone"));
    EXPECT_TRUE(GetGlobalBoolPreference("StatsDone", false));
    SetGlobalBoolPreference("StatsDone", false);
    EXPECT_FALSE(GetGlobalBoolPreference("StatsDone", true));
    SetGlobalPreference("upper", "YES");
    EXPECT_FALSE(GetGlobalBoolPreference("upper", false));
    EXPECT_TRUE(GetGlobalBoolPreference("upper", true));
    PlayerPrefs::SetUserDefaultsForTests(nullptr);
}

TEST_F(CommonAppleTest, DirectoryHelpers)
{
    const std::string root = korvotest::MakeTempDir("dirs");
    EXPECT_TRUE(CreateDirectoryRecursive(""));
    EXPECT_TRUE(CreateDirectoryRecursive(root + "/a/b/c"));
    EXPECT_TRUE(IsDirectoryCreated((root + "/a/b/c").c_str()));
    EXPECT_TRUE(CreateDirectoryRecursive(root + "/a/b")); // already there
    ASSERT_TRUE(WriteBytesToFile("x", 1, (root + "/file").c_str()));
    EXPECT_FALSE(CreateDirectoryRecursive(root + "/file"));
    EXPECT_FALSE(CreateDirectoryRecursive(root + "/file/below"));

    // A single relative component is created in the current directory, not reported as created.
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(0, chdir(root.c_str()));
    EXPECT_TRUE(CreateDirectoryRecursive("single"));
    EXPECT_TRUE(IsDirectoryCreated((root + "/single").c_str()));
    ASSERT_EQ(0, chdir(cwd));

    EXPECT_EQ("", CreateUniqueTempDirectory(root + "/tmp-", 0));
    const std::string unique = CreateUniqueTempDirectory(root + "/tmp-", 3);
    ASSERT_EQ(root.size() + 5 + 32, unique.size());
    EXPECT_TRUE(IsDirectoryCreated(unique.c_str()));
    EXPECT_NE(unique, CreateUniqueTempDirectory(root + "/tmp-", 1));
    // A base inside a file cannot be created: every attempt warns, the result is empty.
    s_Log.clear();
    EXPECT_EQ("", CreateUniqueTempDirectory(root + "/file/t", 2));
    ASSERT_EQ(2u, s_Log.size());
    EXPECT_EQ(0u, s_Log[0].find("Failed to create temporary cache directory '" + root + "/file/t"));
}

TEST_F(CommonAppleTest, PluginNotificationsCopyBufferAndDebuggerHook)
{
    static std::vector<std::string> s_Calls;
    s_Calls.clear();
    ClearPluginRecordsForTests();
    GlobalCallbacks::Get().gfxDeviceEvent.Register([](int event) { s_Calls.push_back("list " + std::to_string(event)); });
    PluginRecord record;
    record.setGraphicsDevice = [](void*, int renderer, int event) {
        s_Calls.push_back("record " + std::to_string(renderer) + " " + std::to_string(event));
    };
    AddPluginRecordForTests(record);
    AddPluginRecordForTests(PluginRecord()); // no callbacks: skipped
    PluginsSetGraphicsDevice(nullptr, 11, kGfxDeviceEventInitialize);
    EXPECT_EQ(11, GetCurrentPluginRenderer());
    PluginsSetGraphicsDevice(nullptr, 8, kGfxDeviceEventShutdown);
    EXPECT_EQ(11, GetCurrentPluginRenderer()); // shutdown leaves the renderer
    EXPECT_EQ((std::vector<std::string>{"list 0", "record 11 0", "list 1", "record 8 1"}), s_Calls);
    EXPECT_EQ(2, PluginsGetCount());
    EXPECT_EQ(0, GetAudioEffectDefinitions(1, nullptr));
    EXPECT_EQ(0, GetAudioEffectDefinitions(5, nullptr));
    EXPECT_EQ(0, GetAudioEffectDefinitions(-1, nullptr));
    GlobalCallbacks::Get().gfxDeviceEvent.Clear();
    ClearPluginRecordsForTests();

    EXPECT_EQ("", GetCopyBuffer());
    SetCopyBuffer("copied");
    EXPECT_EQ("copied", GetCopyBuffer());

    unsetenv("KORVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER");
    GiveDebuggerChanceToAttachIfRequired();
    EXPECT_FALSE(DebuggerAttachCheckWasMade());
    setenv("KORVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER", "1", 1);
    GiveDebuggerChanceToAttachIfRequired();
    EXPECT_TRUE(DebuggerAttachCheckWasMade());
    unsetenv("KORVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER");
}

TEST_F(CommonAppleTest, KeyboardForwardsAndShowsOnceAtTheNextInterfaceDelivery)
{
    RecordingKeyboardShell& shell = GetHeadlessKeyboardShell();
    shell.calls.clear();
    iphone::DeliverKorvoUIEvents();
    EXPECT_TRUE(shell.calls.empty()); // nothing asked

    {
        KeyboardOnScreen keyboard("hello", 2, true, false, true, false, "name");
        EXPECT_EQ(2, keyboard.keyboardType());
        EXPECT_EQ("name", keyboard.placeholder());
        EXPECT_TRUE(keyboard.autocorrection() && keyboard.secure());
        EXPECT_FALSE(keyboard.multiline() || keyboard.alert());
        EXPECT_EQ("hello", keyboard.getText());
        keyboard.setText("bye");
        keyboard.setInputHidden(true);
    } // destroyed within the frame: still shown once
    iphone::DeliverKorvoUIEvents();
    iphone::DeliverKorvoUIEvents();
    EXPECT_EQ((std::vector<std::string>{"Create 2 1010 'hello' 'name'", "SetText 'bye'", "SetInputHidden 1",
                                        "PrepareToShow", "Show"}),
              shell.calls);
    EXPECT_TRUE(shell.active);
    KeyboardOnScreen::Hide();
    EXPECT_FALSE(shell.active);

    // A completed scene load (the after-awake callbacks) hides a shown keyboard; the before-awake
    // ones do not.
    shell.Show();
    shell.calls.clear();
    alignas(AwakeFromLoadQueue) static char queueStorage[sizeof(AwakeFromLoadQueue)];
    AwakeFromLoadQueue& queue = *reinterpret_cast<AwakeFromLoadQueue*>(queueStorage); // unused by the callbacks
    GlobalCallbacks::Get().beforeSceneAwake.Invoke(0, queue, 2);
    EXPECT_TRUE(shell.active);
    GlobalCallbacks::Get().afterSceneAwake.Invoke(0, queue, 2);
    EXPECT_FALSE(shell.active);
    EXPECT_EQ(std::vector<std::string>{"Hide"}, shell.calls);
}

TEST_F(CommonAppleTest, AdsIdRequestCallsItsListenerBeforeReturning)
{
    struct Listener : IAdsIdListener
    {
        std::vector<std::string> calls;
        void OnAdsIdRequestDone(const std::string& id, bool tracking, const std::string& error) override
        {
            calls.push_back(id + "|" + (tracking ? "1" : "0") + "|" + error);
        }
    } first, second;
    const char* identifier = KorvoAdvertisingIdentifier();
    const std::string expected = std::string(identifier != nullptr ? identifier : "") + "|" +
                                 (KorvoAdvertisingTrackingEnabled() ? "1" : "0") + "|";
    AdsIdHandler handler;
    EXPECT_TRUE(handler.IsCachedAdsIdExpired());
    EXPECT_TRUE(handler.RequestAdsIdAsync(&first));
    EXPECT_EQ((std::vector<std::string>{expected}), first.calls);
    EXPECT_TRUE(handler.RequestAdsIdAsync(&second)); // fetched afresh; the first is not called again
    EXPECT_EQ(1u, first.calls.size());
    EXPECT_EQ((std::vector<std::string>{expected}), second.calls);
}

// The shell's crash set-up makes an uncaught script exception on the main thread end in its trap.
TEST(ApplePlatformServicesTest, CrashHandlingInstallsTheShellTrapForUncaughtScriptExceptions)
{
    EXPECT_EXIT(
        {
            GetApplePlatformServices().InitCrashHandling();
            const NativeUnhandledExceptionExit installed = SetNativeUnhandledExceptionExit(nullptr);
            std::_Exit(installed == &CrashedCheckBellowForHintsWhy ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
