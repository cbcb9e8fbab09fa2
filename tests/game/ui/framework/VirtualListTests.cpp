// The virtual lists' geometry, incremental and disjoint updates, reuse by prefab and Clear, their
// sources (the simple sources over a data list), and ScrollRectEx's hand-over of sideways drags,
// on the UI harness's input and frame clock.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/framework/VirtualLists.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ScriptRuntime::Ref;

// A list item component showing one number.
class NumberView final : public ReravUveruv::ViroZizuvadez, public IViewFor<int>
{
    KORVO_SCRIPT_CLASS(NumberView, ReravUveruv::ViroZizuvadez)
public:
    void Set(int item) override
    {
        shown = item;
        ++sets;
    }
    int shown = -1;
    int sets = 0;
};

void RegisterListTestClasses(ScriptRuntime::ImageBuilder& image) { image.Class<NumberView>("", "VirtualListTests.NumberView"); }

// A source of a settable count; it records each fill, may pick prefabs and may shrink mid-fill.
class CountingSource final : public IListSource, public IPrefabSource
{
public:
    explicit CountingSource(int32_t items) : count(items) {}
    int32_t get_Count() override { return count; }
    void SetItem(Ref<GameObject> cell, int32_t index) override
    {
        filled.push_back(index);
        if (shrinkTo >= 0 && int32_t(filled.size()) == shrinkAfter)
            count = shrinkTo;
        (void)cell;
    }
    Ref<GameObject> PrefabAt(int32_t index) override { return prefabs.empty() ? nullptr : prefabs[size_t(index) % prefabs.size()]; }

    int32_t count;
    std::vector<int32_t> filled;
    std::vector<Ref<GameObject>> prefabs;
    int32_t shrinkTo = -1, shrinkAfter = 0;
};

class VirtualListTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        if (!ScriptRuntime::FindImage("VirtualListTests.dll"))
            ScriptRuntime::RegisterImage("VirtualListTests.dll", &RegisterListTestClasses);
        canvas = MakeCanvas("Canvas")->get_gameObject();
        canvas->AddComponent<ReravUveruv::UI::GraphicRaycaster>();
        eventSystem = Screens::NewEventSystem();
        templates = MakeRect("Templates");
        templates->SetActive(false);
        rowPrefab = Template("Row");
    }
    void TearDown() override
    {
        // The canvas goes while the harness's job queue (its batches' fence) exists.
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(canvas.Get()));
        canvas = eventSystem = templates = rowPrefab = nullptr;
        GameUITest::TearDown();
    }
    // An active cell template under the hidden holder, carrying a NumberView.
    Ref<GameObject> Template(const char* name)
    {
        const Ref<GameObject> cell = MakeRect(name, templates);
        cell->AddComponent<NumberView>();
        return cell;
    }
    // A scroll view of 180 x 300 points centred on the canvas, its content stretched across the top.
    Ref<ReravUveruv::UI::ScrollRect> View(const char* name, const Ref<GameObject>& parent, bool horizontal, bool vertical,
                                          bool extended = false)
    {
        const Ref<GameObject> host = MakeRect(name, parent);
        const Ref<RectTransform> rect = RectOf(host);
        rect->set_anchorMin(Vector2(0.5f, 0.5f));
        rect->set_anchorMax(Vector2(0.5f, 0.5f));
        rect->set_sizeDelta(Vector2(180, 300));
        host->AddComponent<ReravUveruv::CanvasRenderer>();
        host->AddComponent<ReravUveruv::UI::Image>();
        const Ref<GameObject> content = MakeRect("Content", host);
        const Ref<RectTransform> contentRect = RectOf(content);
        contentRect->set_anchorMin(Vector2(0, 1));
        contentRect->set_anchorMax(Vector2(horizontal ? 0.0f : 1.0f, 1));
        contentRect->set_pivot(Vector2(0, 1));
        contentRect->set_sizeDelta(Vector2(horizontal ? 1000.0f : 0.0f, 300));
        const Ref<ReravUveruv::UI::ScrollRect> scroll =
            extended ? Ref<ReravUveruv::UI::ScrollRect>(host->AddComponent<ScrollRectEx>().Get()) : host->AddComponent<ReravUveruv::UI::ScrollRect>();
        scroll->set_content(contentRect);
        scroll->set_horizontal(horizontal);
        scroll->set_vertical(vertical);
        scroll->set_movementType(ReravUveruv::UI::ScrollRect::MovementType::Unrestricted);
        scroll->set_inertia(false);
        return scroll;
    }
    // The 100-row list of the geometry cases: rows of 50, spacing 10, padding 5 top and bottom.
    Ref<VirtualVerticalList> Rows(int32_t overscan = 2)
    {
        const Ref<ReravUveruv::UI::ScrollRect> scroll = View("List", canvas, false, true);
        const Ref<GameObject> host = scroll->get_gameObject();
        host->SetActive(false);
        const Ref<VirtualVerticalList> list = host->AddComponent<VirtualVerticalList>();
        list->scrollRect = scroll;
        list->cellPrefab = rowPrefab;
        list->overscan = overscan;
        list->rowHeight = 50;
        list->spacing = 10;
        list->padding->set_top(5);
        list->padding->set_bottom(5);
        host->SetActive(true);
        return list;
    }
    static void ScrollTo(const Ref<AbstractVirtualList>& list, float y)
    {
        list->scrollRect->get_content()->set_anchoredPosition(Vector2(0, y));
        list->UpdateVisibility();
    }
    static std::set<int32_t> LiveIndices(const Ref<AbstractVirtualList>& list)
    {
        std::set<int32_t> live;
        for (int32_t i = -5; i < 200; ++i)
            if (list->GetCell(i))
                live.insert(i);
        return live;
    }
    static bool Pooled(const Ref<AbstractVirtualList>& list, const Ref<GameObject>& cell)
    {
        return cell->get_transform()->get_parent() == list->get_PoolParent() && !cell->get_activeInHierarchy();
    }

    Ref<GameObject> canvas, eventSystem, templates, rowPrefab;
};

