// World collisions against the real 3D physics: the collision module's batch of casts through the
// physics layer's IRaycast on Bullet, against a box collider on layer 0, and the end of frame
// "OnParticleCollision" pairs of a system whose particles hit boxes and a body of two colliders.

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/ParticleSystem/ParticleCollisionRecorder.h"
#include "tests/Runtime/ParticleSystem/ParticleCollisionTestSupport.h"

#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

void InitializeModule_Physics();
void CleanupModule_Physics();

namespace
{
using particletest::CollisionStep;

const bool s_ParticleClasses = (ColliderWorldExtraClasses() =
                                    [] {
                                        RegisterClass_QualitySettings();
                                        RegisterClass_ParticleSystem();
                                        RegisterClass_ParticleCollisionRecorder();
                                    },
                                true);

class ParticlePhysicsCollision : public ::testing::Test, public ColliderWorld
{
protected:
    // The module's set-up is linked by name: the player links it through the mesh collider's file,
    // which a program linked from the engine's archives may leave out.
    ParticlePhysicsCollision()
    {
        LinkPhysicsModule();
        InitializeModule_Physics();
    }
    ~ParticlePhysicsCollision() override { CleanupModule_Physics(); }

    // A world step whose particles fall 0.2 through the top of a unit box with its top at y = 0.
    static CollisionStep& Falling(CollisionStep& step, int quality = 0)
    {
        step.module.SetType(CollisionModule::kWorldCollision);
        step.module.SetQuality(quality);
        step.module.SetSendCollisionMessages(true);
        step.module.SetCollidesWith(1u);
        step.Add(Vector3f(0.0f, -0.05f, 0.0f), Vector3f(0, -10, 0));
        step.Add(Vector3f(0.2f, -0.05f, 0.1f), Vector3f(0, -10, 0));
        step.Add(Vector3f(5.0f, -0.05f, 0.0f), Vector3f(0, -10, 0)); // beside the box
        step.state.rayBudget = 3;
        return step;
    }
};

TEST_F(ParticlePhysicsCollision, ParticlesBounceOffABoxOnLayerZero)
{
    BoxCollider* box = AddBox(*MakeObject(Vector3f(0, -0.5f, 0)));
    ASSERT_NE(GetRaycastInterface(), nullptr);
    for (const int quality : {0, 1})
    {
        CollisionStep step;
        Falling(step, quality).Run(0.02f);
        ASSERT_EQ(step.particles.array_size(), 3u) << quality;
        EXPECT_GT(step.particles.velocity[0].y, 0.0f) << quality;
        EXPECT_GT(step.particles.velocity[1].y, 0.0f) << quality;
        EXPECT_NEAR(step.particles.position[0].y, 0.05f, 1e-3f) << quality;
        EXPECT_EQ(step.particles.velocity[2].y, -10.0f) << quality;
        const auto& events = step.particles.collisionEvents.Current();
        ASSERT_EQ(events.size(), 2u) << quality;
        for (const ParticleCollisionEvent& e : events)
        {
            EXPECT_EQ(e.colliderInstanceID, box->GetInstanceID());
            EXPECT_EQ(e.rigidBodyOrColliderInstanceID, box->GetInstanceID()) << "no body: the collider's own";
            EXPECT_NEAR(e.normal.y, 1.0f, 1e-5f);
        }
        if (quality == 1)
            EXPECT_EQ(step.module.GetPlaneCache().size(), 1u) << "both casts start in one cell";
    }
}

TEST_F(ParticlePhysicsCollision, LayersAndBodiesAsThePhysicsReportsThem)
{
    Rigidbody* body = MakeBodyBox(Vector3f(0, -0.5f, 0));
    body->SetIsKinematic(true);
    CollisionStep step;
    Falling(step).Run(0.02f);
    ASSERT_EQ(step.particles.collisionEvents.Current().size(), 2u);
    EXPECT_EQ(step.particles.collisionEvents.Current()[0].rigidBodyOrColliderInstanceID, body->GetInstanceID());

    body->GetGameObject().SetLayer(3);
    CollisionStep masked;
    Falling(masked).Run(0.02f);
    EXPECT_TRUE(masked.particles.collisionEvents.Current().empty()) << "layer 3 is not in the mask";
    EXPECT_EQ(masked.particles.velocity[0].y, -10.0f);
}
// The particle module around the world: made before it, gone after its objects.
struct ParticleModuleScope
{
    ParticleModuleScope()
    {
        InitializeObjectModelWithColliders();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        InitializeParticleSystemModule();
    }
    ~ParticleModuleScope()
    {
        CleanupParticleSystemModule();
        DestroyJobQueue();
    }
};

class ParticlePhysicsMessages : public ::testing::Test, private ParticleModuleScope, public ColliderWorld
{
protected:
    ParticlePhysicsMessages()
    {
        LinkPhysicsModule();
        InitializeModule_Physics();
        ParticleCollisionRecorder::Log().clear();
    }
    ~ParticlePhysicsMessages() override { CleanupModule_Physics(); }

