// The space scene's procedural costs on the game UI harness, each against its plain side in the
// same run: a 1,024-texel gradient texture against the same texture filled with a constant; a
// 20 x 20 x 20 noise grid against filling its values with a constant; assembling one location
// (its nebula of three layers and two dust layers, a 12,000-star and a 5,000-star field) against
// instantiating the same objects bare.
#include "tests/Shared/game/kit/ui/SpaceCameraRig.h"
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/ships/ShipModelTestSupport.h"

#include "tests/game/features/map/StoredArrays.h"

#include "game/features/map/Nebula.h"
#include "game/features/map/Procedural.h"
#include "game/presentation/ImageEffects.h"
#include "game/presentation/Presentation.h"

#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Transform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace Game;
using GameTests::Append;
using GameTests::ArrayOf;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Texture2D;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int32_t kTexels = 1024;

int32_t Count(const Ref<ReravUveruv::Transform>& t)
{
    int32_t count = 1;
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        count += Count(t->GetChild(i));
    return count;
}

class SpaceWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    SpaceWorld()
    {
        UILibraryTests::UIExtraClasses() = &GameTests::RegisterBattleSceneClasses;
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        resources = std::make_unique<GameTests::ResourceRegistry>();
        GameUITests::SpaceCameraRig::Make({"Space camera"});

        gradient = ScriptRuntime::New<ReravUveruv::Gradient>();
        const auto colours = ScriptRuntime::NewArray<ReravUveruv::GradientColorKey>(3);
        (*colours)[0] = {Color(0, 0, 0.2f, 1), 0.0f};
        (*colours)[1] = {Color(0.8f, 0.3f, 0.1f, 1), 0.5f};
        (*colours)[2] = {Color(1, 1, 1, 1), 1.0f};
        const auto alphas = ScriptRuntime::NewArray<ReravUveruv::GradientAlphaKey>(2);
        (*alphas)[0] = {1.0f, 0.0f};
        (*alphas)[1] = {0.2f, 1.0f};
        gradient->SetKeys(colours, alphas);

        layerPrefab = Prefab("Layer");
        layerPrefab->SetActive(true);
        dustPrefab = Prefab("Dust");
        dustPrefab->SetActive(true);
        starPrefab = Prefab("Stars 5000");
        starPrefab->SetActive(true);
        resources->Add(NebulaDescriptor::kDustPrefabPath, dustPrefab);
    }

    Ref<GameObject> Prefab(const char* name)
    {
        const Ref<GameObject> prefab = GameObject::New(String(name));
        prefab->SetActive(false);
        prefab->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(ReravUveruv::Material::New(UIMaterial()));
        return prefab;
    }

    // An inactive location: its nebula and its star fields, each on a child.
    Ref<GameObject> Location()
    {
        const Ref<GameObject> root = GameObject::New(String("Location"));
        root->SetActive(false);
        const Ref<GameObject> background = GameObject::New(String("Nebula"));
        background->get_transform()->SetParent(root->get_transform(), false);
        const Ref<NebulaDescriptor> nebula = background->AddComponent<NebulaDescriptor>();
        nebula->layerPrefab = layerPrefab;
        nebula->data->palette.gradient = gradient;
        nebula->data->fogAlpha = 0.5f;
        for (int i = 0; i < 3; ++i)
        {
            NebulaDescriptor::Entry e;
            e.texture = Texture2D::New(4, 4);
            e.palette.gradient = gradient;
            e.value1 = 1, e.value2 = 2, e.value3 = 3, e.speed = 0.015f;
            e.vector = Vector4(1, 1, 0, 0);
            e.rotation = Vector3(0, 40.0f * float(i), 0);
            Append(nebula->data->entries, e);
        }
        for (int i = 0; i < 2; ++i)
        {
            NebulaDescriptor::DustEntry d;
            d.texture = Texture2D::New(4, 4);
            d.rotation = Vector3(10.0f * float(i), 0, 0);
            Append(nebula->data->dustEntries, d);
        }
        const Ref<GameObject> field = GameObject::New(String("Stars"));
        field->get_transform()->SetParent(root->get_transform(), false);
        const Ref<StarDescriptor> stars = field->AddComponent<StarDescriptor>();
        stars->starPrefab = starPrefab;
        stars->primary.count = 12000;
        stars->secondary = StarDescriptor::Entry{nullptr, Color(1, 1, 1, 1), 5000, 0.5f, 12};
        return root;
    }

    // The same objects without descriptors: the nebula's three layers and two dust layers, two
    // star roots of three and two copies.
    Ref<GameObject> BareLocation()
    {
        const Ref<GameObject> root = GameObject::New(String("Location"));
        root->SetActive(false);
        auto child = [](const Ref<GameObject>& made, const Ref<GameObject>& parent) {
            made->get_transform()->SetParent(parent->get_transform(), false);
            return made;
        };
        const Ref<GameObject> background = child(GameObject::New(String("Nebula")), root);
        for (int i = 0; i < 3; ++i)
            child(ReravUveruv::Object::Instantiate<GameObject>(layerPrefab), background);
        for (int i = 0; i < 2; ++i)
            child(ReravUveruv::Object::Instantiate<GameObject>(dustPrefab), background);
        const Ref<GameObject> field = child(GameObject::New(String("Stars")), root);
        for (int copies : {3, 2})
        {
            const Ref<GameObject> starRoot = child(GameObject::New(String(StarDescriptor::kRootName)), field);
            for (int i = 0; i < copies; ++i)
                child(ReravUveruv::Object::Instantiate<GameObject>(starPrefab), starRoot);
        }
        return root;
    }

    void Frames(int count) { RunFrames(count, 1.0 / 60.0); }

    std::unique_ptr<GameTests::ResourceRegistry> resources;
    Ref<ReravUveruv::Gradient> gradient;
    Ref<GameObject> layerPrefab, dustPrefab, starPrefab;
};

