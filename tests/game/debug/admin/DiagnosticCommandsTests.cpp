// The admin commands that drive the client: the time scale and its variable form, the camera list,
// the download cache, the movie capture, the UI root, texture throttling, the absent singletons,
// the asset hammer and the disc game's launcher.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/WebSprite.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/debug/LoadProfile.h"
#include "game/debug/admin/TolvariCommands.h"
#include "game/presentation/DiscGame.h"
#include "game/ui/framework/UIMgr.h"
#include "game/debug/displays/FlyCamera.h"
#include "game/debug/displays/PerformanceManagerUI.h"
#include "game/platform/Performance.h"
#include "game/presentation/SpaceCamera.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Object;
using ReravUveruv::Time;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Diagnostics;

class DiagnosticCommandsTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        FileAccount();
        host = GameObject::New(String("Admin"));
        host->SetActive(false);
        commands = host->AddComponent<TolvariCommands>();
        host->SetActive(true);
        loop->Frame();
        Time::set_timeScale(1);
    }
    void TearDown() override
    {
        Time::set_timeScale(1);
        commands = nullptr;
        host = nullptr;
        GameWorld::TearDown();
    }
    static ConsoleArguments Args(std::initializer_list<const char*> words)
    {
        ConsoleArguments args = ScriptRuntime::NewArray<String>(int32_t(words.size()));
        int32_t i = 0;
        for (const char* word : words)
            (*args)[i++] = String(word);
        return args;
    }
    std::string Run(String (TolvariCommands::*handler)(const ConsoleArguments&), std::initializer_list<const char*> words)
    {
        return ((*commands).*handler)(Args(words)).ToUTF8();
    }

    Ref<GameObject> host;
    Ref<TolvariCommands> commands;
};

TEST_F(DiagnosticCommandsTest, TimescaleSetsNumbersAndRefusesOtherTexts)
{
    EXPECT_EQ(Run(&TolvariCommands::Timescale, {}), commands->HelpFor(String("timescale")).ToUTF8())
        << "its own help entry";
    EXPECT_EQ(Run(&TolvariCommands::Timescale, {"0"}), std::string(Texts::kTimescaleSet) + "0");
    EXPECT_EQ(Time::get_timeScale(), 0.0f);
    Run(&TolvariCommands::Timescale, {"1"});
    EXPECT_EQ(Time::get_timeScale(), 1.0f);
    Run(&TolvariCommands::Timescale, {"0.5"});
    for (const char* word : {"fast", "", "nan", "1e40", "2 3", "999999999999999999999999999999999999999999999"})
    {
        SCOPED_TRACE(word);
        EXPECT_EQ(Run(&TolvariCommands::Timescale, {word}), Texts::kTimescaleNotANumber);
        EXPECT_EQ(Time::get_timeScale(), 0.5f);
    }
}

TEST_F(DiagnosticCommandsTest, TheVariableTimescaleWandersEachFrameUntilTheNextTimescale)
{
    EXPECT_EQ(Run(&TolvariCommands::Timescale, {Texts::kTimescaleVariableKeyword}), Texts::kTimescaleVariableStarted);
    std::set<float> seen;
    for (int i = 0; i < 10; ++i)
    {
        loop->Frame();
        const float scale = Time::get_timeScale();
        EXPECT_GE(scale, 0.0f);
        EXPECT_LE(scale, std::sqrt(Texts::kVariableTimescaleMax));
        seen.insert(scale);
    }
    EXPECT_GT(seen.size(), 5u) << "a new draw every frame";

    Run(&TolvariCommands::Timescale, {"2"});
    loop->Frames(3);
    EXPECT_EQ(Time::get_timeScale(), 2.0f) << "the variation stopped";
    Run(&TolvariCommands::Timescale, {"VAR"});
    loop->Frames(2);
    EXPECT_EQ(Time::get_timeScale(), 2.0f) << "the keyword is case-sensitive";
}

TEST_F(DiagnosticCommandsTest, BackgroundAndForegroundPauseTheGameOnlyWhenItExists)
{
    EXPECT_EQ(Run(&TolvariCommands::Background, {}), Texts::kBackground);
    EXPECT_FALSE(GameInit::get_exists()) << "not made by the command";
    const Ref<GameInit> game = GameObject::New(String("GameInit"))->AddComponent<GameInit>();
    game->set_enabled(false);
    ASSERT_TRUE(GameInit::get_exists());
    EXPECT_EQ(Run(&TolvariCommands::Background, {}), Texts::kBackground);
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(Run(&TolvariCommands::Foreground, {}), Texts::kForeground);
    EXPECT_FALSE(game->paused);
}

