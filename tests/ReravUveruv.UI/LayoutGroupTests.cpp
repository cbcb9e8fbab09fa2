// Layout groups on real rect transforms: the linear groups' placement along and across the stacking
// direction as a table, who takes part, the grid's cell counts, corners and totals, its bounds on
// empty, zero-sized and badly loaded grids, the setters' rules and the rebuild a disabled group queues.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/LayoutGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::RectTransform;
using ReravUveruv::TextAnchor;
using ReravUveruv::Vector2;
using ReravUveruv::UI::GridLayoutGroup;
using ReravUveruv::UI::HorizontalLayoutGroup;
using ReravUveruv::UI::HorizontalOrVerticalLayoutGroup;
using ReravUveruv::UI::LayoutElement;
using ReravUveruv::UI::LayoutGroup;
using ReravUveruv::UI::LayoutRebuilder;
using ReravUveruv::UI::VerticalLayoutGroup;
using GroupObject = Ref<ObjectApiTests::GameObject>;

// A child's place as its group left it: its left and top edges measured from the parent's left and
// top edges, and its size.
struct Placed
{
    float left, top, width, height;
};

Placed PlacedOf(const Ref<RectTransform>& rect)
{
    const Vector2 size = rect->get_sizeDelta();
    const Vector2 pivot = rect->get_pivot();
    const Vector2 position = rect->get_anchoredPosition();
    return {position.x - size.x * pivot.x, -position.y - size.y * (1.0f - pivot.y), size.x, size.y};
}

struct ChildSizes
{
    float minWidth = -1, preferredWidth = -1, flexibleWidth = -1;
    float minHeight = -1, preferredHeight = -1, flexibleHeight = -1;
};

class LayoutGroupTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override
    {
        CanvasUpdateRegistry::get_instance()->PerformUpdate(); // queued rebuilders go back to their pool
        canvas = nullptr;
        UILibraryTest::TearDown();
    }
    GroupObject MakeGroupObject(Vector2 size, const GroupObject& parent = nullptr)
    {
        GroupObject go = MakeRect("Group", parent ? parent : canvas->get_gameObject());
        RectOf(go)->set_sizeDelta(size);
        return go;
    }
    Ref<RectTransform> AddChild(const GroupObject& group, const ChildSizes& sizes, const char* name = "Child")
    {
        GroupObject go = MakeRect(name, group);
        Ref<LayoutElement> element = Add<LayoutElement>(go);
        element->set_minWidth(sizes.minWidth);
        element->set_preferredWidth(sizes.preferredWidth);
        element->set_flexibleWidth(sizes.flexibleWidth);
        element->set_minHeight(sizes.minHeight);
        element->set_preferredHeight(sizes.preferredHeight);
        element->set_flexibleHeight(sizes.flexibleHeight);
        return RectOf(go);
    }
    static bool RootQueued(const Ref<RectTransform>& root)
    {
        auto& queue = CanvasUpdateRegistry::get_instance()->layoutQueue;
        for (int32_t i = 0; i < queue.Count(); ++i)
            if (auto* rebuilder = dynamic_cast<LayoutRebuilder*>(queue[i].Get()))
                if (rebuilder->m_LayoutRoot.Get() == root.Get())
                    return true;
        return false;
    }

    Ref<ReravUveruv::Canvas> canvas;
};

void ExpectPlaced(const Placed& expected, const Ref<RectTransform>& rect, const std::string& what)
{
    const Placed got = PlacedOf(rect);
    EXPECT_NEAR(expected.left, got.left, 1e-3f) << what;
    EXPECT_NEAR(expected.top, got.top, 1e-3f) << what;
    EXPECT_NEAR(expected.width, got.width, 1e-3f) << what;
    EXPECT_NEAR(expected.height, got.height, 1e-3f) << what;
}
} // namespace

