// The ship model's weapons on a code-built prefab: two weapons of two muzzles each firing ray
// projectiles from the pool at a target model; muzzle choice, queuing, hits, misses and impacts,
// the ability fallback and the weapon-offline effect.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/ships/BattleSceneHelpers.h"
#include "game/features/ships/ShipObjects.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/features/ships/WeaponEffects.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Quaternion;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

using CodeBuiltShip::AddMeshCollider;
using CodeBuiltShip::Grid;

constexpr double kShotFrame = 0.02;

class ShipWeaponsTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ShipModelClasses);
        GameUITest::SetUp();
        RunFrames(3, kShotFrame);
        ShipFxRandom::Seed(183);

        const Ref<GameObject> bolt = GameObject::New(String("Bolt"));
        bolt->AddComponent<ReravUveruv::LineRenderer>()->set_sharedMaterial(UIMaterial());
        projectile = bolt->AddComponent<Zapter>();
        projectile->travelTime = 0.05f;
        projectile->holdTime = 0.0f;
        projectile->impactFx = GameObject::New(String("Impact"));
        projectile->critHit = GameObject::New(String("Critical impact"));
        projectile->offlineFx = GameObject::New(String("Fizzle"));
        hullFx = GameObject::New(String("Hull damage"));

        shooter = MakeShip("Shooter", Vector3(0, 0, 0), 3);
        target = MakeShip("Target", Vector3(0, 5, 20), 0); // off every muzzle's axis: a shot turns it
        target->hullHitFx = {hullFx};
        RunFrames(1, kShotFrame); // Start calibrates the muzzles
    }
    void TearDown() override
    {
        projectile = nullptr;
        shooter = target = nullptr;
        hullFx = nullptr;
        ObjectPool::Reset();
        GameUITest::TearDown();
    }

    // A ship with `muzzles` muzzles split over two weapons, all facing +z from x = -1, 0, +1, ...
    Ref<SpaceShipModel> MakeShip(const char* name, Vector3 position, int muzzles)
    {
        const Ref<GameObject> root = GameObject::New(String(name));
        root->get_transform()->set_position(position);
        const Ref<SpaceShipModel> model = root->AddComponent<SpaceShipModel>();
        model->weapons.resize(muzzles > 0 ? 2 : 0);
        for (int i = 0; i < muzzles; ++i)
        {
            const Ref<GameObject> point = GameObject::New(String("Muzzle"));
            point->get_transform()->SetParent(root->get_transform(), false);
            point->get_transform()->set_localPosition(Vector3(float(i) - 1.0f, 0, 0));
            Weapon& weapon = model->weapons[i == 0 ? 0 : 1];
            weapon.kind = i == 0 ? 1 : 2;
            weapon.projectile = projectile;
            weapon.minAim = 1.0f;
            weapon.muzzles.push_back(WeaponMuzzle{point->get_transform(), Quaternion::identity(), 0});
        }
        return model;
    }
    static std::shared_ptr<WeaponHit> Hit(int32_t shield, int32_t hull, bool critical = false)
    {
        auto hit = std::make_shared<WeaponHit>();
        hit->shieldDamage = shield;
        hit->hullDamage = hull;
        hit->isCritical = critical;
        return hit;
    }
    static WeaponShot Shot(std::shared_ptr<WeaponHit> hit, int32_t mask = 3)
    {
        WeaponShot shot;
        shot.weaponMask = mask;
        shot.hit = std::move(hit);
        return shot;
    }
    // Which muzzles are turned (busy), in weapon order.
    std::vector<bool> Busy() const
    {
        std::vector<bool> busy;
        for (const Weapon& weapon : shooter->weapons)
            for (const WeaponMuzzle& muzzle : weapon.muzzles)
                busy.push_back(muzzle.muzzlePoint->get_localRotation() != muzzle.muzzleOrot);
        return busy;
    }
    void RestAll()
    {
        for (Weapon& weapon : shooter->weapons)
            for (WeaponMuzzle& muzzle : weapon.muzzles)
                muzzle.muzzlePoint->set_localRotation(muzzle.muzzleOrot);
    }
    static int InUse(const Ref<GameObject>& prefab)
    {
        const std::shared_ptr<ObjectPool> pool = ObjectPool::Find(prefab);
        return pool ? pool->get_InUseCount() : 0;
    }

    ScriptPhysicsWorld physics;
    Ref<Zapter> projectile;
    Ref<GameObject> hullFx;
    Ref<SpaceShipModel> shooter;
    Ref<SpaceShipModel> target;
};