TEST_F(DiagnosticCommandsTest, GCCollectCollectsAndTheGameRunsOn)
{
    const ScriptRuntime::WeakRef<ScriptRuntime::List<String>> dropped(ScriptRuntime::New<ScriptRuntime::List<String>>());
    EXPECT_EQ(Run(&TolvariCommands::GCCollect, {}), "");
    EXPECT_FALSE(dropped.Lock()) << "an unreferenced object is gone";
    loop->Frames(2);
    EXPECT_TRUE(Object::op_Implicit(commands));
}

TEST_F(DiagnosticCommandsTest, ClearCacheAnswersDone)
{
    EXPECT_EQ(Run(&TolvariCommands::ClearCache, {}), Texts::kCacheCleared);
}
TEST_F(DiagnosticCommandsTest, MovieCaptureStartsClampedAndTheNextCallStopsIt)
{
    struct Case
    {
        std::initializer_list<const char*> words;
        int32_t size;
    };
    for (const Case& c : {Case{{"9"}, 4}, Case{{"0"}, 1}, Case{{"-3"}, 1}, Case{{}, 1}, Case{{"big"}, 1}, Case{{"3"}, 3},
                          Case{{"99999999999999999999"}, 1}})
    {
        EXPECT_EQ(Run(&TolvariCommands::ToggleMovieCapture, c.words), Texts::kMovieCaptureToggled);
        ASSERT_TRUE(MovieCapture::get_exists());
        EXPECT_EQ(MovieCapture::get_instance()->sizeMultiplier, c.size);
        EXPECT_EQ(Run(&TolvariCommands::ToggleMovieCapture, {"2"}), Texts::kMovieCaptureToggled);
        loop->Frame();
        EXPECT_FALSE(MovieCapture::get_exists()) << "stopped whatever the argument";
    }
}

TEST_F(DiagnosticCommandsTest, TheUIRootTogglesAndIsLookedUpAgainOnceDestroyed)
{
    TolvariCommands::guiRoot = nullptr;
    EXPECT_EQ(Run(&TolvariCommands::ToggleGUI, {}), "") << "no root: nothing to do";
    EXPECT_THROW(Run(&TolvariCommands::DestroyGUI, {}), ScriptRuntime::ThrownScriptException);

    const Ref<GameObject> root = GameObject::New(String(Protocol::Ui::kUIRootName));
    Run(&TolvariCommands::ToggleGUI, {});
    EXPECT_FALSE(root->get_activeSelf());
    Run(&TolvariCommands::ToggleGUI, {});
    EXPECT_TRUE(root->get_activeSelf());
    EXPECT_EQ(Run(&TolvariCommands::DestroyGUI, {}), Texts::kGuiDestroyed);
    EXPECT_FALSE(Object::op_Implicit(root)) << "destroyed at once";
    EXPECT_EQ(Run(&TolvariCommands::ToggleGUI, {}), "");

    const Ref<GameObject> second = GameObject::New(String(Protocol::Ui::kUIRootName));
    Run(&TolvariCommands::ToggleGUI, {});
    EXPECT_FALSE(second->get_activeSelf()) << "the new root is found";
    TolvariCommands::guiRoot = nullptr;
}

TEST_F(DiagnosticCommandsTest, ThrottleTexturesSetsTheLimitOrFailsWithoutChange)
{
    const int32_t before = WebSprite::maxLowPriorityLoads;
    EXPECT_EQ(Run(&TolvariCommands::ThrottleTextures, {"007"}), std::string(Texts::kThrottleSet) + "007");
    EXPECT_EQ(WebSprite::maxLowPriorityLoads, 7);
    Run(&TolvariCommands::ThrottleTextures, {"0"});
    EXPECT_EQ(WebSprite::maxLowPriorityLoads, 0) << "no limit";
    for (std::initializer_list<const char*> bad : {std::initializer_list<const char*>{}, {"x"}, {""}, {"1e40"}, {"nan"}})
    {
        EXPECT_THROW(Run(&TolvariCommands::ThrottleTextures, bad), ScriptRuntime::ThrownScriptException);
        EXPECT_EQ(WebSprite::maxLowPriorityLoads, 0);
    }
    WebSprite::maxLowPriorityLoads = before;
}

TEST_F(DiagnosticCommandsTest, AbsentSingletonsAnswerEmptyAndAreNotMade)
{
    EXPECT_EQ(Run(&TolvariCommands::SpaceCameraInfo, {}), "");
    EXPECT_FALSE(SpaceCamera::get_exists());
    EXPECT_EQ(Run(&TolvariCommands::PerformanceMgr, {}), Texts::kNoPerformanceManager);
    EXPECT_FALSE(PerformanceManager::get_exists());

    const Ref<PerformanceManager> manager = PerformanceManager::get_instance();
    EXPECT_EQ(Run(&TolvariCommands::PerformanceMgr, {}), Texts::kPerformanceToggled);
    EXPECT_TRUE(Object::op_Implicit(manager->GetComponent<PerformanceManagerUI>()));
    Run(&TolvariCommands::PerformanceMgr, {});
    EXPECT_FALSE(Object::op_Implicit(manager->GetComponent<PerformanceManagerUI>())) << "removed at once";

    EXPECT_EQ(Run(&TolvariCommands::AssetBundlesShow, {}), Texts::kBundlesNotAvailable);
    EXPECT_EQ(Run(&TolvariCommands::AssetBundlesClear, {"x"}), Texts::kBundlesNotAvailable);
    EXPECT_EQ(Run(&TolvariCommands::PrintLoadingProfile, {}), LoadProfile::GetLog());
    EXPECT_EQ(Run(&TolvariCommands::PrintLoadingState, {}), AssetBundleManager::get_instance()->PrintLoadingState().ToUTF8());
}

