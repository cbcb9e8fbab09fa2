// The physics manager with live bodies on real Bullet: the write-back parents first, interpolation
// and extrapolation between steps, no interpolation for a body moved between steps, the reset of
// interpolated poses without change messages, the collider classes' transform handler switch, the
// pending collider reports, the cloth step's smoothed delta, and the reports a body's message mask
// asks the kit for.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Dynamics/ScriptedPhysicsKit.h"
#include "tests/Runtime/Input/TimeTestSupport.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace physx;

namespace
{
class PhysicsManagerBodyTest : public ::testing::Test, public ColliderWorld, public VirtualTimeFixture
{
protected:
    PhysicsManagerBodyTest() : VirtualTimeFixture(false)
    {
        // The step right after the time reset does not advance the fixed time; take it now.
        VirtualTimeFixture::Frame(0);
        FixedSteps();
    }

    // One frame of `seconds`: the time update, the fixed steps with the physics step in each, then
    // the frame's interpolation pass.
    void Frame(double seconds)
    {
        VirtualTimeFixture::Frame(seconds);
        bool first = true;
        while (time->StepFixedTime())
        {
            if (first)
                physics->ResetInterpolatedTransformPosition();
            first = false;
            physics->FixedUpdate();
        }
        physics->Update();
    }

