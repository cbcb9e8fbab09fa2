// GUILayout through BeginGUI and EndGUI: the layout event records entries and hands out the
// placeholder, the next event takes the laid-out rectangles in order; groups, spaces, boxes behind
// groups, the caches per owner and per window, windows laid out against the native rectangle, and
// the errors of controls that differ between the two events.
#include "tests/Shared/ScriptGUIWorld.h"

#include "tests/Runtime/ScriptApi/GUILayoutTestSupport.h"

#include "Runtime/ScriptApi/GUILayout.h"

#include <string>
#include <vector>

using namespace ReravUveruv;
using scriptgui::s_StyleDraws;

namespace
{
Rect s_NativeWindowRect;
std::vector<std::pair<int32_t, Rect>> s_MovedWindows;
void FakeGetWindowRect(int32_t, Rect& r) { r = s_NativeWindowRect; }
void FakeMoveWindow(int32_t id, Rect& r) { s_MovedWindows.emplace_back(id, r); }

bool Same(const Rect& a, const Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}
#define EXPECT_RECT(expected, actual)                                                                                 \
    EXPECT_TRUE(Same(expected, actual)) << (actual).m_XMin << ", " << (actual).m_YMin << ", " << (actual).m_Width      \
                                        << ", " << (actual).m_Height

class GUILayoutAPITest : public scriptgui::ScriptGUIWorld
{
protected:
    static constexpr int32_t kOwner = 77;

    void SetUp() override
    {
        ScriptGUIWorld::SetUp();
        using namespace guilayouttest;
        scripting_add_internal_call(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_Internal_CalcHeight),
                                    (const void*)&FakeCalcHeight);
        scripting_add_internal_call(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_Internal_CalcMinMaxWidth),
                                    (const void*)&FakeCalcMinMaxWidth);
        scripting_add_internal_call(
            KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints),
            (const void*)&FakeCalcSizeWithConstraints);
        scripting_add_internal_call(
            "ReravUveruv.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,ReravUveruv.Rect&)",
            (const void*)&FakeGetWindowRect);
        scripting_add_internal_call(
            "ReravUveruv.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,ReravUveruv.Rect&)",
            (const void*)&FakeMoveWindow);
        s_MovedWindows.clear();
    }
    void TearDown() override
    {
        GUILayoutUtility::ResetStatics();
        ScriptGUIWorld::TearDown();
    }
    // One OnGUI call of a layout-using behaviour: BeginGUI, the body, EndGUI (or the exception
    // path, whose exception is returned as its type name).
    std::string OnGUI(int type, const std::function<void()>& body, float x = 5, float y = 5)
    {
        std::string raised = "nothing";
        Send(type, x, y, [&] {
            GUIUtility::BeginGUI(0, kOwner, 1);
            raised = scripttest::Raised([&] {
                         body();
                         GUIUtility::EndGUI(1);
                     }).first;
        });
        return raised;
    }
    static Ref<GUIStyle> Plain()
    {
        Ref<GUIStyle> style = NewStyle();
        style->set_stretchWidth(false);
        return style;
    }
    static Ref<GUILayoutGroup> Root() { return GUILayoutUtility::SelectIDList(kOwner, false)->currentGroup; }
};
} // namespace

TEST_F(GUILayoutAPITest, ButtonsTakeThePlaceholderOnLayoutAndTheirLaidOutRectsOnRepaint)
{
    Ref<GUIStyle> style = Plain();
    std::vector<Rect> got;
    const auto body = [&] {
        GUILayout::BeginHorizontal();
        got.push_back(GUILayoutUtility::GetRect(GUIContent::Temp(String("A")), style));
        GUILayout::DoButton(GUIContent::Temp(String("BB")), style, {});
        GUILayout::EndHorizontal();
    };
    EXPECT_EQ("nothing", OnGUI(InputEvent::kLayout, body));
    ASSERT_EQ(1u, got.size());
    EXPECT_RECT(Rect(0, 0, 1, 1), got[0]);
    EXPECT_TRUE(DrawsOf(style).empty());

    got.clear();
    EXPECT_EQ("nothing", OnGUI(InputEvent::kRepaint, body));
    ASSERT_EQ(1u, got.size());
    EXPECT_RECT(Rect(0, 0, 10, 16), got[0]);
    auto* row = dynamic_cast<GUILayoutGroup*>(Root()->entries[0].Get());
    ASSERT_NE(nullptr, row);
    EXPECT_RECT(Rect(10, 0, 20, 16), row->entries[1]->rect) << "the button's rectangle";
    EXPECT_EQ(2, row->cursor) << "both rectangles were taken";

}