TEST_F(ShipWeaponsTest, TheWeightedChoiceTakesTheLaterMuzzlesAsTheRuleSays)
{
    // Two ready muzzles of weight 1 (the first weapon's kind masked out): the second always.
    for (int i = 0; i < 20; ++i)
    {
        shooter->FireWeapon(target.Get(), Shot(Hit(0, 1), 2));
        EXPECT_EQ(Busy(), (std::vector<bool>{false, false, true})) << i;
        RestAll();
    }
    // Three ready muzzles: the third replaces the choice with probability 2/3.
    int third = 0;
    constexpr int kRuns = 600;
    for (int i = 0; i < kRuns; ++i)
    {
        shooter->FireWeapon(target.Get(), Shot(Hit(0, 1)));
        third += Busy()[2] ? 1 : 0;
        RestAll();
    }
    EXPECT_NEAR(double(third) / kRuns, 2.0 / 3.0, 0.06);
    shooter->CleanupAfterCombat();
}

TEST_F(ShipWeaponsTest, AHullHitArrivesOnceWithItsImpactsAndEverythingGoesBackToThePool)
{
    std::vector<std::string> fired, arrived;
    shooter->OnFireWeapon.Add([&](int32_t kind, bool hits) { fired.push_back(std::to_string(kind) + (hits ? " hits" : " misses")); });
    target->OnHitByWeapon.Add([&](int32_t kind, std::shared_ptr<WeaponHit> hit, Ref<SpaceShipModel> victim) {
        arrived.push_back(std::to_string(kind) + " " + std::to_string(hit->hullDamage) + (victim == target ? " on target" : ""));
    });
    shooter->FireWeapon(target.Get(), Shot(Hit(0, 5, true), 1));
    EXPECT_EQ(fired, std::vector<std::string>{"1 hits"});
    EXPECT_TRUE(arrived.empty());
    RunFrames(4, kShotFrame);
    EXPECT_EQ(arrived, std::vector<std::string>{"1 5 on target"});
    EXPECT_EQ(InUse(projectile->critHit), 1) << "a critical hull hit shows the critical impact";
    EXPECT_EQ(InUse(projectile->impactFx), 0);
    EXPECT_EQ(InUse(hullFx), 1);
    RunFrames(10, kShotFrame);
    EXPECT_TRUE(shooter->activeShots.empty());
    EXPECT_EQ(InUse(projectile->get_gameObject()), 0);
    EXPECT_EQ(Busy(), (std::vector<bool>{false, false, false})) << "the muzzle is back at rest";
    RunFrames(50, kShotFrame); // 1 s
    EXPECT_EQ(InUse(projectile->critHit), 0);
    EXPECT_EQ(InUse(hullFx), 1);
    RunFrames(560, kShotFrame); // 12 s
    EXPECT_EQ(InUse(hullFx), 0);
    EXPECT_EQ(arrived.size(), 1u);
}

TEST_F(ShipWeaponsTest, AMissFliesPastWithoutImpactOrDamage)
{
    std::vector<bool> fired;
    shooter->OnFireWeapon.Add([&](int32_t, bool hits) { fired.push_back(hits); });
    int arrivals = 0;
    target->OnHitByWeapon.Add([&](int32_t, std::shared_ptr<WeaponHit>, Ref<SpaceShipModel>) { ++arrivals; });
    shooter->FireWeapon(target.Get(), Shot(Hit(0, 0)));
    ASSERT_EQ(shooter->activeShots.size(), 0u); // launching: after the launch delay
    RunFrames(1, kShotFrame);
    ASSERT_EQ(shooter->activeShots.size(), 1u);
    const Ref<ReravUveruv::Transform> marker = shooter->activeShots[0]->hitPoint;
    EXPECT_TRUE(marker->get_gameObject()->GetComponent<AttackMissPosition>());
    RunFrames(10, kShotFrame);
    EXPECT_EQ(fired, std::vector<bool>{false});
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(InUse(projectile->impactFx) + InUse(projectile->critHit) + InUse(hullFx), 0);
    EXPECT_FALSE(Game::Alive(marker));
}

