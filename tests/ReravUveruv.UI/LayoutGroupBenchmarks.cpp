// A layout rebuild of a vertical group of 200 UI texts (DejaVu Sans, heights from the text layout),
// against writing the same 200 child rects directly with the positions and sizes the group gives.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/LayoutGroup.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ReravUveruv::UI::LayoutRebuilder;
using ScriptRuntime::Ref;

constexpr int kTexts = 200;

struct GroupBenchWorld : UILibraryTests::UILibraryTest
{
    void TestBody() override {}

    struct Placement
    {
        Ref<RectTransform> rect;
        float left, top, width, height;
    };

    Ref<RectTransform> groupRect;
    std::vector<Ref<ReravUveruv::UI::Text>> texts;
    std::vector<Placement> placements;

    void Build()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererGLES3;
        auto* device = new RecordingGfxDevice(options); // the glyph atlas uploads go to it; kept for the run
        device->SetLogging(false);
        SetGfxDevice(device);
        GetGraphicsCaps().maxTextureSize = 4096;
        Ref<ReravUveruv::Font> font = MakeDejaVuFont(16);
        Ref<ObjectApiTests::GameObject> canvas = MakeCanvas("Canvas")->get_gameObject();
        Ref<ObjectApiTests::GameObject> group = MakeRect("Group", canvas);
        groupRect = RectOf(group);
        groupRect->set_sizeDelta(Vector2(300, 6000));
        Ref<ReravUveruv::UI::VerticalLayoutGroup> layout = Add<ReravUveruv::UI::VerticalLayoutGroup>(group);
        layout->set_spacing(2);
        layout->set_childForceExpandHeight(false);
        for (int i = 0; i < kTexts; ++i)
        {
            Ref<ReravUveruv::UI::Text> text = Add<ReravUveruv::UI::Text>(MakeRect("Text", group));
            text->set_font(font);
            text->set_fontSize(12 + i % 8);
            text->set_text(ScriptRuntime::String(("Line " + std::to_string(i) + " of the benchmark list").c_str()));
            texts.push_back(text);
        }
        LayoutRebuilder::ForceRebuildLayoutImmediate(groupRect);
        for (const auto& text : texts)
        {
            Ref<RectTransform> rect = text->get_rectTransform();
            const Vector2 size = rect->get_sizeDelta();
            const Vector2 pivot = rect->get_pivot();
            const Vector2 position = rect->get_anchoredPosition();
            placements.push_back({rect, position.x - size.x * pivot.x, -position.y - size.y * (1.0f - pivot.y), size.x,
                                  size.y});
        }
    }
};

GroupBenchWorld& World()
{
    static GroupBenchWorld* s_World = [] {
        auto* world = new GroupBenchWorld();
        world->Build();
        return world;
    }();
    return *s_World;
}

void BM_VerticalGroupOf200TextsRebuild(benchmark::State& state)
{
    GroupBenchWorld& world = World();
    for (auto _ : state)
        LayoutRebuilder::ForceRebuildLayoutImmediate(world.groupRect);
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VerticalGroupOf200TextsRebuild);

// The two placements per text the group's control passes make, without the layout walk and queries.
void BM_The200TextRectsSetDirectly(benchmark::State& state)
{
    GroupBenchWorld& world = World();
    for (auto _ : state)
        for (const GroupBenchWorld::Placement& p : world.placements)
        {
            p.rect->SetInsetAndSizeFromParentEdge(0, p.left, p.width);
            p.rect->SetInsetAndSizeFromParentEdge(2, p.top, p.height);
        }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_The200TextRectsSetDirectly);
} // namespace