TEST_F(GUILayoutAPITest, AUsedEventGetsThePlaceholderAndNewGroups)
{
    Ref<GUIStyle> style = Plain();
    OnGUI(InputEvent::kLayout, [&] { GUILayoutUtility::GetRect(GUIContent::Temp(String("A")), style); });
    Rect got;
    OnGUI(InputEvent::kLayout, [&] {
        GUILayout::BeginArea(Rect(10, 20, 200, 100));
        GUILayout::EndArea();
    });
    EXPECT_EQ("nothing", OnGUI(InputEvent::kMouseDown, [&] {
                  Event::get_current()->Use();
                  got = GUILayoutUtility::GetRect(GUIContent::Temp(String("A")), style);
                  GUILayout::BeginVertical();
                  GUILayoutUtility::GetRect(5, 5, style);
                  GUILayout::EndVertical();
              }));
    EXPECT_RECT(Rect(0, 0, 1, 1), got);
}

TEST_F(GUILayoutAPITest, AVerticalGroupDrawsABoxOnlyForAStyleAndAHorizontalOneAlsoForAContent)
{
    Ref<GUIContent> content = GUIContent::Create(String("c"));
    for (bool horizontal : {false, true})
    {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        s_StyleDraws.clear();
        for (int type : {InputEvent::kLayout, InputEvent::kRepaint})
            EXPECT_EQ("nothing", OnGUI(type, [&] {
                          if (horizontal)
                              GUILayout::BeginHorizontal(content, GUIStyle::get_none());
                          else
                              GUILayout::BeginVertical(content, GUIStyle::get_none());
                          GUILayoutUtility::GetRect(30, 10, Plain());
                          GUILayout::EndVertical();
                      }));
        EXPECT_EQ(horizontal ? 1u : 0u, DrawsOf(GUIStyle::get_none()).size());
    }
}

TEST_F(GUILayoutAPITest, SpacesRecordTheSpaceStyleAlongTheGroupsAxis)
{
    OnGUI(InputEvent::kLayout, [&] {
        GUILayout::BeginHorizontal();
        GUILayout::Space(8);
        GUILayout::FlexibleSpace();
        GUILayout::EndHorizontal();
        GUILayout::Space(5);
    });
    auto* row = dynamic_cast<GUILayoutGroup*>(Root()->entries[0].Get());
    ASSERT_NE(nullptr, row);
    const Ref<GUILayoutEntry>& space = row->entries[0];
    EXPECT_EQ(GUILayoutUtility::get_spaceStyle().Get(), space->style.Get());
    EXPECT_EQ(8.0f, space->minWidth);
    EXPECT_EQ(8.0f, space->maxWidth);
    EXPECT_EQ(0.0f, space->minHeight);
    EXPECT_EQ(0.0f, space->maxHeight);
    EXPECT_EQ(10000, row->entries[1]->stretchWidth);
    EXPECT_EQ(5.0f, Root()->entries[1]->maxHeight) << "a vertical group's space is a height";
    EXPECT_EQ(0.0f, Root()->entries[1]->maxWidth);
}

TEST_F(GUILayoutAPITest, CachesAreKeptPerOwnerAndPerWindow)
{
    Ref<LayoutCache> owner = GUILayoutUtility::SelectIDList(5, false);
    Ref<LayoutCache> window = GUILayoutUtility::SelectIDList(5, true);
    EXPECT_NE(owner.Get(), window.Get());
    EXPECT_EQ(owner.Get(), GUILayoutUtility::SelectIDList(5, false).Get());
    EXPECT_EQ(owner->currentGroup.Get(), GUILayoutUtility::current()->currentGroup.Get());
    EXPECT_NE(owner.Get(), GUILayoutUtility::SelectIDList(6, false).Get());

    // A window's layout event gives its cache a new root with the style, id and options; EndGUI
    // selects the calling owner's cache again.
    Ref<GUIStyle> style = Plain();
    OnGUI(InputEvent::kLayout, [&] {
        GUILayoutUtility::BeginWindow(3, style, MakeLayoutOptions({GUILayout::Width(100)}));
        Ref<GUILayoutGroup> root = GUILayoutUtility::current()->currentGroup;
        EXPECT_EQ(3, root->windowID);
        EXPECT_EQ(style.Get(), root->style.Get());
        EXPECT_TRUE(root->widthOptionGiven);
        GUILayoutUtility::SelectIDList(kOwner, false);
    });
    EXPECT_EQ(GUILayoutUtility::SelectIDList(kOwner, false)->currentGroup.Get(),
              GUILayoutUtility::current()->currentGroup.Get());
}