TEST_F(LayoutGroupTest, LinearGroupsPlaceTheirChildrenAlongAndAcrossTheStack)
{
    // Two children of min 50 and preferred 100 along the stack, min 20 and preferred 60 across it.
    struct Case
    {
        const char* what;
        bool vertical;
        float along; // the group's size along the stack; 100 across it
        TextAnchor alignment;
        bool forceAlong, forceAcross;
        int padding; // on all four sides
        float preferredAcross;
        float minAcross;
        float pos0, pos1, size; // along the stack
        float across, acrossSize;
    };
    const Case kCases[] = {
        {"upper left", false, 300, TextAnchor::UpperLeft, false, false, 0, 60, 20, 0, 110, 100, 0, 60},
        {"upper centre", false, 300, TextAnchor::UpperCenter, false, false, 0, 60, 20, 45, 155, 100, 0, 60},
        {"force-expand", false, 300, TextAnchor::UpperCenter, true, false, 0, 60, 20, 0, 155, 145, 0, 60},
        {"between min and preferred", false, 160, TextAnchor::UpperLeft, false, false, 0, 60, 20, 0, 85, 75, 0, 60},
        {"below the min", false, 80, TextAnchor::UpperLeft, false, false, 0, 60, 20, 0, 60, 50, 0, 60},
        {"across, force-expand fills the inner size", false, 300, TextAnchor::UpperLeft, false, true, 5, 60, 20, 5,
         115, 100, 5, 90},
        {"across, preferred above the inner size", false, 300, TextAnchor::UpperLeft, false, false, 5, 200, 20, 5,
         115, 100, 5, 90},
        {"across, never below the min", false, 300, TextAnchor::UpperLeft, false, false, 5, 200, 120, 5, 115, 100,
         5, 120},
        {"across, aligned on its own", false, 300, TextAnchor::LowerRight, false, false, 0, 60, 20, 90, 200, 100, 40,
         60},
        {"vertical", true, 300, TextAnchor::UpperLeft, false, false, 0, 60, 20, 0, 110, 100, 0, 60},
        {"vertical, middle centre", true, 300, TextAnchor::MiddleCenter, false, false, 0, 60, 20, 45, 155, 100, 20,
         60},
    };
    for (const Case& c : kCases)
    {
        const Vector2 groupSize = c.vertical ? Vector2(100, c.along) : Vector2(c.along, 100);
        GroupObject go = MakeGroupObject(groupSize);
        Ref<HorizontalOrVerticalLayoutGroup> group;
        if (c.vertical)
            group = Add<VerticalLayoutGroup>(go);
        else
            group = Add<HorizontalLayoutGroup>(go);
        group->set_spacing(10);
        group->set_childAlignment(c.alignment);
        group->set_childForceExpandWidth(c.vertical ? c.forceAcross : c.forceAlong);
        group->set_childForceExpandHeight(c.vertical ? c.forceAlong : c.forceAcross);
        Ref<ReravUveruv::RectOffset> padding = group->get_padding();
        padding->set_left(c.padding);
        padding->set_right(c.padding);
        padding->set_top(c.padding);
        padding->set_bottom(c.padding);
        ChildSizes sizes;
        float& minAlong = c.vertical ? sizes.minHeight : sizes.minWidth;
        float& preferredAlong = c.vertical ? sizes.preferredHeight : sizes.preferredWidth;
        float& minAcross = c.vertical ? sizes.minWidth : sizes.minHeight;
        float& preferredAcross = c.vertical ? sizes.preferredWidth : sizes.preferredHeight;
        minAlong = 50;
        preferredAlong = 100;
        minAcross = c.minAcross;
        preferredAcross = c.preferredAcross;
        const Ref<RectTransform> children[] = {AddChild(go, sizes), AddChild(go, sizes)};
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(go));

        const int along = c.vertical ? 1 : 0;
        EXPECT_EQ(110.0f + 2 * c.padding, group->GetTotalMinSize(along)) << c.what;
        EXPECT_EQ(210.0f + 2 * c.padding, group->GetTotalPreferredSize(along)) << c.what;
        for (int i = 0; i < 2; ++i)
        {
            const float pos = i == 0 ? c.pos0 : c.pos1;
            const Placed expected = c.vertical ? Placed{c.across, pos, c.acrossSize, c.size}
                                               : Placed{pos, c.across, c.size, c.acrossSize};
            ExpectPlaced(expected, children[i], std::string(c.what) + " child " + std::to_string(i));
        }
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(go.Get()));
    }
}

