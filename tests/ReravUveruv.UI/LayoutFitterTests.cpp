// Content size and aspect ratio fitters: the size a fitter takes from its object's layout elements,
// the ratio kept from one side or against the parent, and a ratio that sizes nothing.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/LayoutFitters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ReravUveruv::UI::AspectRatioFitter;
using ReravUveruv::UI::ContentSizeFitter;
using ReravUveruv::UI::ILayoutElement;
using ReravUveruv::UI::LayoutElement;
using FitMode = ContentSizeFitter::FitMode;
using AspectMode = AspectRatioFitter::AspectMode;
using GameObjectRef = Ref<ObjectApiTests::GameObject>;

// Stands for a graphic's own size answers (a text's): priority 0.
class FixedSizeSource final : public ReravUveruv::EventSystems::UIBehaviour, public ILayoutElement
{
    KORVO_SCRIPT_CLASS(FixedSizeSource, ReravUveruv::EventSystems::UIBehaviour)
public:
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return 50; }
    float get_preferredWidth() override { return 120; }
    float get_flexibleWidth() override { return -1; }
    float get_minHeight() override { return 30; }
    float get_preferredHeight() override { return 80; }
    float get_flexibleHeight() override { return -1; }
    int32_t get_layoutPriority() override { return 0; }
};

class LayoutFitterTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("LayoutFitterTests.dll"))
            ScriptRuntime::RegisterImage("LayoutFitterTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<FixedSizeSource>("UITests", "FixedSizeSource").Implements<ILayoutElement>();
            });
    }
    void TearDown() override
    {
        RunLayoutPass(); // the queued rebuilders go back to the pool
        UILibraryTest::TearDown();
    }
    static void RunLayoutPass() { CanvasUpdateRegistry::get_instance()->PerformUpdate(); }
    static Vector2 SizeOf(const Ref<RectTransform>& rect)
    {
        return Vector2(rect->get_rect().width(), rect->get_rect().height());
    }
};

void ExpectVector(Vector2 expected, Vector2 actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
}
} // namespace

TEST_F(LayoutFitterTest, ContentSizeFitterTakesTheWinningMinOrPreferredSizePerAxis)
{
    // The source answers min (50, 30), preferred (120, 80); the LayoutElement's preferred width 200
    // wins by priority. An unconstrained axis keeps its 10.
    struct Case
    {
        FitMode horizontal;
        FitMode vertical;
        Vector2 size;
    };
    const Case cases[] = {
        {FitMode::PreferredSize, FitMode::Unconstrained, Vector2(200, 10)},
        {FitMode::MinSize, FitMode::Unconstrained, Vector2(50, 10)},
        {FitMode::Unconstrained, FitMode::PreferredSize, Vector2(10, 80)},
        {FitMode::MinSize, FitMode::MinSize, Vector2(50, 30)},
        {FitMode::Unconstrained, FitMode::Unconstrained, Vector2(10, 10)},
    };
    for (const Case& c : cases)
    {
        GameObjectRef go = MakeRect("Fitted");
        RectOf(go)->set_sizeDelta(Vector2(10, 10));
        Add<FixedSizeSource>(go);
        Add<LayoutElement>(go)->set_preferredWidth(200);
        Ref<ContentSizeFitter> fitter = Add<ContentSizeFitter>(go);
        fitter->set_horizontalFit(c.horizontal);
        fitter->set_verticalFit(c.vertical);
        RunLayoutPass();
        ExpectVector(c.size, SizeOf(RectOf(go)), "after the layout pass");
    }
}

TEST_F(LayoutFitterTest, ContentSizeFitterFollowsItsElementsUntilDisabled)
{
    GameObjectRef go = MakeRect("Fitted");
    Add<FixedSizeSource>(go);
    Ref<LayoutElement> element = Add<LayoutElement>(go);
    Ref<ContentSizeFitter> fitter = Add<ContentSizeFitter>(go);
    fitter->set_horizontalFit(FitMode::PreferredSize);
    RunLayoutPass();
    EXPECT_FLOAT_EQ(120, SizeOf(RectOf(go)).x);

    element->set_preferredWidth(260); // the element queues its rect, whose fitter is a controller
    RunLayoutPass();
    EXPECT_FLOAT_EQ(260, SizeOf(RectOf(go)).x);

    fitter->set_enabled(false);
    element->set_preferredWidth(40);
    RunLayoutPass();
    EXPECT_FLOAT_EQ(260, SizeOf(RectOf(go)).x) << "the size last set stays";
}

