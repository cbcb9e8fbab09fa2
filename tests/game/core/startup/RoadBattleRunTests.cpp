// The ship battle on the road inside the test process: the player's own engine and services on the
// game data (bin/Game beside this program) through HeadlessShellRun, on the virtual clock, against
// the "ship-battle" servers (tests/Shared/game/scenarios/RoadScenario.h). The new guest signs in and
// Play is tapped through the device's touches; once the HUD has settled the test plays the debug
// console: it asks the game server for a battle (the scripted test battle, sent by the loopback
// server) and opens the ship battle panel of the UI scene on it, under the battle camera's stand-in.
// Taps on the player's action buttons go through the device's touches at fixed seconds of the
// battle until it ends. The panel's picture twenty seconds in (its golden), the result, the one
// completion request with it, and the rewards screen it ends on. The quest battle's run ("quest-battle") opens the battle start screen instead, set to
// start at once: its start request gets the battle, and the start screen hands over to the panel.

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/BattleShotManager.h"
#include "game/features/ships/ShipBattleActionButton.h"
#include "game/features/ships/ShipBattleMessages.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/ui/framework/UIMgr.h"

#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/ScriptApi/Object.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using ScriptRuntime::Ref;
constexpr int kScreenHeight = 320;
constexpr int kFrameLimit = 12000;
// The battle is asked for this many frames after the game was entered.
constexpr int kAskFrames = 60;
// The panel's picture, this many frames into the battle (after the first taps and hits).
constexpr int kPictureFrames = 600;
// The run ends this many frames after the completion's answer.
constexpr int kAfterAnswerFrames = 30;
// Frames into the battle -> the player's action button tapped.
const std::map<int, int> kTaps = {{210, 0}, {216, 2}, {240, 3}, {540, 1}, {1200, 0}, {1260, 2}, {1800, 3}, {2700, 1}};

struct Watch
{
    bool questBattle = false; // through the start screen
    RoadEntry entry;
    int askFrame = -1;
    int battleFrame = -1;  // the first frame of the ongoing battle
    int pictureFrame = -1; // its picture
    int endFrame = -1;     // the first frame after it
    int answerFrame = -1;  // the completion's answer reached the panel's flow
    int tapsDelivered = 0;
    Game::BattlePanelState result = Game::BattlePanelState::Loading;
    std::string error;
    bool rewardsShown = false;
    int rewardsXp = -1;
    bool rewardsSuccess = false;
};
Watch s_Watch;
RoadDoubles* s_Road = nullptr;

// The button's middle in window points (the overlay canvas draws in screen pixels, scale 1).
void TapButton(const Ref<Game::ShipBattleActionButton>& button)
{
    const ReravUveruv::Vector3 middle = button->get_transform()->get_position();
    s_Watch.entry.Tap(middle.x, float(kScreenHeight) - middle.y);
}

// The scripted test battle with full hulls and shields and fixed seeds, of a type that reports its
// result, as the server sends it.
std::string ServersBattle()
{
    const Ref<Game::Battle> battle = Game::Battle::MakeTest();
    for (Game::UnitSpec* unit : {battle->player.Get(), battle->enemy.Get()})
        unit->shields = unit->maxShields, unit->hull = unit->maxHull;
    battle->player->seed = 1;
    battle->enemy->seed = 12345;
    battle->type = Game::BattleType::PlainQuest;
    return Game::Json::Write(Game::JsonSerializable::Serialize(battle.Get()));
}

// The quest the start screen offers: three levels, the first free.
Ref<Game::ShipBattleQuest> OfferedQuest()
{
    const Ref<Game::ShipBattleQuest> quest = ScriptRuntime::New<Game::ShipBattleQuest>();
    quest->id = 70;
    quest->type = int32_t(Game::QuestType::ShipBattle);
    quest->name = ScriptRuntime::String("Ambush at Vega");
    quest->masteryLevels = ScriptRuntime::NewArray<Ref<Game::Mastery>>(3);
    for (size_t i = 0; i < 3; ++i)
    {
        (*quest->masteryLevels)[i] = ScriptRuntime::New<Game::Mastery>();
        (*quest->masteryLevels)[i]->energyCost = int32_t(i) * 10;
    }
    return quest;
}