SpaceWorld& World()
{
    static SpaceWorld* s_World = new SpaceWorld(); // kept to the end of the process
    return *s_World;
}

// [SECTION] Gradient textures

void BM_GradientToTexture1024(benchmark::State& state)
{
    SpaceWorld& world = World();
    for (auto _ : state)
    {
        const Ref<Texture2D> texture = GradientUtl::GradientToTexture(world.gradient, kTexels, true);
        ReravUveruv::Object::DestroyImmediate(texture);
    }
}
BENCHMARK(BM_GradientToTexture1024)->Unit(benchmark::kMicrosecond);

void BM_ConstantTexture1024(benchmark::State& state)
{
    World();
    for (auto _ : state)
    {
        const Ref<Texture2D> texture = Texture2D::New(kTexels, 1, ReravUveruv::TextureFormat::RGB24, false);
        texture->set_wrapMode(ReravUveruv::TextureWrapMode::Clamp);
        texture->set_filterMode(ReravUveruv::FilterMode::Bilinear);
        const auto pixels = ScriptRuntime::NewArray<Color>(size_t(kTexels));
        for (Color& c : *pixels)
            c = Color(0.5f, 0.5f, 0.5f, 1);
        texture->SetPixels(pixels);
        texture->Apply(true, true);
        ReravUveruv::Object::DestroyImmediate(texture);
    }
}
BENCHMARK(BM_ConstantTexture1024)->Unit(benchmark::kMicrosecond);

// [SECTION] Noise grid

void BM_CachedNoise3DBuild20(benchmark::State& state)
{
    World();
    const Ref<CachedNoise3D> grid = ReravUveruv::ScriptableObject::CreateInstance<CachedNoise3D>();
    for (auto _ : state)
    {
        grid->GenerateNoise();
        benchmark::DoNotOptimize(grid->values->begin());
    }
    ReravUveruv::Object::DestroyImmediate(grid, true);
}
BENCHMARK(BM_CachedNoise3DBuild20)->Unit(benchmark::kMicrosecond);

void BM_ConstantGrid20(benchmark::State& state)
{
    World();
    const Ref<CachedNoise3D> grid = ReravUveruv::ScriptableObject::CreateInstance<CachedNoise3D>();
    for (auto _ : state)
    {
        grid->values = ScriptRuntime::NewArray<float>(size_t(grid->PointCount()));
        for (float& v : *grid->values)
            v = 0.25f;
        benchmark::ClobberMemory();
    }
    ReravUveruv::Object::DestroyImmediate(grid, true);
}
BENCHMARK(BM_ConstantGrid20)->Unit(benchmark::kMicrosecond);

// [SECTION] Assembly of one location

void BM_AssembleOneLocation(benchmark::State& state)
{
    SpaceWorld& world = World();
    int32_t objects = 0;
    for (auto _ : state)
    {
        const Ref<GameObject> made = world.Location();
        made->SetActive(true); // wake-up
        world.Frames(1);       // start: every descriptor applies
        objects = Count(made->get_transform());
        ReravUveruv::Object::DestroyImmediate(made);
    }
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_AssembleOneLocation)->Unit(benchmark::kMicrosecond);

void BM_InstantiateLocationBare(benchmark::State& state)
{
    SpaceWorld& world = World();
    int32_t objects = 0;
    for (auto _ : state)
    {
        const Ref<GameObject> made = world.BareLocation();
        made->SetActive(true);
        world.Frames(1);
        objects = Count(made->get_transform());
        ReravUveruv::Object::DestroyImmediate(made);
    }
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_InstantiateLocationBare)->Unit(benchmark::kMicrosecond);
}