TEST_F(VirtualListTest, RowsSizeTheContentAndKeepTheVisibleRowsWithTheOverscanLive)
{
    const Ref<VirtualVerticalList> list = Rows();
    const auto source = std::make_shared<CountingSource>(100);
    list->SetSource(source);
    EXPECT_FLOAT_EQ(list->scrollRect->get_content()->get_rect().height(), 6000.0f) << "10 + 100 x 50 + 99 x 10";

    list->scrollRect->get_content()->set_anchoredPosition(Vector2(0, 125));
    const Vector2 range = list->CalculateActiveIndices();
    EXPECT_EQ(range.x, 0.0f) << "raw 2 less the overscan";
    EXPECT_EQ(range.y, 9.0f) << "raw 7 plus the overscan";
    list->UpdateVisibility();
    EXPECT_EQ(list->get_StartIndex(), 0);
    EXPECT_EQ(list->get_EndIndex(), 9);
    EXPECT_EQ(list->get_ActiveCells(), 9);
    EXPECT_EQ(list->get_InstantiatedCells(), 9);

    // Row 3 sits 3 x 60 + 5 below the content's top, across its width less the padding.
    const Ref<RectTransform> row = RectOf(list->GetCell(3));
    EXPECT_EQ(row->get_parent(), Ref<ReravUveruv::Transform>(list->scrollRect->get_content().Get()));
    EXPECT_FLOAT_EQ(row->get_anchoredPosition().y, -(185.0f + 25.0f));
    EXPECT_FLOAT_EQ(row->get_rect().height(), 50.0f);
    EXPECT_FLOAT_EQ(row->get_rect().width(), 180.0f);
}