TEST_F(GUILayoutAPITest, AFixedWidthWindowTakesTheNativeRectClampedAndMovesTheNativeWindow)
{
    s_NativeWindowRect = Rect(10, 20, 300, 50);
    Send(InputEvent::kLayout, 5, 5, [&] {
        GUILayoutUtility::BeginWindow(3, Plain(), MakeLayoutOptions({GUILayout::Width(100)}));
        Ref<GUILayoutGroup> root = GUILayoutUtility::current()->currentGroup;
        root->isWindow = true;
        GUILayoutUtility::GetRect(40, 30, Plain());
        GUILayoutUtility::Layout();
    });
    ASSERT_EQ(1u, s_MovedWindows.size());
    EXPECT_EQ(3, s_MovedWindows[0].first);
    EXPECT_RECT(Rect(10, 20, 100, 30), s_MovedWindows[0].second);
}

TEST_F(GUILayoutAPITest, ControlsThatDifferBetweenTheEventsRaiseAndTheNextFrameRecovers)
{
    Ref<GUIStyle> style = Plain();
    bool extra = false;
    const auto body = [&] {
        GUILayoutUtility::GetRect(10, 10, style);
        if (extra)
            GUILayoutUtility::GetRect(10, 10, style);
    };
    OnGUI(InputEvent::kLayout, body);
    extra = true;
    std::string message;
    Send(InputEvent::kRepaint, 5, 5, [&] {
        GUIUtility::BeginGUI(0, kOwner, 1);
        message = scripttest::Raised(body).second;
    });
    EXPECT_NE(std::string::npos, message.find("control 1's position in a group with only 1 controls when doing event type 7"))
        << message;
    extra = false;
    OnGUI(InputEvent::kLayout, body);
    EXPECT_EQ("nothing", OnGUI(InputEvent::kRepaint, body));

    // A group where the layout event recorded a plain entry, and closing more groups than are open.
    OnGUI(InputEvent::kLayout, body);
    EXPECT_EQ("System.ArgumentException", OnGUI(InputEvent::kRepaint, [] { GUILayout::BeginVertical(); }));
    EXPECT_EQ("System.InvalidOperationException", OnGUI(InputEvent::kLayout, [] { GUILayout::EndVertical(); }));
    OnGUI(InputEvent::kLayout, body);
    EXPECT_EQ("nothing", OnGUI(InputEvent::kRepaint, body));

    EXPECT_EQ("System.ArgumentException",
              scripttest::Raised([&] { GUILayoutUtility::GetRect(GUIContent::get_none(), style); }).first)
        << "outside OnGUI";
}

TEST_F(GUILayoutAPITest, GroupsAreMadeOnlyOfGroupTypesAndWordWrappedTextRecordsASizer)
{
    EXPECT_EQ("System.ArgumentException", scripttest::Raised([] {
                  GUILayoutUtility::CreateGUILayoutGroupInstanceOfType(Ref<ScriptRuntime::TypeObject>(
                      static_cast<ScriptRuntime::TypeObject*>(scripting_class_get_object(ScriptRuntime::ClassOf<GUIStyle>()))));
              }).first);
    Ref<GUILayoutGroup> scroll = GUILayoutUtility::CreateGUILayoutGroupInstanceOfType(GUILayoutUtility::ScrollGroupType());
    EXPECT_NE(nullptr, dynamic_cast<GUIScrollGroup*>(scroll.Get()));
    EXPECT_EQ(100, scroll->stretchTotalX) << "made through its constructor";

    Ref<GUIStyle> wrapped = NewStyle();
    wrapped->set_wordWrap(true);
    OnGUI(InputEvent::kLayout, [&] { GUILayout::Label(String("some words"), wrapped); });
    EXPECT_NE(nullptr, dynamic_cast<GUIWordWrapSizer*>(Root()->entries[0].Get()));
}

TEST_F(GUILayoutAPITest, EndGUIRunsTheLayoutPassOnlyForALayoutTypeOnTheLayoutEvent)
{
    for (int layoutType : {0, 1})
    {
        SCOPED_TRACE(layoutType);
        Send(InputEvent::kLayout, 5, 5, [&] {
            GUIUtility::BeginGUI(0, kOwner, 1);
            GUILayoutUtility::GetRect(30, 10, Plain());
            GUIUtility::EndGUI(layoutType);
        });
        EXPECT_EQ(layoutType == 0 ? 0.0f : 30.0f, Root()->entries[0]->rect.m_Width);
    }
    // A behaviour without layout leaves the caches alone.
    Ref<GUILayoutGroup> before = Root();
    Send(InputEvent::kLayout, 5, 5, [&] {
        GUIUtility::BeginGUI(0, kOwner, 0);
        GUIUtility::EndGUI(0);
    });
    EXPECT_EQ(before.Get(), Root().Get());
}

