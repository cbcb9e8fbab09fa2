// Tooltip placement beside its target at the screen's edges, and the minimum text size over the
// headless screen's diagonal, on the UI harness (a 360 x 640 pixel screen).
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIPanel.h"
#include "game/ui/framework/UITooltip.h"

#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class TooltipTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        panel = MakePanel<UIPanel>("Panel");
        RunFrames(1);
    }
    void TearDown() override
    {
        panel = nullptr;
        GameUITest::TearDown();
    }
    // A rect of that size around its pivot under the parent (the panel by default).
    Ref<RectTransform> Rect(const char* name, float width, float height, Ref<ReravUveruv::GameObject> parent = nullptr)
    {
        const Ref<RectTransform> rect = MakeRect(name, parent ? parent : panel->get_gameObject())->GetComponent<RectTransform>();
        rect->set_sizeDelta(Vector2(width, height));
        return rect;
    }
    // The tooltip's local position after placing it at a 40 x 40 target whose pivot is at `at`
    // in screen pixels (the panel's own units are pixels over the overlay mapping).
    Vector3 Place(Vector2 at, float width, float height, bool keepVertically = true)
    {
        const Ref<RectTransform> target = Rect("Target", 40, 40);
        target->set_position(Vector3(at.x, at.y, 0));
        const Ref<RectTransform> tip = Rect("Tip", width, height);
        const Ref<UITooltip> tooltip = tip->get_gameObject()->AddComponent<UITooltip>();
        tooltip->SetPosition(target, tip, nullptr, keepVertically);
        return tip->get_localPosition();
    }
    Ref<UIPanel> panel;
};

// [SECTION] Placement

TEST_F(TooltipTest, TheTooltipGoesToTheSideAwayFromTheNearerEdgeAndIsCentredInTheMiddle)
{
    struct Case
    {
        Vector2 at;
        float width, height;
        float x, y;
    } const cases[] = {
        {{20, 320}, 100, 60, 20 + 20 + 50 + 1, 340},   // left edge: 1 unit right of the target
        {{350, 320}, 100, 60, 350 - 20 - 50 - 1, 340}, // right edge: 1 unit left of it
        {{180, 320}, 100, 60, 180, 340},               // middle: over the target's centre
        {{100, 320}, 800, 60, 100 + 20 + 400 + 1, 340}, // too wide for both sides: the left test wins
        {{180, 620}, 100, 200, 180, 620 - 20 - 100 - 1}, // near the top: below, 1 unit gap
        {{180, 300}, 100, 1000, 180, 300 + 20 + 500 + 1}, // too high for both: the low test wins
    };
    for (const Case& c : cases)
    {
        const Vector3 at = Place(c.at, c.width, c.height);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(at.z, 0.0f);
    }
}

TEST_F(TooltipTest, ALowTargetGetsItsTooltipAboveOnlyWhenKeptOnScreenVertically)
{
    // A 200-unit-high tooltip over a target whose pivot is 50 px above the bottom.
    EXPECT_FLOAT_EQ(Place({180, 50}, 100, 200, true).y, 50 + 20 + 100 + 1);
    EXPECT_FLOAT_EQ(Place({180, 50}, 100, 200, false).y, 50 + 20); // at the target's top edge
}

TEST_F(TooltipTest, TheScreenTestsUseTheTooltipsOwnUnitsUnconverted)
{
    // The tooltip lives under a holder at half scale: 200 of its units are 100 pixels. At 80 px from
    // the left the converted half width (50) would fit; its own half width (100) does not.
    const Ref<RectTransform> holder = Rect("Holder", 0, 0);
    holder->set_localScale(Vector3(0.5f, 0.5f, 1));
    const Ref<RectTransform> target = Rect("Target", 40, 40);
    target->set_position(Vector3(80, 320, 0));
    const Ref<RectTransform> tip = Rect("Tip", 200, 60, holder->get_gameObject());
    tip->set_localScale(Vector3(1, 1, 1)); // parented keeping its world scale
    const Ref<UITooltip> tooltip = tip->get_gameObject()->AddComponent<UITooltip>();
    tooltip->SetPosition(target, tip, nullptr, true);
    EXPECT_FLOAT_EQ(tooltip->screenPoint.x, 80);
    EXPECT_FLOAT_EQ(tip->get_localPosition().x, 160 + 20 + 100 + 1);
}