TEST_F(ShipWeaponsTest, WithNoReadyMuzzleTheShotWaitsAndFiresWhenOneIsBackAtRest)
{
    for (Weapon& weapon : shooter->weapons)
        for (WeaponMuzzle& muzzle : weapon.muzzles)
            muzzle.muzzlePoint->set_localRotation(Quaternion::Euler(0, 30, 0));
    int fired = 0;
    shooter->OnFireWeapon.Add([&](int32_t, bool) { ++fired; });
    shooter->FireWeapon(target.Get(), Shot(Hit(0, 1)));
    RunFrames(5, kShotFrame);
    EXPECT_EQ(fired, 0);
    shooter->weapons[1].muzzles[0].muzzlePoint->set_localRotation(shooter->weapons[1].muzzles[0].muzzleOrot);
    RunFrames(1, kShotFrame);
    EXPECT_EQ(fired, 1);
    // A dead target ends the queue quietly.
    RunFrames(10, kShotFrame);
    const Ref<ReravUveruv::Transform> only = shooter->weapons[1].muzzles[0].muzzlePoint;
    only->set_localRotation(Quaternion::Euler(0, 30, 0));
    shooter->FireWeapon(target.Get(), Shot(Hit(0, 1)));
    target->isDead = true;
    only->set_localRotation(shooter->weapons[1].muzzles[0].muzzleOrot);
    RunFrames(5, kShotFrame);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(ErrorWasLogged());
}

TEST_F(ShipWeaponsTest, AnAbilityWithoutBurstWeaponsFiresSixBasicShots)
{
    int fired = 0;
    shooter->OnFireWeapon.Add([&](int32_t, bool) { ++fired; });
    shooter->FireSuperWeapons(target.Get(), Shot(Hit(0, 1)));
    EXPECT_EQ(fired, 3) << "one a ready muzzle, the others queue";
    RunFrames(30, kShotFrame);
    EXPECT_EQ(fired, 6);
}

TEST_F(ShipWeaponsTest, BurstsReserveTheirProjectilesFirstAndFireEveryShot)
{
    for (Weapon& weapon : shooter->weapons)
    {
        weapon.superFireCount = 3;
        weapon.superFireInterval = 0.1f;
    }
    shooter->BeginBattle();
    ObjectPool::ReserveMore(projectile->get_gameObject(), 8, String(SpaceShipModel::kPoolGroup));
    const size_t reserved = ObjectPool::Find(projectile->get_gameObject())->get_Instances().size();
    int fired = 0;
    shooter->OnFireWeapon.Add([&](int32_t, bool) { ++fired; });
    shooter->FireSuperWeapons(target.Get(), Shot(Hit(0, 1)));
    RunFrames(40, kShotFrame);
    EXPECT_EQ(fired, 9);
    EXPECT_EQ(ObjectPool::Find(projectile->get_gameObject())->get_Instances().size(), reserved) << "no instantiation in the burst";
}

TEST_F(ShipWeaponsTest, WeaponsOfflineShowAFizzleAtEveryMuzzleAndOnlineTakesThemBack)
{
    shooter->set_weaponState(false); // the default: nothing
    EXPECT_TRUE(shooter->fizzles.empty());
    shooter->set_weaponState(true);
    EXPECT_TRUE(shooter->fizzles.empty());
    shooter->set_weaponState(false);
    EXPECT_EQ(shooter->fizzles.size(), 3u);
    EXPECT_EQ(InUse(projectile->offlineFx), 3);
    shooter->set_weaponState(true);
    EXPECT_TRUE(shooter->fizzles.empty());
    EXPECT_EQ(InUse(projectile->offlineFx), 0);
}

TEST_F(ShipWeaponsTest, CleanupStopsEveryShotAndDestroyingATargetMidFlightEndsWithoutEvents)
{
    int arrivals = 0;
    target->OnHitByWeapon.Add([&](int32_t, std::shared_ptr<WeaponHit>, Ref<SpaceShipModel>) { ++arrivals; });
    shooter->FireWeapon(target.Get(), Shot(Hit(0, 1)));
    RunFrames(1, kShotFrame);
    ReravUveruv::Object::Destroy(target->get_gameObject());
    RunFrames(10, kShotFrame);
    EXPECT_EQ(arrivals, 0);
    shooter->CleanupAfterCombat();
    EXPECT_TRUE(shooter->activeShots.empty());
    EXPECT_FALSE(ErrorWasLogged());
}

