#include "PlatformDependent/CommonApple/PlatformEvents.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Player/RecordingServices.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using korvotest::RecordingServices;

namespace
{
class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_File = open_memstream(&m_Buffer, &m_Size);
        SetConsoleFile(m_File);
        services.Install();
        ResetPlayerStateForTests();
        ResetPlayerLoopForTests();
        m_Data = korvotest::MakeTempDir("player");
        m_Cwd.resize(4096);
        if (!getcwd(&m_Cwd[0], m_Cwd.size()))
            m_Cwd = ".";
    }
    void TearDown() override
    {
        if (chdir(m_Cwd.c_str()) != 0)
            perror("chdir");
        CleanupPersistentManager();
        RuntimeCleanup();
        services.Uninstall();
        PlayerCallbacks::Get().initializedPreloadedPlugins.Clear();
        PlayerCallbacks::Get().playerPauseChanged.Clear();
        PlayerCallbacks::Get().beforeCleanup.Clear();
        ResetPlayerStateForTests();
        SetConsoleFile(nullptr);
        fclose(m_File);
        free(m_Buffer);
    }
    std::string Console()
    {
        fflush(m_File);
        return std::string(m_Buffer, m_Size);
    }
    void WriteSettingsFile() { std::ofstream(m_Data + "/globalgamemanagers") << "settings"; }

    RecordingServices services;
    std::string m_Data, m_Cwd;
    FILE* m_File = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
};

std::vector<bool> s_PauseNotifications;
void RecordPause(bool paused) { s_PauseNotifications.push_back(paused); }
int s_PluginsInitialized;
void CountPlugins() { ++s_PluginsInitialized; }
}

TEST_F(PlayerTest, RuntimeStartIsIdempotentAndOwnsTheRepeatingMessageSet)
{
    RuntimeCleanup(); // without a start: nothing
    EXPECT_TRUE(services.trace.calls.empty());

    RuntimeInitialize();
    RuntimeInitialize();
    EXPECT_TRUE(IsRuntimeInitialized());
    EXPECT_TRUE(IsFileSystemStarted());
    LogRepeatingStringWithFlags("once only", kModeLog);
    LogRepeatingStringWithFlags("once only", kModeLog);

    RuntimeCleanup();
    EXPECT_FALSE(IsRuntimeInitialized());
    EXPECT_FALSE(IsFileSystemStarted());
    LogRepeatingStringWithFlags("every time", kModeLog);
    LogRepeatingStringWithFlags("every time", kModeLog);
    const std::string console = Console();
    size_t once = 0, every = 0;
    for (size_t p = 0; (p = console.find("once only", p)) != std::string::npos; ++p)
        ++once;
    for (size_t p = 0; (p = console.find("every time", p)) != std::string::npos; ++p)
        ++every;
    EXPECT_EQ(once, 1u);
    EXPECT_EQ(every, 2u);

    // A second start after the teardown creates the set again.
    RuntimeInitialize();
    LogRepeatingStringWithFlags("again once", kModeLog);
    LogRepeatingStringWithFlags("again once", kModeLog);
    EXPECT_EQ(Console().find("again once"), Console().rfind("again once"));
}

TEST_F(PlayerTest, EngineStartWithoutGraphicsFailsWithItsLine)
{
    struct Case
    {
        bool failEngine, writeSettings;
        const char* settingsError;
        const char* expected;
    } cases[] = {
        {true, true, "", "PlayerInitEngineNoGraphics: InitializeEngine failed\n"},
        {false, false, "", "No GlobalGameManagers file was found, quitting player!\n"},
        {false, true, "broken", "PlayerInitEngineNoGraphics settings: broken\n"},
    };
    for (const Case& c : cases)
    {
        services.core.failNoGraphics = c.failEngine;
        services.managers.settingsError = c.settingsError;
        remove((m_Data + "/globalgamemanagers").c_str());
        if (c.writeSettings)
            WriteSettingsFile();
        const size_t before = Console().size();
        EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Data, "/app"));
        EXPECT_EQ(Console().substr(before), c.expected);
    }
}

TEST_F(PlayerTest, EngineStartWithoutGraphicsRunsItsStepsInOrder)
{
    WriteSettingsFile();
    PlayerCallbacks::Get().initializedPreloadedPlugins.Register(CountPlugins);
    s_PluginsInitialized = 0;
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data, "/app"));
    EXPECT_EQ(services.trace.calls,
              (std::vector<std::string>{"InitializeEngineNoGraphics", "PlayerLoadSettingsAndInput globalgamemanagers"}));
    EXPECT_EQ(s_PluginsInitialized, 1);
    EXPECT_EQ(GetPersistentManager().RemapPath("library/korvo default resources"), "/app/Data/korvo default resources");
    EXPECT_EQ(GetPersistentManager().RemapPath("resources/korvo_builtin_extra"), "Resources/korvo_builtin_extra");
    EXPECT_EQ(GetFileSystem().CurrentDirectory(), m_Data);
    EXPECT_EQ(Console(), "");
}

