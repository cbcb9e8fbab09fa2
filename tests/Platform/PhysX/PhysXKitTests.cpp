// The physics kit over Bullet: real dynamics (a sphere comes to rest on a box), the pair filter,
// contact and trigger reports found by diffing touching pairs, sleeping, force modes, and bad values
// that are refused with an error before they reach Bullet.

#include "Platform/PhysX/PxPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace physx;

namespace
{
struct Errors : PxErrorCallback
{
    void reportError(PxErrorCode::Enum, const char* message, const char*, int) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

struct Allocator : PxAllocatorCallback
{
    void* allocate(std::size_t size, const char*, const char*, int) override { return refuse ? nullptr : std::malloc(size); }
    void deallocate(void* p) override { std::free(p); }
    bool refuse = false;
};

struct Reports : PxSimulationEventCallback
{
    void onConstraintBreak(PxConstraintInfo*, PxU32) override {}
    void onWake(PxRigidActor**, PxU32) override {}
    void onSleep(PxRigidActor**, PxU32) override {}
    void onContact(const PxContactPairHeader&, const PxContactPair* pairs, PxU32 count) override
    {
        for (PxU32 i = 0; i < count; ++i)
            contacts.push_back(pairs[i]);
    }
    void onTrigger(PxTriggerPair* pairs, PxU32 count) override { triggers.insert(triggers.end(), pairs, pairs + count); }
    int Count(PxU32 event) const
    {
        int n = 0;
        for (const PxContactPair& p : contacts)
            n += p.events == event;
        return n;
    }
    std::vector<PxContactPair> contacts;
    std::vector<PxTriggerPair> triggers;
};

// Keeps every pair and asks for all notifications; word2 bit 0x10 suppresses.
PxU32 NotifyAllShader(PxU32 a0, PxFilterData d0, PxU32 a1, PxFilterData d1, PxU32& flags)
{
    if ((d0.word2 | d1.word2) & 0x10)
        return PxFilterFlag::eSUPPRESS;
    if ((a0 | a1) & kPxFilterObjectFlagTrigger)
        flags = PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST;
    else
        flags = PxPairFlag::eRESOLVE_CONTACTS | PxPairFlag::eDETECT_DISCRETE_CONTACT | 0x21C00 >> 8;
    return PxFilterFlag::eDEFAULT;
}

class PhysXKit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *foundation, PxTolerancesScale());
        ASSERT_NE(physics, nullptr);
        material = physics->createMaterial(0.6f, 0.6f, 0);
        PxSceneDesc desc(physics->getTolerancesScale());
        desc.gravity = PxVec3(0, -9.81f, 0);
        desc.filterShader = &NotifyAllShader;
        scene = physics->createScene(desc);
        scene->setSimulationEventCallback(&reports);
    }
    void TearDown() override
    {
        for (PxRigidActor* a : actors)
            a->release();
        scene->release();
        physics->release();
        foundation->release();
    }
    PxRigidStatic* Ground()
    {
        PxRigidStatic* box = physics->createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
        box->createShape(PxBoxGeometry(PxVec3(5, 0.5f, 5)), *material);
        scene->addActor(*box);
        actors.push_back(box);
        return box;
    }
    PxRigidDynamic* Sphere(const PxVec3& at, float radius = 0.5f)
    {
        PxRigidDynamic* ball = physics->createRigidDynamic(PxTransform(at));
        ball->createShape(PxSphereGeometry(radius), *material);
        PxRigidBodyExt::setMassAndUpdateInertia(*ball, 1);
        scene->addActor(*ball);
        actors.push_back(ball);
        return ball;
    }
    void Step(int count, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->simulate(dt);
            scene->fetchResults(true);
        }
    }
    Errors errors;
    Allocator allocator;
    PxFoundation* foundation = nullptr;
    PxPhysics* physics = nullptr;
    PxMaterial* material = nullptr;
    PxScene* scene = nullptr;
    Reports reports;
    std::vector<PxRigidActor*> actors;
};

