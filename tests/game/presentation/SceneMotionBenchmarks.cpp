// The presentation's per-frame motion against plain loops of the same arithmetic:
// - spline distance look-ups along a path with a kept hint, against look-ups that start from the
//   first sample each time;
// - 200 property entries with five modifiers each, all refreshed, against the same combination
//   over bare floats;
// - 100 torpedoes' late updates, against a bare loop of the same vector steps;
// - a frame with a particle burst emitting 100, against a frame with the same Emit call made
//   directly.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/presentation/CameraMotion.h"
#include "game/presentation/PropertyModifiers.h"
#include "game/presentation/SceneBehaviours.h"
#include "game/presentation/Torpedo.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Transform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kEntries = 200, kModifiers = 5, kTorpedoes = 100;

class MotionWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    MotionWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        std::vector<Vector3> control;
        for (int i = 0; i < 40; ++i)
            control.push_back(Vector3(float(i) * 10, float(i % 3) * 4, float((i * 7) % 5) * 6));
        spline.SetPoints(control, 16);

        values.assign(kEntries, 1.0f);
        for (int e = 0; e < kEntries; ++e)
        {
            float* value = &values[size_t(e)];
            const auto entry = std::make_shared<PropertyEntry>([value] { return *value; }, [value](float v) { *value = v; },
                                                               PropertyEntry::kCumulative);
            for (int m = 0; m < kModifiers; ++m)
                entry->AddModifier(m % 2 == 0 ? Modifier::kAdd : Modifier::kMultiply, 1.0f + 0.01f * float(m));
            entries.push_back(entry);
        }

        const Ref<GameObject> target = GameObject::New(String("Target"));
        target->get_transform()->set_position(Vector3(0, 0, 1e6f));
        for (int i = 0; i < kTorpedoes; ++i)
        {
            const Ref<Torpedo> torpedo = GameObject::New(String("Torpedo"))->AddComponent<Torpedo>();
            torpedo->target = target->get_transform();
            torpedo->speed = 0.001f; // they never arrive
            torpedo->spreadCoefficient = 0.5f;
            torpedo->get_transform()->set_position(Vector3(float(i), 0, 0));
            torpedoes.push_back(torpedo);
        }

        const Ref<GameObject> burstObject = GameObject::New(String("Burst"));
        burstSystem = burstObject->AddComponent<ReravUveruv::ParticleSystem>();
        burstSystem->set_maxParticles(1000);
        burst = burstObject->AddComponent<ParticleBurst>();
        burst->duration = 1e9f;
        const Ref<GameObject> directObject = GameObject::New(String("Direct"));
        directSystem = directObject->AddComponent<ReravUveruv::ParticleSystem>();
        directSystem->set_maxParticles(1000);
        directSystem->get_emission().set_enabled(false);
        RunFrames(2);
    }

    void Frame() { RunFrames(1); }

    std::unique_ptr<GameUITests::GameParticles> particles;
    CatmulRomSplineData spline;
    std::vector<float> values;
    std::vector<std::shared_ptr<PropertyEntry>> entries;
    std::vector<Ref<Torpedo>> torpedoes;
    Ref<ReravUveruv::ParticleSystem> burstSystem, directSystem;
    Ref<ParticleBurst> burst;
};

MotionWorld& World()
{
    static MotionWorld* s_World = new MotionWorld(); // kept to the end of the process
    return *s_World;
}

constexpr int kLookups = 1000;

void BM_SplineLookupsWithAHint(benchmark::State& state)
{
    MotionWorld& world = World();
    const float step = world.spline.get_totalDistance() / float(kLookups);
    for (auto _ : state)
    {
        int32_t hint = 0;
        Vector3 sum;
        for (int i = 0; i < kLookups; ++i)
            sum = sum + world.spline.GetPointForDistance(float(i) * step, hint);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_SplineLookupsFromTheStart(benchmark::State& state)
{
    MotionWorld& world = World();
    const float step = world.spline.get_totalDistance() / float(kLookups);
    for (auto _ : state)
    {
        Vector3 sum;
        for (int i = 0; i < kLookups; ++i)
        {
            int32_t hint = 0;
            sum = sum + world.spline.GetPointForDistance(float(i) * step, hint);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_PropertyEntriesRefreshed(benchmark::State& state)
{
    MotionWorld& world = World();
    for (auto _ : state)
    {
        for (const std::shared_ptr<PropertyEntry>& entry : world.entries)
            entry->Refresh();
        benchmark::DoNotOptimize(world.values.data());
    }
}

void BM_BareFloatsCombined(benchmark::State& state)
{
    MotionWorld& world = World();
    struct Bare
    {
        float base;
        std::array<int, kModifiers> mode;
        std::array<float, kModifiers> value;
    };
    std::vector<Bare> bare(kEntries);
    for (int e = 0; e < kEntries; ++e)
        for (int m = 0; m < kModifiers; ++m)
        {
            const std::shared_ptr<Modifier>& modifier = world.entries[size_t(e)]->modifiers[size_t(m)];
            bare[size_t(e)].base = 1;
            bare[size_t(e)].mode[size_t(m)] = modifier->get_mode();
            bare[size_t(e)].value[size_t(m)] = modifier->get_modifierValue();
        }
    std::vector<float> out(kEntries);
    for (auto _ : state)
    {
        for (size_t e = 0; e < bare.size(); ++e)
        {
            float v = bare[e].base;
            for (int m = 0; m < kModifiers; ++m)
                v = bare[e].mode[size_t(m)] == Modifier::kMultiply ? v * bare[e].value[size_t(m)] : v + bare[e].value[size_t(m)];
            out[e] = v;
        }
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_TorpedoLateUpdates(benchmark::State& state)
{
    MotionWorld& world = World();
    for (auto _ : state)
        for (const Ref<Torpedo>& torpedo : world.torpedoes)
            torpedo->LateUpdate();
    benchmark::DoNotOptimize(world.torpedoes.front()->get_transform()->get_position());
}

void BM_BareTorpedoSteps(benchmark::State& state)
{
    MotionWorld& world = World();
    struct Bare
    {
        Vector3 position, spread;
    };
    std::vector<Bare> bare;
    for (const Ref<Torpedo>& torpedo : world.torpedoes)
        bare.push_back({torpedo->get_transform()->get_position(), torpedo->spreadDir});
    const Vector3 destination(0, 0, 1e6f);
    for (auto _ : state)
    {
        for (Bare& b : bare)
        {
            const float d = Vector3::Distance(b.position, destination);
            const Vector3 aim = destination + b.spread * (std::min(0.001f, d) * 0.5f);
            b.position = Vector3::MoveTowards(b.position, aim, 0.001f / 60);
        }
        benchmark::DoNotOptimize(bare.data());
    }
}

void BM_FrameWithABurstOf100(benchmark::State& state)
{
    MotionWorld& world = World();
    world.burst->Fire();
    for (auto _ : state)
        world.Frame(); // both systems fill to their cap of 1,000 alike
}

void BM_FrameWithADirectEmitOf100(benchmark::State& state)
{
    MotionWorld& world = World();
    world.burst->duration = 0.01f; // the burst above has ended
    for (auto _ : state)
    {
        world.directSystem->Emit(100);
        world.Frame();
    }
}

BENCHMARK(BM_SplineLookupsWithAHint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplineLookupsFromTheStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PropertyEntriesRefreshed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFloatsCombined)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TorpedoLateUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareTorpedoSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithABurstOf100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithADirectEmitOf100)->Unit(benchmark::kMicrosecond);
}
