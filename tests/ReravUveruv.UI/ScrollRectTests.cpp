// The scroll view: elastic and clamped edges under drags and the wheel, coasting, one-axis wheels,
// normalized positions, change notification, the linked scrollbars, the forced first layout, zero
// frame times and zero-size views; then scrollbar visibility and the viewport's layout.

#include "tests/ReravUveruv.UI/ValueControlTestSupport.h"

#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Scrollbar.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/PlayerLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ReravUveruv::EventSystems::PointerEventData;
using ReravUveruv::UI::ScrollRect;
using ReravUveruv::UI::Scrollbar;
using GameObjectRef = Ref<ObjectApiTests::GameObject>;
using Visibility = ScrollRect::ScrollbarVisibility;

// A scroll view of viewW x viewH with a stretched viewport child and a content of contentW x
// contentH whose top-left corner sits at the view's top-left corner.
class ScrollRectTest : public ValueControlTest
{
protected:
    void TearDown() override
    {
        scroll = nullptr;
        root = viewport = content = nullptr;
        ValueControlTest::TearDown();
    }
    void MakeView(float viewW, float viewH, float contentW, float contentH)
    {
        root = MakeRect("Scroll View");
        RectOf(root)->set_sizeDelta(Vector2(viewW, viewH));
        viewport = MakeRect("Viewport", root);
        StretchRect(RectOf(viewport));
        content = MakeRect("Content", viewport);
        Ref<RectTransform> c = RectOf(content);
        c->set_anchorMin(Vector2(0, 1));
        c->set_anchorMax(Vector2(0, 1));
        c->set_pivot(Vector2(0, 1));
        c->set_sizeDelta(Vector2(contentW, contentH));
        scroll = Add<ScrollRect>(root);
        scroll->set_content(c);
        scroll->set_viewport(RectOf(viewport));
    }
    // A vertical scrollbar of the given width on the right edge of its parent, with a handle.
    Ref<Scrollbar> MakeVerticalScrollbar(const GameObjectRef& parent, float width)
    {
        GameObjectRef bar = MakeRect("Vertical Scrollbar", parent);
        Ref<RectTransform> r = RectOf(bar);
        r->set_anchorMin(Vector2(1, 0));
        r->set_anchorMax(Vector2(1, 1));
        r->set_pivot(Vector2(1, 1));
        r->set_sizeDelta(Vector2(width, 0));
        GameObjectRef handle = MakeRect("Handle", bar);
        Ref<Scrollbar> scrollbar = Add<Scrollbar>(bar);
        scrollbar->set_handleRect(RectOf(handle));
        scrollbar->set_direction(Scrollbar::Direction::BottomToTop);
        return scrollbar;
    }
    Ref<Scrollbar> MakeHorizontalScrollbar(const GameObjectRef& parent, float height)
    {
        GameObjectRef bar = MakeRect("Horizontal Scrollbar", parent);
        Ref<RectTransform> r = RectOf(bar);
        r->set_anchorMin(Vector2(0, 0));
        r->set_anchorMax(Vector2(1, 0));
        r->set_pivot(Vector2(0, 0));
        r->set_sizeDelta(Vector2(0, height));
        Ref<Scrollbar> scrollbar = Add<Scrollbar>(bar);
        scrollbar->set_handleRect(RectOf(MakeRect("Handle", bar)));
        return scrollbar;
    }
    void Drag(Vector2 from, Vector2 to)
    {
        scroll->OnInitializePotentialDrag(PointerAt(from).Get());
        scroll->OnBeginDrag(PointerAt(from).Get());
        scroll->OnDrag(PointerAt(to).Get());
    }
    Vector2 ContentPosition() { return RectOf(content)->get_anchoredPosition(); }
    // A frame that takes no time: the clock stands still.
    void ZeroTimeFrame()
    {
        loop->clock.Advance(0);
        PlayerLoop(true, false, nullptr);
    }

    GameObjectRef root, viewport, content;
    Ref<ScrollRect> scroll;
};
} // namespace

