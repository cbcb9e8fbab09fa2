// One system's simulation against bare loops in the same run ("ratio": the engine's time over the
// bare loop's): the incremental step of 10,000 particles with the initial module only and with an
// effect that also emits 1,000 particles a second, against a structure-of-arrays loop that only
// ages and integrates the same arrays; and starting 10,000 particles against 5 raw generator steps
// per particle; and each motion module's step (velocity, force, limit velocity, inherit velocity in
// current mode) over 10,000 particles in the constant, optimized and general curve modes against the
// same bare loop ("nsPerParticle" too).

#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include "Runtime/Math/Random/Rand.h"
#include "tests/Runtime/ParticleSystem/ParticleBenchmarkCurves.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
const size_t kParticles = 10000;
const float kStep = 0.02f;

struct World
{
    World()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        particletest::StartObjectsOnce();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        InitializeParticleSystemModule();
        SetIsWorldPlaying(false);
        go = CreateGameObject("Effect", "Transform", nullptr);
        system = static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::GetClassIDStatic()));
        system->SetMaxNumParticles(int(2 * kParticles));
    }
    ~World()
    {
        DestroyObjectHighLevel(go, true);
        CleanupParticleSystemModule();
        DestroyJobQueue();
    }
    // kParticles particles that outlive the run.
    void Fill()
    {
        ParticleSystemParticles& p = system->GetParticles();
        p.array_resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            p.position[i] = Vector3f(float(i), 0, 0);
            p.velocity[i] = Vector3f(0, 1, 0);
            p.animatedVelocity[i] = Vector3f(0, 0, 0);
            p.rotation[2][i] = 0.0f;
            p.size[i] = 1.0f;
            p.color[i] = ColorRGBA32(255, 255, 255, 255);
            p.randomSeed[i] = uint32_t(i);
            p.agePercent[i] = 0.0f;
            p.invStartLifetime[i] = 1e-6f;
        }
    }
    Korvo::GameObject* go = nullptr;
    ParticleSystem* system = nullptr;
};

// Ages and integrates the arrays, nothing else.
void BareStep(ParticleSystemParticles& p, float dt)
{
    const size_t n = p.array_size();
    for (size_t i = 0; i < n; ++i)
        p.agePercent[i] += dt * 100.0f * p.invStartLifetime[i];
    for (size_t i = 0; i < n; ++i)
        p.position[i] += dt * (p.velocity[i] + p.animatedVelocity[i]);
    benchmark::DoNotOptimize(p.position.data());
}

void BM_ParticleStep(benchmark::State& state)
{
    World world;
    ParticleSystem& system = *world.system;
    const bool effect = state.range(0) != 0;
    system.GetEmissionModule().SetEnabled(effect);
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(1000.0f);
    system.Play();
    world.Fill();
    double engine = 0.0, bare = 0.0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        if (effect)
            ParticleSystem::Update1(system, system.GetParticles(), kStep, false, false, 0);
        else
            ParticleSystem::UpdateModulesIncremental(system, system.GetParticles(), 0, kStep);
        auto t1 = std::chrono::steady_clock::now();
        BareStep(system.GetParticles(), kStep);
        auto t2 = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
        if (system.GetParticleCount() > kParticles + 1000)
            world.Fill();
    }
    state.counters["ratio"] = engine / bare;
    state.counters["particleStepsPerMs"] =
        benchmark::Counter(double(state.iterations()) * double(kParticles) / (engine * 1000.0));
}
BENCHMARK(BM_ParticleStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StartParticles(benchmark::State& state)
{
    World world;
    ParticleSystem& system = *world.system;
    system.Play();
    ParticleSystemParticles& particles = system.GetParticles();
    Rand rand(1);
    double engine = 0.0, bare = 0.0;
    for (auto _ : state)
    {
        particles.array_resize(0);
        auto t0 = std::chrono::steady_clock::now();
        ParticleSystem::StartParticles(system, particles, 0.5f, kStep, 0, kParticles, 0.0f);
        auto t1 = std::chrono::steady_clock::now();
        uint32_t sum = 0;
        for (size_t i = 0; i < kParticles; ++i)
            for (int k = 0; k < 5; ++k)
                sum += rand.Get();
        benchmark::DoNotOptimize(sum);
        auto t2 = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = engine / bare;
    state.counters["startedPerMs"] = benchmark::Counter(double(state.iterations()) * double(kParticles) / (engine * 1000.0));
}
BENCHMARK(BM_StartParticles)->Unit(benchmark::kMicrosecond);

void BM_MotionModule(benchmark::State& state)
{
    const int module = int(state.range(0));
    const int mode = int(state.range(1));
    ParticleSystemReadOnlyState ro;
    ro.moveWithTransform = module != 3;
    ParticleSystemState sys;
    sys.localToWorld = sys.worldToLocal = Matrix4x4f::identity;
    sys.emitterVelocity = Vector3f(1, 2, 3);
    VelocityModule velocity;
    ForceModule force;
    ClampVelocityModule clamp;
    InheritVelocityModule inherit;
    inherit.SetEnabled(true);
    inherit.SetMode(InheritVelocityModule::kCurrent);
    for (int a = 0; a < 3; ++a)
        velocity.GetCurve(a) = force.GetCurve(a) = CurveForMode(mode);
    clamp.GetMagnitude() = CurveForMode(mode);
    inherit.GetCurve() = CurveForMode(mode);
    World world;
    world.Fill();
    ParticleSystemParticles& p = world.system->GetParticles();
    double engine = 0.0, bare = 0.0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        switch (module)
        {
            case 0: velocity.Update(ro, sys, p, 0, kParticles); break;
            case 1: force.Update(ro, sys, p, 0, kParticles, kStep); break;
            case 2: clamp.Update(ro, sys, p, 0, kParticles, kStep); break;
            default: inherit.Update(ro, sys, p, 0, kParticles); break;
        }
        benchmark::DoNotOptimize(p.velocity.data());
        benchmark::DoNotOptimize(p.animatedVelocity.data());
        auto t1 = std::chrono::steady_clock::now();
        BareStep(p, kStep);
        auto t2 = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
        for (size_t i = 0; i < kParticles; ++i)
            p.animatedVelocity[i] = Vector3f(0, 0, 0);
    }
    state.counters["ratio"] = engine / bare;
    state.counters["nsPerParticle"] = engine * 1e9 / (double(state.iterations()) * double(kParticles));
}
BENCHMARK(BM_MotionModule)
    ->ArgsProduct({{0, 1, 2, 3}, {kEMScalar, kEMOptimized, kEMSlow}})
    ->Unit(benchmark::kMicrosecond);
} // namespace
