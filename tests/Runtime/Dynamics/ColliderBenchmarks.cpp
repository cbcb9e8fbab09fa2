// Creating and destroying 1000 box colliders (static actors until rigid bodies come), in
// microseconds per collider, against creating and destroying the same Bullet objects directly.

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kColliders = 1000;

void BM_ColliderCreateDestroy(benchmark::State& state)
{
    static ColliderWorld* s_World = new ColliderWorld();
    std::vector<Korvo::GameObject*> objects;
    for (int i = 0; i < kColliders; ++i)
        objects.push_back(s_World->MakeObject(Vector3f(float(i % 10), float(i / 100), float((i / 10) % 10))));
    std::vector<TestBoxCollider*> boxes(kColliders);
    for (auto _ : state)
    {
        for (int i = 0; i < kColliders; ++i)
            boxes[size_t(i)] = s_World->AddBox(*objects[size_t(i)]);
        for (TestBoxCollider* box : boxes)
            DestroyObjectHighLevel(box);
    }
    state.SetItemsProcessed(state.iterations() * kColliders);
    state.counters["us_per_collider"] =
        benchmark::Counter(double(kColliders) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_ColliderCreateDestroy)->Unit(benchmark::kMillisecond);

void BM_BulletCreateDestroy(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    std::vector<std::unique_ptr<btBoxShape>> shapes(kColliders);
    std::vector<std::unique_ptr<btCompoundShape>> compounds(kColliders);
    std::vector<std::unique_ptr<btRigidBody>> bodies(kColliders);
    for (auto _ : state)
    {
        for (int i = 0; i < kColliders; ++i)
        {
            shapes[size_t(i)] = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
            compounds[size_t(i)] = std::make_unique<btCompoundShape>();
            btTransform at;
            at.setIdentity();
            compounds[size_t(i)]->addChildShape(at, shapes[size_t(i)].get());
            at.setOrigin(btVector3(float(i % 10), float(i / 100), float((i / 10) % 10)));
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, compounds[size_t(i)].get());
            info.m_startWorldTransform = at;
            bodies[size_t(i)] = std::make_unique<btRigidBody>(info);
            world.addRigidBody(bodies[size_t(i)].get());
        }
        for (int i = 0; i < kColliders; ++i)
        {
            world.removeRigidBody(bodies[size_t(i)].get());
            bodies[size_t(i)].reset();
            compounds[size_t(i)].reset();
            shapes[size_t(i)].reset();
        }
    }
    state.SetItemsProcessed(state.iterations() * kColliders);
    state.counters["us_per_collider"] =
        benchmark::Counter(double(kColliders) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletCreateDestroy)->Unit(benchmark::kMillisecond);
} // namespace
