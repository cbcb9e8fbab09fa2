// The test battle in the harness with two code-built ship models behind the recording models: the
// models get the calls in the recordings' order and change neither the calls nor the log, and with
// impacts the hits land through the shown shots before their deadlines, each once.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"
#include "tests/Shared/TextGolden.h"
#include "tests/Shared/game/battle/BattleHarness.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"

#include "game/features/ships/SpaceShipModel.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/Time.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

constexpr double kStep = 1.0 / 60.0;

class ShipModelBattleTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ShipModelClasses);
        GameUITest::SetUp();
        const Ref<Zapter> ray = CodeBuiltShip::Ray(UIMaterial());
        player = CodeBuiltShip::Build("Player", Vector3(0, 0, 0), 0, UIMaterial(), ray);
        enemy = CodeBuiltShip::Build("Enemy", Vector3(0, 0, 30), 180, UIMaterial(), ray);
        player->inCombat = enemy->inCombat = true;
    }
    void TearDown() override
    {
        player = enemy = nullptr;
        ObjectPool::Reset();
        Tween::Tweens::KillAll();
        GameUITest::TearDown();
    }
    // The test battle on this world's frames, the recordings going on to the models when `shown`.
    std::unique_ptr<BattleHarness> Harness(bool shown)
    {
        BattleHarnessOptions options = ScriptedBattle(kStep);
        options.recordingModels = true;
        if (shown)
        {
            options.shownPlayer = player.Get();
            options.shownEnemy = enemy.Get();
        }
        // Each battle on game time from 0, as the checked-in log was fought.
        loop->time->ResetTime(true);
        return std::make_unique<BattleHarness>([this](double seconds) { RunFrames(1, seconds); }, FullTestBattle(), options);
    }
    static std::string LogOf(BattleHarness& harness)
    {
        const std::vector<uint8_t> bytes = harness.Log().Build();
        return std::string(bytes.begin(), bytes.end());
    }

    ScriptPhysicsWorld physics;
    Ref<SpaceShipModel> player, enemy;
};

TEST_F(ShipModelBattleTest, TheModelsGetTheRecordingsCallsAndChangeNothing)
{
    std::unique_ptr<BattleHarness> recorded = Harness(false);
    recorded->RunToEnd();
    const std::string recordedLog = LogOf(*recorded);
    const std::vector<std::string> playerCalls = recorded->PlayerRecording()->calls;
    const std::vector<std::string> enemyCalls = recorded->EnemyRecording()->calls;
    recorded.reset();

    int playerShots = 0, enemyArrivals = 0;
    player->OnFireWeapon.Add([&](int32_t, bool) { ++playerShots; });
    enemy->OnHitByWeapon.Add([&](int32_t, std::shared_ptr<WeaponHit>, Ref<SpaceShipModel>) { ++enemyArrivals; });
    const std::unique_ptr<BattleHarness> shown = Harness(true);
    shown->RunToEnd();
    EXPECT_EQ(shown->PlayerRecording()->calls, playerCalls);
    EXPECT_EQ(shown->EnemyRecording()->calls, enemyCalls);
    EXPECT_EQ(LogOf(*shown), recordedLog) << "the models' draws leave the battle's rolls alone";
    korvotest::ExpectTextGolden("tests/game/features/ships/Goldens/test-battle-60.json", LogOf(*shown));
    EXPECT_GT(playerShots, 40) << "the shots are shown";
    EXPECT_GT(enemyArrivals, 40);
    EXPECT_TRUE(player->isDead) << "the player loses the test battle";
    EXPECT_FALSE(ErrorWasLogged());
}

TEST_F(ShipModelBattleTest, WithImpactsHitsLandThroughTheShownShotsBeforeTheirDeadlines)
{
    const std::unique_ptr<BattleHarness> harness = Harness(true);
    std::map<int32_t, int> landed;
    int late = 0;
    const auto land = [&](ShipBattleUnit& unit, int side) {
        return [&landed, &late, &unit, side](int32_t, std::shared_ptr<WeaponHit> hit, Ref<SpaceShipModel>) {
            if (hit->deadline <= 0)
                return; // a miss
            late += ReravUveruv::Time::get_time() > hit->deadline ? 1 : 0;
            if (unit.ProcessHit(hit))
                ++landed[hit->id * 2 + side];
        };
    };
    enemy->OnHitByWeapon.Add(land(harness->Enemy(), 0));
    player->OnHitByWeapon.Add(land(harness->Player(), 1));
    harness->RunToEnd();
    EXPECT_GT(landed.size(), 40u);
    for (const auto& [key, count] : landed)
        EXPECT_EQ(count, 1) << "shot " << key / 2;
    EXPECT_EQ(late, 0);

    // Every hit of the log comes well before the two seconds of its deadline.
    const std::string log = LogOf(*harness);
    const std::regex fired(R"re(\{"t":0,"tm":([^,]*),"s":(\d),"id":(\d+),"ht":\d+,"hr":\d+,"ct")re");
    const std::regex hit(R"re(\{"t":1,"tm":([^,]*),"s":(\d),"id":(\d+),)re");
    std::map<std::pair<int, int>, float> shots;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), fired); it != std::sregex_iterator(); ++it)
        shots[{std::stoi((*it)[2]), std::stoi((*it)[3])}] = std::stof((*it)[1]);
    int checked = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), hit); it != std::sregex_iterator(); ++it, ++checked)
    {
        // A hit event is logged by the side hit; the shot by the other.
        const auto shot = shots.find({1 - std::stoi((*it)[2]), std::stoi((*it)[3])});
        ASSERT_NE(shot, shots.end());
        EXPECT_LT(std::stof((*it)[1]) - shot->second, 1.0f);
    }
    EXPECT_GT(checked, 40);
}
}
}
