// The UI library's geometry and layout costs against their plain forms:
// - filling the VertexHelper with 1,000 quads and FillMesh into a mesh, against writing the same
//   vertices and indices into plain arrays;
// - a rebuild of a 500-element three-level layout tree whose groups size their children, against
//   setting the same rects directly;
// - building 1,000 sliced images against 1,000 simple ones;
// - a tiled image of 5,000 tiles against the bare loop writing the same quads.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/VertexHelper.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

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
constexpr int kImages = 1000;
constexpr int kTileColumns = 100;
constexpr int kTileRows = 50; // 10-unit tiles over a 1000 x 500 rect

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
    std::vector<Ref<ReravUveruv::UI::Image>> simpleImages, slicedImages;
    Ref<ReravUveruv::UI::Image> tiledImage;

    // A full-rect sprite of its own w x h RGBA texture at 100 pixels per unit.
    Ref<ReravUveruv::Sprite> NewSprite(int w, int h, Vector4f border)
    {
        ::Texture2D* texture = ProduceObject<::Texture2D>();
        texture->InitTexture(w, h, kTexFormatRGBA32, 0, 1, 1);
        ::Sprite* sprite = ProduceObject<::Sprite>();
        sprite->Initialize(texture, Rectf(0, 0, float(w), float(h)), Vector2f(0.5f, 0.5f), 100.0f, 0,
                           kSpriteMeshTypeFullRect, border, false, nullptr);
        sprite->AwakeFromLoad(kDefaultAwakeFromLoad);
        return Ref<ReravUveruv::Sprite>(static_cast<ReravUveruv::Sprite*>(Scripting::ScriptingWrapperFor(sprite)));
    }
    Ref<ReravUveruv::UI::Image> NewImage(const Ref<ObjectApiTests::GameObject>& parent, Ref<ReravUveruv::Sprite> sprite,
                                         ReravUveruv::UI::Image::Type type, Vector2 size)
    {
        Ref<ObjectApiTests::GameObject> go = MakeRect("Image", parent);
        RectOf(go)->set_sizeDelta(size);
        Ref<ReravUveruv::UI::Image> image = Add<ReravUveruv::UI::Image>(go);
        image->set_sprite(sprite);
        image->set_type(type);
        return image;
    }
    void BuildImages()
    {
        using Type = ReravUveruv::UI::Image::Type;
        Ref<ObjectApiTests::GameObject> canvas = MakeCanvas("Canvas")->get_gameObject();
        Ref<ReravUveruv::Sprite> plain = NewSprite(32, 32, Vector4f(0, 0, 0, 0));
        Ref<ReravUveruv::Sprite> bordered = NewSprite(32, 32, Vector4f(8, 8, 8, 8));
        for (int i = 0; i < kImages; ++i)
        {
            simpleImages.push_back(NewImage(canvas, plain, Type::Simple, Vector2(64, 48)));
            slicedImages.push_back(NewImage(canvas, bordered, Type::Sliced, Vector2(64, 48)));
        }
        tiledImage = NewImage(canvas, NewSprite(10, 10, Vector4f(0, 0, 0, 0)), Type::Tiled,
                              Vector2(10.0f * kTileColumns, 10.0f * kTileRows));
    }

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
        world->BuildImages();
        return world;
    }();
    return *s_World;
}

// `count` quads of `size` on a grid of `columns` with cells of `pitch`, written into plain arrays.
void WritePlainQuads(std::vector<UIVertex>& vertices, std::vector<int32_t>& indices, int count, int columns,
                     float pitch, float size)
{
    UIVertex v{};
    v.color = Color32(255, 255, 255, 255);
    v.normal = Vector3(0, 0, -1);
    vertices.clear();
    indices.clear();
    for (int q = 0; q < count; ++q)
    {
        const float x = float(q % columns) * pitch;
        const float y = float(q / columns) * pitch;
        const int32_t s = q * 4;
        const float corners[4][4] = {{x, y, 0, 0}, {x, y + size, 0, 1}, {x + size, y + size, 1, 1}, {x + size, y, 1, 0}};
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
    for (auto _ : state)
        WritePlainQuads(vertices, indices, kQuads, 40, 10, 8);
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_PlainArraysOfTheSameQuads);

void BuildImageMeshes(benchmark::State& state, const std::vector<Ref<ReravUveruv::UI::Image>>& images)
{
    UIBenchWorld& world = World();
    for (auto _ : state)
        for (const Ref<ReravUveruv::UI::Image>& image : images)
            image->OnPopulateMesh(world.vh);
    benchmark::DoNotOptimize(world.vh->get_currentVertCount());
    state.SetItemsProcessed(state.iterations() * int64_t(images.size()));
}

void BM_Build1000SimpleImages(benchmark::State& state)
{
    BuildImageMeshes(state, World().simpleImages);
}
BENCHMARK(BM_Build1000SimpleImages);

void BM_Build1000SlicedImages(benchmark::State& state)
{
    BuildImageMeshes(state, World().slicedImages);
}
BENCHMARK(BM_Build1000SlicedImages);

void BM_TiledImageOf5000Tiles(benchmark::State& state)
{
    UIBenchWorld& world = World();
    for (auto _ : state)
        world.tiledImage->OnPopulateMesh(world.vh);
    if (world.vh->get_currentVertCount() != 4 * kTileColumns * kTileRows)
        state.SkipWithError("the tiled image does not draw 5,000 tiles");
    state.SetItemsProcessed(state.iterations() * kTileColumns * kTileRows);
}
BENCHMARK(BM_TiledImageOf5000Tiles);

// The bare loop writing the tiled image's quads.
void BM_PlainArraysOf5000TileQuads(benchmark::State& state)
{
    std::vector<UIVertex> vertices;
    std::vector<int32_t> indices;
    for (auto _ : state)
        WritePlainQuads(vertices, indices, kTileColumns * kTileRows, kTileColumns, 10, 10);
    state.SetItemsProcessed(state.iterations() * kTileColumns * kTileRows);
}
BENCHMARK(BM_PlainArraysOf5000TileQuads);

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
