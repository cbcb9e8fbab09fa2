// The battle commands over the scripted transport: the ship battle keywords with their requests
// and the flag, the local test battle, the division reward tiers, the boss fight tools and the start
// callbacks that open the battle screens.
#include "tests/Shared/game/debug/AdminCommandRig.h"
#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipsRecords.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace BattleCases
{
using Game::TolvariCommands;
namespace Texts = Game::Protocol::Admin::Battle;
namespace Api = Game::Protocol::AdminApi;
namespace Request = Game::Protocol::ShipBattleRequest;
using KeyValues = std::vector<std::pair<std::string, std::string>>;

struct Case
{
    const char* what;
    TolvariCommands::Handler handler;
    std::vector<const char*> args;
    std::string returned; // exact; "help" : the command's help, "bad" : starts with the bad-keyword text
    std::string path;     // "" : nothing sent
    KeyValues pairs;
    bool flag;
};

class BattleCommandsTest : public AdminCommandRig
{
protected:
    void GiveBossFights(std::initializer_list<std::pair<int32_t, float>> fights)
    {
        captain->bossFights = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::BossFight>>>();
        for (const auto& [id, secondsLeft] : fights)
        {
            const Ref<Game::BossFight> fight = ScriptRuntime::New<Game::BossFight>();
            fight->id = id;
            fight->timestamp = Game::Timestamp::FromOffset(secondsLeft);
            captain->bossFights->Add(fight);
        }
    }
    template <class Panel>
    Ref<Panel> MakePanel()
    {
        const Ref<ReravUveruv::GameObject> panelHost = ReravUveruv::GameObject::New(String("Battle"));
        panelHost->AddComponent<ReravUveruv::CanvasGroup>();
        return panelHost->AddComponent<Panel>();
    }
};

TEST_F(BattleCommandsTest, EachFormReturnsItsTextSendsItsRequestAndRaisesTheFlagOnlyWhenItSends)
{
    using T = TolvariCommands;
    const std::string help = "help";
    const std::string bad = "bad";
    GiveBossFights({{4, 0.0f}});
    const std::vector<Case> cases = {
        {"battle for a symbol", &T::ShipBattleCommand, {"battle", "raider"}, Texts::kBattleRequested, Request::kCreatePath,
         {{Request::kArchetypeParam, "raider"}}, true},
        {"plain battle", &T::ShipBattleCommand, {"battle"}, Texts::kBattleRequested, Request::kCreatePath, {}, true},
        {"boss battle", &T::ShipBattleCommand, {"boss", "kraken"}, Texts::kBattleRequested, Request::kCreatePath,
         {{Request::kArchetypeParam, "kraken"}}, true},
        {"traffic", &T::ShipBattleCommand, {"traffic", "a b"}, "Generating PvP traffic: a b", Api::kGeneratePvpTrafficPath,
         {{Api::kTrafficKey, "a b"}}, true},
        {"traffic without text", &T::ShipBattleCommand, {"traffic"}, Texts::kTrafficMissing, "", {}, false},
        {"seed, no switches", &T::ShipBattleCommand, {"seed"}, Texts::kSeeding, Api::kSeedPvpLeaderboardsPath, {}, true},
        {"seed, first switch", &T::ShipBattleCommand, {"seed", Api::kFirstSwitchKey}, Texts::kSeeding, Api::kSeedPvpLeaderboardsPath,
         {{Api::kFirstSwitchKey, Api::kTrueText}}, true},
        {"seed, second word in the first place", &T::ShipBattleCommand, {"seed", Api::kSecondSwitchKey}, Texts::kSeeding,
         Api::kSeedPvpLeaderboardsPath, {}, true},
        {"seed, both", &T::ShipBattleCommand, {"seed", Api::kFirstSwitchKey, Api::kSecondSwitchKey}, Texts::kSeeding,
         Api::kSeedPvpLeaderboardsPath, {{Api::kFirstSwitchKey, Api::kTrueText}, {Api::kSecondSwitchKey, Api::kTrueText}}, true},
        {"add tickets", &T::ShipBattleCommand, {"addtickets", "3"}, "Adding 3 PvP tickets.", Api::kAddTicketsPath,
         {{Api::kTicketKindKey, Texts::kTicketKind}, {Api::kValueKey, "3"}}, true},
        {"add tickets without count", &T::ShipBattleCommand, {"addtickets"}, Texts::kMissingCount, "", {}, false},
        {"reset tickets", &T::ShipBattleCommand, {"resettickets"}, Texts::kResetAndFlush, Api::kResetTicketsPath,
         {{Api::kTicketKindKey, Texts::kTicketKind}}, true},
        {"flush", &T::ShipBattleCommand, {"flush"}, Texts::kResetAndFlush, Api::kFlushPvpDefsPath, {}, true},
        {"no keyword", &T::ShipBattleCommand, {}, help, "", {}, false},
        {"keyword in another case", &T::ShipBattleCommand, {"Battle"}, bad, "", {}, false},
        {"fleet boss", &T::FleetBoss, {"ignored"}, Texts::kFleetBossRequested, Request::kCreatePath,
         {{Request::kArchetypeParam, Texts::kFleetBossArchetype}}, true},
        // The boss fight tools: no flag.
        {"boss fight, nothing", &T::BossFightCommand, {}, help, "", {}, false},
        {"create, symbol only", &T::BossFightCommand, {"create", "kraken"}, Texts::kCreateRequested, Api::kCreateBossFightPath,
         {{Api::kSymbolKey, "kraken"}, {Api::kValueKey, "0"}, {Api::kBossFightNameKey, Texts::kDefaultCreateText}}, false},
        {"create, all", &T::BossFightCommand, {"create", "kraken", "x9", "deep"}, Texts::kCreateRequested, Api::kCreateBossFightPath,
         {{Api::kSymbolKey, "kraken"}, {Api::kValueKey, "0"}, {Api::kBossFightNameKey, "deep"}}, false},
        {"create without symbol", &T::BossFightCommand, {"create"}, help, "", {}, false},
        {"update", &T::BossFightCommand, {"update", "4", "won", "7"}, Texts::kUpdateRequested, Api::kUpdateBossFightPath,
         {{Api::kIdKey, "4"}, {Api::kBossFightStateKey, "won"}, {Api::kValueKey, "7"}}, false},
        {"update, an unknown id", &T::BossFightCommand, {"update", "5", "won"}, Texts::kNotFound, "", {}, false},
        {"update without text", &T::BossFightCommand, {"update", "4"}, help, "", {}, false},
        {"attempt, an unknown id", &T::BossFightCommand, {"attempt", "5"}, Texts::kNotFound, "", {}, false},
        {"attempt, a non-number looks for 0", &T::BossFightCommand, {"attempt", "four"}, Texts::kNotFound, "", {}, false},
        {"unknown keyword", &T::BossFightCommand, {"LIST"}, std::string(Texts::kBossBadKeyword) + "LIST", "", {}, false},
    };
    for (const Case& c : cases)
    {
        ScriptedTransport::Get().Clear();
        commands->asyncCommandInProcess = false;
        const std::string returned = Run(c.handler, c.args);
        if (c.returned == help)
            EXPECT_EQ(returned.find("Usage: "), returned.find('\n') + 1) << c.what << ": " << returned;
        else if (c.returned == bad)
            EXPECT_EQ(returned.rfind(std::string(Texts::kBadKeyword) + c.args[0] + Texts::kSeparator, 0), 0u) << c.what << ": " << returned;
        else
            EXPECT_EQ(returned, c.returned) << c.what;
        const std::vector<ScriptedTransport::Captured> requests = Requests();
        ASSERT_EQ(requests.size(), c.path.empty() ? 0u : 1u) << c.what;
        if (!c.path.empty())
        {
            EXPECT_EQ(requests[0].path, c.path) << c.what;
            // A POST carries its pairs in the body.
            KeyValues sent = requests[0].pairs;
            if (requests[0].method == "POST")
            {
                sent = DecodePairs(ScriptedTransport::Get().At(0).body);
                std::erase_if(sent, [](const auto& pair) { return pair.first == Game::Protocol::Request::kClientParameter; });
            }
            EXPECT_EQ(sent, c.pairs) << c.what;
        }
        EXPECT_EQ(commands->asyncCommandInProcess, c.flag) << c.what;
    }
}

TEST_F(BattleCommandsTest, AMalformedTicketCountRaisesBeforeTheFlagRises)
{
    EXPECT_ANY_THROW(Run(&TolvariCommands::ShipBattleCommand, {"addtickets", "many"}));
    EXPECT_ANY_THROW(Run(&TolvariCommands::ShipBattleCommand, {"addtickets", "2147483648"}));
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(BattleCommandsTest, FlushClearsEveryDivisionsRewardTiersEvenWhenTheRequestFails)
{
    captain->pvpDivisions = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Division>>>();
    for (int i = 0; i < 2; ++i)
    {
        const Ref<Game::Division> division = ScriptRuntime::New<Game::Division>();
        division->rewardTiers = ScriptRuntime::NewArray<Ref<Game::RewardTier>>(3);
        captain->pvpDivisions->Add(division);
    }
    captain->pvpDivisions->Add(nullptr);
    Run(&TolvariCommands::ShipBattleCommand, {"flush"});
    AnswerAll(500, R"({"error":"down"})");
    EXPECT_FALSE(commands->asyncCommandInProcess) << "the failure lowers the flag";
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE((*captain->pvpDivisions)[i]->rewardTiers);
        EXPECT_EQ((*captain->pvpDivisions)[i]->rewardTiers->GetLength(), 0u);
    }
}

TEST_F(BattleCommandsTest, TheBossFightListShowsEachFightReadyOrWaitingAndTheHeaderAlone)
{
    EXPECT_EQ(Run(&TolvariCommands::BossFightCommand, {"list"}), Texts::kListHeader);
    GiveBossFights({});
    EXPECT_EQ(Run(&TolvariCommands::BossFightCommand, {"list"}), Texts::kListHeader);
    loop->clock.Advance(10.0);
    GiveBossFights({{3, 0.0f}, {8, 3600.0f}});
    const std::string list = Run(&TolvariCommands::BossFightCommand, {"list"});
    EXPECT_EQ(list.rfind(std::string(Texts::kListHeader) + "3: " + Texts::kReady + "8: " + Texts::kWaiting, 0), 0u) << list;
    EXPECT_GT(list.size(), std::string(Texts::kListHeader).size() + 20) << "the time left follows";
}

TEST_F(BattleCommandsTest, TheTestBattleOpensTheScreenAtOnceWithoutARequestOrTheFlag)
{
    const Ref<Game::ShipBattlePanel> panel = MakePanel<Game::ShipBattlePanel>();
    EXPECT_EQ(Run(&TolvariCommands::ShipBattleCommand, {"test"}), Texts::kTestBattle);
    ASSERT_TRUE(panel->battle);
    EXPECT_EQ(panel->battle->type, Game::BattleType::Test);
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(commands->asyncCommandInProcess);
}

TEST_F(BattleCommandsTest, TheStartCallbacksMarkTheBossBattlesAlikeOpenTheirScreensAndLowerTheFlag)
{
    const Ref<Game::ShipBattlePanel> panel = MakePanel<Game::ShipBattlePanel>();
    const Ref<Game::ShipBattleBossPanel> bossPanel = MakePanel<Game::ShipBattleBossPanel>();
    const std::string reply =
        R"({"action":"data","battle":{"player":{"max_hull":50},"enemy":{"max_hull":50},"type":"test","enemy_name":"Kraken",)"
        R"("config":{"hit_chance_midpoint":0.5,"hit_chance_slope":2.5,"condensed_to_raw":[0,100],"crit_table":[0,0,100,50]}}})";
    struct Start
    {
        const char* what;
        TolvariCommands::Handler handler;
        std::vector<const char*> args;
        bool boss, fleetBoss;
    };
    for (const Start& start : std::vector<Start>{{"battle", &TolvariCommands::ShipBattleCommand, {"battle"}, false, false},
                                                 {"boss", &TolvariCommands::ShipBattleCommand, {"boss"}, true, false},
                                                 {"fleet boss", &TolvariCommands::FleetBoss, {}, true, true}})
    {
        panel->battle = nullptr;
        bossPanel->battle = nullptr;
        ScriptedTransport::Get().Clear();
        Run(start.handler, start.args);
        EXPECT_TRUE(commands->asyncCommandInProcess) << start.what;
        AnswerAll(200, reply);
        EXPECT_FALSE(commands->asyncCommandInProcess) << start.what;
        const Ref<Game::Battle> battle = start.fleetBoss ? bossPanel->battle : panel->battle;
        ASSERT_TRUE(battle) << start.what;
        EXPECT_FALSE(start.fleetBoss ? panel->battle : bossPanel->battle) << start.what;
        EXPECT_EQ(battle->fleetBattle, start.boss) << start.what;
        EXPECT_EQ(battle->secondSceneFlag, start.fleetBoss) << start.what;
        if (!start.boss)
            continue;
        ASSERT_TRUE(battle->backgroundBattles) << start.what;
        ASSERT_EQ(battle->backgroundBattles->GetLength(), 2u) << start.what;
        EXPECT_EQ((*battle->backgroundBattles)[0]->scene.ToUTF8(), Texts::kBackgroundSceneA) << start.what;
        EXPECT_EQ((*battle->backgroundBattles)[0]->setup.ToUTF8(), Texts::kBackgroundSetupA) << start.what;
        EXPECT_EQ((*battle->backgroundBattles)[1]->scene.ToUTF8(), Texts::kBackgroundSceneB) << start.what;
        EXPECT_EQ((*battle->backgroundBattles)[1]->setup.ToUTF8(), Texts::kBackgroundSetupB) << start.what;
    }
}

TEST_F(BattleCommandsTest, AFailedCreationOpensNoScreenAndAGoneCommandSetIsLeftAlone)
{
    const Ref<Game::ShipBattlePanel> panel = MakePanel<Game::ShipBattlePanel>();
    Run(&TolvariCommands::ShipBattleCommand, {"battle"});
    AnswerAll(500, R"({"error":"no"})");
    EXPECT_FALSE(panel->battle);
    EXPECT_FALSE(commands->asyncCommandInProcess);

    // A reply without the units opens nothing and still lowers the flag.
    Run(&TolvariCommands::ShipBattleCommand, {"boss"});
    AnswerAll(200, R"({"action":"data","battle":{"enemy":{}}})");
    EXPECT_FALSE(panel->battle);
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_TRUE(log->Take(0, Texts::kNoUnits));

    Run(&TolvariCommands::ShipBattleCommand, {"battle"});
    ReravUveruv::Object::DestroyImmediate(commands.Get());
    AnswerAll(200, R"({"action":"data","battle":{"player":{},"enemy":{},"config":{}}})");
    EXPECT_FALSE(panel->battle) << "the callback went with the command set";
}
}
}
