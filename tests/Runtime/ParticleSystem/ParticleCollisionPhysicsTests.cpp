// World collisions against the real 3D physics: the collision module's batch of casts through the
// physics layer's IRaycast on Bullet, against a box collider on layer 0.

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/ParticleSystem/ParticleCollisionTestSupport.h"

#include "Runtime/Dynamics/PhysicsModule.h"

#include <gtest/gtest.h>

void InitializeModule_Physics();
void CleanupModule_Physics();

namespace
{
using particletest::CollisionStep;

class ParticlePhysicsCollision : public ::testing::Test, public ColliderWorld
{
protected:
    ParticlePhysicsCollision() { InitializeModule_Physics(); }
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
} // namespace
