// Re-laying out 1,000 nested rect transforms (ten under the root, ten under each of those, ten under
// each of those, every one stretched with an inset so each changes) after the root is resized,
// against a bare loop that computes the same rectangles from the same anchors, pivots and sizes in
// parent-first order. The ratio is what the transforms' caching, messages and local positions cost.

#include "Runtime/UI/RectTransform.h"
#include "tests/Runtime/UI/UITestWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace rectbench
{
const int kFanOut = 10;

struct Layout
{
    Vector2f anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    int parent; // -1: the root
};

struct World
{
    World()
    {
        uitest::StartUITestWorldOnce();
        root = uitest::MakeRect("Root");
        root->SetSizeDelta(Vector2f(1024.0f, 768.0f));
        Build(root, -1, 0);
    }
    void Build(UI::RectTransform* parent, int parentIndex, int depth)
    {
        if (depth == 3)
            return;
        for (int i = 0; i < kFanOut; ++i)
        {
            Layout l;
            l.anchorMin = Vector2f(0.05f * float(i % 5), 0.1f);
            l.anchorMax = Vector2f(0.5f + 0.05f * float(i % 5), 0.9f);
            l.anchoredPosition = Vector2f(float(i), -float(i));
            l.sizeDelta = Vector2f(-4.0f, -2.0f);
            l.pivot = Vector2f(0.5f, 0.25f);
            l.parent = parentIndex;
            UI::RectTransform* rect = uitest::MakeRect("Item", parent);
            rect->SetAnchorMin(l.anchorMin);
            rect->SetAnchorMax(l.anchorMax);
            rect->SetAnchoredPosition(l.anchoredPosition);
            rect->SetSizeDelta(l.sizeDelta);
            rect->SetPivot(l.pivot);
            layouts.push_back(l);
            const int index = int(layouts.size()) - 1;
            Build(rect, index, depth + 1);
        }
    }
    UI::RectTransform* root = nullptr;
    std::vector<Layout> layouts; // parents before their children
};

World& TheWorld()
{
    static World* s_World = new World();
    return *s_World;
}

void BM_RectTransformRelayoutAfterParentResize(benchmark::State& state)
{
    World& w = TheWorld();
    bool wide = false;
    for (auto _ : state)
    {
        wide = !wide;
        w.root->SetSizeDelta(Vector2f(wide ? 1280.0f : 1024.0f, 768.0f));
        // The test world logs every dimension change; keep that log from growing.
        uitest::DimensionChanges().clear();
    }
    benchmark::DoNotOptimize(w.root->GetRect());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(w.layouts.size()));
}
BENCHMARK(BM_RectTransformRelayoutAfterParentResize);

void BM_BareRectLoopSameLayout(benchmark::State& state)
{
    World& w = TheWorld();
    std::vector<Rectf> rects(w.layouts.size());
    bool wide = false;
    for (auto _ : state)
    {
        wide = !wide;
        const Rectf root(-0.5f * (wide ? 1280.0f : 1024.0f), -384.0f, wide ? 1280.0f : 1024.0f, 768.0f);
        for (size_t i = 0; i < w.layouts.size(); ++i)
        {
            const Layout& l = w.layouts[i];
            const Rectf& p = l.parent < 0 ? root : rects[size_t(l.parent)];
            const float a = p.x + p.width * l.anchorMin.x, b = p.y + p.height * l.anchorMin.y;
            const float c = p.x + p.width * l.anchorMax.x, d = p.y + p.height * l.anchorMax.y;
            const float width = (c - a) + l.sizeDelta.x, height = (d - b) + l.sizeDelta.y;
            const float x = a + l.anchoredPosition.x - l.sizeDelta.x * l.pivot.x;
            const float y = b + l.anchoredPosition.y - l.sizeDelta.y * l.pivot.y;
            // Relative to the pivot point, as the transforms cache it.
            const float px = x + width * l.pivot.x, py = y + height * l.pivot.y;
            rects[i] = Rectf(x - px, y - py, width, height);
        }
        benchmark::DoNotOptimize(rects.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(w.layouts.size()));
}
BENCHMARK(BM_BareRectLoopSameLayout);
} // namespace rectbench