TEST_F(ScrollRectTest, DefaultsAndTheRubberBand)
{
    MakeView(200, 200, 200, 300);
    EXPECT_EQ(scroll->get_movementType(), ScrollRect::MovementType::Elastic);
    EXPECT_FLOAT_EQ(scroll->get_elasticity(), 0.1f);
    EXPECT_TRUE(scroll->get_inertia());
    EXPECT_FLOAT_EQ(scroll->get_decelerationRate(), 0.135f);
    EXPECT_FLOAT_EQ(scroll->get_scrollSensitivity(), 1.0f);
    EXPECT_EQ(scroll->get_horizontalScrollbarVisibility(), Visibility::AlwaysVisible);

    struct Case
    {
        float over, view, expected;
    };
    for (const Case& c : {Case{50, 200, 24.1758f}, Case{-50, 200, -24.1758f}, Case{0, 200, 0}, Case{1e6f, 200, 199.927f}})
        EXPECT_NEAR(ScrollRect::RubberDelta(c.over, c.view), c.expected, 1e-2f) << c.over;
}

TEST_F(ScrollRectTest, AnElasticDragStretchesPastTheEdgeAndSpringsBack)
{
    MakeView(200, 200, 200, 300);
    scroll->set_horizontal(false);
    Frames();
    Drag(Vector2(0, 0), Vector2(0, -50)); // pulls the top edge 50 below the view's top
    EXPECT_NEAR(ContentPosition().y, -24.1758f, 1e-3f);
    EXPECT_FLOAT_EQ(ContentPosition().x, 0);

    scroll->OnEndDrag(PointerAt(Vector2(0, -50)).Get());
    float previous = ContentPosition().y;
    for (int i = 0; i < 10; ++i)
    {
        Frames();
        EXPECT_GT(ContentPosition().y, previous) << "frame " << i;
        EXPECT_LE(ContentPosition().y, 0.0f) << "never past the edge";
        previous = ContentPosition().y;
    }
    for (int i = 0; i < 40; ++i)
        Frames();
    EXPECT_NEAR(ContentPosition().y, 0, 1e-2f);
}

TEST_F(ScrollRectTest, ClampedDragsAndWheelStepsStopExactlyAtTheEdges)
{
    MakeView(200, 200, 200, 300);
    scroll->set_movementType(ScrollRect::MovementType::Clamped);
    Frames();
    Drag(Vector2(0, 0), Vector2(0, -50));
    EXPECT_EQ(ContentPosition().y, 0);
    scroll->OnEndDrag(PointerAt(Vector2(0, -50)).Get());

    Ref<PointerEventData> wheel = PointerAt(Vector2(0, 0));
    wheel->scrollDelta = Vector2(0, -60); // up by 60: inside
    scroll->OnScroll(wheel.Get());
    EXPECT_FLOAT_EQ(ContentPosition().y, 60);
    scroll->OnScroll(wheel.Get()); // 120 would pass the bottom edge at 100
    EXPECT_FLOAT_EQ(ContentPosition().y, 100);
}

TEST_F(ScrollRectTest, UnrestrictedNeverSpringsBackAndInertiaDecaysToASnap)
{
    MakeView(200, 200, 200, 300);
    scroll->set_movementType(ScrollRect::MovementType::Unrestricted);
    Frames();
    RectOf(content)->set_anchoredPosition(Vector2(0, 500));
    Frames(5);
    EXPECT_FLOAT_EQ(ContentPosition().y, 500);

    scroll->set_velocity(Vector2(0, 1000));
    Frames(50); // one second of 20 ms frames
    EXPECT_NEAR(scroll->get_velocity().y, 135, 0.05f);
    EXPECT_GT(ContentPosition().y, 500);

    scroll->set_velocity(Vector2(0, 1.001f)); // falls below 1 in one frame
    const float before = ContentPosition().y;
    Frames();
    EXPECT_EQ(scroll->get_velocity().y, 0);
    EXPECT_EQ(ContentPosition().y, before);
}

TEST_F(ScrollRectTest, AOneAxisViewTurnsTheWheelOntoItsAxis)
{
    struct Case
    {
        bool horizontal, vertical;
        Vector2 wheel, moved;
    };
    const Case cases[] = {
        {false, true, Vector2(3, 1), Vector2(0, 6)},   // y negated to -1, the larger x takes its place
        {false, true, Vector2(0, 2), Vector2(0, -4)},
        {true, false, Vector2(1, 3), Vector2(-6, 0)},  // the larger negated y moves x
        {true, true, Vector2(3, 1), Vector2(6, -2)},
    };
    MakeView(200, 200, 2000, 2000);
    scroll->set_movementType(ScrollRect::MovementType::Unrestricted);
    scroll->set_scrollSensitivity(2);
    for (const Case& c : cases)
    {
        RectOf(content)->set_anchoredPosition(Vector2(0, 0));
        scroll->set_horizontal(c.horizontal);
        scroll->set_vertical(c.vertical);
        Ref<PointerEventData> wheel = PointerAt(Vector2(0, 0));
        wheel->scrollDelta = c.wheel;
        scroll->OnScroll(wheel.Get());
        ExpectNearVector2(c.moved, ContentPosition());
    }
}

