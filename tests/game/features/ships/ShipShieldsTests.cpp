// The ship model's shield bubble, repairs and death on a code-built prefab: the ring of hit spots
// and their per-frame decay, one power sequence per change, the repair effect's one instance and
// first timer, and a death without debris.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/ships/ShipObjects.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/ScriptApi/Material.h"

#include "Platform/Tween/Tween.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr double kShieldFrame = 0.02;

class ShipShieldsTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ShipModelClasses);
        GameUITest::SetUp();
        RunFrames(3, kShieldFrame);
        const Ref<GameObject> root = GameObject::New(String("Ship"));
        model = root->AddComponent<SpaceShipModel>();
        const Ref<GameObject> bubble = GameObject::New(String("Shield"));
        bubble->get_transform()->SetParent(root->get_transform(), false);
        bubble->get_transform()->set_localPosition(Vector3(0, 1, 0));
        bubble->AddComponent<ReravUveruv::MeshFilter>();
        bubble->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(UIMaterial());
        model->shield = bubble;
        RunFrames(1, kShieldFrame); // Start sets the shield up
    }
    void TearDown() override
    {
        model = nullptr;
        ObjectPool::Reset();
        Tween::Tweens::KillAll();
        GameUITest::TearDown();
    }
    Vector4 Spot(int i) const
    {
        return model->shieldMaterial->GetVector(
            ReravUveruv::Shader::PropertyToID(String((std::string(SpaceShipModel::kHitSpotPrefix) + std::to_string(i)).c_str())));
    }
    float Flicker() const { return model->shieldMaterial->GetFloat(String(SpaceShipModel::kShieldFlickerProperty)); }

    Ref<SpaceShipModel> model;
};

TEST_F(ShipShieldsTest, HitSpotsFillARingInTheBubblesSpaceAndDecayPerFrame)
{
    ASSERT_TRUE(model->shieldMaterial);
    EXPECT_NE(model->shieldMaterial, UIMaterial()) << "an instance of its own";
    ASSERT_EQ(model->hitPoints.size(), 4u);
    for (int i = 0; i < 5; ++i)
        model->OnHit(Vector3(float(i), 1, 0));
    EXPECT_EQ(model->nextHit, 1);
    EXPECT_FLOAT_EQ(Spot(0).x, 4.0f) << "the fifth hit overwrites spot 0";
    EXPECT_FLOAT_EQ(Spot(0).y, 0.0f) << "in the bubble's local space";
    EXPECT_FLOAT_EQ(Spot(3).x, 3.0f);
    EXPECT_FLOAT_EQ(Spot(3).w, 1.0f);

    model->inCombat = true;
    model->DecaySpeed = 0.05f;
    RunFrames(10, kShieldFrame);
    EXPECT_NEAR(Spot(2).w, 0.5f, 1e-4);
    EXPECT_TRUE(model->shieldRenderer->get_enabled());
    RunFrames(10, kShieldFrame);
    EXPECT_NEAR(Spot(2).w, 0.0f, 1e-4) << "gone in 20 frames";
    model->inCombat = false;
    RunFrames(1, kShieldFrame);
    EXPECT_FALSE(model->shieldRenderer->get_enabled()) << "out of combat the bubble hides";
}

TEST_F(ShipShieldsTest, ShieldsDownTwiceRunOnePowerOffSequence)
{
    const Ref<GameObject> downFx = GameObject::New(String("Shields down"));
    model->shieldDownFx = downFx;
    model->set_shieldState(true);
    model->set_shieldState(true);
    RunFrames(9, kShieldFrame); // towards 0.6 in 0.2 s
    EXPECT_GT(Flicker(), 0.4f);
    EXPECT_LE(Flicker(), 0.6f);
    RunFrames(57, kShieldFrame); // the noise flicker for 1 s
    EXPECT_EQ(Flicker(), 0.0f);
    EXPECT_FALSE(model->shieldRenderer->get_enabled()) << "hidden at the end (and by the frame out of combat)";
    const std::shared_ptr<ObjectPool> pool = ObjectPool::Find(downFx);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->get_Instances().size(), 1u) << "one sequence";
    EXPECT_EQ(pool->get_InUseCount(), 1);
    RunFrames(42, kShieldFrame); // 0.8 s
    EXPECT_EQ(pool->get_InUseCount(), 0);
}

TEST_F(ShipShieldsTest, ShieldsUpFlickersFlashesToFullAndEndsAtZero)
{
    model->set_shieldState(true);
    RunFrames(80, kShieldFrame);
    model->set_shieldState(false);
    RunFrames(10, kShieldFrame); // noise 0.2 s
    RunFrames(10, kShieldFrame); // wait 0.2 s
    RunFrames(11, kShieldFrame); // to 1.0 in 0.2 s
    EXPECT_NEAR(Flicker(), 1.0f, 0.15f);
    RunFrames(10, kShieldFrame);
    EXPECT_EQ(Flicker(), 0.0f);
    EXPECT_FALSE(model->shieldRenderer->get_enabled());
}

TEST_F(ShipShieldsTest, TwoRepairsSpawnOneEffectThatEndsWithTheFirstTimer)
{
    model->hullRepairFx = GameObject::New(String("Repair"));
    model->RepairHullFor(1.5f);
    RunFrames(50, kShieldFrame); // 1 s
    model->RepairHullFor(1.5f);
    const std::shared_ptr<ObjectPool> pool = ObjectPool::Find(model->hullRepairFx);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->get_Instances().size(), 1u);
    EXPECT_TRUE(model->get_hullRepairState());
    RunFrames(27, kShieldFrame); // 1.54 s after the first
    EXPECT_FALSE(model->get_hullRepairState());
    EXPECT_EQ(pool->get_InUseCount(), 0);
}

TEST_F(ShipShieldsTest, ADeathWithoutDebrisHidesTheShipAtOnceAndPlaysItsEffects)
{
    model->deathFx = {GameObject::New(String("Explosion")), nullptr};
    model->burnoutFx = GameObject::New(String("Burnout"));
    model->Death(7.0f);
    EXPECT_TRUE(model->isDead);
    EXPECT_FALSE(model->shieldRenderer->get_enabled());
    EXPECT_EQ(ObjectPool::Find(model->deathFx[0])->get_InUseCount(), 1);
    EXPECT_EQ(ObjectPool::Find(model->burnoutFx)->get_Instances().size(), 2u) << "one burnout for every entry";
    const std::vector<Ref<GameObject>> burnouts = ObjectPool::Find(model->burnoutFx)->get_Instances();
    RunFrames(405, kShieldFrame); // 8.1 s: the effects are destroyed
    for (const Ref<GameObject>& burnout : burnouts)
        EXPECT_FALSE(Game::Alive(burnout));
}
}
}
