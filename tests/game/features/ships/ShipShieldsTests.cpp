// The ship model's shield bubble, repairs and death on a code-built prefab: the ring of hit spots
// and their per-frame decay, one power sequence per change, the repair effect's one instance and
// first timer, a death with and without debris, the background death, the animation-event effects
// and the respawn.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/ships/ShipObjects.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Physics.h"

#include "Kits/Tween/Tween.h"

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

    // A debris prefab: a holder with a body (rigid body and renderer) `offset` from its centre, and
    // a bare body as the body's child as far again (gravity off, so only the explosion moves them).
    Ref<GameObject> DebrisPrefab(const char* name, Vector3 offset)
    {
        const Ref<GameObject> holder = GameObject::New(String(name));
        const Ref<GameObject> piece = GameObject::New(String("Piece"));
        piece->get_transform()->SetParent(holder->get_transform(), false);
        piece->get_transform()->set_localPosition(offset);
        AddBody(piece);
        piece->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(UIMaterial());
        const Ref<GameObject> shard = GameObject::New(String("Shard"));
        shard->get_transform()->SetParent(piece->get_transform(), false);
        shard->get_transform()->set_localPosition(offset);
        AddBody(shard);
        holder->get_transform()->set_position(Vector3(0, -50, 0)); // the prefab out of the way
        return holder;
    }
    static void AddBody(const Ref<GameObject>& go)
    {
        ScriptPhysicsWorld::AddBox(go, Vector3(0.2f, 0.2f, 0.2f));
        static_cast<::Rigidbody*>(go->AddComponent<ReravUveruv::Rigidbody>()->GetCachedPtr())->SetUseGravity(false);
    }
    static ::Rigidbody& Native(const Ref<ReravUveruv::Rigidbody>& body) { return *static_cast<::Rigidbody*>(body->GetCachedPtr()); }
    float Burn(size_t i) const { return model->bodyMaterials[i]->GetFloat(String(SpaceShipModel::kBurnProperty)); }

    ScriptPhysicsWorld physics;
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

TEST_F(ShipShieldsTest, ADeathWithDebrisBurnsItFlingsItAfterADelayAndHidesItAtTheEnd)
{
    model->bodyPrefabs = {DebrisPrefab("Bow", Vector3(0.6f, 0, 0)), nullptr, DebrisPrefab("Stern", Vector3(-0.6f, 0, 0))};
    model->Death(7.0f);
    ASSERT_EQ(model->bodies.size(), 3u) << "one slot per prefab";
    EXPECT_FALSE(Game::Alive(model->bodies[1]));
    ASSERT_EQ(model->bodyRigidbodies.size(), 4u) << "every rigid body in the debris";
    ASSERT_EQ(model->bodyStartPositions.size(), 4u);
    EXPECT_EQ(model->bodyRenderers.size(), 2u) << "only bodies with a renderer";
    ASSERT_EQ(model->bodyMaterials.size(), 2u);
    EXPECT_NE(model->bodyMaterials[0], UIMaterial()) << "the renderer's own copy";
    EXPECT_EQ(model->bodies[0]->get_transform()->get_parent(), model->get_transform());
    EXPECT_FALSE(model->shieldRenderer->get_enabled()) << "the intact ship vanishes";
    for (const Ref<ReravUveruv::Renderer>& renderer : model->bodyRenderers)
        EXPECT_TRUE(renderer->get_enabled());

    RunFrames(60, kShieldFrame); // 1.2 s: not flung yet
    for (const Ref<ReravUveruv::Rigidbody>& body : model->bodyRigidbodies)
        EXPECT_EQ(Native(body).GetVelocity(), Vector3f(0, 0, 0));
    RunFrames(10, kShieldFrame); // past 1.3 s
    for (size_t i = 0; i < model->bodyRigidbodies.size(); ++i)
    {
        const Vector3 start = model->bodyStartPositions[i];
        const Vector3 now = model->bodyRigidbodies[i]->get_transform()->get_position();
        EXPECT_GT(ReravUveruv::Vector3::Dot(now - start, start), 0.0f) << "body " << i << " flies away from the centre";
        EXPECT_NE(Native(model->bodyRigidbodies[i]).GetAngularVelocity(), Vector3f(0, 0, 0)) << "and tumbles";
    }
    RunFrames(80, kShieldFrame); // 3 s into the 6 s burn
    EXPECT_NEAR(Burn(0), 0.75f, 0.03f) << "half the time on the kit's default out-quad ease";
    RunFrames(360, kShieldFrame); // 1.3 + 7.25 s
    EXPECT_EQ(Burn(0), 0.0f) << "the burn is reset";
    EXPECT_EQ(Burn(1), 0.0f);
    for (const Ref<ReravUveruv::Renderer>& renderer : model->bodyRenderers)
        EXPECT_FALSE(renderer->get_enabled());
    EXPECT_TRUE(model->isDead);
}

TEST_F(ShipShieldsTest, HideBodiesPutsTheDebrisBackToSleepAndRemovesIt)
{
    model->bodyPrefabs = {DebrisPrefab("Bow", Vector3(0.6f, 0, 0))};
    model->Death(7.0f);
    RunFrames(80, kShieldFrame); // flung
    const std::vector<Ref<ReravUveruv::Rigidbody>> bodies = model->bodyRigidbodies;
    const std::vector<Vector3> starts = model->bodyStartPositions;
    const std::vector<Ref<ReravUveruv::Renderer>> renderers = model->bodyRenderers;
    const Ref<GameObject> piece = model->bodies[0];
    model->HideBodies();
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        EXPECT_EQ(Native(bodies[i]).GetVelocity(), Vector3f(0, 0, 0));
        EXPECT_EQ(bodies[i]->get_transform()->get_position(), starts[i]) << "back where it was collected";
    }
    EXPECT_FALSE(renderers[0]->get_enabled());
    EXPECT_TRUE(model->bodies.empty());
    EXPECT_TRUE(model->bodyRigidbodies.empty() && model->bodyStartPositions.empty() && model->bodyMaterials.empty() &&
                model->bodyRenderers.empty());
    RunFrames(1, kShieldFrame);
    EXPECT_FALSE(Game::Alive(piece));
    RunFrames(400, kShieldFrame); // the rest of the death finds no debris
    EXPECT_FALSE(ErrorWasLogged());
}

