// The battle camera's shot playback: clips clamped for ever, sequences clip by clip, the pair and
// fleet layouts of the background ships, their duels with the engine's generator, the background
// shots, and the hit shake with its punches.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/ships/CodeBuiltContent.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"

#include "game/features/ships/BattleShotController.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/PropertyModifiers.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_PlaybackClasses = (UILibraryTests::UIExtraClasses() = &GameTests::RegisterBattleSceneClasses, true);

// The engine generator's seed whose first two integer draws in [0, 10) pass the test.
int SeedWhere(const std::function<bool(int, int)>& test)
{
    for (int seed = 1; seed < 100000; ++seed)
    {
        ReravUveruv::Random::set_seed(seed);
        const int r1 = ReravUveruv::Random::Range(0, 10);
        const int r2 = ReravUveruv::Random::Range(0, 10);
        if (test(r1, r2))
            return seed;
    }
    return 0;
}

class BattleShotControllerTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_PlaybackClasses);
        GameUITest::SetUp();
        ray = CodeBuiltShip::Ray(UIMaterial());
        const Ref<GameObject> root = GameObject::New(String("Rig"));
        root->AddComponent<ReravUveruv::Animation>();
        controller = root->AddComponent<BattleShotController>();
        for (size_t i = 0; i < 8; ++i)
        {
            const Ref<GameObject> anchor = GameObject::New(String(("Anchor " + std::to_string(i + 1)).c_str()));
            controller->backgroundAnchors[i] = anchor->get_transform();
        }
    }
    void TearDown() override
    {
        controller = nullptr;
        ray = nullptr;
        ObjectPool::Reset();
        Tween::Tweens::KillAll();
        GameUITest::TearDown();
    }
    std::vector<Ref<SpaceShipModel>> Ships(int count)
    {
        std::vector<Ref<SpaceShipModel>> ships;
        for (int i = 0; i < count; ++i)
            ships.push_back(CodeBuiltShip::Build(("Background " + std::to_string(i)).c_str(), Vector3(), 0, UIMaterial(), ray));
        return ships;
    }
    // The anchor number each ship sits on (0: none or inactive).
    std::vector<int> Placement(const std::vector<Ref<SpaceShipModel>>& ships) const
    {
        std::vector<int> where;
        for (const Ref<SpaceShipModel>& ship : ships)
        {
            int at = 0;
            for (size_t i = 0; i < 8; ++i)
                if (ship->get_gameObject()->get_activeSelf() && ship->get_transform()->get_parent() == controller->backgroundAnchors[i])
                    at = int(i) + 1;
            where.push_back(at);
        }
        return where;
    }

    Ref<Zapter> ray;
    Ref<BattleShotController> controller;
};

TEST_F(BattleShotControllerTest, AClipPlaysClampedForeverStoppingTheOthersAndASequenceClipByClip)
{
    const Ref<ReravUveruv::AnimationClip> a = CodeBuiltContent::Clip("a", 1.0f), b = CodeBuiltContent::Clip("b", 0.5f);
    controller->PlayShot(a, false, true);
    ASSERT_TRUE(controller->cameraAnimation);
    EXPECT_EQ(controller->cameraAnimation->get_clip(), a);
    EXPECT_TRUE(controller->sequence.clips.empty());

    HackyClipSequence shot;
    shot.clips = {a, b};
    controller->PlayShot(shot, false, true);
    EXPECT_EQ(controller->cameraAnimation->get_clip(), a);
    EXPECT_FLOAT_EQ(controller->clipTimeLeft, 1.0f);
    controller->CheckForNextClip(0.6f);
    EXPECT_EQ(controller->cameraAnimation->get_clip(), a);
    controller->CheckForNextClip(0.5f);
    EXPECT_EQ(controller->cameraAnimation->get_clip(), b);
    EXPECT_TRUE(controller->sequence.clips.empty()) << "the last clip forgets the sequence";
    controller->CheckForNextClip(5.0f);
    EXPECT_EQ(controller->cameraAnimation->get_clip(), b);
}

