// The manager's fixed step of the empty world (the game's case: only the ground body) against a
// bare b2World::Step of an empty world, both in this run.

#include "tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
Physics2DSettingsFixture& Fixture()
{
    static Physics2DSettingsFixture* s_Fixture = [] {
        Physics2DSettingsFixture* fixture = new Physics2DSettingsFixture();
        InitializePhysics2DModule();
        GetTimeManager().SetFixedDeltaTime(0.02f);
        return fixture;
    }();
    return *s_Fixture;
}

void BM_ManagerFixedStepEmptyWorld(benchmark::State& state)
{
    Fixture();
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

