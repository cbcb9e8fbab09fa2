// The manager with bodies: the write-back over the body lists, the recovery of a corrupt body,
// interpolation and extrapolation between steps, joint breaking and the effector walk.

#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
class Physics2DWriteBackTest : public ::testing::Test, public Physics2DWorld
{
protected:
    void SetUp() override { settings->SetGravity(Vector2f(0, 0)); }
    // A dynamic body with a unit box on a new object.
    Rigidbody2D* MakeBody(const char* name, const Vector3f& position, Transform* parent = nullptr)
    {
        Korvo::GameObject* go = MakeObject(name, position, parent);
        Rigidbody2D* body = AddBody(*go);
        AddBox(*go);
        return body;
    }
};

Quaternionf AboutAxis(float x, float y, float z, float degrees)
{
    return AxisAngleToQuaternion(Vector3f(x, y, z), degrees * 0.017453292f);
}

void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b)
{
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, 1e-5f) << a.x << " " << a.y << " " << a.z << " " << a.w;
}

TEST_F(Physics2DWriteBackTest, EveryBodyListIsWrittenKeepingTiltAndDepth)
{
    Rigidbody2D* first = MakeBody("first", Vector3f(0, 0, 5));
    Rigidbody2D* last = MakeBody("last", Vector3f(10, 0, -3));
    Transform& tilted = TransformOf(first->GetGameObject());
    tilted.SetRotation(AboutAxis(1, 0, 0, 30));
    manager->AddRigidbody(*last, Rigidbody2D::kBodyListCount - 1);
    manager->AddRigidbody(*first, 0);
    first->GetBody()->SetLinearVelocity(b2Vec2(1, 2));
    first->GetBody()->SetAngularVelocity(1.5707964f);
    last->GetBody()->SetLinearVelocity(b2Vec2(-1, 0));
    Step();

    const b2Vec2 p = first->GetBody()->GetPosition();
    const Vector3f written = tilted.GetPosition();
    EXPECT_FLOAT_EQ(written.x, p.x);
    EXPECT_FLOAT_EQ(written.y, p.y);
    EXPECT_FLOAT_EQ(written.z, 5);
    ExpectSameRotation(tilted.GetRotation(), RotationAboutZ(first->GetBody()->GetAngle()) * AboutAxis(1, 0, 0, 30));
    EXPECT_NEAR(TransformOf(last->GetGameObject()).GetPosition().x, last->GetBody()->GetPosition().x, 1e-6f);
    EXPECT_FLOAT_EQ(TransformOf(last->GetGameObject()).GetPosition().z, -3);
    EXPECT_LT(TransformOf(last->GetGameObject()).GetPosition().x, 10);
}

TEST_F(Physics2DWriteBackTest, SleepingBodyIsNotWritten)
{
    Rigidbody2D* body = MakeBody("sleeper", Vector3f(1, 1, 0));
    body->GetBody()->SetAwake(false);
    body->SetInterpolation(kInterpolate2D);
    Step(2);
    Transform& transform = TransformOf(body->GetGameObject());
    transform.SetPosition(Vector3f(4, 4, 0)); // what the user set stays
    Step();
    time.Frame(0.01);
    manager->DynamicUpdate();
    EXPECT_EQ(transform.GetPosition(), Vector3f(4, 4, 0));
}