TEST_F(BattleShotControllerTest, PairsTakeAnchorsOneAndTwoOnlyInCombatShotsAndNeverAnOddLastShip)
{
    for (const bool combat : {false, true})
    {
        const std::vector<Ref<SpaceShipModel>> ships = Ships(3);
        controller->availableShips = ships;
        controller->retiredShips.clear();
        // No duel kills (r1 > 0), so nothing retires in this shot.
        ReravUveruv::Random::set_seed(SeedWhere([](int r1, int) { return r1 > 0; }));
        std::vector<Ref<SpaceShipModel>> copy = ships;
        controller->PlaceRegularBackgroundShips(copy, 2.0f, combat);
        // Three ships: one pair (ships 0 and 1, the only complete pair), the third never used.
        ASSERT_EQ(copy.size(), 1u);
        EXPECT_EQ(copy[0], ships[2]);
        const std::vector<int> at = Placement({ships[0], ships[1]});
        EXPECT_EQ(at, combat ? (std::vector<int>{1, 2}) : (std::vector<int>{3, 4}));
        for (const Ref<SpaceShipModel>& ship : ships)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(ship->get_gameObject().Get()));
        controller->availableShips.clear();
    }
    // Fewer than two ships: no pair.
    std::vector<Ref<SpaceShipModel>> one = Ships(1);
    controller->availableShips = one;
    std::vector<Ref<SpaceShipModel>> copy = one;
    controller->PlaceRegularBackgroundShips(copy, 2.0f, true);
    EXPECT_EQ(copy.size(), 1u);
}

TEST_F(BattleShotControllerTest, APairIsChosenAmongTheCompletePairsOfTheCopy)
{
    const std::vector<Ref<SpaceShipModel>> ships = Ships(4);
    std::set<int> firstOfPair;
    for (int seed = 1; seed < 40; ++seed)
    {
        ReravUveruv::Random::set_seed(seed);
        const int e = 2 * ReravUveruv::Random::Range(0, 2);
        ReravUveruv::Random::set_seed(seed);
        std::vector<Ref<SpaceShipModel>> copy = ships;
        controller->availableShips = ships;
        controller->SetBackgroundShipPair(copy, 7, 8);
        ASSERT_EQ(copy.size(), 2u);
        EXPECT_EQ(Placement({ships[size_t(e)], ships[size_t(e + 1)]}), (std::vector<int>{7, 8}));
        firstOfPair.insert(e);
    }
    EXPECT_EQ(firstOfPair, (std::set<int>{0, 2}));
}

TEST_F(BattleShotControllerTest, TheFleetLayoutPutsTheFirstTwoOnAnchorsOneAndTwoAndTheRestAtRandom)
{
    const std::vector<Ref<SpaceShipModel>> ships = Ships(9);
    const Ref<SpaceShipModel> opponent = CodeBuiltShip::Build("Opponent", Vector3(0, 0, 20), 180, UIMaterial(), ray);
    controller->opponentShip.model = opponent;
    controller->fleetLayout = true;
    controller->availableShips = ships;
    ReravUveruv::Random::set_seed(3);
    controller->SetupNpcsForShot(true, true, 2.0f);
    const std::vector<int> at = Placement(ships);
    EXPECT_EQ(at[0], 1);
    EXPECT_EQ(at[1], 2);
    EXPECT_EQ(std::count(at.begin(), at.end(), 0), 1) << "eight anchors for nine ships: one left out, inactive";
    std::set<int> used(at.begin(), at.end());
    used.erase(0);
    EXPECT_EQ(used.size(), 8u);
    for (size_t i = 0; i < ships.size(); ++i)
        if (at[i] != 0)
            EXPECT_TRUE(ships[i]->continuousFire) << "firing at the opponent";
}

