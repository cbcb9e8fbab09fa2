// The 2D collider base and the rigidbody's part the colliders rely on: re-creation on placement,
// hierarchy and scale changes, the attached-rigidbody lookups, layer changes, waking, the point test,
// velocities and the position constraints.

#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
class Collider2DTest : public ::testing::Test, public Physics2DWorld
{
protected:
    void SetUp() override { settings->SetGravity(Vector2f(0, 0)); }
    static TestBoxCollider2D* BoxOf(Korvo::GameObject& go) { return go.QueryComponent<TestBoxCollider2D>(); }
};

TEST_F(Collider2DTest, PlacementChangesRecreateOnlyWhatMoved)
{
    Korvo::GameObject* parent = MakeObject("body", Vector3f(1, 1, 0));
    Rigidbody2D* body = AddBody(*parent);
    TestBoxCollider2D* own = AddBox(*parent);
    Korvo::GameObject* child = MakeObject("child", Vector3f(3, 1, 0), &TransformOf(*parent));
    TestBoxCollider2D* box = AddBox(*child);
    ASSERT_EQ(box->GetAttachedBody(), body->GetBody());
    const int childCreates = box->createCount;

    TransformOf(*parent).SetPosition(Vector3f(5, 2, 0)); // the body's object, by script
    EXPECT_EQ(box->createCount, childCreates);
    TransformOf(*parent).SetRotation(RotationAboutZ(0.5f));
    EXPECT_EQ(box->createCount, childCreates);

    TransformOf(*child).SetLocalPosition(Vector3f(2, 0.000001f, 0)); // within 0.00001 of where it was
    EXPECT_EQ(box->createCount, childCreates);
    TransformOf(*child).SetLocalPosition(Vector3f(2.5f, 0, 0));
    EXPECT_EQ(box->createCount, childCreates + 1);

    // Scaling the body's transform re-creates every collider on the body.
    const int ownCreates = own->createCount;
    TransformOf(*parent).SetLocalScale(Vector3f(2, 2, 1));
    EXPECT_EQ(own->createCount, ownCreates + 1);
    EXPECT_EQ(box->createCount, childCreates + 2);
    EXPECT_EQ(box->GetColliderScale(), Vector3f(2, 2, 1));

    // The manager's own write-back never re-creates.
    body->GetBody()->SetLinearVelocity(b2Vec2(3, 0));
    Step(3);
    EXPECT_EQ(own->createCount, ownCreates + 1);
    EXPECT_EQ(box->createCount, childCreates + 2);
}

TEST_F(Collider2DTest, ReparentingRecreatesOnlyForAnotherBody)
{
    Korvo::GameObject* first = MakeObject("first", Vector3f(0, 0, 0));
    Rigidbody2D* firstBody = AddBody(*first);
    Korvo::GameObject* middle = MakeObject("middle", Vector3f(0, 0, 0), &TransformOf(*first));
    Korvo::GameObject* second = MakeObject("second", Vector3f(10, 0, 0));
    Rigidbody2D* secondBody = AddBody(*second);
    Korvo::GameObject* child = MakeObject("child", Vector3f(1, 0, 0), &TransformOf(*first));
    TestBoxCollider2D* box = AddBox(*child);
    const int creates = box->createCount;

    TransformOf(*child).SetParent(&TransformOf(*middle)); // same body, same place
    EXPECT_EQ(box->createCount, creates);
    EXPECT_EQ(box->GetAttachedBody(), firstBody->GetBody());

    TransformOf(*child).SetParent(&TransformOf(*second));
    EXPECT_EQ(box->createCount, creates + 1);
    EXPECT_EQ(box->GetAttachedBody(), secondBody->GetBody());
    EXPECT_EQ(box->GetAttachedRigidbody(false), secondBody);

    TransformOf(*child).SetParent(nullptr);
    EXPECT_EQ(box->GetAttachedBody(), GetPhysicsGroundBody2D());
}

TEST_F(Collider2DTest, AttachedAndFoundRigidbodies)
{
    Korvo::GameObject* parent = MakeObject("parent", Vector3f(0, 0, 0));
    Rigidbody2D* parentBody = ProduceObject<Rigidbody2D>(); // a rigidbody without a Box2D body
    parent->AddComponentInternal(parentBody);
    Korvo::GameObject* child = MakeObject("child", Vector3f(0, 0, 0), &TransformOf(*parent));
    TestBoxCollider2D* box = AddBox(*child);
    EXPECT_EQ(box->GetAttachedBody(), GetPhysicsGroundBody2D());
    EXPECT_EQ(box->GetAttachedRigidbody(false), nullptr);
    EXPECT_EQ(box->GetAttachedRigidbody(true), parentBody);

    Rigidbody2D* childBody = ProduceObject<Rigidbody2D>();
    child->AddComponentInternal(childBody);
    EXPECT_EQ(Rigidbody2D::FindRigidbody(child, nullptr), childBody);
    EXPECT_EQ(Rigidbody2D::FindRigidbody(child, childBody), parentBody);
    child->SetSelfActive(false);
    EXPECT_EQ(Rigidbody2D::FindRigidbody(child, nullptr), parentBody);
    parent->SetSelfActive(false);
    EXPECT_EQ(Rigidbody2D::FindRigidbody(child, nullptr), nullptr);
    EXPECT_EQ(Rigidbody2D::FindRigidbody(nullptr, nullptr), nullptr);
}