TEST_F(VirtualListTest, AGridCountsLinesAndPlacesItemsByLineAndColumn)
{
    const Ref<ReravUveruv::UI::ScrollRect> scroll = View("Grid", canvas, false, true);
    const Ref<VirtualGridList> grid = scroll->get_gameObject()->AddComponent<VirtualGridList>();
    grid->scrollRect = scroll;
    grid->cellPrefab = rowPrefab;
    grid->cellsPerLine = 3;
    grid->spacing = Vector2(10, 20);
    grid->padding->set_left(1);
    grid->padding->set_right(2);
    grid->padding->set_top(3);
    grid->padding->set_bottom(4);
    grid->SetSource(std::make_shared<CountingSource>(7));

    const Ref<RectTransform> content = scroll->get_content();
    EXPECT_FLOAT_EQ(content->get_rect().width(), 3 * 100 + 2 * 10 + 3.0f);
    EXPECT_FLOAT_EQ(content->get_rect().height(), 3 * 100 + 2 * 20 + 7.0f) << "7 items make 3 lines";
    EXPECT_EQ(grid->get_EndIndex(), 7);
    // Item 4: line 1, column 1.
    const Ref<RectTransform> cell = RectOf(grid->GetCell(4));
    EXPECT_FLOAT_EQ(cell->get_anchoredPosition().x, 110 + 1 + 50.0f);
    EXPECT_FLOAT_EQ(cell->get_anchoredPosition().y, -(120 + 3 + 50.0f));
    EXPECT_EQ(VirtualGridList::RowAtPos(250, 120), 2);
}

TEST_F(VirtualListTest, CentringNearTheEndClampsSoTheContentsEndMeetsTheView)
{
    const Ref<VirtualVerticalList> list = Rows();
    list->SetSourceAndCenterOn(std::make_shared<CountingSource>(100), 98);
    EXPECT_FLOAT_EQ(list->scrollRect->get_content()->get_anchoredPosition().y, 6000.0f - 300.0f);
    EXPECT_EQ(list->get_EndIndex(), 100);
    EXPECT_TRUE(list->GetCell(99));

    list->SetSourceAndCenterOn(std::make_shared<CountingSource>(100), 10);
    EXPECT_FLOAT_EQ(list->scrollRect->get_content()->get_anchoredPosition().y, 10 * 60 + 5 - 125.0f) << "centred";
}

