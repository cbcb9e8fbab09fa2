// World collisions, the plane collider cache and external forces against their plain sides in the
// same run ("ratio": the engine side's time over the plain side's):
//   BM_WorldCollision/q: 10,000 particles colliding against the fake floor at quality 0 (every
//     particle cast) and quality 1 (budget 256, the rest from the cache), against the raw
//     BatchIntersect casts of 10,000 rays; "particles_per_ms" the collision module's throughput.
//   BM_CacheLookup: 10,000 lookups in a cache of 4,096 cells against one MurmurHash64A of 12 bytes each.
//   BM_ExternalForces: one directional and one spherical zone over 10,000 particles against the
//     force module with a constant (ns a particle in "ns_per_particle").

#include "tests/Runtime/ParticleSystem/ParticleCollisionTestSupport.h"
#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include "Runtime/Terrain/Wind.h"
#include "Runtime/Utilities/MurmurHash64A.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
const int kParticles = 10000;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void Fill(particletest::CollisionStep& step)
{
    for (int i = 0; i < kParticles; ++i)
        step.Add(Vector3f(float(i % 100) * 0.3f, 0.05f - float(i % 7) * 0.02f, float(i / 100) * 0.3f),
                 Vector3f(0, -10, 0));
}

void BM_WorldCollision(benchmark::State& state)
{
    particletest::FakeRaycast raycast;
    particletest::ScopedRaycast scoped(&raycast);
    raycast.floor.calls.reserve(4);
    particletest::CollisionStep step;
    step.module.SetType(CollisionModule::kWorldCollision);
    step.module.SetQuality(int(state.range(0)));
    Fill(step);
    std::vector<BatchedRaycast> casts(kParticles);
    std::vector<BatchedRaycastResult> results(kParticles);
    for (int i = 0; i < kParticles; ++i)
    {
        casts[size_t(i)].index = i;
        casts[size_t(i)].from = step.particles.position[size_t(i)] + Vector3f(0, 0.2f, 0);
        casts[size_t(i)].to = step.particles.position[size_t(i)];
    }
    double module = 0.0, raw = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kParticles; ++i)
        {
            step.particles.position[size_t(i)].y = 0.05f - float(i % 7) * 0.02f;
            step.particles.velocity[size_t(i)] = Vector3f(0, -10, 0);
        }
        raycast.floor.calls.clear();
        step.state.rayBudget = 256;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        step.Run(0.02f);
        const auto t1 = Clock::now();
        raycast.floor.calls.clear();
        benchmark::DoNotOptimize(raycast.BatchIntersect(casts.data(), kParticles, results.data(), ~0u, true, 256, 0, true));
        const auto t2 = Clock::now();
        module += Seconds(t0, t1);
        raw += Seconds(t1, t2);
    }
    state.counters["ratio"] = module / raw;
    state.counters["particles_per_ms"] = double(kParticles) * double(state.iterations()) / (module * 1000.0);
    state.counters["raw_casts_per_ms"] = double(kParticles) * double(state.iterations()) / (raw * 1000.0);
}
BENCHMARK(BM_WorldCollision)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CacheLookup(benchmark::State& state)
{
    PlaneColliderCache_dense_hashmap cache;
    for (int i = 0; i < 4096; ++i)
        cache.Replace(Vector3f(float(i % 64), 0, float(i / 64)), Vector3f(0, -1, 0), Plane(0, 1, 0, 0), i, i, 1.0f);
    std::vector<Vector3f> points(kParticles);
    for (int i = 0; i < kParticles; ++i)
        points[size_t(i)] = Vector3f(float(i % 80) + 0.5f, 0.5f, float(i % 70) + 0.5f);
    double lookups = 0.0, hashes = 0.0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        int found = 0;
        for (const Vector3f& p : points)
        {
            Plane plane;
            int a = 0, b = 0;
            found += cache.Find(p, Vector3f(0, -1, 0), plane, a, b, 1.0f) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
        const auto t1 = Clock::now();
        uint64_t sum = 0;
        for (const Vector3f& p : points)
        {
            const int32_t cell[3] = {int32_t(p.x), int32_t(p.y), int32_t(p.z)};
            sum += MurmurHash64A(cell, 12, 0xDEADBEEF186726FEull);
        }
        benchmark::DoNotOptimize(sum);
        const auto t2 = Clock::now();
        lookups += Seconds(t0, t1);
        hashes += Seconds(t1, t2);
    }
    state.counters["ratio"] = lookups / hashes;
    state.counters["lookups_per_ms"] = double(kParticles) * double(state.iterations()) / (lookups * 1000.0);
}
BENCHMARK(BM_CacheLookup)->Unit(benchmark::kMicrosecond);