TEST_F(PlayerTest, EngineStartSeedsTheScriptGeneratorFromTheProcessClocksWallTime)
{
    WriteSettingsFile();
    VirtualClock clock;
    SetClock(&clock);
    std::vector<uint32_t> runs[2];
    for (int run = 0; run < 2; ++run)
    {
        std::vector<uint32_t>& draws = runs[run];
        clock.SetWallTime(1700000000.75, 3600);
        GetScriptingRand().SetSeed(uint32_t(run + 7)); // whatever came before
        ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data, "/app"));
        for (int i = 0; i < 4; ++i)
            draws.push_back(GetScriptingRand().Get());
        clock.Advance(2.0);
    }
    SetClock(nullptr);
    Rand expected(1700000000u);
    EXPECT_EQ(runs[0], (std::vector<uint32_t>{expected.Get(), expected.Get(), expected.Get(), expected.Get()}));
    EXPECT_EQ(runs[1], runs[0]) << "the same wall time, the same numbers, whatever the monotonic time";
}

TEST_F(PlayerTest, EngineStartWithGraphicsFailsWithItsLineOrLoadsTheGlobalManagers)
{
    struct Case
    {
        bool failEngine;
        bool unsupportedGPU;
        const char* managersError;
        const char* expected;
    } cases[] = {
        {true, false, "", "PlayerInitEngineGraphics: InitializeEngineGraphics failed\n"},
        {false, true, "",
         "PlayerInitEngineGraphics: GPU not supported; Your GPU (Test GPU) or driver doesn't support OpenGL ES 3\n"},
        {false, false, "PreloadData is missing. It should always be there.",
         "PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n"},
        {false, false, "", ""},
    };
    for (const Case& c : cases)
    {
        ResetGfxDeviceGlobals();
        services.unsupportedGPU = c.unsupportedGPU;
        ASSERT_TRUE(InitializeGfxDevice(0));
        services.core.failGraphics = c.failEngine;
        services.managers.globalManagersError = c.managersError;
        services.trace.calls.clear();
        const size_t before = Console().size();
        EXPECT_EQ(PlayerInitEngineGraphics(false), !*c.expected);
        EXPECT_EQ(Console().substr(before), c.expected);
    }
    EXPECT_EQ(services.trace.calls,
              (std::vector<std::string>{"InitializeEngineGraphics interactive", "ReportHardwareInfo",
                                        "PlayerLoadGlobalManagers globalgamemanagers globalgamemanagers.assets all"}));
}

TEST_F(PlayerTest, FirstSceneLoadsTheFirstBuildSceneSynchronously)
{
    PlayerLoadFirstScene();
    EXPECT_EQ(services.trace.calls,
              (std::vector<std::string>{"PrepareNewBootstrapScene", "ClearObjectsKeptAcrossLoad", "ResetTime",
                                        "LoadScene Assets/Start.korvo level0 sharedassets0.assets 0 2 sync"}));
    // No scene in the build settings: an error, and nothing is read past the empty list.
    services.managers.scenes.clear();
    services.trace.calls.clear();
    EXPECT_EQ(PlayerStartFirstScene(true), nullptr);
    EXPECT_EQ(services.trace.Find("LoadScene Assets/Start.korvo level0 sharedassets0.assets 0 2 async"), -1);
    EXPECT_NE(Console().find("no first scene"), std::string::npos);
}

TEST_F(PlayerTest, PauseChangesStateOnceAndResetsInputBeforeTheCallbacks)
{
    s_PauseNotifications.clear();
    PlayerCallbacks::Get().playerPauseChanged.Register(RecordPause);
    PlayerCallbacks::Get().playerPauseChanged.Register(
        [](bool) { RecordingServices::Current()->trace.Add("pause callback"); });

    SetPlayerPause(kPlayerPaused, true);
    SetPlayerPause(kPlayerPaused, true);  // same state: nothing
    SetPlayerPause(kPlayerPausing, true); // pausing while paused: nothing
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_EQ(services.trace.calls,
              (std::vector<std::string>{"AudioPause true", "SetTimePause true", "SetCursorInsideWindow false",
                                        "SetLockCursor 0", "pause callback"}));
    services.trace.calls.clear();
    SetPlayerPause(kPlayerRunning, true);
    EXPECT_EQ(services.trace.calls, (std::vector<std::string>{"AudioPause false", "SetTimePause false",
                                                              "ResetInputAfterPause", "pause callback"}));
    SetPlayerPause(kPlayerPausing, true); // accepted from running, but no notification
    EXPECT_EQ(GetPlayerPause(), kPlayerPausing);
    EXPECT_EQ(s_PauseNotifications, (std::vector<bool>{true, false}));

    // Before the build settings exist nothing changes.
    ResetPlayerStateForTests();
    services.managers.buildSettings = false;
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
}

