// The dressing's costs on the game UI harness: the atmosphere's 32 x 32 look-up texture (three
// gradient evaluations a texel) against filling the same texture with a constant; and a flotsam
// build of a 20^3 grid at density 0.5 everywhere (one object a cell) against instantiating as many
// bare copies of its prefab, with the frames the build takes at the player's 8 ms budget.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/map/SpaceDressingTestSupport.h"

#include "game/features/map/Flotsam.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
using namespace Game;
using GameTests::Append;
using GameTests::ArrayOf;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using D = GameTests::SpaceDressing;

constexpr int kGrid = 20;

class DressingWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    DressingWorld()
    {
        UILibraryTests::UIExtraClasses() = &GameTests::RegisterSpaceDressingClasses;
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        prefab = D::MeshObject("Rock", 1, UIMaterial());
        prefab->SetActive(false);
        row = D::Gradient({{Color(0, 0, 0, 1), 0}, {Color(1, 1, 1, 1), 1}}, {{1, 0}, {1, 1}});
        column = D::Gradient({{Color(0.2f, 0.5f, 0.5f, 1), 0}, {Color(0.6f, 0.9f, 1, 1), 1}}, {{0.5f, 0}, {1, 1}});
        tint = D::Gradient({{Color(1, 0.5f, 0, 1), 0}, {Color(0, 0.5f, 1, 1), 1}}, {{0, 0}, {0.7f, 1}});
        D::Nebula(Color(0.2f, 0.4f, 1, 1));
        atmosphere = D::MeshObject("Atmosphere", 2, UIMaterial())->AddComponent<Atmosphere>();
        field = GameObject::New(String("Flotsam"))->AddComponent<FlotsamDescriptor>();
        RunFrames(1);
        const Ref<CachedNoise3D> noise = ReravUveruv::ScriptableObject::CreateInstance<CachedNoise3D>();
        noise->values = ScriptRuntime::NewArray<float>(size_t(kGrid * kGrid * kGrid));
        std::fill(noise->values->begin(), noise->values->end(), 0.5f);
        const Ref<FlotsamAsteroidConfigAsset> config = ReravUveruv::ScriptableObject::CreateInstance<FlotsamAsteroidConfigAsset>();
        config->noise = noise;
        config->prefabs = ArrayOf<Ref<GameObject>>({prefab});
        Append(field->layers, FlotsamLayer{config, nullptr, nullptr, 7});
    }

    // Frames until the running build ends (the first included).
    int FinishBuild()
    {
        int frames = 1;
        while (field->get_building() && frames < 100000)
        {
            RunFrames(1);
            ++frames;
        }
        return frames;
    }

    Ref<GameObject> prefab;
    Ref<ReravUveruv::Gradient> row, column, tint;
    Ref<Atmosphere> atmosphere;
    Ref<FlotsamDescriptor> field;
};

DressingWorld& World()
{
    static DressingWorld* s_World = new DressingWorld(); // kept to the end of the process
    return *s_World;
}

void BM_AtmosphereLookUpTexture(benchmark::State& state)
{
    DressingWorld& world = World();
    for (auto _ : state)
    {
        const Ref<ReravUveruv::Texture2D> lut = world.atmosphere->GetAtmosphereLUT(world.row, world.column, world.tint);
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(lut.Get()));
    }
}
BENCHMARK(BM_AtmosphereLookUpTexture)->Unit(benchmark::kMicrosecond);

// The same texture made, filled with one colour, applied and destroyed.
void BM_AtmosphereLookUpTextureConstantFill(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        const Ref<ReravUveruv::Texture2D> lut =
            ReravUveruv::Texture2D::New(Atmosphere::kLutSize, Atmosphere::kLutSize, ReravUveruv::TextureFormat::ARGB32, false);
        const auto pixels = ScriptRuntime::NewArray<Color>(size_t(Atmosphere::kLutSize * Atmosphere::kLutSize));
        std::fill(pixels->begin(), pixels->end(), Color(0.5f, 0.5f, 0.5f, 1));
        lut->SetPixels(pixels);
        lut->Apply(true, true);
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(lut.Get()));
    }
}
BENCHMARK(BM_AtmosphereLookUpTextureConstantFill)->Unit(benchmark::kMicrosecond);

// The whole build in one frame (an unbounded budget): objects per millisecond.
void BM_FlotsamBuild20Cubed(benchmark::State& state)
{
    DressingWorld& world = World();
    int objects = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        world.field->ClearGeo();
        state.ResumeTiming();
        world.field->CreateFlotsam(1e9f);
        state.PauseTiming();
        world.FinishBuild();
        objects = world.field->get_transform()->GetChild(0)->get_childCount();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
    state.counters["objects_per_ms"] = benchmark::Counter(double(objects) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
    world.field->ClearGeo();
}
BENCHMARK(BM_FlotsamBuild20Cubed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlotsamBareInstantiation20Cubed(benchmark::State& state)
{
    DressingWorld& world = World();
    const Ref<GameObject> root = GameObject::New(String("BareRoot"));
    const int count = kGrid * kGrid * kGrid;
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            ReravUveruv::Object::Instantiate<GameObject>(world.prefab)->get_transform()->SetParent(root->get_transform(), false);
        state.PauseTiming();
        const Ref<ReravUveruv::Transform> at = root->get_transform();
        for (int32_t i = at->get_childCount() - 1; i >= 0; --i)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(at->GetChild(i)->get_gameObject().Get()));
        state.ResumeTiming();
    }
    state.counters["objects_per_ms"] = benchmark::Counter(double(count) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlotsamBareInstantiation20Cubed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The player's budget: how many frames the same build spreads over.
void BM_FlotsamFramesAt8Milliseconds(benchmark::State& state)
{
    DressingWorld& world = World();
    int frames = 0;
    for (auto _ : state)
    {
        world.field->CreateFlotsam(FlotsamDescriptor::kStartBudget);
        frames = world.FinishBuild();
    }
    state.counters["frames"] = double(frames);
    world.field->ClearGeo();
}
BENCHMARK(BM_FlotsamFramesAt8Milliseconds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}
