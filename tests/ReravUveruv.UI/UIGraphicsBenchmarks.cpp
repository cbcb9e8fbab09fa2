// The UI library's geometry and layout costs against their plain forms:
// - filling the VertexHelper with 1,000 quads and FillMesh into a mesh, against writing the same
//   vertices and indices into plain arrays;
// - a rebuild of a 500-element three-level layout tree whose groups size their children, against
//   setting the same rects directly.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/VertexHelper.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using ReravUveruv::Color32;
using ReravUveruv::RectTransform;
using ReravUveruv::UIVertex;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::UI::LayoutRebuilder;
using ReravUveruv::UI::VertexHelper;
using ScriptRuntime::Ref;

constexpr int kQuads = 1000;
constexpr int kBranches = 10;
constexpr int kLeavesPerBranch = 49; // 1 + 10 + 490 elements

// Sizes each child rect: width and height from the child's index.
class SizingGroup final : public ReravUveruv::EventSystems::UIBehaviour, public ReravUveruv::UI::ILayoutGroup
{
    KORVO_SCRIPT_CLASS(SizingGroup, ReravUveruv::EventSystems::UIBehaviour)
public:
    void SetLayoutHorizontal() override { SizeChildren(); }
    void SetLayoutVertical() override { SizeChildren(); }
    void SizeChildren()
    {
        Ref<ReravUveruv::Transform> t = get_transform();
        const int32_t count = t->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            ReravUveruv::As<RectTransform>(t->GetChild(i).Get())->set_sizeDelta(Vector2(float(10 + i), float(20 + i)));
    }
};

struct UIBenchWorld : UILibraryTests::UILibraryTest
{
    void TestBody() override {}

    Ref<VertexHelper> vh;
    Ref<ReravUveruv::Mesh> mesh;
    Ref<RectTransform> root;
    std::vector<Ref<RectTransform>> parents; // each with its children, in rebuild order

    void Build()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        ScriptRuntime::RegisterImage("UIGraphicsBench.dll", [](ScriptRuntime::ImageBuilder& image) {
            image.Class<SizingGroup>("UIBench", "SizingGroup")
                .Implements<ReravUveruv::UI::ILayoutGroup>()
                .Implements<ReravUveruv::UI::ILayoutController>();
        });
        vh = VertexHelper::New();
        mesh = ReravUveruv::Mesh::New();
        Ref<ObjectApiTests::GameObject> top = MakeRect("Root");
        Add<SizingGroup>(top);
        root = RectOf(top);
        parents.push_back(root);
        for (int b = 0; b < kBranches; ++b)
        {
            Ref<ObjectApiTests::GameObject> branch = MakeRect("Branch", top);
            Add<SizingGroup>(branch);
            parents.push_back(RectOf(branch));
            for (int l = 0; l < kLeavesPerBranch; ++l)
                Add<ReravUveruv::UI::LayoutElement>(MakeRect("Leaf", branch));
        }
    }
};

UIBenchWorld& World()
{
    static UIBenchWorld* s_World = [] {
        auto* world = new UIBenchWorld();
        world->Build();
        return world;
    }();
    return *s_World;
}

void BM_VertexHelperFillAndFillMesh(benchmark::State& state)
{
    UIBenchWorld& world = World();
    const Color32 white(255, 255, 255, 255);
    for (auto _ : state)
    {
        world.vh->Clear();
        for (int q = 0; q < kQuads; ++q)
        {
            const float x = float(q % 40) * 10;
            const float y = float(q / 40) * 10;
            const int32_t s = q * 4;
            world.vh->AddVert(Vector3(x, y, 0), white, Vector2(0, 0));
            world.vh->AddVert(Vector3(x, y + 8, 0), white, Vector2(0, 1));
            world.vh->AddVert(Vector3(x + 8, y + 8, 0), white, Vector2(1, 1));
            world.vh->AddVert(Vector3(x + 8, y, 0), white, Vector2(1, 0));
            world.vh->AddTriangle(s, s + 1, s + 2);
            world.vh->AddTriangle(s + 2, s + 3, s);
        }
        world.vh->FillMesh(world.mesh);
    }
    benchmark::DoNotOptimize(world.mesh->get_vertexCount());
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_VertexHelperFillAndFillMesh);

void BM_PlainArraysOfTheSameQuads(benchmark::State& state)
{
    std::vector<UIVertex> vertices;
    std::vector<int32_t> indices;
    UIVertex v{};
    v.color = Color32(255, 255, 255, 255);
    v.normal = Vector3(0, 0, -1);
    for (auto _ : state)
    {
        vertices.clear();
        indices.clear();
        for (int q = 0; q < kQuads; ++q)
        {
            const float x = float(q % 40) * 10;
            const float y = float(q / 40) * 10;
            const int32_t s = q * 4;
            const float corners[4][4] = {{x, y, 0, 0}, {x, y + 8, 0, 1}, {x + 8, y + 8, 1, 1}, {x + 8, y, 1, 0}};
            for (const auto& c : corners)
            {
                v.position = Vector3(c[0], c[1], 0);
                v.uv0 = Vector2(c[2], c[3]);
                vertices.push_back(v);
            }
            indices.insert(indices.end(), {s, s + 1, s + 2, s + 2, s + 3, s});
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_PlainArraysOfTheSameQuads);

void BM_LayoutRebuildOfA500ElementTree(benchmark::State& state)
{
    UIBenchWorld& world = World();
    for (auto _ : state)
        LayoutRebuilder::ForceRebuildLayoutImmediate(world.root);
    state.SetItemsProcessed(state.iterations() * (1 + kBranches * (1 + kLeavesPerBranch)));
}
BENCHMARK(BM_LayoutRebuildOfA500ElementTree);

// The same rect writes the two control passes make, without the layout walk.
void BM_SettingTheSameRectsDirectly(benchmark::State& state)
{
    UIBenchWorld& world = World();
    for (auto _ : state)
        for (int pass = 0; pass < 2; ++pass)
            for (const Ref<RectTransform>& parent : world.parents)
            {
                const int32_t count = parent->get_childCount();
                for (int32_t i = 0; i < count; ++i)
                    ReravUveruv::As<RectTransform>(parent->GetChild(i).Get())
                        ->set_sizeDelta(Vector2(float(10 + i), float(20 + i)));
            }
    state.SetItemsProcessed(state.iterations() * (1 + kBranches * (1 + kLeavesPerBranch)));
}
BENCHMARK(BM_SettingTheSameRectsDirectly);
} // namespace