TEST_F(ShipShieldsTest, ABackgroundShipExplodesAtItsFirstHitOnly)
{
    const Ref<SpaceShipModel> camera = GameObject::New(String("Camera ship"))->AddComponent<SpaceShipModel>();
    model->burnoutFx = GameObject::New(String("Burnout"));
    model->deathFx = {GameObject::New(String("Explosion"))};
    model->backgroundDeathHandler = model->OnHitByWeapon.Add(
        [camera](int32_t kind, std::shared_ptr<WeaponHit> hit, Ref<SpaceShipModel> target)
        { camera->OpponentBackgroundDeath(kind, std::move(hit), std::move(target)); });
    model->OnHitByWeapon.Invoke(1, std::make_shared<WeaponHit>(), model);
    EXPECT_TRUE(model->isDead);
    EXPECT_FALSE(model->OnHitByWeapon.HasSubscribers()) << "the handler removes itself";
    model->OnHitByWeapon.Invoke(1, std::make_shared<WeaponHit>(), model);
    EXPECT_EQ(ObjectPool::Find(model->deathFx[0])->get_Instances().size(), 1u) << "one explosion";
    camera->get_gameObject()->SetActive(false);
    RunFrames(2, kShieldFrame);
    EXPECT_FALSE(model->shieldRenderer->get_enabled()) << "the death runs on the target";
}

TEST_F(ShipShieldsTest, AnimationEventEffectsSitOnTheModelAndExpire)
{
    model->get_transform()->set_position(Vector3(3, 0, 0));
    model->burnoutFx = GameObject::New(String("Burnout"));
    model->disableFx = GameObject::New(String("Sparks"));
    model->BurnoutParticle(false);
    model->BurnoutParticle(true);
    model->Disable();
    std::vector<Ref<ReravUveruv::Transform>> burnouts;
    const Ref<ReravUveruv::Transform> t = model->get_transform();
    for (int i = 0; i < t->get_childCount(); ++i)
        if (t->GetChild(i)->get_name().ToUTF8().rfind("Burnout", 0) == 0)
            burnouts.push_back(t->GetChild(i));
    ASSERT_EQ(burnouts.size(), 2u);
    EXPECT_EQ(burnouts[0]->get_localPosition(), Vector3()) << "at the model's centre";
    const std::shared_ptr<ObjectPool> sparks = ObjectPool::Find(model->disableFx);
    ASSERT_TRUE(sparks);
    const Ref<GameObject> spark = sparks->get_Instances()[0];
    EXPECT_EQ(spark->get_transform()->get_parent(), t);
    EXPECT_EQ(spark->get_transform()->get_position(), Vector3(3, 0, 0));
    RunFrames(305, kShieldFrame); // 6.1 s
    EXPECT_FALSE(Game::Alive(spark));
    EXPECT_TRUE(Game::Alive(burnouts[0]));
    RunFrames(100, kShieldFrame); // 8.1 s
    EXPECT_FALSE(Game::Alive(burnouts[0])) << "a one-shot burnout goes after 8 s";
    EXPECT_TRUE(Game::Alive(burnouts[1])) << "a looping one stays";
}

TEST_F(ShipShieldsTest, ARespawnedShipFadesInButStaysDead)
{
    const Ref<GameObject> hull = GameObject::New(String("Hull"));
    hull->get_transform()->SetParent(model->get_transform(), false);
    shipHull part;
    part.renderer = hull->AddComponent<ReravUveruv::MeshRenderer>();
    part.renderer->set_sharedMaterial(UIMaterial());
    part.material = UIMaterial();
    part.cloakMaterial = ReravUveruv::Material::New(UIMaterial());
    model->lods.push_back(lodRenderer{{part}, {}, {}});
    model->respawnFx = {GameObject::New(String("Arrival")), nullptr};
    model->Death(7.0f);
    RunFrames(400, kShieldFrame);
    EXPECT_FALSE(part.renderer->get_enabled());

    model->Respawn();
    EXPECT_TRUE(part.renderer->get_enabled());
    EXPECT_EQ(part.renderer->get_sharedMaterial(), part.cloakMaterial);
    EXPECT_EQ(part.cloakMaterial->GetFloat(String(SpaceShipModel::kCloakProperty)), 1.0f) << "fully cloaked at once";
    const Ref<GameObject> arrival = ObjectPool::Find(model->respawnFx[0])->get_Instances()[0];
    RunFrames(40, kShieldFrame);
    EXPECT_NEAR(part.cloakMaterial->GetFloat(String(SpaceShipModel::kCloakProperty)), 0.22f, 0.03f) << "fading in (out-quad)";
    RunFrames(40, kShieldFrame);
    EXPECT_EQ(part.renderer->get_sharedMaterial(), part.material) << "the normal material is back";
    EXPECT_TRUE(model->isDead) << "until the camera's observe control clears it";
    RunFrames(330, kShieldFrame);
    EXPECT_FALSE(Game::Alive(arrival));
}
}
}