TEST_F(ScrollRectTest, NormalizedPositionsMoveTheContentOnlyBeyondTheThreshold)
{
    MakeView(200, 200, 200, 300);
    scroll->set_verticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(ContentPosition().y, 100); // the bottom edges meet
    EXPECT_NEAR(scroll->get_verticalNormalizedPosition(), 0, 1e-5f);

    scroll->set_velocity(Vector2(0, 7));
    scroll->set_verticalNormalizedPosition(1);
    EXPECT_NEAR(ContentPosition().y, 0, 1e-4f); // the content's top at the view's top
    EXPECT_EQ(scroll->get_velocity().y, 0);

    scroll->set_velocity(Vector2(0, 7));
    scroll->set_verticalNormalizedPosition(1 - 0.00005f); // 0.005 units
    EXPECT_NEAR(ContentPosition().y, 0, 1e-4f);
    EXPECT_EQ(scroll->get_velocity().y, 7);

    // Content narrower than the view: 0 or 1 by the edge test, and pulled past an edge unclamped.
    EXPECT_EQ(scroll->get_horizontalNormalizedPosition(), 0);
    RectOf(content)->set_anchoredPosition(Vector2(0, 150));
    EXPECT_NEAR(scroll->get_verticalNormalizedPosition(), -0.5f, 1e-5f);
}

TEST_F(ScrollRectTest, OnlyFramesThatMovedSomethingNotify)
{
    MakeView(200, 200, 200, 300);
    int notified = 0;
    Vector2 last;
    scroll->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<Vector2>::From([&](Vector2 v) {
        ++notified;
        last = v;
    }));
    Frames(2);
    notified = 0;
    Frames(3);
    EXPECT_EQ(notified, 0);

    RectOf(content)->set_anchoredPosition(Vector2(0, 50));
    scroll->set_elasticity(0); // reach the spot at once, not springing back in this frame
    scroll->set_movementType(ScrollRect::MovementType::Unrestricted);
    Frames();
    EXPECT_EQ(notified, 1);
    ExpectNearVector2(Vector2(0, 0.5f), last);
}

TEST_F(ScrollRectTest, ScrollbarsFollowTheContentAndMoveIt)
{
    MakeView(200, 200, 200, 300);
    Ref<Scrollbar> bar = MakeVerticalScrollbar(root, 20);
    scroll->set_verticalScrollbar(bar);
    Frames();
    EXPECT_NEAR(bar->get_size(), 200.0f / 300.0f, 1e-5f);
    EXPECT_FLOAT_EQ(bar->get_value(), 1);

    bar->set_value(0); // through the listener
    EXPECT_FLOAT_EQ(ContentPosition().y, 100);
    Frames();
    EXPECT_FLOAT_EQ(bar->get_value(), 0);

    // Pulled past the top edge, the handle shrinks by the overstretch and stays at its end.
    scroll->set_movementType(ScrollRect::MovementType::Unrestricted);
    RectOf(content)->set_anchoredPosition(Vector2(0, -30));
    scroll->set_movementType(ScrollRect::MovementType::Elastic);
    scroll->set_elasticity(1000); // hardly moves back in this frame
    Frames();
    EXPECT_NEAR(bar->get_size(), (200.0f - 30) / 300.0f, 2e-3f);
    EXPECT_FLOAT_EQ(bar->get_value(), 1);

    // An unlinked scrollbar no longer moves the content.
    scroll->set_verticalScrollbar(nullptr);
    const Vector2 before = ContentPosition();
    bar->set_value(0.3f);
    ExpectNearVector2(before, ContentPosition());
}