TEST_F(LayoutFitterTest, AspectRatioFitterSizesFromOneSideOrAgainstTheParent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        AspectMode mode;
        float ratio;
        bool withParent; // a 400 x 100 parent
        Vector2 size;
        Vector2 sizeDelta;
    };
    // The rect starts at 300 x 100 under centred anchors.
    const Case cases[] = {
        {AspectMode::WidthControlsHeight, 2, true, Vector2(300, 150), Vector2(300, 150)},
        {AspectMode::HeightControlsWidth, 2, true, Vector2(200, 100), Vector2(200, 100)},
        {AspectMode::FitInParent, 2, true, Vector2(200, 100), Vector2(-200, 0)},
        {AspectMode::EnvelopeParent, 2, true, Vector2(400, 200), Vector2(0, 100)},
        {AspectMode::FitInParent, 8, true, Vector2(400, 50), Vector2(0, -50)},
        {AspectMode::EnvelopeParent, 8, true, Vector2(800, 100), Vector2(400, 0)},
        {AspectMode::FitInParent, 2, false, Vector2(0, 0), Vector2(0, 0)},
        {AspectMode::EnvelopeParent, 2, false, Vector2(0, 0), Vector2(0, 0)},
        // A ratio that is not positive sizes nothing, whatever the mode.
        {AspectMode::WidthControlsHeight, 0, true, Vector2(300, 100), Vector2(300, 100)},
        {AspectMode::HeightControlsWidth, -2, true, Vector2(300, 100), Vector2(300, 100)},
        {AspectMode::FitInParent, 0, true, Vector2(300, 100), Vector2(300, 100)},
        {AspectMode::EnvelopeParent, 0, false, Vector2(300, 100), Vector2(300, 100)},
        {AspectMode::EnvelopeParent, nan, true, Vector2(300, 100), Vector2(300, 100)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " ratio " << c.ratio);
        GameObjectRef parent = c.withParent ? MakeRect("Parent") : nullptr;
        if (parent)
            RectOf(parent)->set_sizeDelta(Vector2(400, 100));
        GameObjectRef go = MakeRect("Fitted", parent);
        Ref<RectTransform> rect = RectOf(go);
        rect->set_sizeDelta(Vector2(300, 100));
        Ref<AspectRatioFitter> fitter = Add<AspectRatioFitter>(go);
        fitter->set_aspectRatio(c.ratio);
        fitter->set_aspectMode(c.mode);
        ExpectVector(c.size, SizeOf(rect), "size");
        ExpectVector(c.sizeDelta, rect->get_sizeDelta(), "size delta");
        EXPECT_TRUE(std::isfinite(rect->get_sizeDelta().x) && std::isfinite(rect->get_sizeDelta().y));
    }
}

TEST_F(LayoutFitterTest, AspectRatioFitterFollowsItsRectAndLeavesTheLastFitInPlace)
{
    GameObjectRef go = MakeRect("Fitted");
    Ref<RectTransform> rect = RectOf(go);
    Ref<AspectRatioFitter> fitter = Add<AspectRatioFitter>(go);
    fitter->set_aspectRatio(2);
    fitter->set_aspectMode(AspectMode::WidthControlsHeight);
    rect->set_sizeDelta(Vector2(500, 10)); // the dimension change runs the fitter at once
    ExpectVector(Vector2(500, 250), SizeOf(rect), "after the width changed");

    GameObjectRef parent = MakeRect("Parent");
    RectOf(parent)->set_sizeDelta(Vector2(400, 100));
    GameObjectRef child = MakeRect("Child", parent);
    Ref<AspectRatioFitter> childFitter = Add<AspectRatioFitter>(child);
    childFitter->set_aspectRatio(2);
    childFitter->set_aspectMode(AspectMode::FitInParent);
    childFitter->set_aspectMode(AspectMode::None);
    Ref<RectTransform> childRect = RectOf(child);
    ExpectVector(Vector2(0, 0), childRect->get_anchorMin(), "anchor min");
    ExpectVector(Vector2(1, 1), childRect->get_anchorMax(), "anchor max");
    ExpectVector(Vector2(-200, 0), childRect->get_sizeDelta(), "size delta");

    fitter->set_enabled(false);
    rect->set_sizeDelta(Vector2(100, 10));
    ExpectVector(Vector2(100, 10), SizeOf(rect), "a disabled fitter leaves the rect alone");
}
} // namespace UILibraryTests