void AskForBattle()
{
    s_Road->SendBattle(ServersBattle());
    Game::BattleShotManager::Create(); // the battle scene's camera, as the battle scene would
    if (s_Watch.questBattle)
    {
        Game::ShipBattleStartPanel::OpenForQuest(OfferedQuest(), Game::NullQuestContext::get_Instance(), true, Game::MasteryLevel(0));
        return;
    }
    Game::ShipBattleMessages::Create(Game::CallbackDelegate::From([](Ref<Game::NetMsgResponse> response) {
                                         const Game::Json::Value data = response->GetObjectByKey(kCreatedBattleMember);
                                         Ref<Game::Battle> battle = ScriptRuntime::New<Game::Battle>();
                                         if (!Game::JsonSerializable::Deserialize(battle.Get(), data, 1) || !battle->player || !battle->enemy)
                                         {
                                             s_Watch.error = "the created battle does not read";
                                             return;
                                         }
                                         Game::ShipBattlePanel::Open(battle, ScriptRuntime::New<Game::QuestContext>());
                                     }),
                                     Game::CallbackDelegate::From([](Ref<Game::NetMsgResponse>) { s_Watch.error = "the battle was refused"; }));
}

void WatchBattle(int frame)
{
    Watch& w = s_Watch;
    const Ref<Game::ShipBattlePanel> panel = Game::UIMgr::get_Instance()->FindPanel<Game::ShipBattlePanel>();
    if (!panel)
        return;
    if (w.battleFrame < 0)
    {
        if (panel->IsOngoing())
            w.battleFrame = frame, w.pictureFrame = frame + kPictureFrames;
        return;
    }
    if (w.endFrame < 0)
    {
        if (!panel->IsOngoing())
        {
            w.endFrame = frame;
            w.result = panel->state;
            return;
        }
        const auto tap = kTaps.find(frame - w.battleFrame);
        if (tap != kTaps.end() && panel->playerButtons && size_t(tap->second) < panel->playerButtons->GetLength())
            if (const Ref<Game::ShipBattleActionButton> button = (*panel->playerButtons)[size_t(tap->second)])
                TapButton(button), ++w.tapsDelivered;
        return;
    }
    const Ref<Game::RewardsPanel> rewards = Game::UIMgr::get_Instance()->FindPanel<Game::RewardsPanel>();
    if (w.answerFrame < 0 && rewards && rewards->get_Entered())
        w.answerFrame = frame;
    if (w.answerFrame >= 0 && frame > w.answerFrame + kAfterAnswerFrames)
        GetPlatformServices().SetQuitFlag(true);
}

void WatchFrame(int frame, double)
{
    Watch& w = s_Watch;
    const bool entered = w.entry.Step(frame);
    if (!w.error.empty())
    {
        GetPlatformServices().SetQuitFlag(true);
        return;
    }
    if (!entered)
        return;
    if (frame == w.entry.enteredFrame + kAskFrames)
        w.askFrame = frame, AskForBattle();
    WatchBattle(frame);
}

// What the run ended on, read before the player stops.
void WatchFrameAndRewards(int frame, double time)
{
    WatchFrame(frame, time);
    const Ref<Game::RewardsPanel> rewards = Game::UIMgr::get_Instance()->FindPanel<Game::RewardsPanel>();
    if (!rewards || !rewards->get_Entered())
        return;
    s_Watch.rewardsShown = true;
    s_Watch.rewardsXp = rewards->Shown().rewards ? rewards->Shown().rewards->xp : -1;
    s_Watch.rewardsSuccess = rewards->Shown().success;
}