TEST_F(Physics2DWriteBackTest, NonFiniteBodyGoesToTheOriginAtRestWithItsJointsRecreated)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (b2Vec2 broken : {b2Vec2(nan, 1), b2Vec2(1, inf), b2Vec2(2, 2)})
    {
        Rigidbody2D* body = MakeBody("broken", Vector3f(3, 4, 7));
        TestJoint2D* joint = AddBehaviour<TestJoint2D>(body->GetGameObject());
        joint->useBox2D = true;
        joint->ReCreate(false);
        const int creates = joint->createCount;
        body->GetBody()->SetTransform(broken, broken.x == 2 ? nan : 0.5f);
        body->GetBody()->SetLinearVelocity(b2Vec2(5, 5));
        body->GetBody()->SetAngularVelocity(3);
        Step();
        const Vector3f at = TransformOf(body->GetGameObject()).GetPosition();
        EXPECT_NEAR(at.x, 0, 1e-6f);
        EXPECT_NEAR(at.y, 0, 1e-6f);
        EXPECT_FLOAT_EQ(at.z, 7);
        EXPECT_FLOAT_EQ(body->GetBody()->GetAngle(), 0);
        EXPECT_EQ(body->GetVelocity(), Vector2f(0, 0));
        EXPECT_EQ(body->GetAngularVelocity(), 0);
        EXPECT_EQ(joint->createCount, creates + 1);
        EXPECT_NE(joint->GetJoint(), nullptr);
        DestroyObjectHighLevel(&body->GetGameObject());
    }
}

TEST_F(Physics2DWriteBackTest, InterpolateAndExtrapolateBetweenSteps)
{
    Rigidbody2D* lerped = MakeBody("lerped", Vector3f(0, 0, 2));
    Rigidbody2D* ahead = MakeBody("ahead", Vector3f(5, 0, 3));
    lerped->SetInterpolation(kInterpolate2D);
    ahead->SetInterpolation(kExtrapolate2D);
    lerped->GetBody()->SetLinearVelocity(b2Vec2(1, 0));
    ahead->GetBody()->SetLinearVelocity(b2Vec2(0, 2));
    ahead->GetBody()->SetAngularVelocity(90 * 0.017453292f);
    Step(2); // the first step builds the list; the second records the previous pose
    RigidbodyMovementState2D& a = lerped->GetMovementState();
    RigidbodyMovementState2D& b = ahead->GetMovementState();
    ASSERT_TRUE(a.interpolationValid);
    // Frames with the fixed steps kept up until one lies between two steps.
    float elapsed = 0;
    for (int frame = 0; frame < 20 && (elapsed <= 0 || elapsed >= 0.02f); ++frame)
    {
        time.Frame(0.005);
        time.FixedSteps();
        elapsed = float(time.time->GetCurTime()) - float(time.time->GetFixedTime());
    }
    const float t = Physics2DInterpolationFactor(elapsed, 0.02f);
    ASSERT_GT(t, 0);
    ASSERT_LT(t, 1);
    const Vector3f currentB = b.currentPosition;
    const Quaternionf rotationB = b.currentRotation;
    manager->DynamicUpdate();

    const Vector3f atA = TransformOf(lerped->GetGameObject()).GetPosition();
    EXPECT_NEAR(atA.x, a.previousPosition.x + t * (a.currentPosition.x - a.previousPosition.x), 1e-5f);
    EXPECT_FLOAT_EQ(atA.z, 2);
    const Vector3f atB = TransformOf(ahead->GetGameObject()).GetPosition();
    EXPECT_NEAR(atB.y, currentB.y + elapsed * 2, 1e-5f);
    EXPECT_FLOAT_EQ(atB.x, currentB.x);
    EXPECT_FLOAT_EQ(atB.z, 3);
    ExpectSameRotation(TransformOf(ahead->GetGameObject()).GetRotation(),
                       RotationAboutZ(90 * 0.017453292f * elapsed) * rotationB);
    EXPECT_EQ(b.writtenPosition, atB);
}

TEST_F(Physics2DWriteBackTest, InterpolationModeChangeTakesEffectAtTheNextFixedStep)
{
    Rigidbody2D* body = MakeBody("late", Vector3f(0, 0, 0));
    Step();
    EXPECT_TRUE(manager->IsInterpolatedListEmpty());
    body->SetInterpolation(kInterpolate2D);
    EXPECT_TRUE(manager->IsInterpolatedListEmpty());
    Step();
    EXPECT_FALSE(manager->IsInterpolatedListEmpty());
    body->SetInterpolation(kNoInterpolation2D);
    Step();
    EXPECT_TRUE(manager->IsInterpolatedListEmpty());
    DestroyObjectHighLevel(&body->GetGameObject());
    Step();
}