TEST_F(LayoutGroupTest, IgnoredAndInactiveChildrenAreNeitherCountedNorMoved)
{
    GroupObject go = MakeGroupObject(Vector2(300, 100));
    Ref<HorizontalLayoutGroup> group = Add<HorizontalLayoutGroup>(go);
    group->set_childForceExpandWidth(false);
    ChildSizes sizes;
    sizes.preferredWidth = 100;
    Ref<RectTransform> first = AddChild(go, sizes, "First");
    Ref<RectTransform> ignored = AddChild(go, sizes, "Ignored");
    ignored->GetComponent<LayoutElement>()->set_ignoreLayout(true);
    ignored->set_anchoredPosition(Vector2(7, 7));
    Ref<RectTransform> inactive = AddChild(go, sizes, "Inactive");
    inactive->get_gameObject()->SetActive(false);
    inactive->set_anchoredPosition(Vector2(9, 9));
    Ref<RectTransform> last = AddChild(go, sizes, "Last");

    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(go));
    EXPECT_EQ(2, group->get_rectChildren()->Count());
    EXPECT_EQ(200.0f, group->get_preferredWidth());
    EXPECT_EQ(100.0f, PlacedOf(last).left) << "right after the first";
    EXPECT_EQ(Vector2(7, 7), ignored->get_anchoredPosition());
    EXPECT_EQ(Vector2(9, 9), inactive->get_anchoredPosition());
    EXPECT_EQ(0.0f, PlacedOf(first).left);
    EXPECT_EQ(0x3F06, int32_t(ReravUveruv::UI::kLayoutGroupDrivenProperties));
}

TEST_F(LayoutGroupTest, GridCountsCellsFromItsWidthCornerAndConstraint)
{
    struct Case
    {
        const char* what;
        Vector2 size;
        GridLayoutGroup::Constraint constraint;
        int constraintCount;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        int children;
        int probe;
        float left, top;
    };
    using C = GridLayoutGroup::Constraint;
    using K = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::Axis;
    const Case kCases[] = {
        {"three columns", {350, 400}, C::Flexible, 2, K::UpperLeft, A::Horizontal, 7, 6, 0, 220},
        {"three columns, first row", {350, 400}, C::Flexible, 2, K::UpperLeft, A::Horizontal, 7, 2, 220, 0},
        {"lower right puts child 0 last", {350, 400}, C::Flexible, 2, K::LowerRight, A::Horizontal, 7, 0, 220, 220},
        {"column first", {350, 400}, C::Flexible, 2, K::UpperLeft, A::Vertical, 7, 4, 110, 110},
        {"fixed rows", {500, 400}, C::FixedRowCount, 2, K::UpperLeft, A::Horizontal, 5, 4, 110, 110},
        {"fixed columns", {500, 400}, C::FixedColumnCount, 2, K::UpperRight, A::Horizontal, 5, 4, 110, 220},
    };
    for (const Case& c : kCases)
    {
        GroupObject go = MakeGroupObject(c.size);
        Ref<GridLayoutGroup> grid = Add<GridLayoutGroup>(go);
        grid->set_spacing(Vector2(10, 10));
        grid->set_constraint(c.constraint);
        grid->set_constraintCount(c.constraintCount);
        grid->set_startCorner(c.corner);
        grid->set_startAxis(c.axis);
        std::vector<Ref<RectTransform>> children;
        for (int i = 0; i < c.children; ++i)
            children.push_back(AddChild(go, ChildSizes()));
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(go));
        ExpectPlaced({c.left, c.top, 100, 100}, children[size_t(c.probe)], c.what);
        EXPECT_EQ(Vector2(0, 1), children[0]->get_anchorMin()) << c.what;
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(go.Get()));
    }
}

