// The physics manager: the pair filter as a pure function, the settings and their old forms, the
// scene and its materials, a failed kit start, the depth buckets, scene re-creation, interpolation
// ratios, and the fixed step on a job worker with the reports on the main thread.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"
#include "tests/Shared/TypeTreeNames.h"

#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Threads/Thread.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <thread>

using namespace physx;

namespace
{
class PhysicsManagerTest : public ::testing::Test, public PhysicsManagerFixture
{
};

PxFilterData Words(PxU32 w0, PxU32 w2) { return PxFilterData(w0, 0, w2, 0); }

struct MatrixOnly
{
    std::vector<std::uint32_t> m_LayerCollisionMatrix;
    static const char* GetTypeString() { return "PhysicsManager"; }
    template <class T>
    void Transfer(T& t)
    {
        t.SetVersion(2);
        t.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    }
};

TEST_F(PhysicsManagerTest, FilterShaderTable)
{
    physics->Reset();
    std::vector<std::uint32_t> matrix(32, 0xFFFFFFFFu);
    // Layers 3 and 5 do not collide (only the first layer's entry is read).
    struct Case
    {
        const char* what;
        PxU32 attr0, attr1;
        PxFilterData a, b;
        PxU32 result, flags;
    } cases[] = {
        {"plain pair", 0, 0, Words(0, 2), Words(0, 1), PxFilterFlag::eDEFAULT, 1 | 1024},
        {"trigger pair", kPxFilterObjectFlagTrigger, 0, Words(0, 2), Words(0, 1), PxFilterFlag::eDEFAULT, 4 | 16},
        {"never collide", 0, 0, Words(0, 2 | 0x10), Words(0, 1), PxFilterFlag::eSUPPRESS, 0},
        {"layer matrix", 0, 0, Words(3, 2), Words(5, 2), PxFilterFlag::eSUPPRESS, 0},
        {"requested flags", 0, 0, Words(0x21C00 | 1, 2), Words(0x21400, 1), PxFilterFlag::eDEFAULT,
         0x21C00 >> 8 | 1 | 1024},
        {"ccd pair", 0, 0, Words(0, 2 | 4), Words(0, 1), PxFilterFlag::eDEFAULT, 1 | 1024 | 2048},
        {"ccd both dynamic", 0, 0, Words(0, 2 | 12), Words(0, 2), PxFilterFlag::eDEFAULT, 1 | 1024 | 2048},
        {"no ccd bits", 0, 0, Words(0, 2), Words(0, 2), PxFilterFlag::eDEFAULT, 1 | 1024},
    };
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    // Turning off bit 5 of layer 3's entry through a stored matrix.
    matrix[3] &= ~(1u << 5);
    MatrixOnly stored{matrix};
    ASSERT_TRUE(ReadStoredInto(stored, *physics));
    SetManagerPtrInContext(kPhysicsManager, physics);
    for (const Case& c : cases)
    {
        PxU32 flags = 0xDEAD;
        EXPECT_EQ(_SimulationFilterShader(c.attr0, c.a, c.attr1, c.b, flags), c.result) << c.what;
        if (c.result == PxFilterFlag::eDEFAULT)
            EXPECT_EQ(flags, c.flags) << c.what;
    }
}

TEST_F(PhysicsManagerTest, LayerOutOfRangeLogsAndCollides)
{
    LogCapture log;
    for (auto [a, b] : {std::pair{32, 0}, std::pair{-1, 0}, std::pair{0, 32}})
    {
        log.Clear();
        EXPECT_FALSE(physics->GetIgnoreCollision(a, b));
        EXPECT_TRUE(log.Contains("layer numbers must be between 0 and 31")) << a << " " << b;
    }
}

// The collider address goes through word1 and word3 whole, also above 4 GiB.
TEST(PhysicsFilterWords, ColliderAddressAbove4GiBSurvives)
{
    void* hint = reinterpret_cast<void*>(std::uintptr_t(0x7A0000000000ull));
    void* page = mmap(hint, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    ASSERT_GT(reinterpret_cast<std::uintptr_t>(page), 0xFFFFFFFFull);
    Collider* collider = reinterpret_cast<Collider*>(static_cast<char*>(page) + 64);
    PxFilterData data;
    PointerToWords(collider, data);
    EXPECT_NE(data.word3, 0u);
    EXPECT_EQ(WordsToPointer(data.word1, data.word3), collider);
    PointerToWords(nullptr, data);
    EXPECT_EQ(WordsToPointer(data.word1, data.word3), nullptr);

    // The filter hands the whole addresses to the ignore test.
    static const Collider* s_Seen[2];
    SetColliderIgnoreTest([](const Collider* a, const Collider* b) {
        s_Seen[0] = a;
        s_Seen[1] = b;
        return true;
    });
    Collider* other = reinterpret_cast<Collider*>(static_cast<char*>(page) + 128);
    PxFilterData a, b;
    PointerToWords(collider, a);
    PointerToWords(other, b);
    PxU32 flags = 0;
    EXPECT_EQ(_SimulationFilterShader(0, a, 0, b, flags), PxU32(PxFilterFlag::eSUPPRESS));
    EXPECT_EQ(s_Seen[0], collider);
    EXPECT_EQ(s_Seen[1], other);
    SetColliderIgnoreTest(nullptr);
    munmap(page, 4096);
}

TEST_F(PhysicsManagerTest, SettingsFieldsInTheirOrder)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, physics, int(sizeof(PhysicsManager)));
    physics->VirtualRedirectTransfer(proxy);
    std::vector<std::string> names = korvotest::ChildNames(tree.Root());
    auto first = std::find(names.begin(), names.end(), "m_Gravity");
    ASSERT_NE(first, names.end());
    std::vector<std::string> fields(first, names.end());
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Gravity", "m_DefaultMaterial", "m_BounceThreshold",
                                                "m_SleepThreshold", "m_DefaultContactOffset",
                                                "m_SolverIterationCount", "m_QueriesHitTriggers",
                                                "m_EnableAdaptiveForce", "m_LayerCollisionMatrix"}));
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    EXPECT_EQ(physics->GetSleepThreshold(), 0.005f);
    EXPECT_EQ(physics->GetDefaultContactOffset(), 0.01f);
    EXPECT_EQ(physics->GetSolverIterationCount(), 6);
    EXPECT_EQ(physics->GetBounceThreshold(), 2);
    EXPECT_TRUE(physics->GetQueriesHitTriggers());
    EXPECT_EQ(physics->GetLayerCollisionMatrix(), std::vector<std::uint32_t>(32, 0xFFFFFFFFu));
}