    // A body without gravity drifting along x at 1 m/s.
    Rigidbody* Drifter(int interpolation)
    {
        Rigidbody* body = MakeBodyBox(Vector3f(0, 0, 0));
        body->SetUseGravity(false);
        body->SetDrag(0);
        body->SetInterpolation(interpolation);
        body->SetVelocity(Vector3f(1, 0, 0));
        return body;
    }
};

TEST_F(PhysicsManagerBodyTest, WriteBackGoesParentsFirst)
{
    Rigidbody* parent = MakeBodyBox(Vector3f(0, 10, 0));
    Rigidbody* child = MakeBodyBox(Vector3f(3, 10, 0), Vector3f(1, 1, 1), &TransformOf(parent->GetGameObject()));
    child->SetUseGravity(false);
    child->SetVelocity(Vector3f(0, 0, 2));
    Step(10);
    // Had the child been written first, its parent's write would have carried it along.
    const Vector3f written = TransformOf(child->GetGameObject()).GetPosition();
    EXPECT_NEAR(written.x, child->GetPosition().x, 1e-4f);
    EXPECT_NEAR(written.y, child->GetPosition().y, 1e-4f);
    EXPECT_NEAR(written.z, child->GetPosition().z, 1e-4f);
    EXPECT_NEAR(written.y, 10.0f, 1e-4f);
    EXPECT_LT(TransformOf(parent->GetGameObject()).GetPosition().y, 9.9f);
}

TEST_F(PhysicsManagerBodyTest, InterpolationAndExtrapolationBetweenSteps)
{
    Rigidbody* smooth = Drifter(kInterpolate);
    Rigidbody* ahead = Drifter(kExtrapolate);
    Rigidbody* plain = Drifter(kNoInterpolation);
    TransformOf(ahead->GetGameObject()).SetPosition(Vector3f(0, 5, 0));
    TransformOf(plain->GetGameObject()).SetPosition(Vector3f(0, -5, 0));
    Frame(0.02); // one step: every body at x = 0.02
    Frame(0.01); // half way to the next step
    EXPECT_NEAR(smooth->GetPosition().x, 0.02f, 1e-4f);
    // t = 0.5 between the pose before the last step (0) and after it (0.02).
    EXPECT_NEAR(TransformOf(smooth->GetGameObject()).GetPosition().x, 0.01f, 1e-4f);
    // Extrapolated by the velocity over the 0.01 s since the step.
    EXPECT_NEAR(TransformOf(ahead->GetGameObject()).GetPosition().x, 0.03f, 1e-4f);
    EXPECT_NEAR(TransformOf(plain->GetGameObject()).GetPosition().x, 0.02f, 1e-4f);
    // The next fixed step first puts the simulated pose back, so scripts see it.
    physics->ResetInterpolatedTransformPosition();
    EXPECT_NEAR(TransformOf(smooth->GetGameObject()).GetPosition().x, 0.02f, 1e-4f);
    EXPECT_FALSE(smooth->GetInterpolationInfo()->disabled); // no change message reached the body
}

TEST_F(PhysicsManagerBodyTest, BodyMovedBetweenStepsIsNotInterpolatedUntilTheNextStep)
{
    Rigidbody* moved = Drifter(kInterpolate);
    Rigidbody* placed = Drifter(kInterpolate);
    Frame(0.02);
    moved->SetPosition(Vector3f(5, 0, 0));
    TransformOf(placed->GetGameObject()).SetPosition(Vector3f(-5, 0, 0));
    EXPECT_TRUE(moved->GetInterpolationInfo()->disabled);
    EXPECT_TRUE(placed->GetInterpolationInfo()->disabled);
    Frame(0.01);
    EXPECT_NEAR(TransformOf(placed->GetGameObject()).GetPosition().x, -5.0f, 1e-4f);
    EXPECT_NEAR(moved->GetPosition().x, 5.0f, 1e-4f);
    Frame(0.01); // the step records the pose (t = 0 right after it), then interpolation resumes
    EXPECT_FALSE(moved->GetInterpolationInfo()->disabled);
    EXPECT_NEAR(TransformOf(moved->GetGameObject()).GetPosition().x, 5.0f, 1e-4f);
    Frame(0.01);
    EXPECT_NEAR(TransformOf(moved->GetGameObject()).GetPosition().x, 5.01f, 1e-4f);
}

TEST_F(PhysicsManagerBodyTest, TransformMessagesOfColliderClassesSwitchOff)
{
    const std::vector<int>& classes = physics->GetColliderClasses();
    EXPECT_NE(std::find(classes.begin(), classes.end(), Collider::GetClassIDStatic()), classes.end());
    EXPECT_NE(std::find(classes.begin(), classes.end(), BoxCollider::GetClassIDStatic()), classes.end());
    EXPECT_TRUE(physics->HasRigidbodyClass());

    Korvo::GameObject* go = MakeObject(Vector3f(0, 0, 0));
    BoxCollider* box = AddBox(*go);
    physics->SetTransformMessageEnabled(false);
    EXPECT_FALSE(physics->GetTransformMessageEnabled());
    TransformOf(*go).SetPosition(Vector3f(2, 0, 0));
    EXPECT_NEAR(box->GetShape()->getActor()->getGlobalPose().p.x, 0.0f, 1e-5f);
    physics->SetTransformMessageEnabled(true);
    TransformOf(*go).SetPosition(Vector3f(3, 0, 0));
    EXPECT_NEAR(box->GetShape()->getActor()->getGlobalPose().p.x, 3.0f, 1e-5f);
}

TEST_F(PhysicsManagerBodyTest, ClothStepSmoothsTheFrameDelta)
{
    EXPECT_LT(physics->GetSmoothedClothDelta(), 0);
    Frame(0.02);
    physics->UpdateCloths(); // the first frame takes its delta
    EXPECT_NEAR(physics->GetSmoothedClothDelta(), 0.02f, 1e-6f);
    Frame(0.04);
    physics->UpdateCloths();
    EXPECT_NEAR(physics->GetSmoothedClothDelta(), 0.99f * 0.02f + 0.01f * 0.04f, 1e-6f);
}

TEST_F(PhysicsManagerBodyTest, PendingColliderReportsAreLoggedAtTheNextStep)
{
    LogCapture log;
    Korvo::GameObject* go = MakeObject(Vector3f(0, 0, 0));
    go->SetName("Hull");
    BoxCollider* box = AddBox(*go);
    physics->AddPendingColliderReport(box, "Cooking failed.");
    EXPECT_EQ(physics->GetPendingColliderReportCount(), 1u);
    EXPECT_TRUE(log.Entries().empty());
    Step();
    EXPECT_TRUE(log.Contains("Cooking failed. Scene hierarchy path \"Hull\""));
    EXPECT_EQ(physics->GetPendingColliderReportCount(), 0u);
    log.Clear();
    Step();
    EXPECT_TRUE(log.Entries().empty());
}
// The notification bits of word0 decide which reports of a landing body reach the manager: enter
// and exit receivers get touch found and lost, a stay receiver touch persists as well.
TEST_F(PhysicsManagerBodyTest, MessageMaskChoosesTheReportsOfALandingBody)
{
    BoxCollider* ground = AddBox(*MakeObject(Vector3f(0, -0.5f, 0)));
    ground->SetSize(Vector3f(20, 1, 20));
    ground->ReCreate();
    struct Case
    {
        int mask;
        bool persists;
    } cases[] = {{kHasCollisionEnterExit, false}, {kHasCollisionStay | kHasCollisionEnterExit, true}};
    float x = 0;
    for (const Case& c : cases)
    {
        Rigidbody* body = MakeBodyBox(Vector3f(x, 0.6f, 0));
        x += 4;
        body->SupportedMessagesDidChange(c.mask);
        ScriptedPhysicsKit kit(*PhysicsManager::GetDynamicsScene());
        const std::size_t before = physics->GetContactReportCount();
        Step(30);
        PxU32 events = 0;
        for (const ScriptedPhysicsKit::Contact& contact : kit.Contacts())
        {
            events |= contact.pair.events;
            if (contact.pair.events & PxPairFlag::eNOTIFY_TOUCH_FOUND)
                EXPECT_FALSE(contact.pair.points.empty());
        }
        EXPECT_TRUE(events & PxPairFlag::eNOTIFY_TOUCH_FOUND) << c.mask;
        EXPECT_EQ((events & PxPairFlag::eNOTIFY_TOUCH_PERSISTS) != 0, c.persists) << c.mask;
        EXPECT_EQ(physics->GetContactReportCount() - before, kit.Contacts().size());
        kit.Clear();
        DestroyObjectHighLevel(body->GetGameObjectPtr());
        Step();
        ASSERT_FALSE(kit.Contacts().empty());
        EXPECT_EQ(kit.Contacts().back().pair.events, PxU32(PxPairFlag::eNOTIFY_TOUCH_LOST));
    }

    // Scripted pairs reach the manager's callbacks as the kit's own do.
    ScriptedPhysicsKit kit(*PhysicsManager::GetDynamicsScene());
    const std::size_t contacts = physics->GetContactReportCount(), triggers = physics->GetTriggerReportCount();
    kit.AddContact(ground->GetShape(), nullptr, PxPairFlag::eNOTIFY_TOUCH_LOST);
    kit.AddTrigger(ground->GetShape(), nullptr, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    kit.AddTrigger(ground->GetShape(), nullptr, PxPairFlag::eNOTIFY_TOUCH_LOST);
    kit.Deliver();
    EXPECT_EQ(physics->GetContactReportCount(), contacts + 1);
    EXPECT_EQ(physics->GetTriggerReportCount(), triggers + 2);
    EXPECT_EQ(kit.Triggers().size(), 2u);
}
} // namespace