TEST_F(LayoutGroupTest, GridTotalsDefaultsAndBoundsOnEmptyAndZeroSizedGrids)
{
    GroupObject go = MakeGroupObject(Vector2(500, 400));
    Ref<GridLayoutGroup> grid = Add<GridLayoutGroup>(go);
    EXPECT_EQ(Vector2(100, 100), grid->get_cellSize());
    EXPECT_EQ(2, grid->get_constraintCount());
    grid->set_constraintCount(0);
    EXPECT_EQ(1, grid->get_constraintCount());
    grid->set_constraintCount(2);

    grid->get_padding()->set_left(4);
    grid->get_padding()->set_right(6);
    grid->set_spacing(Vector2(10, 10));
    grid->set_constraint(GridLayoutGroup::Constraint::FixedRowCount);
    for (int i = 0; i < 5; ++i)
        AddChild(go, ChildSizes());
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(go));
    EXPECT_EQ(330.0f, grid->get_minWidth()) << "three cells, two spacings and the padding";
    EXPECT_EQ(330.0f, grid->get_preferredWidth());
    EXPECT_EQ(210.0f, grid->get_minHeight());
    EXPECT_EQ(-1.0f, grid->get_flexibleWidth());

    // No children under a fixed count: nothing to place, the counts 0 and the totals finite.
    for (auto [constraint, axis] : {std::pair{GridLayoutGroup::Constraint::FixedRowCount, GridLayoutGroup::Axis::Horizontal},
                                    {GridLayoutGroup::Constraint::FixedColumnCount, GridLayoutGroup::Axis::Vertical}})
    {
        GroupObject empty = MakeGroupObject(Vector2(300, 300));
        Ref<GridLayoutGroup> emptyGrid = Add<GridLayoutGroup>(empty);
        emptyGrid->set_constraint(constraint);
        emptyGrid->set_startAxis(axis);
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(empty));
        for (float total : {emptyGrid->get_minWidth(), emptyGrid->get_preferredWidth(), emptyGrid->get_minHeight()})
            EXPECT_TRUE(std::isfinite(total)) << int(constraint);
    }

    // A count of 0 or less loaded past the setter leaves no cell on the main axis: nothing is placed
    // (no division by it) and the totals stay finite.
    for (auto [constraint, count] : {std::pair{GridLayoutGroup::Constraint::FixedColumnCount, 0},
                                     {GridLayoutGroup::Constraint::FixedRowCount, -3}})
    {
        GroupObject loaded = MakeGroupObject(Vector2(300, 300));
        Ref<GridLayoutGroup> loadedGrid = Add<GridLayoutGroup>(loaded);
        loadedGrid->set_constraint(constraint);
        loadedGrid->m_ConstraintCount = count;
        Ref<RectTransform> child = AddChild(loaded, ChildSizes());
        child->set_anchoredPosition(Vector2(3, 3));
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(loaded));
        EXPECT_EQ(Vector2(3, 3), child->get_anchoredPosition()) << count;
        EXPECT_TRUE(std::isfinite(loadedGrid->get_minWidth())) << count;
        EXPECT_TRUE(std::isfinite(loadedGrid->get_minHeight())) << count;
    }

    // A zero cell in flexible mode counts the largest number of columns, cut to the children.
    GroupObject zero = MakeGroupObject(Vector2(300, 300));
    Ref<GridLayoutGroup> zeroGrid = Add<GridLayoutGroup>(zero);
    zeroGrid->set_cellSize(Vector2(0, 0));
    std::vector<Ref<RectTransform>> cells;
    for (int i = 0; i < 3; ++i)
        cells.push_back(AddChild(zero, ChildSizes()));
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(zero));
    for (const Ref<RectTransform>& cell : cells)
        ExpectPlaced({0, 0, 0, 0}, cell, "one row of empty cells");
    EXPECT_EQ(2147483647, GridLayoutGroup::CellsThatFit(300, 0, 0, 0));
    EXPECT_EQ(2147483647, GridLayoutGroup::CellsThatFit(1e30f, 0, 1e-6f, 0)) << "bounded, not wrapped";
    EXPECT_EQ(1, GridLayoutGroup::CellsThatFit(std::nanf(""), 0, 100, 0));
    EXPECT_EQ(1, GridLayoutGroup::CellsThatFit(50, 0, 100, 0));
}