TEST_F(VirtualListTest, ScrollingMovesOneRowInAndOneOutAndReusesTheFreedCell)
{
    const Ref<VirtualVerticalList> list = Rows();
    RunFrames(1); // Start: sized and subscribed
    const auto source = std::make_shared<CountingSource>(100);
    list->SetSource(source);
    ScrollTo(list, 125);
    const Ref<GameObject> first = list->GetCell(0);
    source->filled.clear();

    ScrollTo(list, 130);
    EXPECT_TRUE(source->filled.empty()) << "less than a row: the same range";

    ScrollTo(list, 185);
    EXPECT_EQ(LiveIndices(list), (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(source->filled, std::vector<int32_t>{9}) << "rows in both ranges are not refilled";
    EXPECT_EQ(list->GetCell(9), first) << "the freed cell shows the row that came in";
    EXPECT_EQ(list->get_InstantiatedCells(), 9);

    // The scroll view's own change event drives the update.
    list->scrollRect->set_normalizedPosition(Vector2(0, 0));
    RunFrames(1);
    EXPECT_EQ(list->get_EndIndex(), 100);
    EXPECT_EQ(list->get_InstantiatedCells(), 9) << "a jump reuses every cell";
}

TEST_F(VirtualListTest, CellsAreReusedOnlyForItemsOfTheirOwnPrefab)
{
    const Ref<VirtualVerticalList> list = Rows();
    const Ref<GameObject> other = Template("Other");
    const auto source = std::make_shared<CountingSource>(100);
    source->prefabs = {rowPrefab, other}; // even rows and odd rows
    list->SetSource(source);
    ScrollTo(list, 125);
    const Ref<GameObject> evenZero = list->GetCell(0);
    ASSERT_EQ(list->get_InstantiatedCells(), 9);

    ScrollTo(list, 185); // row 0 (even) out, row 9 (odd) in
    EXPECT_EQ(list->get_InstantiatedCells(), 10) << "no odd cell was free";
    EXPECT_TRUE(Pooled(list, evenZero));
    ScrollTo(list, 245); // row 1 (odd) out, row 10 (even) in
    EXPECT_EQ(list->GetCell(10), evenZero);
    EXPECT_EQ(list->get_InstantiatedCells(), 10);
    for (int32_t i = 2; i <= 10; ++i)
        EXPECT_EQ(list->GetCell(i)->get_name().ToUTF8().rfind(i % 2 ? "Other" : "Row", 0), 0u) << i;
}

TEST_F(VirtualListTest, ClearUnbindsAndLaterFreedCellsGoUnderTheNewHolder)
{
    const Ref<VirtualVerticalList> list = Rows();
    RunFrames(1); // started
    const auto source = std::make_shared<CountingSource>(100);
    list->SetSource(source);
    source->count = 3;
    list->Invalidate(); // six rows freed into the pool
    const Ref<ReravUveruv::Transform> oldHolder = list->get_PoolParent();
    list->Clear();
    EXPECT_FALSE(list->HasSource());
    EXPECT_EQ(list->get_ActiveCells(), 0);
    EXPECT_EQ(list->get_PooledCells(), 0);
    RunFrames(1);
    EXPECT_EQ(list->scrollRect->get_content()->get_childCount(), 0) << "every child of the content goes at the frame's end";
    EXPECT_FALSE(ReravUveruv::Object::IsNativeObjectAlive(oldHolder.Get()));

    // The first update after Clear frees cells at once: the source shrinks to 3 at the fifth fill.
    const auto again = std::make_shared<CountingSource>(100);
    again->shrinkTo = 3;
    again->shrinkAfter = 5;
    list->SetSource(again);
    EXPECT_EQ(list->get_PooledCells(), 2);
    const Ref<RectTransform> content = list->scrollRect->get_content();
    EXPECT_EQ(content->get_childCount(), 3) << "the freed rows are not left visible at their old places";
    EXPECT_EQ(list->get_PoolParent()->get_childCount(), 2);
}

TEST_F(VirtualListTest, BadSourcesAndDestroyedCellsLeaveTheListConsistent)
{
    const Ref<VirtualVerticalList> list = Rows();
    const auto negative = std::make_shared<CountingSource>(-5);
    list->SetSource(negative);
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(list->get_ActiveCells(), 0);
    EXPECT_TRUE(negative->filled.empty());
    EXPECT_FLOAT_EQ(list->scrollRect->get_content()->get_rect().height(), 10.0f) << "padding only";

    // Shrinking from 100 to 2 while the third cell is filled: no cell beyond the new count.
    const auto shrinking = std::make_shared<CountingSource>(100);
    shrinking->shrinkTo = 2;
    shrinking->shrinkAfter = 3;
    list->SetSource(shrinking);
    EXPECT_EQ(LiveIndices(list), (std::set<int32_t>{0, 1}));
    EXPECT_LE(list->get_EndIndex(), 2);

    // No prefab anywhere: nothing to show, nothing filled.
    list->cellPrefab = nullptr;
    const auto nulls = std::make_shared<CountingSource>(10);
    nulls->prefabs = {nullptr};
    list->Clear();
    list->SetSource(nulls);
    EXPECT_EQ(list->get_ActiveCells(), 0);
    EXPECT_TRUE(nulls->filled.empty());

    // Cells destroyed by other code are replaced, never handed out.
    list->cellPrefab = rowPrefab;
    const auto source = std::make_shared<CountingSource>(100);
    list->SetSource(source);
    const Ref<GameObject> live = list->GetCell(1);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(live.Get()));
    source->count = 4;
    list->Invalidate();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(ReravUveruv::Object::IsNativeObjectAlive(list->GetCell(i).Get())) << i;
    ASSERT_GT(list->get_PooledCells(), 0);
    const Ref<GameObject> pooled = list->scrollRect->get_content()->GetChild(0)->get_gameObject();
    (void)pooled;
    // Destroy every free cell: growing again instantiates instead of taking a dead one.
    const Ref<ReravUveruv::Transform> holder = list->get_PoolParent();
    while (holder->get_childCount() > 0)
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(holder->GetChild(0)->get_gameObject().Get()));
    source->count = 100;
    list->Invalidate();
    for (int32_t i = 0; i < list->get_EndIndex(); ++i)
        EXPECT_TRUE(ReravUveruv::Object::IsNativeObjectAlive(list->GetCell(i).Get())) << i;
}