TEST_F(PhysXKit, SphereDroppedOnBoxComesToRestOnIt)
{
    Ground();
    PxRigidDynamic* ball = Sphere(PxVec3(0, 5, 0));
    Step(150); // 3 s
    EXPECT_NEAR(ball->getGlobalPose().p.y, 0.5f, 0.01f);
    EXPECT_NEAR(ball->getGlobalPose().p.x, 0, 0.01f);
    EXPECT_LT(ball->getLinearVelocity().magnitude(), 0.05f);
    EXPECT_TRUE(ball->isSleeping());
}

TEST_F(PhysXKit, ContactsAreFoundPersistAndAreLost)
{
    PxRigidStatic* ground = Ground();
    PxRigidDynamic* ball = Sphere(PxVec3(0, 1, 0));
    Step(50);
    EXPECT_EQ(reports.Count(PxPairFlag::eNOTIFY_TOUCH_FOUND), 1);
    EXPECT_GT(reports.Count(PxPairFlag::eNOTIFY_TOUCH_PERSISTS), 0);
    ASSERT_FALSE(reports.contacts.empty());
    const PxContactPair& found = reports.contacts.front();
    EXPECT_FALSE(found.points.empty());
    EXPECT_NEAR(std::fabs(found.points[0].normal.y), 1, 1e-3f);

    reports.contacts.clear();
    ball->setGlobalPose(PxTransform(PxVec3(0, 3, 0)));
    Step(1);
    EXPECT_EQ(reports.Count(PxPairFlag::eNOTIFY_TOUCH_LOST), 1);
    (void)ground;
}

TEST_F(PhysXKit, RemovedShapeReportsLostTouchWithoutItsPointer)
{
    PxRigidStatic* ground = Ground();
    Sphere(PxVec3(0, 0.5f, 0));
    Step(2);
    reports.contacts.clear();
    PxShape* shape = nullptr;
    ground->getShapes(&shape, 1);
    ground->detachShape(*shape);
    Step(1);
    ASSERT_EQ(reports.Count(PxPairFlag::eNOTIFY_TOUCH_LOST), 1);
    const PxContactPair& lost = reports.contacts.front();
    EXPECT_TRUE(lost.flags & (PxContactPairFlag::eREMOVED_SHAPE_0 | PxContactPairFlag::eREMOVED_SHAPE_1));
    EXPECT_TRUE(lost.shapes[0] == nullptr || lost.shapes[1] == nullptr);
}

TEST_F(PhysXKit, LostReportForgetsAShapeReleasedBeforeTheFetch)
{
    PxRigidStatic* ground = Ground();
    PxRigidDynamic* ball = Sphere(PxVec3(0, 0.5f, 0));
    Step(2);
    reports.contacts.clear();
    PxShape* shape = nullptr;
    ground->getShapes(&shape, 1);
    ground->detachShape(*shape);
    actors.erase(std::find(actors.begin(), actors.end(), ball));
    ball->release();
    Step(1);
    ASSERT_EQ(reports.Count(PxPairFlag::eNOTIFY_TOUCH_LOST), 1);
    const PxContactPair& lost = reports.contacts.front();
    EXPECT_EQ(lost.shapes[0], nullptr);
    EXPECT_EQ(lost.shapes[1], nullptr);
    EXPECT_EQ(lost.flags, PxU32(PxContactPairFlag::eREMOVED_SHAPE_0 | PxContactPairFlag::eREMOVED_SHAPE_1));
}

TEST_F(PhysXKit, FilterWordSuppressesThePair)
{
    PxRigidStatic* ground = Ground();
    PxShape* shape = nullptr;
    ground->getShapes(&shape, 1);
    shape->setSimulationFilterData(PxFilterData(0, 0, 0x10, 0));
    PxRigidDynamic* ball = Sphere(PxVec3(0, 1, 0));
    Step(50);
    EXPECT_LT(ball->getGlobalPose().p.y, -1.0f); // fell through
    EXPECT_TRUE(reports.contacts.empty());
}