class WindWorld : public ParticleWorld
{
public:
    void TestBody() override {}
};

void BM_ExternalForces(benchmark::State& state)
{
    particletest::StartObjectsOnce();
    std::unique_ptr<WindWorld> world(new WindWorld());
    Korvo::GameObject* a = CreateGameObject("Directional", "Transform", nullptr);
    Korvo::GameObject* b = CreateGameObject("Spherical", "Transform", nullptr);
    WindZone directional(static_cast<Transform*>(a->QueryComponentTransform()));
    WindZone spherical(static_cast<Transform*>(b->QueryComponentTransform()));
    spherical.mode = WindZone::Spherical;
    spherical.radius = 50.0f;
    WindManager::GetInstance().AddZone(directional);
    WindManager::GetInstance().AddZone(spherical);
    particletest::CollisionStep step;
    Fill(step);
    step.state.boundsMin = Vector3f(-1, -1, -1);
    step.state.boundsMax = Vector3f(31, 1, 31);
    ExternalForcesModule external;
    ForceModule force;
    force.SetEnabled(true);
    ExternalForcesModule::Allocate(step.roState, step.state);
    double winds = 0.0, forces = 0.0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        external.Update(step.roState, step.state, step.particles, 0, kParticles, 0.02f);
        const auto t1 = Clock::now();
        force.Update(step.roState, step.state, step.particles, 0, kParticles, 0.02f);
        const auto t2 = Clock::now();
        winds += Seconds(t0, t1);
        forces += Seconds(t1, t2);
    }
    state.counters["ratio"] = winds / forces;
    state.counters["ns_per_particle"] = winds * 1e9 / (double(kParticles) * double(state.iterations()));
    WindManager::RemoveZone(directional);
    WindManager::RemoveZone(spherical);
    DestroyObjectHighLevel(a, true);
    DestroyObjectHighLevel(b, true);
}
BENCHMARK(BM_ExternalForces)->Unit(benchmark::kMicrosecond);
} // namespace

// Frame scaling: BeginUpdateAll + EndUpdateAll over 64 systems of 2,000 particles of a typical
// effect (emission, gravity, velocity and force over lifetime, colour and size), with N workers,
// against the same frames with 0 workers measured first in the same run: "speedup" is the 0-worker
// time over the N-worker time, "efficiency" the speed-up per thread that works (N workers and the
// main thread). With range(1) = 1 a stand-in LateUpdate keeps the main thread busy for 2 ms
// between the two calls, as the frame does.
namespace
{
const int kScalingSystems = 64;

class ScalingWorld : public ParticleWorld
{
public:
    explicit ScalingWorld(int workers) : ParticleWorld(workers)
    {
        for (int k = 0; k < kScalingSystems; ++k)
        {
            ParticleSystem* system = MakeSystem();
            system->GetReadOnlyState().randomSeed = uint32_t(100 + k);
            system->GetInitialModule().GetLifeTimeCurve().SetScalar(2.0f);
            system->GetInitialModule().SetMaxNumParticles(2000);
            system->GetEmissionModule().GetEmissionData().rate.SetScalar(1000.0f);
            system->GetVelocityModule().SetEnabled(true);
            system->GetForceModule().SetEnabled(true);
            system->GetColorModule().SetEnabled(true);
            system->GetSizeModule().SetEnabled(true);
            system->Play();
            system->Emit(2000);
        }
        loop.Frame();
    }
    void TestBody() override {}
    double Frames(int frames, bool lateUpdate)
    {
        const auto t0 = Clock::now();
        for (int f = 0; f < frames; ++f)
        {
            loop.time->Update();
            ParticleSystem::BeginUpdateAll();
            if (lateUpdate)
            {
                const auto until = Clock::now() + std::chrono::milliseconds(2);
                while (Clock::now() < until)
                {
                }
            }
            ParticleSystem::EndUpdateAll();
        }
        return Seconds(t0, Clock::now());
    }
};

void BM_FrameScaling(benchmark::State& state)
{
    particletest::StartObjectsOnce();
    const int workers = int(state.range(0));
    const bool lateUpdate = state.range(1) != 0;
    double reference = 0.0, scaled = 0.0;
    {
        ScalingWorld world(0);
        reference = world.Frames(10, lateUpdate);
    }
    ScalingWorld world(workers);
    for (auto _ : state)
        scaled += world.Frames(10, lateUpdate);
    scaled /= double(state.iterations());
    state.counters["speedup"] = reference / scaled;
    state.counters["efficiency"] = reference / scaled / double(workers + 1);
    state.counters["ratio"] = scaled / reference;
}
BENCHMARK(BM_FrameScaling)
    ->ArgsProduct({{0, 1, 2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
} // namespace