TEST_F(ScrollRectTest, TheFirstUseForcesACanvasUpdateButNeverDuringTheLayoutStages)
{
    MakeView(200, 200, 200, 300);
    Ref<TestElement> element = MakeElement("probe");
    int depth = 0;
    element->onRebuild = [&](CanvasUpdate stage) {
        if (stage != CanvasUpdate::Layout)
            return;
        ++depth;
        scroll->set_verticalNormalizedPosition(0.5f); // no canvas update from inside one
        --depth;
    };
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(element.Get());
    Ref<PointerEventData> wheel = PointerAt(Vector2(0, 0));
    wheel->scrollDelta = Vector2(0, -1);
    scroll->OnScroll(wheel.Get()); // the first use: the pending pass runs now
    const std::vector<std::string> once{"probe:0", "probe:1", "probe:2", "probe:layout-done"};
    EXPECT_EQ(ElementLog(), once);

    ElementLog().clear();
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(element.Get());
    scroll->OnScroll(wheel.Get()); // laid out once already: nothing forced
    EXPECT_TRUE(ElementLog().empty());
    element->onRebuild = nullptr;
}

TEST_F(ScrollRectTest, AFrameWithoutElapsedTimeLeavesTheMotionFinite)
{
    MakeView(200, 200, 200, 300);
    Frames();
    Drag(Vector2(0, 0), Vector2(0, 40));
    ZeroTimeFrame(); // moved while no time passed
    scroll->OnEndDrag(PointerAt(Vector2(0, 40)).Get());
    ZeroTimeFrame();
    Frames(3);
    EXPECT_TRUE(std::isfinite(scroll->get_velocity().x) && std::isfinite(scroll->get_velocity().y));
    EXPECT_TRUE(std::isfinite(ContentPosition().y));
    EXPECT_GT(ContentPosition().y, 39.0f);
}

TEST_F(ScrollRectTest, AViewOfNoSizeKeepsTheContentFinite)
{
    MakeView(0, 0, 200, 300);
    Frames();
    Drag(Vector2(0, 0), Vector2(30, -50));
    EXPECT_TRUE(std::isfinite(ContentPosition().x) && std::isfinite(ContentPosition().y));
    scroll->OnEndDrag(PointerAt(Vector2(30, -50)).Get());
    Frames(20);
    EXPECT_TRUE(std::isfinite(ContentPosition().x) && std::isfinite(ContentPosition().y));
    EXPECT_TRUE(std::isfinite(scroll->get_normalizedPosition().x) && std::isfinite(scroll->get_normalizedPosition().y));
}

TEST_F(ScrollRectTest, AViewportSetAfterFirstUseReplacesTheViewRect)
{
    root = MakeRect("Scroll View");
    RectOf(root)->set_sizeDelta(Vector2(200, 200));
    scroll = Add<ScrollRect>(root);
    EXPECT_EQ(scroll->get_viewRect()->GetInstanceID(), RectOf(root)->GetInstanceID());
    viewport = MakeRect("Viewport", root);
    scroll->set_viewport(RectOf(viewport));
    EXPECT_EQ(scroll->get_viewRect()->GetInstanceID(), RectOf(viewport)->GetInstanceID());
}

// [SECTION] Scrollbar visibility and the viewport's layout

TEST_F(ScrollRectTest, AnAutoHidingScrollbarGivesItsRoomToTheViewport)
{
    struct Case
    {
        bool viewportIsChild;
        float contentHeight;
        Vector2 viewSizeDelta;
        bool scrollbarActive;
    };
    const Case cases[] = {
        {true, 500, Vector2(-17, 0), true},
        {true, 250, Vector2(0, 0), false},
        {false, 500, Vector2(300, 300), true}, // never driven; the scrollbar still shows and hides
        {false, 250, Vector2(300, 300), false},
    };
    for (const Case& c : cases)
    {
        MakeView(300, 300, 300, c.contentHeight);
        if (!c.viewportIsChild)
        {
            viewport = MakeRect("Outside Viewport");
            RectOf(viewport)->set_sizeDelta(Vector2(300, 300));
            RectOf(content)->SetParent(RectOf(viewport), false);
            scroll->set_viewport(RectOf(viewport));
        }
        Ref<Scrollbar> bar = MakeVerticalScrollbar(root, 20);
        scroll->set_verticalScrollbar(bar);
        scroll->set_verticalScrollbarSpacing(-3);
        scroll->set_verticalScrollbarVisibility(Visibility::AutoHideAndExpandViewport);
        Frames(2);
        ExpectNearVector2(c.viewSizeDelta, RectOf(viewport)->get_sizeDelta());
        EXPECT_EQ(bar->get_gameObject()->get_activeSelf(), c.scrollbarActive) << c.contentHeight;
        root->SetActive(false);
        scroll = nullptr;
    }
}

