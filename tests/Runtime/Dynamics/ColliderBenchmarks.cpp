// Creating and destroying 1000 box colliders, on static actors of their own and on 100 rigid
// bodies (10 children each), in microseconds per collider, against creating and destroying the same
// Bullet objects directly; and a force through the rigid body against applyCentralForce.

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kColliders = 1000;
constexpr int kBodies = 100;
constexpr int kCollidersPerBody = kColliders / kBodies;

ColliderWorld& World()
{
    static ColliderWorld* s_World = new ColliderWorld();
    return *s_World;
}

void CountPerCollider(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kColliders);
    state.counters["us_per_collider"] =
        benchmark::Counter(double(kColliders) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_ColliderCreateDestroy(benchmark::State& state)
{
    ColliderWorld* world = &World();
    std::vector<Korvo::GameObject*> objects;
    for (int i = 0; i < kColliders; ++i)
        objects.push_back(world->MakeObject(Vector3f(float(i % 10), float(i / 100), float((i / 10) % 10))));
    std::vector<BoxCollider*> boxes(kColliders);
    for (auto _ : state)
    {
        for (int i = 0; i < kColliders; ++i)
            boxes[size_t(i)] = world->AddBox(*objects[size_t(i)]);
        for (BoxCollider* box : boxes)
            DestroyObjectHighLevel(box);
    }
    CountPerCollider(state);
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
    CountPerCollider(state);
}
BENCHMARK(BM_BulletCreateDestroy)->Unit(benchmark::kMillisecond);
// 100 bodies of 10 boxes each: the colliders are made on child objects and then destroyed, so each
// body's mass distribution follows every change.
void BM_BodyColliderCreateDestroy(benchmark::State& state)
{
    ColliderWorld& world = World();
    std::vector<Korvo::GameObject*> parts;
    for (int b = 0; b < kBodies; ++b)
    {
        Korvo::GameObject* ship = world.MakeObject(Vector3f(float(b % 10) * 4, 50, float(b / 10) * 4));
        world.AddBody(*ship)->SetUseGravity(false);
        for (int i = 0; i < kCollidersPerBody; ++i)
            parts.push_back(world.MakeObject(Vector3f(float(b % 10) * 4 + float(i % 3), 50 + float(i / 3), float(b / 10) * 4),
                                             &ColliderWorld::TransformOf(*ship)));
    }
    std::vector<BoxCollider*> boxes(parts.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < parts.size(); ++i)
            boxes[i] = world.AddBox(*parts[i]);
        for (BoxCollider* box : boxes)
            DestroyObjectHighLevel(box);
    }
    CountPerCollider(state);
}
BENCHMARK(BM_BodyColliderCreateDestroy)->Unit(benchmark::kMillisecond);

// The same in Bullet: 100 dynamic bodies over a compound each, with 10 boxes added and removed.
void BM_BulletBodyCreateDestroy(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    std::vector<std::unique_ptr<btBoxShape>> shapes(kColliders);
    std::vector<std::unique_ptr<btCompoundShape>> compounds(kBodies);
    std::vector<std::unique_ptr<btRigidBody>> bodies(kBodies);
    for (int b = 0; b < kBodies; ++b)
    {
        compounds[size_t(b)] = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compounds[size_t(b)].get(), btVector3(1, 1, 1));
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(float(b % 10) * 4, 50, float(b / 10) * 4));
        bodies[size_t(b)] = std::make_unique<btRigidBody>(info);
    }
    for (auto _ : state)
    {
        for (int b = 0; b < kBodies; ++b)
        {
            btCompoundShape& compound = *compounds[size_t(b)];
            for (int i = 0; i < kCollidersPerBody; ++i)
            {
                auto& shape = shapes[size_t(b * kCollidersPerBody + i)];
                shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
                btTransform at;
                at.setIdentity();
                at.setOrigin(btVector3(float(i % 3), float(i / 3), 0));
                compound.addChildShape(at, shape.get());
                btVector3 inertia;
                compound.calculateLocalInertia(1, inertia);
                bodies[size_t(b)]->setMassProps(1, inertia);
            }
            world.addRigidBody(bodies[size_t(b)].get());
        }
        for (int b = 0; b < kBodies; ++b)
        {
            world.removeRigidBody(bodies[size_t(b)].get());
            for (int i = 0; i < kCollidersPerBody; ++i)
            {
                auto& shape = shapes[size_t(b * kCollidersPerBody + i)];
                compounds[size_t(b)]->removeChildShape(shape.get());
                shape.reset();
            }
        }
    }
    CountPerCollider(state);
}
BENCHMARK(BM_BulletBodyCreateDestroy)->Unit(benchmark::kMillisecond);

void BM_RigidbodyAddForce(benchmark::State& state)
{
    Rigidbody* body = World().MakeBodyBox(Vector3f(0, 100, 0));
    for (auto _ : state)
        body->AddForce(Vector3f(1, 0, 0), kForceModeForce);
    benchmark::DoNotOptimize(body->GetActor()->bulletBody()->getTotalForce());
    DestroyObjectHighLevel(body->GetGameObjectPtr());
}
BENCHMARK(BM_RigidbodyAddForce);

void BM_BulletApplyCentralForce(benchmark::State& state)
{
    btSphereShape sphere(0.5f);
    btRigidBody body(1, nullptr, &sphere, btVector3(1, 1, 1));
    for (auto _ : state)
        body.applyCentralForce(btVector3(1, 0, 0));
    benchmark::DoNotOptimize(body.getTotalForce());
}
BENCHMARK(BM_BulletApplyCentralForce);
} // namespace
