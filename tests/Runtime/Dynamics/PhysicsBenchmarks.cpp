// The manager's fixed step of 500 debris bodies (boxes and convex hulls) at 50 Hz against Bullet's
// own stepSimulation of the same scene, and a force through the kit against applyCentralForce.
// The step runs on a job worker, so the step pair is measured in real time.

#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"

#include "Runtime/Jobs/Jobs.h"

#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace physx;

namespace
{
constexpr int kDebris = 500;

std::vector<PxVec3> HullPoints()
{
    std::vector<PxVec3> points;
    for (int i = 0; i < 12; ++i)
    {
        const float a = float(i) * 0.5236f;
        points.push_back(PxVec3(0.3f * std::cos(a), (i & 1) ? 0.2f : -0.2f, 0.3f * std::sin(a)));
    }
    return points;
}

// The debris pile: a ground box and 500 bodies in a 10 x 10 x 5 grid, half boxes, half hulls.
struct KitDebris
{
    KitDebris()
    {
        sdk = PhysicsManager::GetDynamicsSDK();
        scene = PhysicsManager::GetDynamicsScene();
        PxMaterial& material = *PhysicsManager::s_HoleMaterial;
        ground = sdk->createRigidStatic(PxTransform(PxVec3(0, -0.5f, 0)));
        ground->createShape(PxBoxGeometry(PxVec3(50, 0.5f, 50)), material);
        scene->addActor(*ground);
        std::vector<PxVec3> points = HullPoints();
        hull = sdk->createConvexMesh(points.data(), PxU32(points.size()));
        for (int i = 0; i < kDebris; ++i)
        {
            PxRigidDynamic* body =
                sdk->createRigidDynamic(PxTransform(PxVec3(float(i % 10) - 5, 1 + float(i / 100), float(i / 10 % 10) - 5)));
            if (i & 1)
                body->createShape(PxConvexMeshGeometry(hull), material);
            else
                body->createShape(PxBoxGeometry(PxVec3(0.3f, 0.2f, 0.3f)), material);
            PxRigidBodyExt::setMassAndUpdateInertia(*body, 1);
            scene->addActor(*body);
            bodies.push_back(body);
        }
    }
    ~KitDebris()
    {
        for (PxRigidDynamic* b : bodies)
            b->release();
        ground->release();
        hull->release();
    }
    PxPhysics* sdk;
    PxScene* scene;
    PxRigidStatic* ground;
    PxConvexMesh* hull;
    std::vector<PxRigidDynamic*> bodies;
};

struct World
{
    World()
    {
        static bool s_Queue = (CreateJobQueue("Korvo Job System", "Worker Thread", 2), true);
        (void)s_Queue;
    }
    PhysicsManagerFixture fixture;
};

void BM_ManagerFixedStepDebris(benchmark::State& state)
{
    World world;
    KitDebris debris;
    for (auto _ : state)
        world.fixture.physics->FixedUpdate();
}
BENCHMARK(BM_ManagerFixedStepDebris)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BulletStepDebris(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld bullet(&dispatcher, &broadphase, &solver, &configuration);
    bullet.setGravity(btVector3(0, -9.81f, 0));
    bullet.getSolverInfo().m_numIterations = 10;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50)));
    bodies.push_back(std::make_unique<btRigidBody>(0, nullptr, shapes.back().get()));
    bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    bullet.addRigidBody(bodies.back().get());
    auto box = std::make_unique<btBoxShape>(btVector3(0.3f, 0.2f, 0.3f));
    auto hull = std::make_unique<btConvexHullShape>();
    for (const PxVec3& p : HullPoints())
        hull->addPoint(btVector3(p.x, p.y, p.z));
    hull->setMargin(0.01f);
    for (int i = 0; i < kDebris; ++i)
    {
        btCollisionShape* shape = (i & 1) ? static_cast<btCollisionShape*>(hull.get()) : box.get();
        btVector3 inertia;
        shape->calculateLocalInertia(1, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(1, nullptr, shape, inertia));
        bodies.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                     btVector3(float(i % 10) - 5, 1 + float(i / 100), float(i / 10 % 10) - 5)));
        bullet.addRigidBody(bodies.back().get());
    }
    for (auto _ : state)
        bullet.stepSimulation(0.02f, 0);
    for (auto& b : bodies)
        bullet.removeRigidBody(b.get());
}
BENCHMARK(BM_BulletStepDebris)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_KitAddForce(benchmark::State& state)
{
    World world;
    PxRigidDynamic* body = PhysicsManager::GetDynamicsSDK()->createRigidDynamic(PxTransform());
    body->createShape(PxSphereGeometry(0.5f), *PhysicsManager::s_HoleMaterial);
    PhysicsManager::GetDynamicsScene()->addActor(*body);
    for (auto _ : state)
        body->addForce(PxVec3(1, 0, 0), PxForceMode::eFORCE);
    benchmark::DoNotOptimize(body->bulletBody()->getTotalForce());
    body->release();
}
BENCHMARK(BM_KitAddForce);

void BM_BulletApplyCentralForce(benchmark::State& state)
{
    btSphereShape sphere(0.5f);
    btRigidBody body(1, nullptr, &sphere, btVector3(0.1f, 0.1f, 0.1f));
    for (auto _ : state)
    {
        body.applyCentralForce(btVector3(1, 0, 0));
        body.activate(true);
    }
    benchmark::DoNotOptimize(body.getTotalForce());
}
BENCHMARK(BM_BulletApplyCentralForce);
} // namespace
