// The ray effect's phases, events and material drive, the projectile's pool reservation, and the
// battle scene helpers: the miss point beside the target and the fire flags' rising edges.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/ships/BattleSceneHelpers.h"
#include "game/features/ships/WeaponEffects.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr double kFrame = 0.02;

class WeaponEffectsTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ShipModelClasses);
        GameUITest::SetUp();
        RunFrames(3, kFrame); // the clock's first frames are short
    }
    void TearDown() override
    {
        ObjectPool::Reset();
        GameUITest::TearDown();
    }

    static Ref<ReravUveruv::Transform> Place(const char* name, Vector3 position)
    {
        const Ref<ReravUveruv::Transform> t = GameObject::New(String(name))->get_transform();
        t->set_position(position);
        return t;
    }

    // A ray from (0, 0, 0) to (10, 0, 0) whose events are written to events with their frame.
    Ref<Zapter> MakeRay(float travel, float hold)
    {
        const Ref<GameObject> go = GameObject::New(String("Ray"));
        const Ref<ReravUveruv::LineRenderer> line = go->AddComponent<ReravUveruv::LineRenderer>();
        line->set_sharedMaterial(UIMaterial());
        const Ref<Zapter> ray = go->AddComponent<Zapter>();
        ray->travelTime = travel;
        ray->holdTime = hold;
        ray->source = Place("Muzzle", Vector3(0, 0, 0));
        ray->target = Place("Target", Vector3(10, 0, 0));
        ray->OnBeginHit += Projectile::EventHandler::From([this] { events.push_back("begin@" + std::to_string(frame)); });
        ray->OnEndHit += Projectile::EventHandler::From([this] { events.push_back("end@" + std::to_string(frame)); });
        ray->OnFinished += Projectile::EventHandler::From([this] { events.push_back("finished@" + std::to_string(frame)); });
        return ray;
    }
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            ++frame;
            RunFrames(1, kFrame);
        }
    }
    static Vector3 LinePoint(const Ref<Zapter>& ray, int index)
    {
        const auto* native = static_cast<::LineRenderer*>(ray->line->GetCachedPtr());
        const Vector3f p = native->GetPositions()[index];
        return Vector3(p.x, p.y, p.z);
    }

    std::vector<std::string> events;
    int frame = 0;
};

// [SECTION] The ray

TEST_F(WeaponEffectsTest, ARayExtendsHoldsAndRetractsRaisingEachEventOnceInOrder)
{
    const Ref<Zapter> ray = MakeRay(0.09f, 0.05f);
    Step(2); // 0.04 s: extending
    EXPECT_EQ(ray->phase, Zapter::kExtending);
    EXPECT_NEAR(LinePoint(ray, 0).x, 0.0f, 1e-4);
    EXPECT_NEAR(LinePoint(ray, 1).x, 10.0f * 0.04f / 0.09f, 1e-3);
    Step(3); // 0.10 s: reached the target
    EXPECT_EQ(ray->phase, Zapter::kHolding);
    EXPECT_NEAR(LinePoint(ray, 1).x, 10.0f, 1e-4);
    Step(20);
    EXPECT_EQ(events, (std::vector<std::string>{"begin@5", "end@8", "finished@13"}));
    EXPECT_FALSE(ray->source || ray->target) << "idle again for the pool";
    EXPECT_EQ(ray->phase, Zapter::kExtending);
    EXPECT_EQ(ray->totalTime, 0.0f);
}

TEST_F(WeaponEffectsTest, WithHoldTimeZeroTheRayRetractsTheFrameAfterItReachedTheTarget)
{
    const Ref<Zapter> ray = MakeRay(0.03f, 0.0f);
    Step(2);
    EXPECT_EQ(ray->phase, Zapter::kHolding);
    Step(1);
    EXPECT_EQ(ray->phase, Zapter::kRetracting);
    EXPECT_NEAR(LinePoint(ray, 0).x, 0.0f, 1e-4) << "retracting starts at the source";
    Step(1);
    EXPECT_NEAR(LinePoint(ray, 0).x, 10.0f * 0.02f / 0.03f, 1e-3);
    EXPECT_EQ(events, (std::vector<std::string>{"begin@2", "end@3"}));
}

TEST_F(WeaponEffectsTest, MaterialFloatsFollowTheCurvesOverTheWholeLifeAndAreUntouchedWithoutEntries)
{
    const Ref<Zapter> plain = MakeRay(0.1f, 0.05f);
    Step(4);
    EXPECT_EQ(plain->line->get_sharedMaterial(), UIMaterial()) << "no instance made";

    const Ref<Zapter> ray = MakeRay(0.09f, 0.05f);
    MatAnim linear;
    linear.property = String("_Fade");
    MatAnim doubled;
    doubled.property = String("_Glow");
    doubled.curve = ReravUveruv::AnimationCurve::Linear(0, 0, 1, 2);
    ray->materialAnimations = {linear, doubled};
    Step(5); // total 0.10 of 0.23
    const Ref<ReravUveruv::Material> material = ray->line->get_material();
    EXPECT_NEAR(material->GetFloat(String("_Fade")), 0.1f / 0.23f, 1e-3);
    EXPECT_NEAR(material->GetFloat(String("_Glow")), 0.2f / 0.23f, 1e-3);
    Step(8); // total 0.26, the last frame: clamped
    EXPECT_NEAR(material->GetFloat(String("_Fade")), 1.0f, 1e-4);
    EXPECT_NE(UIMaterial()->GetFloat(String("_Fade")), 1.0f) << "the shared material is not written";
}

