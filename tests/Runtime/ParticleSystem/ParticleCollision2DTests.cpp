// World collisions against the real 2D physics: the collision module's circle casts through the 2D
// manager's batch on Box2D, against a box collider and a box on a kinematic body.

#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"
#include "tests/Runtime/ParticleSystem/ParticleCollisionTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using particletest::CollisionStep;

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
} // namespace