TEST_F(Collider2DTest, LayerChangeRefiltersExistingContacts)
{
    Korvo::GameObject* a = MakeObject("a", Vector3f(0, 0, 0));
    AddBody(*a);
    AddBox(*a);
    AddRecorder(*a);
    Korvo::GameObject* b = MakeObject("b", Vector3f(0.5f, 0, 0));
    AddBody(*b);
    AddBox(*b);
    Physics2DFlags flags;
    flags.m_LayerCollisionMatrix[0] &= ~(1u << 7);
    flags.m_LayerCollisionMatrix[7] &= ~1u;
    Apply(flags);
    Step();
    EXPECT_EQ(MessageRecorder2D::Texts(), std::vector<std::string>{"a OnCollisionEnter2D b"});
    MessageRecorder2D::Log().clear();
    b->SetLayer(7);
    Step();
    EXPECT_EQ(MessageRecorder2D::Texts(), std::vector<std::string>{"a OnCollisionExit2D b"});
}

TEST_F(Collider2DTest, WakingSkipsPersistentlyDisabledContacts)
{
    Korvo::GameObject* a = MakeObject("a", Vector3f(0, 0, 0));
    Rigidbody2D* bodyA = AddBody(*a);
    TestBoxCollider2D* boxA = AddBox(*a);
    Korvo::GameObject* b = MakeObject("b", Vector3f(0.5f, 0, 0));
    Rigidbody2D* bodyB = AddBody(*b);
    AddBox(*b);
    Step();
    b2Contact* contact = bodyA->GetBody()->GetContactList()->contact;
    bodyB->GetBody()->SetAwake(false);
    boxA->WakeAllBodyContacts();
    EXPECT_TRUE(bodyB->GetBody()->IsAwake());

    GetCollisionListener2D()->SetContactPersistentlyDisabled(contact);
    bodyB->GetBody()->SetAwake(false);
    boxA->WakeAllBodyContacts();
    EXPECT_FALSE(bodyB->GetBody()->IsAwake());
    bodyB->GetBody()->SetAwake(true);
    Step();
    EXPECT_FALSE(contact->IsEnabled()); // the pre-solve keeps it off
    EXPECT_FALSE(GetCollisionListener2D()->GetCollisions().begin()->second.enabled);
}

TEST_F(Collider2DTest, OverlapPoint)
{
    Korvo::GameObject* go = MakeObject("box", Vector3f(2, 3, 0));
    TestBoxCollider2D* box = AddBox(*go, Vector2f(2, 2));
    EXPECT_TRUE(box->OverlapPoint(Vector2f(2.9f, 3.9f)));
    EXPECT_FALSE(box->OverlapPoint(Vector2f(3.1f, 3)));
    box->SetEnabled(false);
    EXPECT_FALSE(box->OverlapPoint(Vector2f(2, 3)));
}

TEST_F(Collider2DTest, VelocitiesInDegrees)
{
    Korvo::GameObject* go = MakeObject("spinner", Vector3f(0, 0, 0));
    Rigidbody2D* body = AddBody(*go);
    AddBox(*go);
    body->GetBody()->SetAngularVelocity(1);
    body->GetBody()->SetLinearVelocity(b2Vec2(2, -1));
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 57.29578f);
    EXPECT_EQ(body->GetVelocity(), Vector2f(2, -1));
    RigidbodyMovementState2D& state = body->GetMovementState();
    state.angularMovePending = state.linearMovePending = true;
    state.savedAngularVelocity = -2;
    state.savedLinearVelocity = Vector2f(7, 7);
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), -2 * 57.29578f);
    EXPECT_EQ(body->GetVelocity(), Vector2f(7, 7));
    Step(); // the pending moves end: the saved velocities go to the body
    EXPECT_FALSE(state.linearMovePending);
    EXPECT_NEAR(body->GetBody()->GetLinearVelocity().x, 7, 1e-4f);

    Rigidbody2D none(kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(none.GetVelocity(), Vector2f(0, 0));
    EXPECT_EQ(none.GetAngularVelocity(), 0);
}