TEST_F(VirtualListTest, SimpleSourcesShowTheirItemsAndNameOnePrefab)
{
    const Ref<VirtualVerticalList> list = Rows(0);
    const auto empty = std::make_shared<SimpleSource<int, NumberView>>(std::make_shared<std::vector<int>>());
    list->SetSource(empty);
    EXPECT_EQ(empty->get_Count(), 0);
    EXPECT_EQ(list->get_ActiveCells(), 0) << "never asked to fill a cell";

    const auto items = std::make_shared<std::vector<int>>(std::vector<int>{10, 11, 12});
    const Ref<GameObject> prefab = Template("Numbered");
    const auto withPrefab = std::make_shared<SimpleSourceWithPrefab<int, NumberView>>(items, prefab);
    EXPECT_EQ(withPrefab->PrefabAt(0), prefab);
    EXPECT_EQ(withPrefab->PrefabAt(2), prefab);
    list->SetSource(withPrefab);
    ASSERT_TRUE(list->GetCell(2));
    EXPECT_EQ(list->GetCell(2)->GetComponent<NumberView>()->shown, 12);
    EXPECT_EQ(list->GetCell(0)->get_name().ToUTF8().rfind("Numbered", 0), 0u);

    items->push_back(13); // the list is shared: seen after the invalidation
    list->Invalidate();
    EXPECT_EQ(list->GetCell(3)->GetComponent<NumberView>()->shown, 13);
    // A cell without the item component and an index outside the list fill nothing.
    withPrefab->SetItem(MakeRect("Bare"), 0);
    withPrefab->SetItem(list->GetCell(0), 9);
    EXPECT_EQ(list->GetCell(0)->GetComponent<NumberView>()->shown, 10);
}

TEST_F(VirtualListTest, ASidewaysDragOnAVerticalViewMovesTheEnclosingHorizontalView)
{
    const Ref<ReravUveruv::UI::ScrollRect> outer = View("Outer", canvas, true, false);
    const Ref<ReravUveruv::UI::ScrollRect> inner = View("Inner", outer->get_content()->get_gameObject(), false, true, true);
    const Ref<RectTransform> innerRect = RectOf(inner->get_gameObject());
    innerRect->set_anchorMin(Vector2(0, 1));
    innerRect->set_anchorMax(Vector2(0, 1));
    innerRect->set_anchoredPosition(Vector2(90, -150)); // over the outer view's centre
    RunFrames(2);
    const Vector2 centre = ScreenCentre(inner->get_gameObject());

    Drag(centre, Vector2(centre.x - 80, centre.y));
    EXPECT_LT(outer->get_content()->get_anchoredPosition().x, -10.0f) << "the outer view took the drag";
    EXPECT_FLOAT_EQ(inner->get_content()->get_anchoredPosition().y, 0.0f);

    const float outerX = outer->get_content()->get_anchoredPosition().x;
    Drag(centre, Vector2(centre.x + 60, centre.y + 60));
    EXPECT_FLOAT_EQ(outer->get_content()->get_anchoredPosition().x, outerX) << "an equal-axis drag stays in the view";
    EXPECT_GT(inner->get_content()->get_anchoredPosition().y, 10.0f);
    EXPECT_FALSE(static_cast<ScrollRectEx*>(inner.Get())->routeToParent);
}
} // namespace
} // namespace GameTests
