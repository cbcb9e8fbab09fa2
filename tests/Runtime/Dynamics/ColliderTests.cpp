// The collider base over a test box: shape life with the game object and m_Enabled, bounds, shape
// flags and the trigger switch, filter words with the whole collider address, notification bits and
// layer changes, the ignore list with the pair filter, static poses following the transform, and the
// pinned errors.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicsFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace physx;

namespace
{
class ColliderTest : public ::testing::Test, public ColliderWorld
{
};

TEST_F(ColliderTest, ShapeExistsOnlyOnActiveEnabledColliders)
{
    Korvo::GameObject* inactive = MakeObject(Vector3f(1, 2, 3), nullptr, false);
    BoxCollider* sleeping = AddBox(*inactive);
    EXPECT_EQ(sleeping->GetShape(), nullptr);
    AABB bounds = sleeping->GetBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(bounds.m_Extent, Vector3f(0, 0, 0));

    Korvo::GameObject* go = MakeObject(Vector3f(0, 5, 0));
    BoxCollider* box = AddBox(*go);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), nullptr);
    EXPECT_EQ(box->GetShape()->getActor()->getScene(), PhysicsManager::GetDynamicsScene());
    bounds = box->GetBounds();
    EXPECT_NEAR(bounds.m_Center.y, 5.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_Extent.x, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(box->GetShape()->getContactOffset(), physics->GetDefaultContactOffset());

    box->SetEnabled(false);
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetBounds().m_Extent, Vector3f(0, 0, 0));
    box->SetEnabled(true);
    EXPECT_NE(box->GetShape(), nullptr);

    go->Deactivate(kNormalDeactivate);
    EXPECT_EQ(box->GetShape(), nullptr);
}

TEST_F(ColliderTest, ShapeFlagsFollowTheTriggerSwitch)
{
    BoxCollider* box = AddBox(*MakeObject(Vector3f(0, 0, 0)));
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetShape()->getFlags(), 0x0Bu);
    box->SetIsTrigger(true);
    EXPECT_EQ(box->GetShape()->getFlags(), (0x0Bu & 0xF8u) | 6u);
    box->SetIsTrigger(false);
    EXPECT_EQ(box->GetShape()->getFlags(), 0x0Bu);

    // Mesh-like shapes on a moving body lose simulation; on a kinematic one or a static actor keep it.
    PxRigidDynamic* body = PhysicsManager::GetDynamicsSDK()->createRigidDynamic(PxTransform());
    PxRigidStatic* fixed = PhysicsManager::GetDynamicsSDK()->createRigidStatic(PxTransform());
    struct Case
    {
        PxGeometryType::Enum geometry;
        PxRigidActor* actor;
        bool kinematic;
        PxU32 expected;
    } cases[] = {
        {PxGeometryType::eTRIANGLEMESH, body, false, 0x0A},
        {PxGeometryType::eHEIGHTFIELD, body, false, 0x0A},
        {PxGeometryType::eTRIANGLEMESH, body, true, 0x0B},
        {PxGeometryType::eBOX, body, false, 0x0B},
        {PxGeometryType::eTRIANGLEMESH, fixed, false, 0x0B},
    };
    for (const Case& c : cases)
    {
        body->setKinematic(c.kinematic);
        EXPECT_EQ(ColliderShapeFlags(0x0E, false, c.geometry, *c.actor), c.expected) << int(c.geometry);
        EXPECT_EQ(ColliderShapeFlags(0x0B, true, c.geometry, *c.actor), 0x0Eu);
    }
    body->release();
    fixed->release();
}

TEST_F(ColliderTest, FilterWordsCarryLayerKindAndWholeAddress)
{
    Korvo::GameObject* go = MakeObject(Vector3f(0, 0, 0));
    go->SetLayer(9);
    BoxCollider* box = AddBox(*go);
    ASSERT_NE(box->GetShape(), nullptr);
    const PxFilterData sim = box->GetShape()->getSimulationFilterData();
    const PxFilterData query = box->GetShape()->getQueryFilterData();
    EXPECT_EQ(sim.word0, 9u);
    EXPECT_EQ(sim.word2, 1u);
    EXPECT_EQ(query.word0, 9u);
    EXPECT_EQ(query.word2, 0u);
    EXPECT_EQ(WordsToPointer(sim.word1, sim.word3), box);
    EXPECT_EQ(WordsToPointer(query.word1, query.word3), box);

    box->SetDisableCollision(true);
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word2, 0x11u);
    box->SetDisableCollision(false);
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word2, 1u);
}

TEST_F(ColliderTest, NotificationBitsFollowMessagesAndSurviveLayerChanges)
{
    EXPECT_EQ(ContactNotificationBits(0), 0u);
    EXPECT_EQ(ContactNotificationBits(kHasCollisionEnterExit), 0x21400u);
    EXPECT_EQ(ContactNotificationBits(kHasCollisionStay | kHasCollisionEnterExit), 0x21C00u);

    Korvo::GameObject* go = MakeObject(Vector3f(0, 0, 0));
    go->SetLayer(3);
    BoxCollider* box = AddBox(*go);
    box->SupportedMessagesDidChange(kHasCollisionEnterExit);
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word0, 0x21400u | 3u);
    box->SupportedMessagesDidChange(kHasCollisionEnterExit | kHasCollisionStay);
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word0, 0x21C00u | 3u);
    EXPECT_EQ(box->GetShape()->getQueryFilterData().word0, 3u);

    go->SetLayer(17);
    box->SetupLayer();
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word0, 0x21C00u | 17u);
    EXPECT_EQ(box->GetShape()->getQueryFilterData().word0, 0x21C00u | 17u);
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word2, 1u);
}

