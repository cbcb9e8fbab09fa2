// The manager's fixed step of the empty world (the game's case: only the ground body) against a
// bare b2World::Step of an empty world, both in this run. The empty-world pair runs first, while the
// engine's world holds nothing but its ground body.

#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"

#include <benchmark/benchmark.h>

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