TEST_F(BattleShotControllerTest, ADuelKillsByItsTwoDrawsAndRetiresBothShipsFromEveryLaterShot)
{
    struct Case
    {
        const char* name;
        std::function<bool(int, int)> draws;
        bool aKills, bKills;
    };
    const Case cases[] = {
        {"a kills b", [](int r1, int r2) { return r1 < 1 && r2 < 5; }, true, false},
        {"b kills a", [](int r1, int r2) { return r1 < 1 && r2 > 4; }, false, true},
        {"no kill", [](int r1, int) { return r1 >= 1; }, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Ref<SpaceShipModel>> ships = Ships(2);
        controller->availableShips = ships;
        controller->retiredShips.clear();
        const int seed = SeedWhere(c.draws);
        ASSERT_NE(seed, 0);
        ReravUveruv::Random::set_seed(seed);
        controller->ShootAtEachOther(ships[0], ships[1]);
        EXPECT_EQ(ships[1]->backgroundDeathHandler != 0, c.aKills) << "the target dies at its first hit";
        EXPECT_EQ(ships[0]->backgroundDeathHandler != 0, c.bKills);
        const bool killed = c.aKills || c.bKills;
        EXPECT_EQ(controller->availableShips.size(), killed ? 0u : 2u);
        EXPECT_EQ(controller->retiredShips.size(), killed ? 2u : 0u);
        if (killed)
        {
            for (int shot = 0; shot < 3; ++shot)
            {
                controller->SetupNpcsForShot(true, true, 2.0f);
                EXPECT_FALSE(ships[0]->get_gameObject()->get_activeSelf());
                EXPECT_FALSE(ships[1]->get_gameObject()->get_activeSelf());
            }
        }
        for (const Ref<SpaceShipModel>& ship : ships)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(ship->get_gameObject().Get()));
    }
}

TEST_F(BattleShotControllerTest, BackgroundShotsCarryTheirHitsDelaysAndWeaponKinds)
{
    const std::vector<Ref<SpaceShipModel>> ships = Ships(2);
    const std::vector<WeaponShot> killing = ships[0]->CreateBackgroundShots(ships[1], true);
    ASSERT_EQ(killing.size(), 1u);
    EXPECT_EQ(killing[0].hit->hullDamage, 1);
    EXPECT_EQ(killing[0].hit->shieldDamage, 0);
    EXPECT_EQ(killing[0].delay, 0);
    ships[1]->OnHitByWeapon.Remove(ships[1]->backgroundDeathHandler);
    ships[1]->backgroundDeathHandler = 0;

    std::set<size_t> counts;
    std::set<int32_t> masks;
    for (int seed = 1; seed < 200; ++seed)
    {
        ReravUveruv::Random::set_seed(seed);
        const int hits = ReravUveruv::Random::Range(1, 3);
        const int extra = ReravUveruv::Random::Range(0, 2);
        ReravUveruv::Random::set_seed(seed);
        const std::vector<WeaponShot> shots = ships[0]->CreateBackgroundShots(ships[1], false);
        ASSERT_EQ(shots.size(), size_t(hits + extra));
        counts.insert(shots.size());
        const float step = 1.0f / float(shots.size());
        for (size_t i = 0; i < shots.size(); ++i)
        {
            EXPECT_EQ(shots[i].hit->hullDamage, int(i) < hits ? 1 : 0);
            EXPECT_EQ(shots[i].hit->shieldDamage, 0);
            EXPECT_GE(shots[i].delay, float(i) * step - 1e-6f);
            EXPECT_LE(shots[i].delay, float(i) * step * 1.4f + 1e-6f);
            masks.insert(shots[i].weaponMask);
        }
    }
    EXPECT_EQ(counts, (std::set<size_t>{1, 2, 3}));
    EXPECT_EQ(masks, (std::set<int32_t>{1, 2}));
    EXPECT_EQ(ships[1]->backgroundDeathHandler, 0) << "no kill, no death handler";
}