TEST_F(ColliderTest, IgnoredPairsAreSuppressedAndUnlinkedOnDeactivate)
{
    BoxCollider* a = AddBox(*MakeObject(Vector3f(0, 0, 0)));
    Korvo::GameObject* goB = MakeObject(Vector3f(0, 0.5f, 0));
    BoxCollider* b = AddBox(*goB);
    BoxCollider* c = AddBox(*MakeObject(Vector3f(0, 1, 0)));
    a->IgnoreCollision(*b, true);
    a->IgnoreCollision(*c, true);
    EXPECT_TRUE(a->ShouldIgnoreCollision(b));
    EXPECT_TRUE(b->ShouldIgnoreCollision(a));
    EXPECT_FALSE(b->ShouldIgnoreCollision(c));
    EXPECT_TRUE(std::is_sorted(a->GetIgnoredColliders().begin(), a->GetIgnoredColliders().end()));

    PxU32 flags = 0;
    const PxFilterData wa = a->GetShape()->getSimulationFilterData();
    const PxFilterData wb = b->GetShape()->getSimulationFilterData();
    const PxFilterData wc = c->GetShape()->getSimulationFilterData();
    EXPECT_EQ(_SimulationFilterShader(0, wa, 0, wb, flags), PxU32(PxFilterFlag::eSUPPRESS));
    EXPECT_EQ(_SimulationFilterShader(0, wb, 0, wc, flags), PxU32(PxFilterFlag::eDEFAULT));

    goB->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(a->ShouldIgnoreCollision(b));
    EXPECT_TRUE(a->ShouldIgnoreCollision(c));
    EXPECT_TRUE(b->GetIgnoredColliders().empty());
}

// Trigger pairs that name a collider going away are marked and erased at the end of the next step;
// a game object that gains a stay receiver copies its pairs into the stay states.
TEST_F(ColliderTest, TriggerPairsFollowCollidersAndBodies)
{
    BoxCollider* a = AddBox(*MakeObject(Vector3f(0, 0, 0)));
    BoxCollider* b = AddBox(*MakeObject(Vector3f(3, 0, 0)));
    Korvo::GameObject* ship = MakeObject(Vector3f(6, 0, 0));
    Rigidbody* body = AddBody(*ship);
    BoxCollider* c = AddBox(*MakeObject(Vector3f(6, 1, 0), &TransformOf(*ship)));
    ASSERT_EQ(c->GetRigidbody(), body);
    auto& enter = physics->GetTriggerEnterCache();
    auto& stay = physics->GetTriggerStayStates();
    const ShapePair ab{a->GetShape(), b->GetShape()}, bc{b->GetShape(), c->GetShape()};
    enter[ab] = TriggerStayState{false, a, b};
    enter[bc] = TriggerStayState{false, b, c};

    b->SupportedMessagesDidChange(kHasOnTriggerStay);
    EXPECT_EQ(stay.size(), 2u);

    a->SetEnabled(false);
    EXPECT_TRUE(enter[ab].erasePending);
    EXPECT_TRUE(stay[ab].erasePending);
    EXPECT_FALSE(enter[bc].erasePending);
    ship->Deactivate(kNormalDeactivate);
    EXPECT_TRUE(enter[bc].erasePending);
    EXPECT_TRUE(stay[bc].erasePending);
    Step();
    EXPECT_TRUE(enter.empty());
    EXPECT_TRUE(stay.empty());
}

TEST_F(ColliderTest, StaticActorFollowsTheTransform)
{
    Korvo::GameObject* go = MakeObject(Vector3f(0, 0, 0));
    BoxCollider* box = AddBox(*go);
    TransformOf(*go).SetPosition(Vector3f(4, 0, -2));
    const PxTransform pose = box->GetShape()->getActor()->getGlobalPose();
    EXPECT_NEAR(pose.p.x, 4.0f, 1e-5f);
    EXPECT_NEAR(pose.p.z, -2.0f, 1e-5f);

    TransformOf(*go).SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_NEAR(box->GetBounds().m_Extent.y, 1.0f, 0.02f);
}

TEST_F(ColliderTest, PinnedErrors)
{
    LogCapture log;
    Korvo::GameObject* go = MakeObject(Vector3f(0, 0, 0));
    go->SetName("Wreck");
    TransformOf(*go).SetPositionWithoutNotification(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    BoxCollider* box = AddBox(*go);
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_TRUE(log.Contains("Infinity or NaN floating point numbers appear when calculating the transform matrix "
                             "for a Collider. Scene hierarchy path \"Wreck\""));

    log.Clear();
    PhysicsManager::CleanupDynamicsScene();
    BoxCollider* homeless = AddBox(*MakeObject(Vector3f(0, 0, 0)));
    PhysicsManager::CreateDynamicsScene(false);
    EXPECT_EQ(homeless->GetShape(), nullptr);
    EXPECT_TRUE(log.Contains("Could not create actor. Maybe you are using too many colliders or rigidbodies in your "
                             "scene?"));
}
} // namespace