TEST_F(PlayerTest, FocusMessagesNeedDataNewerThanTheOldestFormat)
{
    struct Case
    {
        const char* version;
        bool sends;
    } cases[] = {{"2.6.1f3", false}, {"2.6.0f7", false}, {"2.6.1f4", true}, {"5.3.4f1", true}, {"10.0.0b1", true}};
    for (const Case& c : cases)
    {
        ResetPlayerStateForTests();
        services.managers.version = c.version;
        services.trace.calls.clear();
        SetPlayerFocus(false);
        services.managers.version = "2.0.0f1"; // decided once per process: later changes do not count
        SetPlayerFocus(true);
        const std::vector<std::string> expected =
            c.sends ? std::vector<std::string>{"ResetInput", "message OnApplicationFocus false",
                                               "message OnApplicationFocus true"}
                    : std::vector<std::string>{"ResetInput"};
        EXPECT_EQ(services.trace.calls, expected) << c.version;
    }
}

TEST_F(PlayerTest, QuitCanBeRefusedOnlyWhenNotForced)
{
    services.managers.onQuitMessage = [this] { services.platform.SetQuitFlag(false); };
    EXPECT_FALSE(NotifyPlayerQuit(false));
    EXPECT_FALSE(PlayerCleanup(false));
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_EQ(services.trace.Find("StopPreloadManager"), -1);

    services.trace.calls.clear();
    InitPathNamePersistentManager();
    EXPECT_TRUE(PlayerCleanup(true));
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_EQ(services.trace.calls,
              (std::vector<std::string>{"message OnApplicationQuit", "StopVideoTextures", "NetworkOnApplicationQuit",
                                        "SetCursorInsideWindow false", "SetLockCursor 0",
                                        "SetLockCursor 0", "StopPreloadManager", "ReleasePreloadManager",
                                        "SyncPlayerPrefs", "CleanupEngine", "CleanupScriptRuntime", "InputShutdown",
                                        "ShutdownHardwareInfo"}));
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);

    // Without player settings there is nobody to tell: the quit goes ahead at once.
    services.managers.playerSettings = false;
    services.trace.calls.clear();
    EXPECT_TRUE(NotifyPlayerQuit(false));
    EXPECT_TRUE(services.trace.calls.empty());
}

TEST_F(PlayerTest, FrameDeliversPlatformEventsOnceAndReadsTheClock)
{
    iphone::ShouldFireWillPause();
    PlayerLoop(false, false, nullptr);
    services.clock.Advance(0.25);
    iphone::ShouldFireWillResume();
    PlayerLoop(false, false, nullptr);
    PlayerLoop(false, false, nullptr);
    // Each frame also tells the screen whether the pointer is inside the window (before the events).
    EXPECT_EQ(services.trace.calls,
              (std::vector<std::string>{"SetCursorInsideWindow true", "message OnApplicationPause true",
                                        "SetCursorInsideWindow true", "message OnApplicationPause false",
                                        "SetCursorInsideWindow true"}));
    EXPECT_EQ(GetPlayerLoopFrameCount(), 3);
    EXPECT_DOUBLE_EQ(GetPlayerLoopFrameTime(), 0.25);
}

TEST_F(PlayerTest, PlatformEventsAreDeliveredInTheirTableOrderWhateverTheOrderRaised)
{
    // Raised backwards, some twice.
    iphone::ShouldFireWillResume();
    iphone::ShouldFireWillPause();
    iphone::ShouldFireAVCaptureAuth();
    iphone::ShouldFireAdInterstitialWasViewed();
    iphone::ShouldFireAdInterstitialWasLoaded();
    iphone::ShouldFireAdBannerFailedToLoad();
    iphone::ShouldFireAdBannerWasLoaded();
    iphone::ShouldFireAdBannerWasClicked();
    iphone::ShouldFireAdBannerWasClicked();
    iphone::ShouldFireDisplaysUpdated();
    iphone::DeliverPlatformEvents();
    EXPECT_EQ(services.trace.calls,
              (std::vector<std::string>{"script FireDisplaysUpdated", "script FireBannerWasClicked",
                                        "script FireBannerWasLoaded", "script FireBannerFailedToLoad",
                                        "script FireInterstitialWasLoaded", "script FireInterstitialWasViewed",
                                        "FireAVCaptureAuth", "message OnApplicationPause true",
                                        "message OnApplicationPause false"}));
    // Every flag was cleared: nothing is delivered twice.
    services.trace.calls.clear();
    iphone::DeliverPlatformEvents();
    EXPECT_TRUE(services.trace.calls.empty());
}
