// The layout tree's four passes as tables: sizes, margins, spacing, stretching, rounding, scroll
// groups and word wrapping, the options, and the bad inputs (NaN and negative sizes, a min above
// its max, deep nesting, wrong option values, reading past the recorded entries).
#include "tests/Runtime/ScriptApi/GUILayoutTestSupport.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace ReravUveruv;
using namespace guilayouttest;

namespace
{
struct Placed
{
    float x, y, width, height;
};
bool operator==(const Placed& a, const Placed& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
void PrintTo(const Placed& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ", " << p.width << ", " << p.height << ")"; }
Placed Of(const Ref<GUILayoutEntry>& e) { return {e->rect.m_XMin, e->rect.m_YMin, e->rect.m_Width, e->rect.m_Height}; }

// Runs the four passes on a root the way the layout event does.
void RunPasses(GUILayoutGroup& root, float x, float width, float y, float height)
{
    root.CalcWidth();
    root.SetHorizontal(x, width);
    root.CalcHeight();
    root.SetVertical(y, height);
}

class GUILayoutTest : public GUILayoutFixture
{
};
} // namespace

TEST_F(GUILayoutTest, ANewGroupHasTheStatedDefaults)
{
    Ref<GUILayoutGroup> group = ScriptRuntime::New<GUILayoutGroup>();
    EXPECT_EQ(100, group->stretchTotalX);
    EXPECT_EQ(100, group->stretchTotalY);
    for (float v : {group->childrenMinWidth, group->childrenMaxWidth, group->childrenMinHeight, group->childrenMaxHeight})
        EXPECT_EQ(100.0f, v);
    EXPECT_TRUE(group->isVertical);
    EXPECT_EQ(-1, group->windowID);
    EXPECT_EQ(GUIStyle::get_none().Get(), group->style.Get());
    EXPECT_EQ((Placed{0, 0, 0, 0}), Of(group));
}

TEST_F(GUILayoutTest, ThePassesSizeAndPlaceEntriesAsATable)
{
    struct Row
    {
        const char* name;
        std::function<Ref<GUILayoutGroup>(std::vector<Ref<GUILayoutEntry>>&)> build;
        float x, width;
        std::vector<Placed> expected; // root first, then the entries the row kept
    };
    const std::vector<Row> rows = {
        {"an empty group is exactly its padding, whatever its options",
         [&](auto&) {
             Ref<GUILayoutGroup> g = Group(true, Style({}, {3, 5, 7, 11}));
             g->ApplyOptions(MakeLayoutOptions({GUILayout::Width(200), GUILayout::Height(90)}));
             g->CalcWidth();
             g->CalcHeight();
             EXPECT_EQ(8.0f, g->minWidth);
             EXPECT_EQ(8.0f, g->maxWidth);
             EXPECT_EQ(18.0f, g->minHeight);
             EXPECT_EQ(18.0f, g->maxHeight);
             return Group(true);
         },
         0, 100, {{0, 0, 100, 0}}},
        {"facing margins of 4 and 6 put the entries 6 apart, plus spacing",
         [&](auto& kept) {
             Ref<GUILayoutGroup> g = Group(false);
             g->ApplyOptions(MakeLayoutOptions({Spacing(2)}));
             kept.push_back(Fixed(g, 30, 10, Style({0, 4, 0, 0})));
             kept.push_back(Fixed(g, 30, 10, Style({6, 0, 0, 0})));
             return g;
         },
         0, 200, {{0, 0, 200, 10}, {0, 0, 30, 10}, {38, 0, 30, 10}}},
        {"two fixed-50 entries in 101 placed at 10.5 land at 10 and 60 (half to even)",
         [&](auto& kept) {
             Ref<GUILayoutGroup> g = Group(false);
             kept.push_back(Fixed(g, 50, 10));
             kept.push_back(Fixed(g, 50, 10));
             return g;
         },
         10.5f, 101, {{10.5f, 0, 101, 10}, {10, 0, 50, 10}, {60, 0, 50, 10}}},
        {"a flexible space takes 10000/10001 of the extra width beside a stretching button",
         [&](auto& kept) {
             Ref<GUILayoutGroup> g = Group(false);
             Ref<GUILayoutEntry> space = GUILayoutEntry::Create(0, 0, 0, 0, GUILayoutUtility::get_spaceStyle(),
                                                                MakeLayoutOptions({Stretch(6, 10000)}));
             g->Add(space);
             kept.push_back(space);
             kept.push_back(Fixed(g, 0, 10, Style({}, {}, true), {GUILayout::MinWidth(0)}));
             return g;
         },
         0, 10001, {{0, 0, 10001, 10}, {0, 0, 10000, 0}, {10000, 0, 1, 10}}},
        {"a vertical group gives each child its width less the margins, clamped unless it stretches",
         [&](auto& kept) {
             Ref<GUILayoutGroup> g = Group(true, Style({}, {2, 2, 1, 1}));
             kept.push_back(Fixed(g, 40, 10, Style({5, 5, 0, 0})));
             kept.push_back(Fixed(g, 0, 10, Style({}, {}, true), {GUILayout::MinWidth(0)}));
             return g;
         },
         0, 100, {{0, 0, 100, 22}, {5, 1, 40, 10}, {2, 11, 96, 10}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<Ref<GUILayoutEntry>> kept;
        Ref<GUILayoutGroup> root = row.build(kept);
        root->CalcWidth();
        root->SetHorizontal(row.x, row.width);
        root->CalcHeight();
        root->SetVertical(0, root->maxHeight);
        std::vector<Placed> placed = {Of(root)};
        for (const Ref<GUILayoutEntry>& e : kept)
            placed.push_back(Of(e));
        EXPECT_EQ(row.expected, placed);
    }
}

TEST_F(GUILayoutTest, AStylelessGroupWithAHeightOptionKeepsItsChildrensMarginsInside)
{
    // Without options the group passes its child's side margins outward as its own margin, so the
    // child spans the group; with a fixed height they stay inside.
    for (bool withOption : {false, true})
    {
        SCOPED_TRACE(withOption ? "with a fixed height" : "without options");
        Ref<GUILayoutGroup> group = Group(true);
        if (withOption)
            group->ApplyOptions(MakeLayoutOptions({GUILayout::Height(30)}));
        Ref<GUILayoutEntry> child = Fixed(group, 0, 10, Style({7, 9, 0, 0}, {}, true), {GUILayout::MinWidth(0)});
        RunPasses(*group, 20, 100, 0, 100);
        EXPECT_EQ(withOption ? 0 : 7, group->m_Margin->get_left());
        EXPECT_EQ(withOption ? 0 : 9, group->m_Margin->get_right());
        EXPECT_EQ(withOption ? 16.0f : 0.0f, group->minWidth);
        EXPECT_EQ(withOption ? (Placed{27, 0, 84, 10}) : (Placed{20, 0, 100, 10}), Of(child));
    }
}

TEST_F(GUILayoutTest, AScrollGroupNeedsItsHorizontalBarWhenTheContentIsWider)
{
    Ref<GUILayoutGroup> root = Group(true);
    Ref<GUIScrollGroup> scroll = ScriptRuntime::New<GUIScrollGroup>();
    scroll->horizontalScrollbar = Style({0, 0, 3, 0}, {}, false, 0, 15);
    scroll->verticalScrollbar = Style({2, 0, 0, 0}, {}, false, 15, 0);
    root->Add(scroll);
    Fixed(scroll, 500, 40);
    root->CalcWidth();
    EXPECT_EQ(GUIScrollGroup::kMinScrollSize, scroll->minWidth) << "the minimum width is capped at 32";
    EXPECT_EQ(500.0f, scroll->contentMinWidth);
    root->SetHorizontal(0, 200);
    EXPECT_TRUE(scroll->needsHorizontalScrollbar);
    EXPECT_EQ(500.0f, scroll->clientWidth);
    EXPECT_EQ(200.0f, scroll->rect.m_Width);
    root->CalcHeight();
    EXPECT_EQ(40.0f, scroll->contentMinHeight);
    EXPECT_EQ(GUIScrollGroup::kMinScrollSize, scroll->minHeight) << "capped like the width";
    EXPECT_EQ(58.0f, scroll->maxHeight) << "the content, the bar's fixed height and its top margin";
    root->SetVertical(0, 58);
    EXPECT_EQ(40.0f, scroll->clientHeight);

    // A content that fits needs no bar and gets the whole width.
    Ref<GUIScrollGroup> fitting = ScriptRuntime::New<GUIScrollGroup>();
    Fixed(fitting, 100, 40);
    fitting->CalcWidth();
    fitting->SetHorizontal(0, 200);
    EXPECT_FALSE(fitting->needsHorizontalScrollbar);
    EXPECT_EQ(200.0f, fitting->clientWidth);
}

TEST_F(GUILayoutTest, AWordWrappedLabelGetsItsHeightAtTheWidthOfTheFirstHalf)
{
    Ref<GUIStyle> wrapped = Style({}, {}, true);
    wrapped->set_wordWrap(true);
    Ref<GUILayoutGroup> root = Group(true);
    // 20 glyphs of 10 points; 50 wide gives 4 lines of 16.
    Ref<GUIWordWrapSizer> label = GUIWordWrapSizer::Create(wrapped, GUIContent::Create(String("aaaaaaaaaaaaaaaaaaaa")),
                                                           MakeLayoutOptions({GUILayout::Width(50)}));
    root->Add(label);
    RunPasses(*root, 0, 300, 0, 300);
    EXPECT_EQ(50.0f, label->rect.m_Width);
    EXPECT_EQ(64.0f, label->minHeight);
    EXPECT_EQ(64.0f, label->rect.m_Height);
    EXPECT_EQ(50.0f, LastMeasuredWidth());

    // Without options the widths come from the style: min 10 (one glyph), max 200.
    Ref<GUIWordWrapSizer> free = GUIWordWrapSizer::Create(wrapped, GUIContent::Create(String("aaaaaaaaaaaaaaaaaaaa")), {});
    free->CalcWidth();
    EXPECT_EQ(10.0f, free->minWidth);
    EXPECT_EQ(200.0f, free->maxWidth);
}

TEST_F(GUILayoutTest, OptionKindsApplyInOrderAndTheReservedOnesAreIgnored)
{
    struct Row
    {
        std::vector<Ref<GUILayoutOption>> options;
        float minW, maxW, minH, maxH;
        int32_t stretchW, stretchH;
    };
    const Ref<GUIStyle> stretching = Style({}, {}, true);
    const std::vector<Row> rows = {
        {{GUILayout::Width(40)}, 40, 40, 5, 6, 0, 0},
        {{GUILayout::Height(30)}, 1, 2, 30, 30, 1, 0},
        {{GUILayout::MinWidth(9)}, 9, 9, 5, 6, 1, 0},
        {{Size(3, 0.5f)}, 0.5f, 0.5f, 5, 6, 0, 0},
        {{Size(4, 8)}, 1, 2, 8, 8, 1, 0},
        {{Size(5, 5.5f)}, 1, 2, 5, 5.5f, 1, 0},
        {{GUILayout::ExpandWidth(false), GUILayout::ExpandHeight(true)}, 1, 2, 5, 6, 0, 1},
        {{Size(8, 99), Size(12, 99), Stretch(10, 3)}, 1, 2, 5, 6, 1, 0},
        {{Size(3, 4), Size(2, 7)}, 7, 7, 5, 6, 0, 0}, // min above the max: the max follows it
    };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        Ref<GUILayoutEntry> e = GUILayoutEntry::Create(1, 2, 5, 6, stretching);
        e->ApplyOptions(ScriptRuntime::NewArray<Ref<GUILayoutOption>>(0));
        for (const Ref<GUILayoutOption>& option : row.options)
            e->ApplyOptions(MakeLayoutOptions({option}));
        EXPECT_EQ(row.minW, e->minWidth);
        EXPECT_EQ(row.maxW, e->maxWidth);
        EXPECT_EQ(row.minH, e->minHeight);
        EXPECT_EQ(row.maxH, e->maxHeight);
        EXPECT_EQ(row.stretchW, e->stretchWidth);
        EXPECT_EQ(row.stretchH, e->stretchHeight);
    }

    // Groups note which axis an option fixed, and take their spacing from kind 13.
    Ref<GUILayoutGroup> g = Group(true);
    g->ApplyOptions(MakeLayoutOptions({GUILayout::MinWidth(3), Size(5, 9), Spacing(4)}));
    EXPECT_TRUE(g->widthOptionGiven);
    EXPECT_TRUE(g->heightOptionGiven);
    EXPECT_EQ(4.0f, g->spacing);
}

TEST_F(GUILayoutTest, BadOptionValuesRaiseOrPlaceWithoutNaN)
{
    EXPECT_EQ("System.InvalidCastException",
              scripttest::Raised([&] {
                  GUILayoutEntry::Create(0, 0, 0, 0, Style(), MakeLayoutOptions({GUILayout::ExpandWidth(true)}))
                      ->ApplyOptions(MakeLayoutOptions({GUILayoutOption::Create(0, GUILayout::ExpandWidth(true)->value)}));
              }).first);
    EXPECT_EQ("System.NullReferenceException",
              scripttest::Raised([&] { GUILayoutEntry::Create(0, 0, 0, 0, Ref<GUIStyle>(), MakeLayoutOptions({})); }).first);

    Ref<GUILayoutGroup> root = Group(false);
    const float nan = std::nanf("");
    Fixed(root, 0, 0, Style(), {GUILayout::Width(nan), GUILayout::Height(-5)});
    Fixed(root, 0, 0, Style(), {Size(2, 50), Size(3, 20), Size(4, nan), Size(5, -1), Stretch(6, -7)});
    Fixed(root, 0, 0, Style({}, {}, true), {GUILayout::MinWidth(-3), Stretch(6, 10000), Stretch(7, 10000)});
    RunPasses(*root, 0, nan, 0, 100);
    RunPasses(*root, 0, 300, 0, -50);
    for (const Ref<GUILayoutEntry>& e : root->entries)
    {
        EXPECT_TRUE(std::isfinite(e->rect.m_XMin) && std::isfinite(e->rect.m_Width) && std::isfinite(e->rect.m_YMin) &&
                    std::isfinite(e->rect.m_Height));
        EXPECT_GE(e->stretchWidth, 0);
        EXPECT_LE(e->minWidth, e->maxWidth);
    }
}

TEST_F(GUILayoutTest, AThousandNestedGroupsLayOut)
{
    Ref<GUILayoutGroup> root = Group(true);
    Ref<GUILayoutGroup> parent = root;
    for (int i = 0; i < 1000; ++i)
    {
        Ref<GUILayoutGroup> child = Group(i % 2 == 0);
        parent->Add(child);
        parent = child;
    }
    Ref<GUILayoutEntry> leaf = Fixed(parent, 30, 12);
    RunPasses(*root, 0, 100, 0, 100);
    EXPECT_EQ((Placed{0, 0, 30, 12}), Of(leaf));
    EXPECT_NE(std::string::npos, root->ToString().ToUTF8().find("GUILayoutEntry"));
}

TEST_F(GUILayoutTest, GetNextPastTheRecordedEntriesRaisesTheArgumentError)
{
    Ref<GUILayoutGroup> group = Group(true);
    Fixed(group, 10, 10);
    EXPECT_EQ(group->entries[0].Get(), group->GetNext().Get());
    const auto raised = scripttest::Raised([&] { group->GetNext(); });
    EXPECT_EQ("System.ArgumentException", raised.first);
    EXPECT_NE(std::string::npos, raised.second.find("control 1's position in a group with only 1 controls"))
        << raised.second;
    group->ResetCursor();
    EXPECT_EQ(group->entries[0].Get(), group->GetNext().Get());
}
