// Whole battles in the harness: the test battle to its end at 1/60 s and 1/30 s against checked-in
// logs, byte for byte, and its statistics; the recording models change nothing.
#include "tests/Shared/game/battle/BattleHarness.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/TextGolden.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace GameTests
{
namespace
{
using namespace Game;

struct BattleRun
{
    std::string log;
    BattleStatistics statistics;
    BattleOutcome outcome;
    int frames;
};

BattleRun Fight(HeadlessFrameLoop& loop, BattleHarnessOptions options)
{
    BattleHarness harness(loop, FullTestBattle(), std::move(options));
    const int frames = harness.RunToEnd();
    const std::vector<uint8_t> bytes = harness.Log().Build();
    return {std::string(bytes.begin(), bytes.end()), harness.Statistics(), harness.Outcome(), frames};
}

// The rolls of one side in the order drawn (hit rolls and, after a hit, crit rolls).
std::vector<int> Rolls(const std::string& log, int side)
{
    std::vector<int> rolls;
    const std::regex event(R"re(\{"t":0,"tm":[^,]*,"s":(\d)[^}]*"hr":(\d+)(?:,"ct":\d+,"cr":(\d+))?)re");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), event); it != std::sregex_iterator(); ++it)
        if (std::stoi((*it)[1]) == side)
        {
            rolls.push_back(std::stoi((*it)[2]));
            if ((*it)[3].matched)
                rolls.push_back(std::stoi((*it)[3]));
        }
    return rolls;
}

// Each test starts on a fresh clock, so a golden's times are those of a battle begun at clock 0.
using WholeBattleTest = GameWorld;

TEST_F(WholeBattleTest, TheTestBattleAtSixtyFramesASecond)
{
    const BattleRun run = Fight(*loop, ScriptedBattle(1.0 / 60.0));
    korvotest::ExpectTextGolden("tests/game/features/ships/Goldens/test-battle-60.json", run.log);
    EXPECT_EQ(run.outcome, BattleOutcome::Lost);
    const ShipStats& p = run.statistics.player;
    const ShipStats& e = run.statistics.enemy;
    EXPECT_EQ((std::vector<int64_t>{p.attacks, p.hits, p.criticals, p.damageDealt, p.shieldsRecovered, p.percentHullRemaining}),
              (std::vector<int64_t>{57, 43, 7, 10890, 0, 0}));
    EXPECT_EQ((std::vector<int64_t>{e.attacks, e.hits, e.criticals, e.damageDealt, e.shieldsRecovered, e.percentHullRemaining}),
              (std::vector<int64_t>{56, 44, 12, 8500, 4464, 38}));
    EXPECT_EQ(p.HitPercentage(), 75);
    EXPECT_EQ(e.CriticalPercentage(), 27);
}

TEST_F(WholeBattleTest, TheStepChangesTheTimingNotTheRolls)
{
    const BattleRun thirty = Fight(*loop, ScriptedBattle(1.0 / 30.0));
    korvotest::ExpectTextGolden("tests/game/features/ships/Goldens/test-battle-30.json", thirty.log);
    const BattleRun sixty = Fight(*loop, ScriptedBattle(1.0 / 60.0));
    EXPECT_NE(sixty.log, thirty.log);
    for (int side : {0, 1})
    {
        const std::vector<int> a = Rolls(sixty.log, side), b = Rolls(thirty.log, side);
        const size_t common = std::min(a.size(), b.size());
        ASSERT_GT(common, 40u);
        EXPECT_TRUE(std::equal(a.begin(), a.begin() + std::ptrdiff_t(common), b.begin())) << "side " << side;
    }
    EXPECT_EQ(Rolls(sixty.log, 0)[0], 369);
}

TEST_F(WholeBattleTest, RecordingModelsWithoutImpactsChangeNothing)
{
    BattleHarnessOptions recording = ScriptedBattle(1.0 / 60.0);
    recording.recordingModels = true;
    korvotest::ExpectTextGolden("tests/game/features/ships/Goldens/test-battle-60.json", Fight(*loop, recording).log);
}

TEST_F(WholeBattleTest, ImpactsLandEachHitOnceBeforeItsDeadline)
{
    BattleHarnessOptions recording = ScriptedBattle(1.0 / 60.0);
    recording.recordingModels = recording.impacts = true;
    BattleHarness harness(*loop, FullTestBattle(), recording);
    harness.RunToEnd();
    for (RecordingShipModel* model : {harness.PlayerRecording(), harness.EnemyRecording()})
    {
        std::map<std::string, int> begun, finished;
        for (const std::string& call : model->calls)
        {
            if (call.rfind("BeginHit(", 0) == 0)
                ++begun[call.substr(9)];
            if (call.rfind("Finished(", 0) == 0)
                ++finished[call.substr(9)];
        }
        EXPECT_GT(begun.size(), 10u);
        EXPECT_EQ(begun, finished);
        for (const auto& [id, count] : begun)
            EXPECT_EQ(count, 1) << id;
    }
    // Each hit event of the log comes half a second after its shot, not two.
    const std::vector<uint8_t> bytes = harness.Log().Build();
    const std::string log(bytes.begin(), bytes.end());
    const std::regex fired(R"re(\{"t":0,"tm":([^,]*),"s":0,"id":(\d+),"ht":\d+,"hr":\d+,"ct")re");
    const std::regex landed(R"re(\{"t":1,"tm":([^,]*),"s":1,"id":(\d+),)re");
    std::map<int, float> shots;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), fired); it != std::sregex_iterator(); ++it)
        shots[std::stoi((*it)[2])] = std::stof((*it)[1]);
    int checked = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), landed); it != std::sregex_iterator(); ++it, ++checked)
        EXPECT_NEAR(std::stof((*it)[1]) - shots[std::stoi((*it)[2])], 0.5f, 0.02f);
    EXPECT_GT(checked, 10);
}
}
}