struct Version1Settings
{
    Vector3f m_Gravity{0, -3, 0};
    float m_BounceTreshold = 7;
    int m_SolverIterationCount = 0;
    bool m_RaycastsHitTriggers = false;
    std::vector<std::uint32_t> m_LayerCollisionMatrix = {1, 2, 3};
    static const char* GetTypeString() { return "PhysicsManager"; }
    template <class T>
    void Transfer(T& t)
    {
        t.SetVersion(1);
        t.Transfer(m_Gravity, "m_Gravity");
        t.Transfer(m_BounceTreshold, "m_BounceTreshold");
        t.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
        t.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
        t.Align();
        t.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    }
};

TEST_F(PhysicsManagerTest, OldNamesClampedIterationsAndMatrixOf32)
{
    Version1Settings old;
    ASSERT_TRUE(ReadStoredInto(old, *physics));
    EXPECT_EQ(physics->GetBounceThreshold(), 7);
    EXPECT_EQ(physics->GetGravity().y, -3);
    EXPECT_EQ(physics->GetSolverIterationCount(), 1);
    EXPECT_FALSE(physics->GetQueriesHitTriggers());
    ASSERT_EQ(physics->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_EQ(physics->GetLayerCollisionMatrix()[2], 3u);
    EXPECT_EQ(physics->GetLayerCollisionMatrix()[3], 0xFFFFFFFFu);

    old.m_SolverIterationCount = 500;
    old.m_LayerCollisionMatrix.assign(40, 7);
    ASSERT_TRUE(ReadStoredInto(old, *physics));
    EXPECT_EQ(physics->GetSolverIterationCount(), 100);
    EXPECT_EQ(physics->GetLayerCollisionMatrix(), std::vector<std::uint32_t>(32, 7));
}

TEST_F(PhysicsManagerTest, ContactOffsetMustBePositive)
{
    LogCapture log;
    for (float bad : {0.0f, -1.0f, std::nanf("")})
    {
        log.Clear();
        physics->SetDefaultContactOffset(bad);
        EXPECT_TRUE(log.Contains("The default contact offset must be greater than zero"));
        EXPECT_EQ(physics->GetDefaultContactOffset(), 0.01f);
    }
    physics->SetDefaultContactOffset(0.05f);
    EXPECT_EQ(physics->GetDefaultContactOffset(), 0.05f);
}

TEST_F(PhysicsManagerTest, SceneFlagsAndMaterials)
{
    PxScene* scene = PhysicsManager::GetDynamicsScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getFlags(), PxU32(PxSceneFlag::eENABLE_CCD));
    EXPECT_EQ(scene->getSimulationEventCallback(), physics);
    PhysicsManager::CleanupDynamicsScene();
    PhysicsManager::CreateDynamicsScene(true);
    scene = PhysicsManager::GetDynamicsScene();
    EXPECT_EQ(scene->getFlags(), PxU32(PxSceneFlag::eENABLE_CCD | PxSceneFlag::eADAPTIVE_FORCE));
    EXPECT_EQ(scene->getGravity().y, -9.81f);
    PxMaterial* first = nullptr;
    PhysicsManager::GetDynamicsSDK()->getMaterials(&first, 1);
    EXPECT_EQ(first, PhysicsManager::s_HoleMaterial);
    EXPECT_EQ(first->getStaticFriction(), 1);
    EXPECT_EQ(first->getDynamicFriction(), 1);
    EXPECT_EQ(first->getRestitution(), 0.01f);
    PxMaterial* wheel = PhysicsManager::s_WheelMaterial;
    EXPECT_EQ(wheel->getStaticFriction(), 0);
    EXPECT_EQ(wheel->getRestitution(), 1);
    EXPECT_TRUE(wheel->getDisableFriction());
    // No default material resolves: the kit's default material takes 0.6 / 0.6 / 0.
    physics->SetupDefaultMaterial();
    EXPECT_EQ(first->getStaticFriction(), 0.6f);
    EXPECT_EQ(first->getDynamicFriction(), 0.6f);
    EXPECT_EQ(first->getRestitution(), 0);
    PhysicsManager::CleanupDynamicsScene();
    PhysicsManager::CreateDynamicsScene(false);
    PhysicsManager::GetDynamicsScene()->setSimulationEventCallback(physics);
}