TEST_F(PhysXKit, TriggerReportsEnterAndLeaveAndDoesNotStopBodies)
{
    PxRigidStatic* zone = physics->createRigidStatic(PxTransform(PxVec3(0, 0, 0)));
    zone->createShape(PxBoxGeometry(PxVec3(1, 1, 1)), *material,
                      PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    scene->addActor(*zone);
    actors.push_back(zone);
    PxRigidDynamic* ball = Sphere(PxVec3(0, 2, 0), 0.25f);
    Step(60);
    EXPECT_LT(ball->getGlobalPose().p.y, -2.0f);
    ASSERT_EQ(reports.triggers.size(), 2u);
    EXPECT_EQ(reports.triggers[0].status, PxU32(PxPairFlag::eNOTIFY_TOUCH_FOUND));
    EXPECT_EQ(reports.triggers[1].status, PxU32(PxPairFlag::eNOTIFY_TOUCH_LOST));
    EXPECT_EQ(reports.triggers[0].otherShape->getActor(), ball);
    EXPECT_TRUE(reports.contacts.empty());
}

TEST_F(PhysXKit, ForceModesChangeVelocityByMass)
{
    PxRigidDynamic* body = Sphere(PxVec3(0, 10, 0));
    body->setActorFlagDisableGravity(true);
    body->setMass(4);
    struct Case
    {
        PxForceMode::Enum mode;
        float expected; // x velocity after one 0.02 s step for a vector of 2
    } cases[] = {
        {PxForceMode::eFORCE, 2.0f / 4 * 0.02f},
        {PxForceMode::eIMPULSE, 2.0f / 4},
        {PxForceMode::eVELOCITY_CHANGE, 2.0f},
        {PxForceMode::eACCELERATION, 2.0f * 0.02f},
    };
    for (const Case& c : cases)
    {
        body->setLinearVelocity(PxVec3());
        body->addForce(PxVec3(2, 0, 0), c.mode);
        Step(1);
        EXPECT_NEAR(body->getLinearVelocity().x, c.expected, 1e-4f) << "mode " << c.mode;
    }
}

TEST_F(PhysXKit, ZeroInertiaComponentLocksThatAxis)
{
    PxRigidDynamic* body = Sphere(PxVec3(0, 10, 0));
    body->setActorFlagDisableGravity(true);
    body->setMassSpaceInertiaTensor(PxVec3(0, 1, 1));
    body->addTorque(PxVec3(1, 1, 0), PxForceMode::eIMPULSE);
    Step(1);
    EXPECT_NEAR(body->getAngularVelocity().x, 0, 1e-6f);
    EXPECT_NEAR(body->getAngularVelocity().y, 1, 2e-3f); // angular damping 0.05
}

TEST_F(PhysXKit, KinematicBodyReachesItsTargetAtTheEndOfTheStep)
{
    PxRigidDynamic* body = Sphere(PxVec3(0, 10, 0));
    body->setKinematic(true);
    body->setKinematicTarget(PxTransform(PxVec3(1, 10, 0)));
    EXPECT_NEAR(body->getGlobalPose().p.x, 0, 1e-6f);
    Step(1);
    EXPECT_NEAR(body->getGlobalPose().p.x, 1, 1e-5f);
    Step(1);
    EXPECT_NEAR(body->getGlobalPose().p.x, 1, 1e-5f);
}

TEST_F(PhysXKit, SleepAndWake)
{
    PxRigidDynamic* body = Sphere(PxVec3(0, 10, 0));
    body->putToSleep();
    Step(5);
    EXPECT_TRUE(body->isSleeping());
    EXPECT_NEAR(body->getGlobalPose().p.y, 10, 1e-6f);
    body->wakeUp();
    Step(5);
    EXPECT_FALSE(body->isSleeping());
    EXPECT_LT(body->getGlobalPose().p.y, 10);
}

TEST_F(PhysXKit, CentreOfMassOffsetKeepsTheActorPose)
{
    PxRigidDynamic* body = Sphere(PxVec3(1, 2, 3));
    body->setCMassLocalPose(PxTransform(PxVec3(0, 0.5f, 0)));
    PxTransform pose = body->getGlobalPose();
    EXPECT_NEAR(pose.p.y, 2, 1e-6f);
    PxBounds3 b = PxGeometryQuery::getWorldBounds(PxBoxGeometry(PxVec3(1, 2, 3)), PxTransform(PxVec3(1, 0, 0)), 1.0f);
    EXPECT_NEAR(b.getCenter().x, 1, 1e-6f);
    EXPECT_NEAR(b.getExtents().z, 3, 1e-6f);
}

TEST_F(PhysXKit, BadValuesAreRefusedBeforeBullet)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    PxRigidDynamic* body = Sphere(PxVec3(0, 10, 0));
    size_t before = errors.messages.size();
    body->setGlobalPose(PxTransform(PxVec3(nan, 0, 0)));
    body->setGlobalPose(PxTransform(PxVec3(), PxQuat(0, 0, 0, 2)));
    body->setLinearVelocity(PxVec3(inf, 0, 0));
    body->setAngularVelocity(PxVec3(0, nan, 0));
    body->addForce(PxVec3(0, 0, inf));
    body->addTorque(PxVec3(nan, 0, 0));
    body->setMass(nan);
    scene->setGravity(PxVec3(0, inf, 0));
    scene->simulate(nan);
    EXPECT_EQ(errors.messages.size() - before, 9u);
    EXPECT_EQ(body->getGlobalPose().p.y, 10);
    EXPECT_EQ(scene->getGravity().y, -9.81f);
    EXPECT_EQ(physics->createRigidStatic(PxTransform(PxVec3(0, nan, 0))), nullptr);
    EXPECT_EQ(body->createShape(PxSphereGeometry(-1), *material), nullptr);
    Step(1);
    EXPECT_TRUE(std::isfinite(body->getGlobalPose().p.y));
}