TEST_F(BattleShotControllerTest, AHitShakesByItsDistanceAndPunchesTheEffectsAsTheTableSays)
{
    struct Case
    {
        float distance;
        int32_t kind;
        float strength;
    };
    for (const Case& c : {Case{5, 1, 0.25f}, Case{5, 2, 0.625f}, Case{0, 1, 1.0f}, Case{10, 2, 0.0f}, Case{25, 1, 0.0f}})
        EXPECT_FLOAT_EQ(BattleShotController::ShakeStrength(c.distance, c.kind), c.strength) << c.distance << " " << c.kind;

    const Ref<GameObject> cameraObject = GameObject::New(String("Shot camera"));
    controller->shotCamera = cameraObject->AddComponent<ReravUveruv::Camera>();
    controller->drift = cameraObject->AddComponent<LayeredCamShot_Drift>();
    controller->drift->rotationAmount = 0; // the rest value the shake's punches start from
    const Ref<GameObject> space = GameObject::New(String("Space camera"));
    controller->vignette = space->AddComponent<VignetteAndChromaticAberration>();
    controller->vignette->intensity = 0;
    controller->vignette->chromaticAberration = 0;
    controller->lensDirt = space->AddComponent<LensDirtiness>();
    controller->lensDirt->threshold = 4.0f;
    controller->lensDirt->intensity = 0; // the rest values the table's punches start from
    controller->lensDirt->chromaticAberration = 0;
    const Ref<GameObject> anchor = GameObject::New(String("Player anchor"));
    controller->playerShip.state = anchor->AddComponent<BattleShipState>();
    const Ref<SpaceShipModel> ship = CodeBuiltShip::Build("Player", Vector3(), 0, UIMaterial(), ray);
    controller->playerShip.Init(ship, controller);
    anchor->get_transform()->set_position(Vector3(0, 0, 5));

    auto hit = std::make_shared<WeaponHit>();
    ship->OnHitByWeapon.Invoke(2, hit, ship);
    EXPECT_EQ(controller->drift->rotationAmount, 0) << "a hit without damage shakes nothing";
    hit->hullDamage = 3;
    ship->OnHitByWeapon.Invoke(2, hit, ship);
    EXPECT_FLOAT_EQ(controller->drift->rotationAmount, 0.625f);
    EXPECT_FLOAT_EQ(controller->vignette->intensity, 6.25f);
    EXPECT_FLOAT_EQ(controller->vignette->chromaticAberration, 1.25f);
    EXPECT_FLOAT_EQ(controller->lensDirt->intensity, 1.875f);
    EXPECT_FLOAT_EQ(controller->lensDirt->chromaticAberration, 5.0f);
    EXPECT_FLOAT_EQ(controller->lensDirt->threshold, 1.5f) << "mode 2 (least): 1.5 is below the rest value 4, so it dips to it";
    RunFrames(60);
    EXPECT_NEAR(controller->drift->rotationAmount, 0, 1e-4) << "0.8 s back to rest";
    EXPECT_NEAR(controller->vignette->intensity, 0, 1e-4);
    RunFrames(160);
    EXPECT_NEAR(controller->lensDirt->intensity, 0, 1e-4) << "3.5 s";
    EXPECT_NEAR(controller->lensDirt->threshold, 4.0f, 1e-4);
    EXPECT_EQ(PropertyModifierTweener::ActiveCount(), 0);

    // A disabled image effect is not punched; at 10 units nothing shakes.
    controller->vignette->set_enabled(false);
    ship->OnHitByWeapon.Invoke(1, hit, ship);
    EXPECT_EQ(controller->vignette->intensity, 0);
    EXPECT_FLOAT_EQ(controller->drift->rotationAmount, 0.25f);
    anchor->get_transform()->set_position(Vector3(0, 0, 10));
    RunFrames(60);
    ship->OnHitByWeapon.Invoke(2, hit, ship);
    EXPECT_NEAR(controller->drift->rotationAmount, 0, 1e-4);

    controller->playerShip.Cleanup(true);
    EXPECT_FALSE(ship->OnHitByWeapon.HasSubscribers());
}
}
}
