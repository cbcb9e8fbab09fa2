// The motion modules' step over 10,000 particles against the bare loop that ages and integrates the
// same arrays, in the same run ("ratio": the module's time over the bare loop's; "nsPerParticle").
// Arguments: module (0 velocity, 1 force, 2 limit velocity, 3 inherit velocity in current mode) and
// curve mode (0 constant, 1 optimized curve, 3 general curve of four keys).

#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
const size_t kParticles = 10000;
const float kStep = 0.02f;

MinMaxCurve CurveForMode(int mode)
{
    MinMaxCurve c;
    if (mode == kEMScalar)
    {
        c.SetScalar(2.0f);
        return c;
    }
    AnimationCurve::KeyframeContainer keys;
    keys.push_back(AnimationCurve::Keyframe(0.0f, 1.0f));
    keys.push_back(AnimationCurve::Keyframe(0.5f, 3.0f));
    keys.push_back(AnimationCurve::Keyframe(1.0f, 2.0f));
    if (mode == kEMSlow)
        keys.insert(keys.begin() + 2, 1, AnimationCurve::Keyframe(0.75f, 2.5f));
    c.GetMax().Assign(keys);
    c.SetState(kMMCCurve);
    return c;
}

void Fill(ParticleSystemParticles& p)
{
    p.array_resize(0);
    AddNewParticles(p, kParticles, kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        p.position[i] = Vector3f(float(i), 0, 0);
        p.velocity[i] = Vector3f(0, 10, 0);
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        p.randomSeed[i] = uint32_t(i);
        p.agePercent[i] = float(i % 100);
        p.invStartLifetime[i] = 1e-6f;
    }
}

void BareStep(ParticleSystemParticles& p, float dt)
{
    const size_t n = p.array_size();
    for (size_t i = 0; i < n; ++i)
        p.agePercent[i] += dt * 100.0f * p.invStartLifetime[i];
    for (size_t i = 0; i < n; ++i)
        p.position[i] += dt * (p.velocity[i] + p.animatedVelocity[i]);
    benchmark::DoNotOptimize(p.position.data());
}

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
    ParticleSystemParticles p;
    Fill(p);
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