TEST_F(ShipWeaponsTest, TargetPointsComeFromOneCacheOfTheHullCollidersVerticesInColliderOrder)
{
    const Ref<GameObject> hull = target->get_gameObject();
    target->hullCollider = {AddMeshCollider(hull, Grid(10, 10, 0.1f, 0)), AddMeshCollider(hull, Grid(0, 0, 0.1f, 0)),
                            AddMeshCollider(hull, nullptr), AddMeshCollider(hull, Grid(10, 5, 0.1f, 1))};
    EXPECT_EQ(SpaceShipModel::CollisionPointOnMesh(target.Get(), 5), Vector3(0.5f, 0, 0));
    ASSERT_EQ(target->hullVertices.size(), 150u) << "an empty mesh and a collider without one add nothing";
    ASSERT_EQ(target->hullNormals.size(), 150u);
    EXPECT_EQ(target->hullVertices[99], Vector3(0.9f, 0.9f, 0)) << "the first mesh first";
    EXPECT_EQ(SpaceShipModel::CollisionPointOnMesh(target.Get(), 100), Vector3(0, 0, 1));
    EXPECT_EQ(SpaceShipModel::CollisionNormalOnMesh(target.Get(), 149), Vector3(0, 0, -1));
    EXPECT_EQ(SpaceShipModel::CollisionPointOnMesh(target.Get(), 150), Vector3()) << "out of range";

    // The cache is made once: a mesh changed afterwards does not show.
    const auto moved = ScriptRuntime::NewArray<Vector3>(100);
    for (size_t i = 0; i < 100; ++i)
        (*moved)[i] = Vector3(5, 5, 5);
    target->hullCollider[0]->get_sharedMesh()->set_vertices(moved);
    EXPECT_EQ(SpaceShipModel::CollisionPointOnMesh(target.Get(), 7), Vector3(0.7f, 0, 0));
    // A random pick (index 0) lands on a vertex, in the target's space.
    const Vector3 point = SpaceShipModel::FindTargetPoint(target.Get());
    const Vector3 local = target->get_transform()->InverseTransformPoint(point);
    EXPECT_NE(std::find_if(target->hullVertices.begin(), target->hullVertices.end(),
                           [&](const Vector3& v) { return (v - local).sqrMagnitude() < 1e-6f; }),
              target->hullVertices.end());
}

TEST_F(ShipWeaponsTest, AShieldHitLandsWhereTheRayFirstMeetsTheTargetsShield)
{
    constexpr int32_t kShieldLayer = 9;
    shooter->shieldLayers = 1 << kShieldLayer;
    // A shield wall 2 units in front of the target, facing the shooter, and the target's hull point.
    const Ref<GameObject> bubble = GameObject::New(String("Shield"));
    bubble->get_transform()->SetParent(target->get_transform(), false);
    target->shieldCollider = AddMeshCollider(bubble, Grid(2, 2, 8.0f, -2.0f, Vector3(-4, -4, 0)), kShieldLayer);
    const WeaponMuzzle& muzzle = shooter->weapons[1].muzzles[0]; // at x = 0
    const Vector3 hullPoint = target->get_transform()->get_position();
    RunFrames(1, kShotFrame); // the colliders join the physics scene

    const Vector3 onShield = shooter->ConvertHullToShield(muzzle, hullPoint, target.Get());
    EXPECT_NEAR(onShield.z, 18.0f, 1e-3) << "on the wall, not the hull";
    EXPECT_NEAR((onShield - muzzle.muzzlePoint->get_position()).normalized().y, hullPoint.normalized().y, 1e-3)
        << "along the line to the hull point";

    shooter->shieldLayers = 1 << (kShieldLayer + 1);
    EXPECT_EQ(shooter->ConvertHullToShield(muzzle, hullPoint, target.Get()), hullPoint) << "off the shield layers";
    shooter->shieldLayers = 1 << kShieldLayer;

    // Another ship's shield in front: the first hit is not the target's, so the hull point stays.
    const Ref<GameObject> other = GameObject::New(String("Other shield"));
    const Ref<ReravUveruv::MeshCollider> blocker = AddMeshCollider(other, Grid(2, 2, 20.0f, 10.0f, Vector3(-10, -10, 0)), kShieldLayer);
    RunFrames(1, kShotFrame);
    EXPECT_EQ(shooter->ConvertHullToShield(muzzle, hullPoint, target.Get()), hullPoint);
    ReravUveruv::Object::DestroyImmediate(other);

    // Beyond the ray's 1000 units nothing is hit.
    target->get_transform()->set_position(Vector3(0, 0, 1100));
    RunFrames(1, kShotFrame);
    const Vector3 far = target->get_transform()->get_position();
    EXPECT_EQ(shooter->ConvertHullToShield(muzzle, far, target.Get()), far);
}