TEST_F(TooltipTest, TheBasePositionIsRecordedOrStartedFrom)
{
    const Ref<RectTransform> target = Rect("Target", 40, 40);
    target->set_position(Vector3(180, 320, 0));
    const Ref<RectTransform> tip = Rect("Tip", 100, 60);
    tip->set_localPosition(Vector3(7, 9, 0));
    const Ref<UITooltip> tooltip = tip->get_gameObject()->AddComponent<UITooltip>();
    tooltip->SetPosition(target, tip, nullptr, true);
    EXPECT_FLOAT_EQ(tooltip->basePosition.x, 7);
    EXPECT_FLOAT_EQ(tooltip->basePosition.y, 9);

    // From a base, the same placement lands in the same place however the tooltip was left.
    tooltip->useBasePosition = true;
    tip->set_localPosition(Vector3(-300, 500, 0));
    tooltip->SetPosition(target, tip, nullptr, true);
    EXPECT_FLOAT_EQ(tip->get_localPosition().x, 180);
    EXPECT_FLOAT_EQ(tip->get_localPosition().y, 340);
}

TEST_F(TooltipTest, OffScreenTargetsDestroyedCamerasAndMissingPanelsGiveADefinedPlacement)
{
    const Vector3 far = Place({-5000, 90000}, 100, 60);
    EXPECT_FLOAT_EQ(far.x, -5000 + 20 + 50 + 1);
    EXPECT_FLOAT_EQ(far.y, 90000 - 20 - 30 - 1);

    // A panel camera destroyed since: the overlay mapping, as with none.
    const Ref<ReravUveruv::GameObject> eye = ReravUveruv::GameObject::New(String("Eye"));
    panel->ParticleCamera = eye->AddComponent<ReravUveruv::Camera>();
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(eye.Get()));
    const Vector3 overlay = Place({20, 320}, 100, 60);
    EXPECT_FLOAT_EQ(overlay.x, 91);
    EXPECT_FLOAT_EQ(overlay.y, 340);

    // No panel above the target: left where it is.
    const Ref<RectTransform> loose = MakeRect("Loose")->GetComponent<RectTransform>();
    const Ref<RectTransform> tip = Rect("Tip", 100, 60);
    tip->set_localPosition(Vector3(3, 4, 0));
    const Ref<UITooltip> tooltip = tip->get_gameObject()->AddComponent<UITooltip>();
    tooltip->SetPosition(loose, tip, nullptr, true);
    tooltip->SetPosition(nullptr, nullptr, nullptr, true);
    EXPECT_FLOAT_EQ(tip->get_localPosition().x, 3);
    EXPECT_FLOAT_EQ(tip->get_localPosition().y, 4);
}

// [SECTION] Minimum text size

TEST(TextMinimumSize, TheSizeGrowsWithTheReferenceOverTheDiagonalByTheStrength)
{
    struct Case
    {
        int32_t base;
        float reference, diagonal, strength;
        int32_t size;
    } const cases[] = {
        {20, 14, 7, 0.5f, 30}, {20, 14, 7, 0.0f, 20}, {20, 14, 7, 1.0f, 40},
        {20, 14, 7, 2.0f, 40},           // the strength is clamped to 1
        {20, 14, 7, -1.0f, 20},          // and to 0
        {20, 1.26f, 1, 1.0f, 25},        // 25.2: whole units
        {20, 14, 0, 0.5f, 20},           // no diagonal: the base
        {20, 14, 7, std::nanf(""), 20},  // a strength that is no number: none
        {2000000000, 1e9f, 1, 1.0f, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UITextMinimumSize::ScaledSize(c.base, c.reference, c.diagonal, c.strength), c.size)
            << c.base << " " << c.reference << " " << c.diagonal << " " << c.strength;
}

TEST_F(TooltipTest, TheTextScalesOnItsFirstFrameAndAgainWhenTheDeviceRotates)
{
    // A 7-inch diagonal: 420 x 560 pixels at 100 dots per inch.
    SetScreenDpi(100);
    SetScreenSize(420, 560);
    const Ref<ReravUveruv::GameObject> host = MakeRect("Label", panel->get_gameObject());
    host->SetActive(false);
    const Ref<Text::LumitextUI> text = host->AddComponent<Text::LumitextUI>();
    text->set_fontSize(20.7f);
    const Ref<UITextMinimumSize> minimum = host->AddComponent<UITextMinimumSize>();
    host->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(minimum->baseFontSize, 20);
    EXPECT_FLOAT_EQ(text->get_fontSize(), 30);

    // Nothing changed: left alone; a change of the reference alone does not scale again.
    text->set_fontSize(11);
    minimum->ScreenReferenceInches = 28;
    RunFrames(1);
    EXPECT_FLOAT_EQ(text->get_fontSize(), 11);

    SetScreenSize(560, 420); // rotated: same diagonal, scaled again with the new reference
    RunFrames(1);
    EXPECT_FLOAT_EQ(text->get_fontSize(), 50);

    minimum->ScaleStrength = 0;
    RunFrames(1);
    EXPECT_FLOAT_EQ(text->get_fontSize(), 20);
}
} // namespace
} // namespace GameTests