TEST_F(Collider2DTest, FrozenAxesBecomeWheelJointsToTheGround)
{
    struct Case
    {
        int constraints;
        int joints;
        bool fixedRotation;
    } cases[] = {
        {Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezePositionY, 2, false},
        {Rigidbody2D::kFreezePositionX, 1, false},
        {Rigidbody2D::kFreezeRotation, 0, true},
        {0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.constraints);
        Korvo::GameObject* go = MakeObject("frozen", Vector3f(1, 2, 0));
        Rigidbody2D* body = AddBody(*go);
        AddBox(*go);
        body->SetConstraints(c.constraints);
        EXPECT_EQ(GetPhysicsWorld2D()->GetJointCount(), c.joints);
        EXPECT_EQ(body->GetBody()->IsFixedRotation(), c.fixedRotation);
        if (b2WheelJoint* x = static_cast<b2WheelJoint*>(body->GetXConstraintJoint()))
        {
            EXPECT_EQ(x->GetBodyA(), GetPhysicsGroundBody2D());
            EXPECT_EQ(x->GetBodyB(), body->GetBody());
            EXPECT_EQ(x->GetLocalAxisA(), b2Vec2(0, 1));
            EXPECT_EQ(x->GetStiffness(), 0);
            EXPECT_EQ(x->GetDamping(), 0);
            EXPECT_FALSE(x->IsLimitEnabled());
            EXPECT_TRUE(x->GetCollideConnected());
        }
        if (b2WheelJoint* y = static_cast<b2WheelJoint*>(body->GetYConstraintJoint()))
            EXPECT_EQ(y->GetLocalAxisA(), b2Vec2(1, 0));
        DestroyObjectHighLevel(go);
        EXPECT_EQ(GetPhysicsWorld2D()->GetJointCount(), 0);
    }
}

TEST_F(Collider2DTest, ConstraintJointsFollowTheCentreOfMass)
{
    Korvo::GameObject* go = MakeObject("frozen", Vector3f(0, 0, 0));
    Rigidbody2D* body = AddBody(*go);
    AddBox(*go);
    body->SetConstraints(Rigidbody2D::kFreezePositionY);
    EXPECT_NEAR(body->GetYConstraintJoint()->GetAnchorB().x, 0, 1e-5f);
    Korvo::GameObject* child = MakeObject("weight", Vector3f(4, 0, 0), &TransformOf(*go));
    TestBoxCollider2D* weight = AddBox(*child);
    EXPECT_NEAR(body->GetYConstraintJoint()->GetAnchorB().x, 2, 1e-4f); // two equal boxes
    weight->SetEnabled(false); // the mass reset after the clean-up moves it back
    EXPECT_NEAR(body->GetYConstraintJoint()->GetAnchorB().x, 0, 1e-5f);
}

TEST_F(Collider2DTest, DestroyingTheBodyMovesItsCollidersToTheGround)
{
    Korvo::GameObject* go = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D* body = AddBody(*go);
    TestBoxCollider2D* box = AddBox(*go);
    TestJoint2D* joint = AddBehaviour<TestJoint2D>(*go);
    joint->useBox2D = true;
    joint->ReCreate(false);
    ASSERT_NE(joint->GetJoint(), nullptr);
    body->DestroyBody();
    EXPECT_EQ(joint->GetJoint(), nullptr);
    EXPECT_EQ(box->GetAttachedBody(), GetPhysicsGroundBody2D());
    EXPECT_EQ(GetPhysicsWorld2D()->GetBodyCount(), 1);
    body->CreateBody(b2_dynamicBody);
    EXPECT_EQ(box->GetAttachedBody(), body->GetBody());
}
} // namespace

namespace
{
TEST_F(Collider2DTest, DestroyedCollidersLeaveNoPairsBehind)
{
    Korvo::GameObject* a = MakeObject("a", Vector3f(0, 0, 0));
    AddBody(*a);
    AddBox(*a);
    Korvo::GameObject* b = MakeObject("b", Vector3f(0.5f, 0, 0));
    AddBody(*b);
    TestBoxCollider2D* box = AddBox(*b);
    manager->SetIgnoreCollision(BoxOf(*a), box, true);
    manager->SetIgnoreCollision(BoxOf(*a), box, false);
    Step();
    ASSERT_EQ(GetCollisionListener2D()->GetCollisions().size(), 1u);
    manager->SetIgnoreCollision(BoxOf(*a), box, true);
    DestroyObjectHighLevel(box);
    EXPECT_TRUE(GetCollisionListener2D()->GetCollisions().empty());
    // Many colliders made and destroyed: the maps never read one that is gone (rehashing included).
    for (int i = 0; i < 50; ++i)
    {
        TestBoxCollider2D* other = AddBox(*MakeObject("other", Vector3f(0.2f, 0, 0)));
        manager->SetIgnoreCollision(BoxOf(*a), other, i % 2 == 0);
        Step();
        DestroyObjectHighLevel(other);
    }
    EXPECT_TRUE(GetCollisionListener2D()->GetCollisions().empty());
    Korvo::GameObject* c = MakeObject("c", Vector3f(0.5f, 0, 0));
    AddBody(*c);
    EXPECT_FALSE(manager->GetIgnoreCollision(BoxOf(*a), AddBox(*c)));
}

TEST_F(Collider2DTest, RemovingTheEffectorClearsTheCollidersLink)
{
    Korvo::GameObject* go = MakeObject("platform", Vector3f(0, 0, 0));
    TestBoxCollider2D* box = AddBox(*go);
    TestEffector2D* effector = AddBehaviour<TestEffector2D>(*go);
    EXPECT_EQ(box->GetEffector(), effector);
    DestroyObjectHighLevel(effector);
    EXPECT_EQ(box->GetEffector(), nullptr);
}
} // namespace
