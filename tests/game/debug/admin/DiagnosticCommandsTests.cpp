// The admin commands that drive the client: the time scale and its variable form, the camera list,
// the download cache and the disc game's launcher.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/debug/admin/TolvariCommands.h"
#include "game/presentation/DiscGame.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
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
} // namespace
} // namespace GameTests