TEST_F(ShipWeaponsTest, AShieldHitShowsAHitSpotOnlyWhereTheRayMeetsTheBubble)
{
    constexpr int32_t kShieldLayer = 9;
    shooter->shieldLayers = 1 << kShieldLayer;
    const Ref<GameObject> bubble = GameObject::New(String("Shield"));
    bubble->get_transform()->SetParent(target->get_transform(), false);
    bubble->AddComponent<ReravUveruv::MeshFilter>();
    bubble->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(UIMaterial());
    bubble->set_layer(kShieldLayer);
    const Ref<ReravUveruv::MeshCollider> wall = bubble->AddComponent<ReravUveruv::MeshCollider>();
    const Ref<ReravUveruv::Mesh> mesh = Grid(2, 2, 8.0f, -2.0f, Vector3(-4, -4, 0));
    static_cast<::MeshCollider*>(wall->GetCachedPtr())->SetSharedMesh(PPtr<::Mesh>(static_cast<::Mesh*>(mesh->GetCachedPtr())));
    target->shield = bubble;
    target->StartShieldSetup();
    ASSERT_EQ(target->shieldCollider, wall);
    RunFrames(1, kShotFrame);

    shooter->FireWeapon(target.Get(), Shot(Hit(3, 0), 2));
    RunFrames(6, kShotFrame);
    EXPECT_EQ(target->nextHit, 1) << "one hit spot";
    EXPECT_NEAR(target->hitPoints[0].z, -2.0f, 1e-3) << "on the bubble, in its space";
    EXPECT_EQ(InUse(projectile->impactFx) + InUse(projectile->critHit) + InUse(hullFx), 0) << "no hull impact";
}

TEST_F(ShipWeaponsTest, ContinuousFireShootsEvery1Point2To2SecondsAndHitsAboutHalfTheTime)
{
    std::vector<float> times;
    int hits = 0, processed = 0;
    target->OnHitByWeapon.Add([&](int32_t, std::shared_ptr<WeaponHit> hit, Ref<SpaceShipModel>) {
        hits += hit->hullDamage == 1 ? 1 : 0;
        processed += hit->processed ? 1 : 0;
    });
    std::vector<int32_t> kinds;
    shooter->OnFireWeapon.Add([&](int32_t kind, bool) {
        times.push_back(ReravUveruv::Time::get_time());
        kinds.push_back(kind);
    });
    shooter->FireContinuously(target.Get());
    RunFrames(6000, kShotFrame); // 120 s
    ASSERT_GT(times.size(), 55u);
    ASSERT_LT(times.size(), 105u);
    for (size_t i = 1; i < times.size(); ++i)
    {
        // The gap is drawn after the previous shot began (the flight adds nothing).
        EXPECT_GE(times[i] - times[i - 1], 1.2f - 0.03f) << i;
        EXPECT_LE(times[i] - times[i - 1], 2.0f + 0.03f) << i;
    }
    EXPECT_EQ(processed, int(times.size()) - (shooter->activeShots.empty() ? 0 : 1)) << "every shot marked processed";
    EXPECT_NEAR(double(hits) / double(times.size()), 0.5, 0.2);
    // Mask 3 takes both kinds; the weighted rule then always picks the later weapon's muzzles.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 2), std::ptrdiff_t(kinds.size()));

    shooter->StopFireContinuously();
    const size_t fired = times.size();
    RunFrames(200, kShotFrame);
    EXPECT_EQ(times.size(), fired);
}
}
}
