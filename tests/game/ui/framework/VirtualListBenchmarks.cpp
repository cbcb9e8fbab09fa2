// Flinging through 10,000 rows: the virtual list's update per scroll step (its cells made once,
// then reused), against the same scroll of a content that holds every row as an instance.
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ScriptRuntime::Ref;

constexpr int32_t kRows = 10000;
constexpr float kRowHeight = 50, kSpacing = 10, kStep = 37; // a fling's step: less than a row
constexpr int32_t kOverscan = 2;

class Rows final : public IListSource
{
public:
    int32_t get_Count() override { return kRows; }
    void SetItem(Ref<GameObject> cell, int32_t) override { benchmark::DoNotOptimize(cell.Get()); }
};

class ListWorld final : public GameUITests::GameUITest
{
public:
    void TestBody() override {}

    ListWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        SetUp();
        const Ref<GameObject> canvas = MakeCanvas("Canvas")->get_gameObject();
        const Ref<GameObject> templates = MakeRect("Templates");
        templates->SetActive(false);
        const Ref<GameObject> row = MakeRect("Row", templates);

        const Ref<ReravUveruv::UI::ScrollRect> scroll = View("List", canvas);
        scroll->get_gameObject()->SetActive(false);
        list = scroll->get_gameObject()->AddComponent<VirtualVerticalList>();
        list->scrollRect = scroll;
        list->cellPrefab = row;
        list->overscan = kOverscan;
        list->rowHeight = kRowHeight;
        list->spacing = kSpacing;
        scroll->get_gameObject()->SetActive(true);
        list->SetSource(std::make_shared<Rows>());
        firstCells = list->get_InstantiatedCells();

        // The plain side: every row an instance under its own content, placed once.
        const Ref<ReravUveruv::UI::ScrollRect> plain = View("Plain", canvas);
        plainContent = plain->get_content();
        plainContent->SetSizeWithCurrentAnchors(1, kRows * (kRowHeight + kSpacing));
        for (int32_t i = 0; i < kRows; ++i)
        {
            const Ref<RectTransform> cell = RectOf(ReravUveruv::Object::Instantiate<GameObject>(row));
            cell->SetParent(Ref<ReravUveruv::Transform>(plainContent.Get()), false);
            cell->SetInsetAndSizeFromParentEdge(2, float(i) * (kRowHeight + kSpacing), kRowHeight);
        }
        if (list->get_ActiveCells() <= 0 || plainContent->get_childCount() != kRows)
            std::abort();
    }

    Ref<VirtualVerticalList> list;
    Ref<RectTransform> plainContent;
    int32_t firstCells = 0;

private:
    Ref<ReravUveruv::UI::ScrollRect> View(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> host = MakeRect(name, parent);
        const Ref<RectTransform> rect = RectOf(host);
        rect->set_anchorMin(Vector2(0.5f, 0.5f));
        rect->set_anchorMax(Vector2(0.5f, 0.5f));
        rect->set_sizeDelta(Vector2(180, 300));
        const Ref<RectTransform> content = RectOf(MakeRect("Content", host));
        content->set_anchorMin(Vector2(0, 1));
        content->set_anchorMax(Vector2(1, 1));
        content->set_pivot(Vector2(0, 1));
        const Ref<ReravUveruv::UI::ScrollRect> scroll = host->AddComponent<ReravUveruv::UI::ScrollRect>();
        scroll->set_content(content);
        scroll->set_horizontal(false);
        return scroll;
    }
};

ListWorld& Shared()
{
    static ListWorld* s_World = new ListWorld(); // kept to the end of the process
    return *s_World;
}

// The next scroll position of a fling down the list, back to the top at its end.
float Next(float y)
{
    y += kStep;
    return y > kRows * (kRowHeight + kSpacing) - 300 ? 0.0f : y;
}

void BM_VirtualListFling(benchmark::State& state)
{
    ListWorld& world = Shared();
    const Ref<RectTransform> content = world.list->scrollRect->get_content();
    const int32_t before = world.list->get_InstantiatedCells();
    float y = 0;
    for (auto _ : state)
    {
        y = Next(y);
        content->set_anchoredPosition(Vector2(0, y));
        world.list->UpdateVisibility();
    }
    state.counters["first_cells"] = double(world.firstCells);
    state.counters["cells_made_while_flinging"] = double(world.list->get_InstantiatedCells() - before);
    state.counters["live_cells"] = double(world.list->get_ActiveCells());
}
BENCHMARK(BM_VirtualListFling)->Unit(benchmark::kMicrosecond);

void BM_EveryRowListScroll(benchmark::State& state)
{
    ListWorld& world = Shared();
    float y = 0;
    for (auto _ : state)
    {
        y = Next(y);
        world.plainContent->set_anchoredPosition(Vector2(0, y));
    }
    state.counters["first_cells"] = double(kRows);
}
BENCHMARK(BM_EveryRowListScroll)->Unit(benchmark::kMicrosecond);
}