TEST_F(GUILayoutAPITest, AnAreaLaysOutInItsOwnRectAndClip)
{
    Rect first;
    Rectf clip;
    const auto body = [&] {
        GUILayout::BeginArea(Rect(10, 20, 200, 100));
        first = GUILayoutUtility::GetRect(30, 10, Plain());
        clip = state->clipState.GetClips().back().rect;
        GUILayoutUtility::GetRect(0, 0, Plain(), MakeLayoutOptions({GUILayout::ExpandWidth(true), GUILayout::MinWidth(0)}));
        GUILayout::EndArea();
    };
    EXPECT_EQ("nothing", OnGUI(InputEvent::kLayout, body));
    Ref<GUILayoutGroup> area = GUILayoutUtility::SelectIDList(kOwner, false)->freeGroupRoot;
    ASSERT_EQ(1u, area->entries.size());
    EXPECT_RECT(Rect(10, 20, 200, 100), area->entries[0]->rect) << "exactly the area's size";
    EXPECT_EQ(200.0f, static_cast<GUILayoutGroup*>(area->entries[0].Get())->entries[1]->rect.m_Width);

    EXPECT_EQ("nothing", OnGUI(InputEvent::kRepaint, body));
    EXPECT_RECT(Rect(0, 0, 30, 10), first) << "the first child at the clip's corner";
    EXPECT_EQ(10.0f, clip.x);
    EXPECT_EQ(20.0f, clip.y);
    EXPECT_EQ(200.0f, clip.width);

    // On a used event EndArea leaves the group stack and the clip alone.
    size_t clipsBefore = 0, clipsAfter = 0;
    int32_t stackBefore = 0, stackAfter = 0;
    OnGUI(InputEvent::kLayout, [&] {
        GUILayout::BeginArea(Rect(10, 20, 200, 100));
        GUILayout::EndArea();
    });
    EXPECT_EQ("nothing", OnGUI(InputEvent::kMouseDown, [&] {
                  GUILayout::BeginArea(Rect(10, 20, 200, 100));
                  Event::get_current()->Use();
                  clipsBefore = state->clipState.GetClips().size();
                  stackBefore = GUILayoutUtility::current()->groupStack->get_Count();
                  GUILayout::EndArea();
                  clipsAfter = state->clipState.GetClips().size();
                  stackAfter = GUILayoutUtility::current()->groupStack->get_Count();
                  ReravUveruv::GUIClip::Pop();
              }));
    EXPECT_EQ(clipsBefore, clipsAfter);
    EXPECT_EQ(stackBefore, stackAfter);
}

TEST_F(GUILayoutAPITest, AScrollViewWiderThanItsPlaceNeedsTheHorizontalBar)
{
    Ref<GUIStyle> bar = Plain();
    bar->set_fixedHeight(15);
    Ref<GUIStyle> background = Plain();
    Ref<GUILayoutGroup> scroll;
    const auto body = [&] {
        GUILayout::BeginHorizontal(MakeLayoutOptions({GUILayout::Width(200)}));
        GUILayout::BeginScrollView(Vector2(0, 0), false, false, bar, bar, background);
        scroll = GUILayoutUtility::current()->currentGroup;
        GUILayoutUtility::GetRect(500, 40, Plain());
        GUILayout::EndScrollView();
        GUILayout::EndHorizontal();
    };
    EXPECT_EQ("nothing", OnGUI(InputEvent::kLayout, body));
    auto* group = dynamic_cast<GUIScrollGroup*>(scroll.Get());
    ASSERT_NE(nullptr, group);
    EXPECT_TRUE(group->needsHorizontalScrollbar);
    EXPECT_EQ(500.0f, group->clientWidth);
    EXPECT_EQ(200.0f, group->rect.m_Width);
    EXPECT_EQ(55.0f, group->rect.m_Height) << "the content and the bar";
    EXPECT_EQ(40.0f, group->clientHeight);

    // Ending a scroll view that was never begun raises the stack's empty-stack error; the next frame
    // is clean.
    EXPECT_EQ("System.InvalidOperationException", OnGUI(InputEvent::kLayout, [] { GUILayout::EndScrollView(); }));
    EXPECT_EQ("nothing", OnGUI(InputEvent::kLayout, body));
}
