// The manager's fixed step of the empty world (the game's case: only the ground body) against a
// bare b2World::Step of an empty world, both in this run. The empty-world pair runs first, while the
// engine's world holds nothing but its ground body.

#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_time_of_impact.h>

namespace
{
Physics2DWorld& World()
{
    static Physics2DWorld* s_World = new Physics2DWorld();
    return *s_World;
}

void BM_ManagerFixedStepEmptyWorld(benchmark::State& state)
{
    World();
    IPhysics2D* manager = GetIPhysics2D();
    for (auto _ : state)
        manager->FixedUpdate();
}
BENCHMARK(BM_ManagerFixedStepEmptyWorld);

void BM_Box2DStepEmptyWorld(benchmark::State& state)
{
    b2World world(b2Vec2(0, -9.81f));
    b2BodyDef def;
    world.CreateBody(&def);
    for (auto _ : state)
        world.Step(0.02f, 8, 3);
}
BENCHMARK(BM_Box2DStepEmptyWorld);
} // namespace


// 500 test circles resting on a box: the manager's fixed step (step, write-back, reports) against a
// bare b2World::Step of the same world.
namespace
{
Physics2DWorld& RestingCircles()
{
    static Physics2DWorld* s_World = [] {
        Physics2DWorld* world = &World();
        Korvo::GameObject* ground = world->MakeObject("ground", Vector3f(0, -1, 0));
        world->AddBody(*ground, b2_staticBody);
        world->AddBox(*ground, Vector2f(120, 1));
        for (int i = 0; i < 500; ++i)
        {
            Korvo::GameObject* go = world->MakeObject("circle", Vector3f(-50 + float(i % 100), float(i / 100), 0));
            world->AddBody(*go);
            world->AddCircle(*go, 0.45f);
        }
        world->Step(100);
        return world;
    }();
    return *s_World;
}

void BM_ManagerFixedStep500Circles(benchmark::State& state)
{
    Physics2DWorld& world = RestingCircles();
    for (auto _ : state)
        world.manager->FixedUpdate();
}
BENCHMARK(BM_ManagerFixedStep500Circles);

void BM_Box2DStep500Circles(benchmark::State& state)
{
    RestingCircles();
    b2World* world = GetPhysicsWorld2D();
    for (auto _ : state)
        world->Step(0.02f, 8, 3);
}
BENCHMARK(BM_Box2DStep500Circles);
} // namespace

// Queries against 1000 static test boxes in a 40 x 25 grid (above the circles): the manager's ray
// cast against a raw b2World::RayCast with a trivial callback over the same segment, and the
// particles' batch of 1000 circle casts against 1000 raw circle time-of-impact calls.
namespace
{
constexpr float kGridY = 200;

Physics2DWorld& BoxGrid()
{
    static Physics2DWorld* s_World = [] {
        Physics2DWorld* world = &RestingCircles();
        for (int i = 0; i < 1000; ++i)
            world->AddBox(*world->MakeObject("box", Vector3f(float(i % 40) * 2, kGridY + float(i / 40) * 2, 0)),
                          Vector2f(1, 1));
        return world;
    }();
    return *s_World;
}

struct TrivialRayCallback : b2RayCastCallback
{
    int count = 0;
    float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float) override
    {
        ++count;
        return 1;
    }
};

void BM_ManagerRaycast1000Fixtures(benchmark::State& state)
{
    Physics2DWorld& world = BoxGrid();
    RaycastHit2D hits[64];
    int row = 0;
    for (auto _ : state)
    {
        const float y = kGridY + float(row++ % 25) * 2;
        benchmark::DoNotOptimize(world.manager->Raycast(Vector2f(-5, y), Vector2f(1, 0), 90, -1, -1e30f, 1e30f,
                                                        false, hits, 64));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ManagerRaycast1000Fixtures);

void BM_Box2DRayCast1000Fixtures(benchmark::State& state)
{
    BoxGrid();
    b2World* world = GetPhysicsWorld2D();
    TrivialRayCallback callback;
    int row = 0;
    for (auto _ : state)
    {
        const float y = kGridY + float(row++ % 25) * 2;
        world->RayCast(&callback, b2Vec2(-5, y), b2Vec2(85, y));
    }
    benchmark::DoNotOptimize(callback.count);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Box2DRayCast1000Fixtures);

dynamic_array<BatchedRaycast> ParticleCasts()
{
    dynamic_array<BatchedRaycast> rays;
    for (int i = 0; i < 1000; ++i)
    {
        BatchedRaycast ray;
        ray.index = i;
        const float x = float(i % 40) * 2, y = kGridY + float(i / 40 % 25) * 2;
        ray.from = Vector3f(x - 0.9f, y + 0.9f, 0);
        ray.to = Vector3f(x - 0.3f, y + 0.3f, 0);
        ray.radius = 0.1f;
        rays.push_back(ray);
    }
    return rays;
}

void BM_ManagerBatch1000Particles(benchmark::State& state)
{
    Physics2DWorld& world = BoxGrid();
    const dynamic_array<BatchedRaycast> rays = ParticleCasts();
    dynamic_array<BatchedRaycastResult> results(rays.size(), BatchedRaycastResult());
    for (auto _ : state)
        benchmark::DoNotOptimize(world.manager->BatchIntersect(rays, results, 0xFFFFFFFFu, int(rays.size())));
}
BENCHMARK(BM_ManagerBatch1000Particles);

void BM_Box2DCircleTOI1000(benchmark::State& state)
{
    const dynamic_array<BatchedRaycast> rays = ParticleCasts();
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2CircleShape circle;
    circle.m_radius = 0.1f;
    b2TOIInput input;
    input.proxyA.Set(&circle, 0);
    input.proxyB.Set(&box, 0);
    input.sweepA.localCenter.SetZero();
    input.sweepA.a0 = input.sweepA.a = 0;
    input.sweepA.alpha0 = 0;
    input.sweepB.localCenter.SetZero();
    input.sweepB.a0 = input.sweepB.a = 0;
    input.sweepB.alpha0 = 0;
    input.tMax = 1;
    for (auto _ : state)
        for (const BatchedRaycast& ray : rays)
        {
            const float x = float(ray.index % 40) * 2, y = kGridY + float(ray.index / 40 % 25) * 2;
            input.sweepA.c0.Set(ray.from.x, ray.from.y);
            input.sweepA.c.Set(ray.to.x, ray.to.y);
            input.sweepB.c0.Set(x, y);
            input.sweepB.c = input.sweepB.c0;
            b2TOIOutput output;
            b2TimeOfImpact(&output, &input);
            benchmark::DoNotOptimize(output.t);
        }
}
BENCHMARK(BM_Box2DCircleTOI1000);
} // namespace