TEST_F(PhysicsManagerTest, NonFiniteGravityNeverReachesTheKit)
{
    LogCapture log;
    physics->SetGravity(Vector3f(0, INFINITY, 0));
    EXPECT_EQ(PhysicsManager::GetDynamicsScene()->getGravity().y, -9.81f);
    EXPECT_FALSE(log.Entries().empty());
    physics->SetGravity(Vector3f(0, -9.81f, 0));
}

TEST_F(PhysicsManagerTest, FailedStartLeavesEveryOperationIdle)
{
    struct Refusing : PxAllocatorCallback
    {
        void* allocate(std::size_t, const char*, const char*, int) override { return nullptr; }
        void deallocate(void*) override {}
    } refusing;
    PhysicsManager::StopKit();
    LogCapture log;
    EXPECT_FALSE(PhysicsManager::StartKit(&refusing));
    EXPECT_TRUE(log.Contains("Couldn't load physics"));
    EXPECT_FALSE(PhysicsManager::HasKit());
    EXPECT_EQ(PhysicsManager::GetDynamicsScene(), nullptr);
    physics->FixedUpdate();
    physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    physics->SetupDefaultMaterial();
    PhysicsManager::RecreateScene();
    EXPECT_EQ(physics->GetSimulationTime(), 0);
    ASSERT_TRUE(PhysicsManager::StartKit());
    PhysicsManager::GetDynamicsScene()->setSimulationEventCallback(physics);
}