TEST_F(DiagnosticCommandsTest, TheAssetHammerNamesTheAssetLikeTheBundleAndLetsFramesEnd)
{
    EXPECT_EQ(Run(&TolvariCommands::AssetHammer, {"ships"}), "Hammering ships from bundle ships");
    EXPECT_EQ(Run(&TolvariCommands::AssetHammer, {}),
              std::string("Hammering ") + Texts::kHammerDefaultBundle + " from bundle " + Texts::kHammerDefaultBundle);
    EXPECT_EQ(Run(&TolvariCommands::AssetHammer, {"a", "b"}), "Hammering b from bundle a");
    // No bundle exists: every load fails, and each hammer still yields its frame.
    const int32_t frames = Time::get_frameCount();
    loop->Frames(5);
    EXPECT_EQ(Time::get_frameCount(), frames + 5);
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
}

// Cameras need the rendering classes of the UI harness.
class CameraCommandsTest : public GameUITests::GameUITest
{
protected:
    std::string ActiveCameras(const ConsoleArguments& args)
    {
        const Ref<GameObject> host = GameObject::New(String("Admin"));
        host->SetActive(false);
        return host->AddComponent<TolvariCommands>()->ActiveCameras(args).ToUTF8();
    }
};

TEST_F(CameraCommandsTest, ActiveCamerasListsEnabledCamerasOnlyAndLogsTheReply)
{
    const Ref<ReravUveruv::Camera> main = GameObject::New(String("Main"))->AddComponent<ReravUveruv::Camera>();
    ASSERT_TRUE(main);
    main->set_cullingMask(5);
    for (const Ref<ReravUveruv::Camera>& camera : *Object::FindObjectsOfType<ReravUveruv::Camera>())
        camera->set_enabled(false);
    std::vector<UILibraryTests::LoggedEntry>& logged = UILibraryTests::RecordingLogHandler::Entries();
    logged.clear();
    EXPECT_EQ(ActiveCameras(ScriptRuntime::NewArray<String>(0)), "");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged.back().message, "") << "an empty line logged";

    main->set_enabled(true);
    const std::string expected = std::string("Main") + Texts::kCameraSeparator + "5\n";
    EXPECT_EQ(ActiveCameras(ScriptRuntime::NewArray<String>(1)), expected) << "its argument ignored";
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged.back().message, expected);
}

// The launcher is a panel of the UI harness too.
class LauncherCommandsTest : public GameUITests::GameUITest
{
};

TEST_F(LauncherCommandsTest, StartTheGameGoesToTheDiscLauncherAndAnswersWithTheCaptainsLevel)
{
    const Ref<Account> account = FileAccount();
    account->character = ScriptRuntime::New<Character>();
    account->character->Init();
    account->character->hiddenGameLevel = 7;
    const Ref<TheGameLauncherPanel> launcher = MakePanel<TheGameLauncherPanel>("Launcher");
    RunFrames(1);
    const Ref<GameObject> host = GameObject::New(String("Admin"));
    host->SetActive(false);
    const std::string reply = host->AddComponent<TolvariCommands>()->StartTheGame(ScriptRuntime::NewArray<String>(0)).ToUTF8();
    EXPECT_EQ(reply, std::string(Texts::kTheGameStarted) + "7");
    EXPECT_TRUE(launcher->get_Entered());
    EXPECT_EQ(UIMgr::get_Instance()->PanelOnLayer(TheGameLauncherPanel::kLayer), launcher);
}

TEST_F(CameraCommandsTest, ListTexturesNamesEachTextureAndTheTotal)
{
    const Ref<ReravUveruv::Texture2D> probe = ReravUveruv::Texture2D::New(4, 2);
    probe->set_name(String("ProbeTexture"));
    const Ref<GameObject> host = GameObject::New(String("Admin"));
    host->SetActive(false);
    const std::string text = host->AddComponent<TolvariCommands>()->ListTextures(ConsoleArguments()).ToUTF8();
    EXPECT_NE(text.find("ProbeTexture 4x2 ARGB32\n"), std::string::npos) << text;
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), std::to_string(lines) + " textures") << "one line per texture, then the total";
    Object::DestroyImmediate(probe);
}
} // namespace
} // namespace GameTests