TEST_F(LayoutGroupTest, FlexibleGridRowTotalsCountColumnsEvenForACellStepOfZeroOrLess)
{
    // Columns for the height totals: max(1, floor((width - padding + spacing.x + 0.001) / step)),
    // whatever the sign of the step; only placement counts a step of zero or less as unbounded.
    struct Case
    {
        const char* what;
        float width;
        Vector2 cell, spacing;
        int children;
        float height; // min and preferred
    };
    const Case kCases[] = {
        {"negative step", 100, {10, 30}, {-20, 0}, 4, 120},
        {"negative cell", 10, {-5, 30}, {0, 0}, 2, 60},
        {"zero step", 100, {10, 30}, {-10, 0}, 4, 30},
        {"three columns", 350, {100, 100}, {10, 10}, 7, 320},
        {"one column", 50, {100, 20}, {0, 5}, 3, 70},
    };
    for (const Case& c : kCases)
    {
        GroupObject go = MakeGroupObject(Vector2(c.width, 500));
        Ref<GridLayoutGroup> grid = Add<GridLayoutGroup>(go);
        grid->set_cellSize(c.cell);
        grid->set_spacing(c.spacing);
        for (int i = 0; i < c.children; ++i)
            AddChild(go, ChildSizes());
        LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(go));
        EXPECT_EQ(c.height, grid->get_minHeight()) << c.what;
        EXPECT_EQ(c.height, grid->get_preferredHeight()) << c.what;
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(go.Get()));
    }
}

TEST_F(LayoutGroupTest, SettersDirtyOnlyOnChangeAndADisabledGroupQueuesItsRoot)
{
    EXPECT_EQ("m_Alignment", FormerFieldName(ScriptRuntime::ClassOf<LayoutGroup>(), "m_ChildAlignment"));

    GroupObject outer = MakeGroupObject(Vector2(300, 300));
    Add<VerticalLayoutGroup>(outer);
    GroupObject inner = MakeGroupObject(Vector2(100, 100), outer);
    Ref<HorizontalLayoutGroup> group = Add<HorizontalLayoutGroup>(inner);
    CanvasUpdateRegistry::get_instance()->PerformUpdate();
    ASSERT_FALSE(RootQueued(RectOf(outer)));

    group->set_spacing(0);
    group->set_childAlignment(TextAnchor::UpperLeft);
    group->set_childForceExpandWidth(true);
    group->set_padding(group->get_padding());
    EXPECT_FALSE(RootQueued(RectOf(outer))) << "unchanged values dirty nothing";
    group->set_spacing(4);
    EXPECT_TRUE(RootQueued(RectOf(outer))) << "the root above the changed group";
    CanvasUpdateRegistry::get_instance()->PerformUpdate();

    group->set_enabled(false);
    EXPECT_TRUE(RootQueued(RectOf(outer)));
    CanvasUpdateRegistry::get_instance()->PerformUpdate();
    group->set_spacing(8);
    EXPECT_FALSE(RootQueued(RectOf(outer))) << "a disabled group's setters dirty nothing";
    EXPECT_EQ(8.0f, group->get_spacing());
    EXPECT_FALSE(group->get_isRootLayoutGroup());
    EXPECT_TRUE(outer->GetComponent<VerticalLayoutGroup>()->get_isRootLayoutGroup());
}
} // namespace UILibraryTests