TEST_F(PhysicsManagerTest, DepthBucketsPutDeepBodiesLast)
{
    LogCapture log;
    Rigidbody* const a = reinterpret_cast<Rigidbody*>(std::uintptr_t(0x100));
    Rigidbody* const b = reinterpret_cast<Rigidbody*>(std::uintptr_t(0x200));
    Rigidbody* const c = reinterpret_cast<Rigidbody*>(std::uintptr_t(0x300));
    physics->AddBody(62, a);
    EXPECT_TRUE(log.Entries().empty());
    physics->AddBody(63, b);
    physics->AddBody(200, c);
    EXPECT_TRUE(log.Contains("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
    EXPECT_EQ(physics->GetBodiesAtDepth(62), std::vector<Rigidbody*>{a});
    EXPECT_EQ(physics->GetBodiesAtDepth(63), (std::vector<Rigidbody*>{b, c}));
    physics->RemoveBody(b);
    EXPECT_EQ(physics->GetBodiesAtDepth(63), std::vector<Rigidbody*>{c});
    physics->MainThreadCleanup();
    EXPECT_TRUE(physics->GetBodiesAtDepth(63).empty());
    PhysicsManager::GetDynamicsScene()->setSimulationEventCallback(physics);
}

TEST_F(PhysicsManagerTest, RecreateSceneOnlyWhenEmpty)
{
    PxPhysics* sdk = PhysicsManager::GetDynamicsSDK();
    PxRigidStatic* actor = sdk->createRigidStatic(PxTransform());
    actor->createShape(PxBoxGeometry(PxVec3(1, 1, 1)), *PhysicsManager::s_HoleMaterial);
    PhysicsManager::GetDynamicsScene()->addActor(*actor);
    PhysicsManager::GetDynamicsScene()->setBounceThresholdVelocity(5);
    PhysicsManager::RecreateScene();
    EXPECT_EQ(PhysicsManager::GetDynamicsScene()->getBounceThresholdVelocity(), 5);
    EXPECT_EQ(PhysicsManager::GetDynamicsScene()->getNbActors(PxActorType::eRIGID_STATIC), 1u);
    actor->release();
    PhysicsManager::RecreateScene();
    EXPECT_EQ(PhysicsManager::GetDynamicsScene()->getBounceThresholdVelocity(), 2);
    EXPECT_EQ(PhysicsManager::GetDynamicsScene()->getSimulationEventCallback(), physics);
}

TEST(PhysicsInterpolation, RatioAndExtrapolatedTurn)
{
    EXPECT_EQ(PhysicsInterpolationRatio(1.0, 1.0, 0.02f), 0);
    EXPECT_NEAR(PhysicsInterpolationRatio(1.01, 1.0, 0.02f), 0.5f, 1e-5f);
    EXPECT_EQ(PhysicsInterpolationRatio(1.02, 1.0, 0.02f), 1);
    EXPECT_EQ(PhysicsInterpolationRatio(0.5, 1.0, 0.02f), 0);
    EXPECT_EQ(PhysicsInterpolationRatio(2.0, 1.0, 0.02f), 1);
    Quaternionf still = ExtrapolationRotation(Vector3f(1e-6f, 0, 0), 1);
    EXPECT_EQ(still.w, 1);
    EXPECT_EQ(still.x, 0);
    Quaternionf turn = ExtrapolationRotation(Vector3f(0, 3.14159265f, 0), 0.5f); // a quarter turn about y
    EXPECT_NEAR(turn.y, std::sin(3.14159265f / 4), 1e-5f);
    EXPECT_NEAR(turn.w, std::cos(3.14159265f / 4), 1e-5f);
}

// Records where the step and the reports run.
struct ThreadRecorder : PxSimulationEventCallback
{
    void onConstraintBreak(PxConstraintInfo*, PxU32) override {}
    void onWake(PxRigidActor**, PxU32) override {}
    void onSleep(PxRigidActor**, PxU32) override {}
    void onContact(const PxContactPairHeader&, const PxContactPair*, PxU32) override
    {
        ++contacts;
        onMain = onMain && Thread::CurrentThreadIsMainThread();
    }
    void onTrigger(PxTriggerPair*, PxU32) override {}
    int contacts = 0;
    bool onMain = true;
    static void Tick(btDynamicsWorld* world, btScalar)
    {
        auto* self = static_cast<ThreadRecorder*>(world->getWorldUserInfo());
        self->stepThread = std::this_thread::get_id();
    }
    std::thread::id stepThread;
};

TEST_F(PhysicsManagerTest, StepRunsOnAWorkerAndReportsArriveOnTheMainThread)
{
    CreateJobQueue("Korvo Job System", "Worker Thread", 2);
    PxScene* scene = PhysicsManager::GetDynamicsScene();
    ThreadRecorder recorder;
    scene->setSimulationEventCallback(&recorder);
    scene->bulletWorld()->setInternalTickCallback(&ThreadRecorder::Tick, &recorder);
    PxPhysics* sdk = PhysicsManager::GetDynamicsSDK();
    PxRigidStatic* ground = sdk->createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
    PxShape* groundShape = ground->createShape(PxBoxGeometry(PxVec3(5, 0.5f, 5)), *PhysicsManager::s_HoleMaterial);
    PxRigidDynamic* ball = sdk->createRigidDynamic(PxTransform(PxVec3(0, 0.6f, 0)));
    PxShape* ballShape = ball->createShape(PxSphereGeometry(0.5f), *PhysicsManager::s_HoleMaterial);
    // Ask for touch reports through the requested-flag bits of word0.
    groundShape->setSimulationFilterData(PxFilterData(0x400, 0, 1, 0));
    ballShape->setSimulationFilterData(PxFilterData(0x400, 0, 2, 0));
    scene->addActor(*ground);
    scene->addActor(*ball);
    for (int i = 0; i < 25; ++i)
        physics->FixedUpdate();
    EXPECT_NE(recorder.stepThread, std::thread::id());
    EXPECT_NE(recorder.stepThread, std::this_thread::get_id());
    EXPECT_GE(recorder.contacts, 1);
    EXPECT_TRUE(recorder.onMain);
    EXPECT_NEAR(physics->GetSimulationTime(), 25 * 0.02, 1e-6);
    EXPECT_NEAR(ball->getGlobalPose().p.y, 0.5f, 0.01f);
    ball->release();
    ground->release();
    scene->bulletWorld()->setInternalTickCallback(nullptr);
    scene->setSimulationEventCallback(physics);
    DestroyJobQueue();
}
} // namespace
