// Single raycasts against 1000 mixed static colliders against Bullet's own rayTest on the same
// world; a batch of 1000 short segments against 1000 rayTest calls; and the delivery of 200 contact
// pairs a step (enter and stay) to recorders against handing the same messages to them directly.

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicsQuery.h"

#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kColliders = 1000;
constexpr int kPairs = 200;

// 1000 boxes, spheres and capsules on a 10 x 10 x 10 grid 3 apart.
struct QueryWorld
{
    QueryWorld()
    {
        for (int i = 0; i < kColliders; ++i)
        {
            Korvo::GameObject* go =
                world.MakeObject(Vector3f(float(i % 10) * 3, float(i / 100) * 3, float(i / 10 % 10) * 3));
            Collider* c = nullptr;
            switch (i % 3)
            {
            case 0: c = ProduceObject<BoxCollider>(); break;
            case 1: c = ProduceObject<SphereCollider>(); break;
            default: c = ProduceObject<CapsuleCollider>(); break;
            }
            go->AddComponentInternal(c);
            c->AwakeFromLoad(kDefaultAwakeFromLoad);
        }
        world.Step(); // the broad phase sees every static actor
    }
    // Ray i: from outside the grid towards a grid point.
    Ray RayFor(int i) const
    {
        const Vector3f target(float(i % 10) * 3, float(i / 7 % 10) * 3, float(i / 13 % 10) * 3);
        const Vector3f origin(-20, 15, -20);
        return Ray(origin, Normalize(target - origin));
    }
    ColliderWorld world;
};

QueryWorld& Queries()
{
    static QueryWorld* s_World = new QueryWorld();
    return *s_World;
}

void BM_PhysicsRaycast(benchmark::State& state)
{
    QueryWorld& q = Queries();
    Korvo::PhysicsQuery query;
    int i = 0, hits = 0;
    for (auto _ : state)
    {
        RaycastHit hit;
        hits += query.Raycast(q.RayFor(i++ & 1023), 200, hit, -1, 1) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hits"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_PhysicsRaycast);

void BM_BulletRayTest(benchmark::State& state)
{
    QueryWorld& q = Queries();
    btCollisionWorld& world = *PhysicsManager::GetDynamicsScene()->bulletWorld();
    int i = 0, hits = 0;
    for (auto _ : state)
    {
        const Ray ray = q.RayFor(i++ & 1023);
        const btVector3 from(ray.m_Origin.x, ray.m_Origin.y, ray.m_Origin.z);
        const Vector3f end = ray.GetPoint(200);
        const btVector3 to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        world.rayTest(from, to, result);
        hits += result.hasHit() ? 1 : 0;
        benchmark::DoNotOptimize(result.m_closestHitFraction);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hits"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_BulletRayTest);

std::vector<BatchedRaycast> ShortSegments()
{
    std::vector<BatchedRaycast> casts;
    for (int i = 0; i < 1000; ++i)
    {
        const Vector3f p(float(i % 30), float(i / 30 % 30), float(i % 29));
        casts.push_back({i, p, p + Vector3f(0.3f, -0.4f, 0.2f)});
    }
    return casts;
}

void BM_BatchIntersect1000(benchmark::State& state)
{
    Queries();
    PhysXRaycast raycast;
    const std::vector<BatchedRaycast> casts = ShortSegments();
    std::vector<BatchedRaycastResult> results(casts.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(raycast.BatchIntersect(casts.data(), int(casts.size()), results.data(), ~0u, true,
                                                        kColliders + 24, 1, false));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BatchIntersect1000)->Unit(benchmark::kMicrosecond);

void BM_BulletRayTest1000Segments(benchmark::State& state)
{
    Queries();
    btCollisionWorld& world = *PhysicsManager::GetDynamicsScene()->bulletWorld();
    const std::vector<BatchedRaycast> casts = ShortSegments();
    for (auto _ : state)
        for (const BatchedRaycast& c : casts)
        {
            const btVector3 from(c.from.x, c.from.y, c.from.z), to(c.to.x, c.to.y, c.to.z);
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            world.rayTest(from, to, result);
            benchmark::DoNotOptimize(result.m_closestHitFraction);
        }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BulletRayTest1000Segments)->Unit(benchmark::kMicrosecond);

// 200 pairs of bodies with recorders wanting enter and stay messages.
struct ReportPairs
{
    ReportPairs()
    {
        for (int i = 0; i < kPairs * 2; ++i)
        {
            Rigidbody* body = world.MakeBodyBox(Vector3f(float(i) * 3, 100, 0));
            body->SetUseGravity(false);
            ReportRecorder* recorder = ProduceObject<ReportRecorder>();
            recorder->mask = kHasCollisionEnterExit | kHasCollisionStay;
            body->GetGameObject().AddComponentInternal(recorder);
            bodies.push_back(body);
            recorders.push_back(recorder);
        }
        for (int i = 0; i < kPairs; ++i)
        {
            Collision c;
            c.events = physx::PxPairFlag::eNOTIFY_TOUCH_FOUND | physx::PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
            c.rigidbody0 = bodies[size_t(2 * i)];
            c.rigidbody1 = bodies[size_t(2 * i + 1)];
            records.push_back(c);
            physx::PxContactPair pair;
            pair.shapes[0] = BoxOf(*c.rigidbody0)->GetShape();
            pair.shapes[1] = BoxOf(*c.rigidbody1)->GetShape();
            pair.events = c.events;
            pair.points.resize(4);
            physx::PxContactPairHeader header;
            header.actors[0] = c.rigidbody0->GetActor();
            header.actors[1] = c.rigidbody1->GetActor();
            pairs.push_back({header, pair});
        }
    }
    static BoxCollider* BoxOf(Rigidbody& body)
    {
        return static_cast<BoxCollider*>(body.GetGameObject().QueryComponentExactTypeImplementation(65));
    }
    ColliderWorld world;
    std::vector<Rigidbody*> bodies;
    std::vector<ReportRecorder*> recorders;
    std::vector<Collision> records;
    std::vector<std::pair<physx::PxContactPairHeader, physx::PxContactPair>> pairs;
};

void BM_ReportDelivery200Pairs(benchmark::State& state)
{
    static ReportPairs* s_Pairs = new ReportPairs();
    PhysicsManager& manager = *s_Pairs->world.physics;
    for (auto _ : state)
    {
        ReportRecorder::Log().clear();
        for (const auto& [header, pair] : s_Pairs->pairs)
            manager.onContact(header, &pair, 1);
        manager.ProcessRecordedReports();
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_ReportDelivery200Pairs)->Unit(benchmark::kMicrosecond);

void BM_DirectReceivers200Pairs(benchmark::State& state)
{
    static ReportPairs* s_Pairs = new ReportPairs();
    const MessageHandler& handler = Korvo::GameObject::GetMessageHandler();
    const int classID = ReportRecorder::GetClassIDStatic();
    for (auto _ : state)
    {
        ReportRecorder::Log().clear();
        for (std::size_t i = 0; i < s_Pairs->records.size(); ++i)
        {
            Collision& c = s_Pairs->records[i];
            for (const MessageIdentifier* message : {&kEnterContact, &kStayContact})
                for (int side = 0; side < 2; ++side)
                {
                    c.side = side != 0;
                    MessageData data = MessageData::FromObject(&c, kMessageParameterCollision);
                    handler.HandleMessage(s_Pairs->recorders[2 * i + std::size_t(side)], classID, message->messageID,
                                          data);
                }
        }
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_DirectReceivers200Pairs)->Unit(benchmark::kMicrosecond);
} // namespace