TEST(PhysXKitStart, RefusingAllocatorOrWrongVersionFailsTheStart)
{
    Errors errors;
    Allocator allocator;
    allocator.refuse = true;
    EXPECT_EQ(PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors), nullptr);
    allocator.refuse = false;
    EXPECT_EQ(PxCreateFoundation(0x03040000, allocator, errors), nullptr);
    PxFoundation* f = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
    ASSERT_NE(f, nullptr);
    // The error level drops the codes left out of it.
    f->setErrorLevel(PxErrorCode::eMASK_ALL & ~(PxErrorCode::eDEBUG_WARNING | PxErrorCode::ePERF_WARNING));
    size_t before = errors.messages.size();
    f->error(PxErrorCode::ePERF_WARNING, __FILE__, __LINE__, "slow");
    f->error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "bad");
    EXPECT_EQ(errors.messages.size() - before, 1u);
    f->release();
}

TEST_F(PhysXKit, ConvexHullCookedFromPointsRestsOnItsFace)
{
    Ground();
    std::vector<PxVec3> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(PxVec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    points.push_back(PxVec3(0, 0, 0)); // inside: dropped by cooking
    PxConvexMesh* mesh = physics->createConvexMesh(points.data(), PxU32(points.size()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbVertices(), 8u);
    PxRigidDynamic* body = physics->createRigidDynamic(PxTransform(PxVec3(0, 2, 0)));
    body->createShape(PxConvexMeshGeometry(mesh), *material);
    PxRigidBodyExt::setMassAndUpdateInertia(*body, 1);
    scene->addActor(*body);
    actors.push_back(body);
    Step(100);
    EXPECT_NEAR(body->getGlobalPose().p.y, 0.5f, 0.02f);
    body->release();
    actors.pop_back();
    mesh->release();
}
} // namespace
