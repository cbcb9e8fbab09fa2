// Contact, trigger and joint-break messages: exact sequences through the scripted kit (sides and
// receivers, the trigger maps, destruction inside a handler, joint breaks on a test joint), the
// receiver's view of a record, and the mini-game disc and the debris boxes on real Bullet.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Dynamics/ScriptedPhysicsKit.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace physx;


namespace
{
using Texts = std::vector<std::string>;

class ContactReportTest : public ::testing::Test, public ColliderWorld
{
protected:
    ContactReportTest()
    {
        ReportRecorder::Log().clear();
        physics->SetGravity(Vector3f(0, 0, 0));
    }
    ~ContactReportTest() override { physics->SetGravity(Vector3f(0, -9.81f, 0)); }

    Korvo::GameObject* Named(const char* name, const Vector3f& position, Transform* parent = nullptr)
    {
        Korvo::GameObject* go = MakeObject(position, parent);
        go->SetName(name);
        return go;
    }
    ReportRecorder* Listen(Korvo::GameObject& go, int mask = kHasCollisionEnterExit | kHasCollisionStay)
    {
        ReportRecorder* recorder = ProduceObject<ReportRecorder>();
        recorder->mask = mask;
        go.AddComponentInternal(recorder);
        go.SetSupportedMessagesDirty();
        return recorder;
    }
    // The scripted pairs through the manager's callbacks, then the messages and the step's erase.
    void DeliverAndProcess(ScriptedPhysicsKit& kit)
    {
        kit.Deliver();
        physics->ProcessRecordedReports();
        physics->ExecuteDeferredTriggerErase();
    }
};

TEST_F(ContactReportTest, ContactsGoToBothSidesEnterBeforeStayWithTheReceiversView)
{
    // Side 0: a body whose collider sits on a child; side 1: a static collider.
    Korvo::GameObject* ship = Named("ship", Vector3f(0, 0, 0));
    Rigidbody* body = AddBody(*ship);
    Listen(*ship);
    Korvo::GameObject* hull = Named("hull", Vector3f(0, 0, 0), &TransformOf(*ship));
    Listen(*hull);
    BoxCollider* hullBox = AddBox(*hull);
    Korvo::GameObject* rock = Named("rock", Vector3f(0, -1, 0));
    Listen(*rock);
    BoxCollider* rockBox = AddBox(*rock);
    ASSERT_EQ(hullBox->GetRigidbody(), body);
    body->SetVelocity(Vector3f(0, -2, 0));

    std::vector<PxContactPairPoint> points(20);
    for (int i = 0; i < 20; ++i)
    {
        points[i].position = PxVec3(float(i), 0, 0);
        points[i].normal = PxVec3(0, 1, 0);
        points[i].impulse = PxVec3(0, 0.5f, 0);
    }
    ScriptedPhysicsKit kit(*PhysicsManager::GetDynamicsScene());
    kit.AddContact(hullBox->GetShape(), rockBox->GetShape(),
                   PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS, points);
    DeliverAndProcess(kit);
    EXPECT_EQ(ReportRecorder::Texts(), (Texts{"ship OnCollisionEnter", "rock OnCollisionEnter", "ship OnCollisionStay",
                                              "rock OnCollisionStay"}));

    const std::vector<ReportRecorder::Entry>& log = ReportRecorder::Log();
    ASSERT_EQ(log.size(), 4u);
    for (const ReportRecorder::Entry& e : log)
        EXPECT_EQ(e.type, kMessageParameterCollision);
    const CollisionForReceiver& ship0 = log[0].collision;
    const CollisionForReceiver& rock1 = log[1].collision;
    EXPECT_EQ(ship0.rigidbody, nullptr); // the other side is static
    EXPECT_EQ(ship0.collider, rockBox);
    EXPECT_EQ(rock1.rigidbody, body);
    EXPECT_EQ(rock1.collider, hullBox);
    EXPECT_NEAR(ship0.relativeVelocity.y, 2, 1e-4f); // the receiver's own velocity, negated
    EXPECT_NEAR(rock1.relativeVelocity.y, -2, 1e-4f);
    ASSERT_EQ(ship0.contacts.size(), 16u);
    ASSERT_EQ(rock1.contacts.size(), 16u);
    EXPECT_NEAR(ship0.impulse.y, 8, 1e-4f);
    EXPECT_EQ(ship0.contacts[3].point, Vector3f(3, 0, 0));
    EXPECT_EQ(ship0.contacts[3].normal, Vector3f(0, 1, 0));
    EXPECT_EQ(rock1.contacts[3].normal, Vector3f(0, -1, 0));
    EXPECT_EQ(ship0.contacts[3].thisColliderID, hullBox->GetInstanceID());
    EXPECT_EQ(ship0.contacts[3].otherColliderID, rockBox->GetInstanceID());
    EXPECT_EQ(rock1.contacts[3].thisColliderID, rockBox->GetInstanceID());
    EXPECT_EQ(rock1.contacts[3].otherColliderID, hullBox->GetInstanceID());
    EXPECT_TRUE(physics->GetRecordedContacts().empty());
}

TEST_F(ContactReportTest, DestroyingTheOtherSideInAHandlerStillLetsItReceive)
{
    Korvo::GameObject* a = Named("a", Vector3f(0, 0, 0));
    Korvo::GameObject* b = Named("b", Vector3f(3, 0, 0));
    ReportRecorder* first = Listen(*a);
    Listen(*b);
    BoxCollider* boxA = AddBox(*a);
    BoxCollider* boxB = AddBox(*b);
    first->onMessage = [b](ReportRecorder&, const ReportRecorder::Entry&) { DestroyObjectHighLevel(b); };
    LogCapture capture;
    ScriptedPhysicsKit kit(*PhysicsManager::GetDynamicsScene());
    kit.AddContact(boxA->GetShape(), boxB->GetShape(), PxPairFlag::eNOTIFY_TOUCH_FOUND);
    DeliverAndProcess(kit);
    EXPECT_EQ(ReportRecorder::Texts(), (Texts{"a OnCollisionEnter", "b OnCollisionEnter"}));
    EXPECT_FALSE(capture.Entries().empty()); // immediate destruction was refused
    EXPECT_FALSE(GetDisableImmediateDestruction());
}

TEST_F(ContactReportTest, TriggerPairsEnterStayAndExitThroughTheTwoMaps)
{
    Korvo::GameObject* zone = Named("zone", Vector3f(0, 0, 0));
    ReportRecorder* zoneRecorder = Listen(*zone, 0);
    BoxCollider* trigger = AddBox(*zone);
    trigger->SetIsTrigger(true);
    Korvo::GameObject* visitor = Named("visitor", Vector3f(0, 0, 0));
    Listen(*visitor, 0);
    BoxCollider* other = AddBox(*visitor);
    const ShapePair key(trigger->GetShape(), other->GetShape());

    ScriptedPhysicsKit kit(*PhysicsManager::GetDynamicsScene());
    kit.AddTrigger(trigger->GetShape(), other->GetShape(), PxPairFlag::eNOTIFY_TOUCH_FOUND);
    DeliverAndProcess(kit);
    EXPECT_EQ(ReportRecorder::Texts(), (Texts{"zone OnTriggerEnter", "visitor OnTriggerEnter"}));
    EXPECT_EQ(ReportRecorder::Log()[0].argument, other);
    EXPECT_EQ(ReportRecorder::Log()[0].type, Collider::GetClassIDStatic());
    EXPECT_EQ(ReportRecorder::Log()[1].argument, trigger);
    // Nobody wants stays: the enter cache holds the pair, and no stay is sent.
    EXPECT_EQ(physics->GetTriggerEnterCache().count(key), 1u);
    EXPECT_EQ(physics->GetTriggerStayStates().count(key), 0u);
    ReportRecorder::Log().clear();
    DeliverAndProcess(kit);
    EXPECT_TRUE(ReportRecorder::Texts().empty());

    // Gaining a stay receiver copies the pair over; stays follow every step.
    zoneRecorder->mask = kHasOnTriggerStay;
    zone->SetSupportedMessagesDirty();
    trigger->SupportedMessagesDidChange(zone->GetSupportedMessagesRecalculate());
    EXPECT_EQ(physics->GetTriggerStayStates().count(key), 1u);
    DeliverAndProcess(kit);
    EXPECT_EQ(ReportRecorder::Texts(), (Texts{"zone OnTriggerStay", "visitor OnTriggerStay"}));

    // Lost: the exit, no stay in that step, both entries gone at its end.
    ReportRecorder::Log().clear();
    kit.AddTrigger(trigger->GetShape(), other->GetShape(), PxPairFlag::eNOTIFY_TOUCH_LOST);
    kit.Deliver();
    physics->ProcessRecordedReports();
    EXPECT_EQ(ReportRecorder::Texts(), (Texts{"zone OnTriggerExit", "visitor OnTriggerExit"}));
    EXPECT_TRUE(physics->GetTriggerStayStates().at(key).erasePending);
    physics->ExecuteDeferredTriggerErase();
    EXPECT_EQ(physics->GetTriggerStayStates().count(key), 0u);
    EXPECT_EQ(physics->GetTriggerEnterCache().count(key), 0u);

    // A pair entered with a stay receiver goes straight to the stay states.
    kit.AddTrigger(trigger->GetShape(), other->GetShape(), PxPairFlag::eNOTIFY_TOUCH_FOUND);
    DeliverAndProcess(kit);
    EXPECT_EQ(physics->GetTriggerStayStates().count(key), 1u);
    EXPECT_EQ(physics->GetTriggerEnterCache().count(key), 0u);

    // A report naming a collider that lost its shape is skipped.
    ReportRecorder::Log().clear();
    PxShape* gone = other->GetShape();
    kit.AddTrigger(trigger->GetShape(), gone, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    kit.Deliver();
    visitor->Deactivate(kNormalDeactivate);
    physics->ProcessRecordedReports();
    physics->ExecuteDeferredTriggerErase();
    EXPECT_TRUE(ReportRecorder::Texts().empty());
    EXPECT_TRUE(physics->GetTriggerStayStates().empty());
}

TEST_F(ContactReportTest, TriggerOnAChildOfABodyReachesTheTriggerAndTheBody)
{
    Korvo::GameObject* cart = Named("cart", Vector3f(0, 0, 0));
    AddBody(*cart)->SetUseGravity(false);
    Listen(*cart, 0);
    Korvo::GameObject* sensor = Named("sensor", Vector3f(0, 0, 0), &TransformOf(*cart));
    Listen(*sensor, 0);
    BoxCollider* trigger = AddBox(*sensor);
    trigger->SetIsTrigger(true);
    Korvo::GameObject* crate = Named("crate", Vector3f(0, 0, 0));
    Listen(*crate, 0);
    BoxCollider* other = AddBox(*crate);

    ScriptedPhysicsKit kit(*PhysicsManager::GetDynamicsScene());
    kit.AddTrigger(trigger->GetShape(), other->GetShape(), PxPairFlag::eNOTIFY_TOUCH_FOUND);
    DeliverAndProcess(kit);
    EXPECT_EQ(ReportRecorder::Texts(),
              (Texts{"sensor OnTriggerEnter", "crate OnTriggerEnter", "cart OnTriggerEnter"}));

    // The other way round: a trigger on the crate, the cart's child entering it.
    ReportRecorder::Log().clear();
    trigger->SetIsTrigger(false);
    other->SetIsTrigger(true);
    kit.AddTrigger(other->GetShape(), trigger->GetShape(), PxPairFlag::eNOTIFY_TOUCH_FOUND);
    DeliverAndProcess(kit);
    EXPECT_EQ(ReportRecorder::Texts(), (Texts{"crate OnTriggerEnter", "cart OnTriggerEnter"}));
}

TEST_F(ContactReportTest, BrokenJointsGetTheirForceThenGo)
{
    Korvo::GameObject* hinge = Named("hinge", Vector3f(0, 0, 0));
    Listen(*hinge, 0);
    TestJoint* joint = ProduceObject<TestJoint>();
    hinge->AddComponentInternal(joint);
    const int id = joint->GetInstanceID();
    PxConstraintInfo info;
    info.externalReference = joint;
    physics->onConstraintBreak(&info, 1);
    physics->ProcessRecordedReports();
    ASSERT_EQ(ReportRecorder::Texts(), (Texts{"hinge OnJointBreak"}));
    EXPECT_EQ(ReportRecorder::Log()[0].type, kMessageParameterFloat);
    EXPECT_FLOAT_EQ(ReportRecorder::Log()[0].value, 5);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_NE(Object::IDToPointer(hinge->GetInstanceID()), nullptr);
}

// The hidden mini-game: a disc with a body falls into a trigger box and enters it once; the debris
// boxes fall onto a static floor and each gets OnCollisionEnter.
TEST_F(ContactReportTest, DiscEntersTheTriggerOnceAndDebrisHitsTheFloor)
{
    physics->SetGravity(Vector3f(0, -9.81f, 0));
    Korvo::GameObject* floor = Named("floor", Vector3f(0, -0.5f, 0));
    BoxCollider* floorBox = AddBox(*floor);
    floorBox->SetSize(Vector3f(40, 1, 40));
    Korvo::GameObject* cup = Named("cup", Vector3f(-10, 0.5f, 0));
    Listen(*cup, 0);
    BoxCollider* cupBox = AddBox(*cup);
    cupBox->SetIsTrigger(true);
    Korvo::GameObject* disc = Named("disc", Vector3f(-10, 3, 0));
    AddBody(*disc);
    Listen(*disc, 0);
    SphereCollider* sphere = ProduceObject<SphereCollider>();
    disc->AddComponentInternal(sphere);
    sphere->SetRadius(0.25f);
    sphere->AwakeFromLoad(kDefaultAwakeFromLoad);

    std::vector<Korvo::GameObject*> debris;
    for (int i = 0; i < 5; ++i)
    {
        Rigidbody* piece = MakeBodyBox(Vector3f(float(i) * 2, 2 + float(i), 3), Vector3f(0.5f, 0.5f, 0.5f));
        piece->GetGameObject().SetName("debris");
        Listen(piece->GetGameObject(), kHasCollisionEnterExit);
        piece->SupportedMessagesDidChange(piece->GetGameObject().GetSupportedMessagesRecalculate());
        debris.push_back(piece->GetGameObjectPtr());
    }
    Step(150);
    const Texts texts = ReportRecorder::Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "cup OnTriggerEnter"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "disc OnTriggerEnter"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "debris OnCollisionEnter"), 5);
    for (const ReportRecorder::Entry& e : ReportRecorder::Log())
        if (e.text == "debris OnCollisionEnter")
            EXPECT_EQ(e.collision.collider, floorBox);
}
} // namespace