TEST_F(WeaponEffectsTest, ATargetDestroyedMidFlightStopsTheRayQuietly)
{
    const Ref<Zapter> ray = MakeRay(0.1f, 0.05f);
    ray->materialAnimations = {MatAnim{String("_Fade"), ScriptRuntime::New<ReravUveruv::AnimationCurve>()}}; // no keys
    Step(2);
    ReravUveruv::Object::Destroy(ray->target->get_gameObject());
    Step(20);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ErrorWasLogged());
}

TEST_F(WeaponEffectsTest, AHandlerThatDestroysTheRayEndsItsFrame)
{
    const Ref<Zapter> ray = MakeRay(0.01f, 0.0f);
    const ScriptRuntime::WeakRef<Zapter> weak(ray);
    ray->OnBeginHit += Projectile::EventHandler::From([weak] { ReravUveruv::Object::DestroyImmediate(weak.Lock()->get_gameObject()); });
    Step(3);
    EXPECT_EQ(events, std::vector<std::string>{"begin@1"});
    EXPECT_FALSE(ErrorWasLogged());
}

TEST_F(WeaponEffectsTest, ReserveEffectsAsksThePoolForTheProjectileAndEachEffectSet)
{
    const Ref<GameObject> prefab = GameObject::New(String("Bolt"));
    const Ref<Projectile> projectile = prefab->AddComponent<Projectile>();
    projectile->muzzleFlash = GameObject::New(String("Flash"));
    projectile->critHit = GameObject::New(String("Crit"));
    projectile->ReserveEffects(2, String("fx"));
    for (const Ref<GameObject>& reserved : {prefab, projectile->muzzleFlash, projectile->critHit})
    {
        const std::shared_ptr<ObjectPool> pool = ObjectPool::Find(reserved);
        ASSERT_TRUE(pool) << reserved->get_name().ToUTF8();
        EXPECT_EQ(pool->get_Instances().size(), 2u);
        EXPECT_EQ(pool->get_InUseCount(), 0);
        EXPECT_EQ(pool->get_GroupName().ToUTF8(), "fx");
    }
}

// [SECTION] Scene helpers

TEST_F(WeaponEffectsTest, AMissPointFliesPastBesideTheTargetAsBothShipsMove)
{
    struct Case
    {
        Vector3 source, target, miss, expected;
    };
    const Case cases[] = {
        {Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(10, 2, 0), Vector3(20, 4, 0)},
        // An offset along the line of fire has no perpendicular part.
        {Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(12, 0, 0), Vector3(20, 0, 0)},
        {Vector3(1, 1, 1), Vector3(1, 1, 6), Vector3(4, 1, 6), Vector3(7, 1, 11)},
    };
    for (const Case& c : cases)
    {
        const Ref<AttackMissPosition> miss = GameObject::New(String("Miss"))->AddComponent<AttackMissPosition>();
        const Ref<ReravUveruv::Transform> target = Place("Target", c.target);
        miss->Setup(Place("Source", c.source), target, c.miss);
        RunFrames(1, kFrame);
        const Vector3 at = miss->get_transform()->get_position();
        EXPECT_NEAR(at.x, c.expected.x, 1e-4);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4);
        EXPECT_NEAR(at.z, c.expected.z, 1e-4);
    }
    // The target moves on: the point keeps its side and distance.
    const Ref<AttackMissPosition> miss = GameObject::New(String("Miss"))->AddComponent<AttackMissPosition>();
    const Ref<ReravUveruv::Transform> target = Place("Target", Vector3(10, 0, 0));
    miss->Setup(Place("Source", Vector3()), target, Vector3(10, 2, 0));
    target->set_position(Vector3(0, 0, 10));
    RunFrames(1, kFrame);
    EXPECT_NEAR(miss->get_transform()->get_position().z, 20.0f, 1e-4);
    EXPECT_NEAR(miss->get_transform()->get_position().y, 4.0f, 1e-4);
}

TEST_F(WeaponEffectsTest, FireFlagsRaiseTheirEventOnceARisingEdgeAndAgainAfterBeginShot)
{
    const Ref<BattleShipState> state = GameObject::New(String("Ship state"))->AddComponent<BattleShipState>();
    int zapters = 0, torpedos = 0;
    state->OnFireZapters += BattleShipState::EventHandler::From([&] { ++zapters; });
    state->OnFireTorpedos += BattleShipState::EventHandler::From([&] { ++torpedos; });
    state->fireZapters = true;
    RunFrames(4, kFrame);
    EXPECT_EQ(zapters, 1);
    EXPECT_EQ(torpedos, 0);
    state->fireTorpedos = true;
    RunFrames(2, kFrame);
    EXPECT_EQ(torpedos, 1);
    state->BeginShot();
    EXPECT_FALSE(state->fireZapters || state->fireTorpedos || state->lastFireZapters || state->lastFireTorpedos);
    RunFrames(1, kFrame);
    state->fireZapters = true;
    state->fireTorpedos = true;
    RunFrames(3, kFrame);
    EXPECT_EQ(zapters, 2);
    EXPECT_EQ(torpedos, 2);
}
}
}