struct RunResult
{
    int status = -1;
    std::string console;
    Watch watch;
    std::vector<std::string> battleCalls;
    std::string frames; // the dumped frames' folder, when asked for
};

// The scenario's road to the battle's rewards, with the watch set as the run begins.
RunResult RunRoad(const char* scenario, bool questBattle, bool dumpFrames = false)
{
    s_Watch = Watch();
    s_Watch.questBattle = questBattle;
    RunResult result;
    RoadDoubles road(scenario, korvotest::ProgramDir() + "Game/Data/AssetBundles");
    if (!road.Valid())
        return result;
    s_Road = &road;
    const std::string home = korvotest::MakeTempDir("road-battle-home");
    if (!road.WriteOverrides(home + "/Library/Preferences/standard.defaults"))
        return result;
    korvotest::HeadlessShellRun shell;
    shell.StartPlayer(korvotest::ProgramDir() + "Game", home);
    SetPlayerLoopFrameCallback(WatchFrameAndRewards);
    std::vector<std::string> arguments = {"--screen", "180x320@1", "--frames", std::to_string(kFrameLimit)};
    if (dumpFrames)
    {
        result.frames = korvotest::MakeTempDir("road-battle-frames");
        arguments.insert(arguments.end(), {"--dump-frames", result.frames});
    }
    result.status = shell.Run("", arguments);
    result.console = shell.Console();
    shell.Stop();
    s_Road = nullptr;
    result.watch = s_Watch;
    for (const std::string& call : road.CallLog())
        if (call.find("/ship_battle/") != std::string::npos)
            result.battleCalls.push_back(call.substr(0, call.find('?')));
    return result;
}

void ExpectFoughtToAResult(const RunResult& run)
{
    const Watch& w = run.watch;
    ASSERT_EQ(run.status, 0) << run.console;
    ASSERT_EQ(w.error, "") << run.console;
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << run.console;
    ASSERT_GE(w.battleFrame, 0) << "the battle began\n" << run.console;
    ASSERT_GE(w.endFrame, 0) << "the battle ended\n" << run.console;
    EXPECT_EQ(w.tapsDelivered, int(std::count_if(kTaps.begin(), kTaps.end(), [&](const auto& tap) { return tap.first < w.endFrame - w.battleFrame; })));
    EXPECT_TRUE(w.result == Game::BattlePanelState::Won || w.result == Game::BattlePanelState::Lost ||
                w.result == Game::BattlePanelState::TimedOut);
    EXPECT_GE(w.answerFrame, 0) << "the completion was answered\n" << run.console;
    EXPECT_TRUE(run.watch.rewardsShown) << "the run ends on the rewards screen";
}
} // namespace

#ifndef KORVO_ROAD_QUEST_BATTLE
TEST(RoadBattleRun, TheServersBattleIsFoughtOnThePanelWithScriptedTapsToAResultAndItsPictureMidBattleMatchesTheGolden)
{
    const RunResult run = RunRoad("ship-battle", false, true);
    ExpectFoughtToAResult(run);
    EXPECT_EQ(run.battleCalls, (std::vector<std::string>{"game POST /ship_battle/create", "game POST /ship_battle/complete"}));
    EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(run.frames, run.watch.pictureFrame, 180, 320, "tests/game/core/startup/golden", "road_ship_battle"))
        << "the battle began at frame " << run.watch.battleFrame;
}

#else
TEST(RoadBattleRun, AQuestBattleStartsOnTheStartScreenAndEndsOnItsRewards)
{
    const RunResult run = RunRoad("quest-battle", true);
    ExpectFoughtToAResult(run);
    EXPECT_EQ(run.battleCalls, (std::vector<std::string>{"game POST /ship_battle/quest", "game POST /ship_battle/complete"}));
    EXPECT_EQ(run.watch.rewardsXp, kQuestBattleXp) << "the quest's rewards from the completion's answer";
    EXPECT_EQ(run.watch.rewardsSuccess, run.watch.result == Game::BattlePanelState::Won);
}
#endif
}
