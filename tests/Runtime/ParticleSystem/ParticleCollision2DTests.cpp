// World collisions against the real 2D physics: the collision module's circle casts through the 2D
// manager's batch on Box2D, against a box collider and a box on a kinematic body, and the end of
// frame "OnParticleCollision" pairs of a system whose particles hit them.

#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"
#include "tests/Runtime/ParticleSystem/ParticleCollisionRecorder.h"
#include "tests/Runtime/ParticleSystem/ParticleCollisionTestSupport.h"

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using particletest::CollisionStep;

const bool s_ParticleClasses = (Physics2DWorldExtraClasses() =
                                    [] {
                                        RegisterClass_QualitySettings();
                                        RegisterClass_ParticleSystem();
                                        RegisterClass_ParticleCollisionRecorder();
                                    },
                                true);

class ParticlePhysics2DCollision : public ::testing::Test, public Physics2DWorld
{
protected:
    void SetUp() override { settings->SetGravity(Vector2f(0, 0)); }
};

TEST_F(ParticlePhysics2DCollision, ParticlesBounceOffBoxesInTheXYPlane)
{
    TestBoxCollider2D* wall = AddBox(*MakeObject("wall", Vector3f(5, 0, 0)));
    Korvo::GameObject* moving = MakeObject("moving", Vector3f(5, 10, 0));
    Rigidbody2D* body = AddBody(*moving, b2_kinematicBody);
    AddBox(*moving);
    particletest::ScopedPhysics2D scoped(manager);
    CollisionStep step;
    step.module.SetType(CollisionModule::kWorldCollision);
    step.module.SetCollisionMode(CollisionModule::kCollision2D);
    step.module.SetSendCollisionMessages(true);
    // Each moves 0.2 along +x in the step and crosses a box's left face at x = 4.5.
    step.Add(Vector3f(4.6f, 0, 0), Vector3f(10, 0, 0), 0.2f);
    step.Add(Vector3f(4.6f, 10, 0), Vector3f(10, 0, 0), 0.2f);
    step.Add(Vector3f(4.6f, 5, 0), Vector3f(10, 0, 0), 0.2f); // between the boxes
    step.Run(0.02f);
    ASSERT_EQ(step.particles.array_size(), 3u);
    EXPECT_LT(step.particles.velocity[0].x, 0.0f);
    EXPECT_LT(step.particles.velocity[1].x, 0.0f);
    EXPECT_EQ(step.particles.velocity[2].x, 10.0f);
    const auto& events = step.particles.collisionEvents.Current();
    ASSERT_EQ(events.size(), 2u);
    // Sorted by body (or collider) ID.
    const int wallID = wall->GetInstanceID(), bodyID = body->GetInstanceID();
    EXPECT_EQ(events[0].rigidBodyOrColliderInstanceID, std::min(wallID, bodyID));
    EXPECT_EQ(events[1].rigidBodyOrColliderInstanceID, std::max(wallID, bodyID));
    for (const ParticleCollisionEvent& e : events)
        EXPECT_NEAR(e.normal.x, -1.0f, 1e-4f);

    step.module.SetCollidesWith(0u);
    step.particles.position[2] = Vector3f(4.6f, 0, 0);
    step.particles.velocity[2] = Vector3f(10, 0, 0);
    step.Run(0.02f);
    EXPECT_EQ(step.particles.velocity[2].x, 10.0f) << "no layer in the mask";
}
// The particle module around the world: made before it, gone after its objects.
struct ParticleModuleScope
{
    ParticleModuleScope()
    {
        InitializeObjectModelWithPhysics2DWorld();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        InitializeParticleSystemModule();
    }
    ~ParticleModuleScope()
    {
        CleanupParticleSystemModule();
        DestroyJobQueue();
    }
};

class ParticlePhysics2DMessages : public ::testing::Test, private ParticleModuleScope, public Physics2DWorld
{
protected:
    void SetUp() override
    {
        settings->SetGravity(Vector2f(0, 0));
        ParticleCollisionRecorder::Log().clear();
    }
    Korvo::GameObject& Recorded(Korvo::GameObject& go)
    {
        AddComponent(go, ParticleCollisionRecorder::GetClassIDStatic());
        return go;
    }
};

TEST_F(ParticlePhysics2DMessages, EachHitObjectGetsOnePairPerFrameInIDOrder)
{
    Korvo::GameObject& wallObject = Recorded(*MakeObject("Wall", Vector3f(5, 0, 0)));
    TestBoxCollider2D* wall = AddBox(wallObject);
    // A kinematic body with two boxes: its own and a child's, both reported as the body.
    Korvo::GameObject& moving = Recorded(*MakeObject("Body", Vector3f(5, 10, 0)));
    Rigidbody2D* body = AddBody(moving, b2_kinematicBody);
    AddBox(moving);
    AddBox(*MakeObject("Child", Vector3f(5, 12, 0), &TransformOf(moving)));
    particletest::ScopedPhysics2D scoped(manager);

    Korvo::GameObject& effect = Recorded(*MakeObject("Effect", Vector3f(0, 0, 0)));
    auto& system = *static_cast<ParticleSystem*>(AddComponent(effect, ParticleSystem::GetClassIDStatic()));
    CollisionModule& c = system.GetCollisionModule();
    c.SetEnabled(true);
    c.SetType(CollisionModule::kWorldCollision);
    c.SetCollisionMode(CollisionModule::kCollision2D);
    c.SetSendCollisionMessages(true);
    ParticleSystemParticles& p = system.GetParticles();
    const Vector3f right(10, 0, 0);
    for (const float y : {0.0f, 0.2f, 10.0f, 12.0f, 5.0f}) // the last between the boxes
        particletest::AddCollisionParticle(p, Vector3f(4.6f, y, 0), right, 0.2f);
    particletest::AddCollisionParticle(p, Vector3f(4.6f, -0.2f, 0), Vector3f(0, 0, 0), 0.2f); // at rest
    particletest::CollideAndSend(system);

    const auto& events = p.collisionEvents.Sent();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(p.velocity[4].x, 10.0f);
    EXPECT_EQ(p.velocity[5].x, 0.0f) << "a particle at rest never collides";
    const int wallID = wall->GetInstanceID(), bodyID = body->GetInstanceID();
    for (const ParticleCollisionEvent& e : events)
        EXPECT_TRUE(e.rigidBodyOrColliderInstanceID == wallID || e.rigidBodyOrColliderInstanceID == bodyID)
            << e.rigidBodyOrColliderInstanceID;
    std::vector<std::string> expected = {"Effect Wall", "Wall Effect", "Effect Body", "Body Effect"};
    if (bodyID < wallID)
        std::rotate(expected.begin(), expected.begin() + 2, expected.end());
    EXPECT_EQ(ParticleCollisionRecorder::Log(), expected) << "one pair per hit object, in ID order";

    ParticleCollisionRecorder::Log().clear();
    particletest::CollideAndSend(system);
    EXPECT_TRUE(ParticleCollisionRecorder::Log().empty()) << "the particles bounced away";
}
} // namespace