TEST_F(ScrollRectTest, BothExpandingScrollbarsLeaveRoomForEachOtherInTheirOrder)
{
    struct Case
    {
        float contentW, contentH;
        Vector2 viewSizeDelta, hBarSizeDelta, vBarSizeDelta;
    };
    const Case cases[] = {
        {500, 500, Vector2(-22, -14), Vector2(-22, 10), Vector2(20, -14)},
        // fits the full height, not the height less the horizontal bar: the width shrinks last
        {500, 290, Vector2(-22, -14), Vector2(-22, 10), Vector2(20, -14)},
        {500, 100, Vector2(0, -14), Vector2(0, 10), Vector2(20, -14)},
    };
    for (const Case& c : cases)
    {
        MakeView(300, 300, c.contentW, c.contentH);
        Ref<Scrollbar> h = MakeHorizontalScrollbar(root, 10);
        Ref<Scrollbar> v = MakeVerticalScrollbar(root, 20);
        scroll->set_horizontalScrollbar(h);
        scroll->set_verticalScrollbar(v);
        scroll->set_horizontalScrollbarSpacing(4);
        scroll->set_verticalScrollbarSpacing(2);
        scroll->set_horizontalScrollbarVisibility(Visibility::AutoHideAndExpandViewport);
        scroll->set_verticalScrollbarVisibility(Visibility::AutoHideAndExpandViewport);
        Frames(2);
        ExpectNearVector2(c.viewSizeDelta, RectOf(viewport)->get_sizeDelta());
        ExpectNearVector2(c.hBarSizeDelta, RectOf(h->get_gameObject())->get_sizeDelta());
        ExpectNearVector2(c.vBarSizeDelta, RectOf(v->get_gameObject())->get_sizeDelta());
        root->SetActive(false);
        scroll = nullptr;
    }
}

TEST_F(ScrollRectTest, ScrollingIsNeededOnlyPastTheThresholdAndAlwaysOutsidePlayMode)
{
    MakeView(200, 200, 200, 200.01f);
    Ref<Scrollbar> bar = MakeVerticalScrollbar(root, 20);
    scroll->set_verticalScrollbar(bar);
    scroll->set_verticalScrollbarVisibility(Visibility::AutoHide);
    Frames(2);
    EXPECT_FALSE(scroll->get_vScrollingNeeded());
    EXPECT_FALSE(bar->get_gameObject()->get_activeSelf());
    RectOf(content)->set_sizeDelta(Vector2(200, 200.05f));
    Frames(2);
    EXPECT_TRUE(bar->get_gameObject()->get_activeSelf());

    RectOf(content)->set_sizeDelta(Vector2(200, 100));
    SetIsWorldPlaying(false);
    Frames(2);
    const bool neededOutsidePlay = scroll->get_vScrollingNeeded();
    const bool activeOutsidePlay = bar->get_gameObject()->get_activeSelf();
    SetIsWorldPlaying(true);
    EXPECT_TRUE(neededOutsidePlay);
    EXPECT_TRUE(activeOutsidePlay);
}

TEST_F(ScrollRectTest, AsALayoutElementTheScrollViewGivesNoSize)
{
    MakeView(200, 200, 200, 300);
    ReravUveruv::UI::ILayoutElement* element = scroll.Get();
    for (float size : {element->get_minWidth(), element->get_preferredWidth(), element->get_flexibleWidth(),
                       element->get_minHeight(), element->get_preferredHeight(), element->get_flexibleHeight()})
        EXPECT_EQ(size, -1);
    EXPECT_EQ(element->get_layoutPriority(), -1);
    EXPECT_EQ(ReravUveruv::UI::LayoutUtility::GetPreferredWidth(RectOf(root)), 0);
    EXPECT_EQ(ReravUveruv::UI::LayoutUtility::GetFlexibleHeight(RectOf(root)), 0);
}
} // namespace UILibraryTests