    Korvo::GameObject& Named(Korvo::GameObject& go, const char* name)
    {
        go.SetName(name);
        AddComponent(go, ParticleCollisionRecorder::GetClassIDStatic());
        return go;
    }
    // A system in world mode with messages, on layer 0 only, its particles placed by the test.
    ParticleSystem& System()
    {
        Korvo::GameObject& go = Named(*MakeObject(Vector3f(0, 0, 0)), "Effect");
        auto* system = static_cast<ParticleSystem*>(AddComponent(go, ParticleSystem::GetClassIDStatic()));
        CollisionModule& c = system->GetCollisionModule();
        c.SetEnabled(true);
        c.SetType(CollisionModule::kWorldCollision);
        c.SetSendCollisionMessages(true);
        c.SetCollidesWith(1u);
        return *system;
    }
};

TEST_F(ParticlePhysicsMessages, EachHitObjectGetsOnePairPerFrameInIDOrder)
{
    Korvo::GameObject& box = Named(*MakeObject(Vector3f(-3, -0.5f, 0)), "Box");
    BoxCollider* boxCollider = AddBox(box);
    // A kinematic body with its own box and a child's: both colliders report the body.
    Rigidbody* body = MakeBodyBox(Vector3f(3, -0.5f, 0));
    body->SetIsKinematic(true);
    Named(body->GetGameObject(), "Body");
    Korvo::GameObject* child = MakeObject(Vector3f(5, -0.5f, 0), &TransformOf(body->GetGameObject()));
    child->SetName("Child");
    AddBox(*child);

    ParticleSystem& system = System();
    ParticleSystemParticles& p = system.GetParticles();
    const Vector3f down(0, -10, 0);
    for (const float x : {-3.0f, -2.8f, 3.0f, 5.0f, 10.0f})
        particletest::AddCollisionParticle(p, Vector3f(x, -0.05f, 0), down);
    particletest::AddCollisionParticle(p, Vector3f(-3.2f, -0.05f, 0), Vector3f(0, 0, 0)); // at rest
    particletest::CollideAndSend(system);

    const auto& events = p.collisionEvents.Sent();
    ASSERT_EQ(events.size(), 4u) << "two on the box, one on each of the body's colliders";
    EXPECT_EQ(p.velocity[5].y, 0.0f) << "a particle at rest never collides";
    EXPECT_EQ(p.velocity[4].y, -10.0f) << "beside every box";
    const int boxID = boxCollider->GetInstanceID(), bodyID = body->GetInstanceID();
    for (const ParticleCollisionEvent& e : events)
        EXPECT_TRUE(e.rigidBodyOrColliderInstanceID == boxID || e.rigidBodyOrColliderInstanceID == bodyID)
            << e.rigidBodyOrColliderInstanceID;
    std::vector<std::string> expected = {"Effect Box", "Box Effect", "Effect Body", "Body Effect"};
    if (bodyID < boxID)
        std::rotate(expected.begin(), expected.begin() + 2, expected.end());
    EXPECT_EQ(ParticleCollisionRecorder::Log(), expected) << "one pair per hit object, in ID order";

    // The next frame's hits give the next frame's pairs; the frame without hits sends nothing.
    // Above the boxes and rising (a cast from inside a box hits its face again on Bullet).
    for (size_t i = 0; i < 4; ++i)
        p.position[i].y = 1.0f;
    ParticleCollisionRecorder::Log().clear();
    particletest::CollideAndSend(system);
    EXPECT_TRUE(ParticleCollisionRecorder::Log().empty()) << "no hits, no messages";
    p.position[0] = Vector3f(-3.0f, -0.05f, 0);
    p.velocity[0] = down;
    particletest::CollideAndSend(system);
    EXPECT_EQ(ParticleCollisionRecorder::Log(), (std::vector<std::string>{"Effect Box", "Box Effect"}));
}
} // namespace