TEST_F(Physics2DWriteBackTest, JointsBreakOverTheirLimits)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        float breakForce, breakTorque;
        Vector2f force;
        float torque;
        bool breaks;
    } cases[] = {
        {"force over", 100, inf, Vector2f(101, 0), 0, true},
        {"force under", 100, inf, Vector2f(60, 79), 0, false},
        {"force length over", 100, inf, Vector2f(60, 81), 0, true},
        {"negative torque over", inf, 400, Vector2f(0, 0), -500, true},
        {"torque under", inf, 400, Vector2f(0, 0), 399, false},
        {"torque after a force that holds", 100, 400, Vector2f(50, 0), 401, true},
        {"unbreakable", inf, inf, Vector2f(1e30f, 0), 1e30f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MessageRecorder2D::Log().clear();
        Korvo::GameObject* go = MakeObject("jointed", Vector3f(0, 0, 0));
        AddRecorder(*go);
        TestJoint2D* joint = AddBehaviour<TestJoint2D>(*go);
        joint->SetBreakForce(c.breakForce);
        joint->SetBreakTorque(c.breakTorque);
        joint->force = c.force;
        joint->torque = c.torque;
        const int id = joint->GetInstanceID();
        Step();
        EXPECT_EQ(MessageRecorder2D::Texts().size(), c.breaks ? 1u : 0u);
        EXPECT_EQ(Object::IDToPointer(id) == nullptr, c.breaks);
    }
}

TEST_F(Physics2DWriteBackTest, JointDestroyedByItsBreakMessageIsNotDestroyedTwice)
{
    Korvo::GameObject* go = MakeObject("self", Vector3f(0, 0, 0));
    MessageRecorder2D* recorder = AddRecorder(*go);
    TestJoint2D* joint = AddBehaviour<TestJoint2D>(*go);
    TestJoint2D* other = AddBehaviour<TestJoint2D>(*MakeObject("other", Vector3f(0, 0, 0)));
    joint->SetBreakForce(1);
    joint->force = Vector2f(2, 0);
    other->SetBreakForce(1);
    other->force = Vector2f(2, 0);
    const int ids[2] = {joint->GetInstanceID(), other->GetInstanceID()};
    recorder->onMessage = [&](MessageRecorder2D&, const MessageRecorder2D::Entry&) {
        SetDisableImmediateDestruction(false);
        if (Object* object = Object::IDToPointer(ids[0]))
            DestroyObjectHighLevel(object);
        SetDisableImmediateDestruction(true);
    };
    RecordedLog log;
    Step();
    EXPECT_EQ(Object::IDToPointer(ids[0]), nullptr);
    EXPECT_EQ(Object::IDToPointer(ids[1]), nullptr);
    EXPECT_EQ(MessageRecorder2D::Texts(), std::vector<std::string>{"self OnJointBreak2D self"});
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Physics2DWriteBackTest, ReactionOfTheBox2DJoint)
{
    settings->SetGravity(Vector2f(0, -10));
    Rigidbody2D* body = MakeBody("hung", Vector3f(0, 0, 0));
    TestJoint2D* joint = AddBehaviour<TestJoint2D>(body->GetGameObject());
    joint->useBox2D = true;
    joint->ReCreate(false);
    Step();
    ASSERT_NE(joint->GetJoint(), nullptr);
    EXPECT_EQ(joint->Joint2D::GetReactionForce(0), Vector2f(0, 0));
    EXPECT_EQ(joint->Joint2D::GetReactionForce(0.00009f), Vector2f(0, 0));
    EXPECT_EQ(joint->Joint2D::GetReactionTorque(0), 0);
    const b2Vec2 want = joint->GetJoint()->GetReactionForce(50);
    const Vector2f got = joint->Joint2D::GetReactionForce(0.02f);
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_NEAR(got.y, 10 * body->GetBody()->GetMass(), 0.01f); // holds the body against gravity
    EXPECT_FLOAT_EQ(joint->Joint2D::GetReactionTorque(0.02f), joint->GetJoint()->GetReactionTorque(50));
}
} // namespace
