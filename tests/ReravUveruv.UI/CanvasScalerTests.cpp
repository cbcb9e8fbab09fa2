// The canvas scaler: the factor of each policy against the screen, the setter clamps, the canvases
// it leaves alone, and a canvas written only when a value changes.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/CanvasScaler.h"
#include "ReravUveruv.UI/LayoutFitters.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Screen.h"

#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::Canvas;
using ReravUveruv::RenderMode;
using ReravUveruv::Vector2;
using ReravUveruv::UI::CanvasScaler;
using ScaleMode = CanvasScaler::ScaleMode;
using ScreenMatchMode = CanvasScaler::ScreenMatchMode;
using Unit = CanvasScaler::Unit;

class CanvasScalerTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        screen.SetResolutionImmediate(1600, 600, true, 60);
        SetScreenManager(&screen);
    }
    void TearDown() override
    {
        SetScreenManager(nullptr);
        UILibraryTest::TearDown();
    }
    // A root overlay canvas with a scaler set up by the caller before its first frame.
    Ref<CanvasScaler> MakeScaler(Ref<Canvas>& canvas)
    {
        canvas = MakeCanvas("Canvas");
        canvas->set_renderMode(RenderMode::ScreenSpaceOverlay);
        return Add<CanvasScaler>(canvas->get_gameObject());
    }

    TestScreenManager screen;
};

// The tooltip of a serialized field, or "" without one.
std::string TooltipOfScalerField(const char* fieldName)
{
    for (const ScriptingField* field : ScriptRuntime::ClassOf<CanvasScaler>()->fields)
        if (field->name == fieldName)
            for (const auto& attribute : field->attributes)
                if (attribute.klass == ScriptRuntime::ClassOf<ReravUveruv::TooltipAttribute>())
                    return static_cast<ReravUveruv::TooltipAttribute*>(attribute.make())->tooltip.ToUTF8();
    return std::string();
}
} // namespace

TEST_F(CanvasScalerTest, DefaultsAndTooltips)
{
    Ref<Canvas> canvas;
    Ref<CanvasScaler> scaler = MakeScaler(canvas);
    EXPECT_EQ(ScaleMode::ConstantPixelSize, scaler->get_uiScaleMode());
    EXPECT_EQ(100, scaler->get_referencePixelsPerUnit());
    EXPECT_EQ(1, scaler->get_scaleFactor());
    EXPECT_EQ(800, scaler->get_referenceResolution().x);
    EXPECT_EQ(600, scaler->get_referenceResolution().y);
    EXPECT_EQ(ScreenMatchMode::MatchWidthOrHeight, scaler->get_screenMatchMode());
    EXPECT_EQ(0, scaler->get_matchWidthOrHeight());
    EXPECT_EQ(Unit::Points, scaler->get_physicalUnit());
    EXPECT_EQ(96, scaler->get_fallbackScreenDPI());
    EXPECT_EQ(96, scaler->get_defaultSpriteDPI());
    EXPECT_EQ(1, scaler->get_dynamicPixelsPerUnit());
    EXPECT_EQ(0, ReravUveruv::Screen::get_dpi()) << "the screen's density is unknown by default";

    const std::pair<const char*, const char*> tooltips[] = {
        {"m_UiScaleMode", "Determines how UI elements in the Canvas are scaled."},
        {"m_ReferencePixelsPerUnit", "If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite "
                                     "will cover one unit in the UI."},
        {"m_ScaleFactor", "Scales all UI elements in the Canvas by this factor."},
        {"m_ReferenceResolution",
         "The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be scaled "
         "up, and if it's smaller, the UI will be scaled down. This is done in accordance with the Screen Match "
         "Mode."},
        {"m_ScreenMatchMode", "A mode used to scale the canvas area if the aspect ratio of the current resolution "
                              "doesn't fit the reference resolution."},
        {"m_MatchWidthOrHeight",
         "Determines if the scaling is using the width or height as reference, or a mix in between."},
        {"m_PhysicalUnit", "The physical unit to specify positions and sizes in."},
        {"m_FallbackScreenDPI", "The DPI to assume if the screen DPI is not known."},
        {"m_DefaultSpriteDPI", "The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that "
                               "matches the 'Reference Pixels Per Unit' setting."},
        {"m_DynamicPixelsPerUnit",
         "The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as Text."},
    };
    for (const auto& [field, text] : tooltips)
        EXPECT_EQ(text, TooltipOfScalerField(field)) << field;
}

TEST_F(CanvasScalerTest, SettersClampTheScaleFactorAndKeepTheReferenceResolutionOffZero)
{
    Ref<Canvas> canvas;
    Ref<CanvasScaler> scaler = MakeScaler(canvas);
    for (const auto& [set, stored] : {std::pair{0.0f, 0.01f}, {-3.0f, 0.01f}, {0.5f, 0.5f}})
    {
        scaler->set_scaleFactor(set);
        EXPECT_FLOAT_EQ(stored, scaler->get_scaleFactor()) << set;
    }
    struct Case
    {
        Vector2 set;
        Vector2 stored;
    };
    const Case cases[] = {
        {Vector2(0, 600), Vector2(0.00001f, 600)},
        {Vector2(-0.000001f, 600), Vector2(-0.00001f, 600)},
        {Vector2(-0.0f, 0.000005f), Vector2(0.00001f, 0.00001f)},
        {Vector2(1024, -768), Vector2(1024, -768)},
    };
    for (const Case& c : cases)
    {
        scaler->set_referenceResolution(c.set);
        EXPECT_EQ(c.stored.x, scaler->get_referenceResolution().x) << c.set.x;
        EXPECT_EQ(c.stored.y, scaler->get_referenceResolution().y) << c.set.y;
    }
    EXPECT_FLOAT_EQ(1, canvas->get_scaleFactor()) << "setters apply nothing before the next update";
}

TEST_F(CanvasScalerTest, ScaleWithScreenSizeAgainstTheReferenceResolution)
{
    // Screen 1600 x 600 against 800 x 600: the width ratio is 2, the height ratio 1.
    struct Case
    {
        ScreenMatchMode mode;
        float match;
        float factor;
    };
    const Case cases[] = {
        {ScreenMatchMode::MatchWidthOrHeight, 0, 2},
        {ScreenMatchMode::MatchWidthOrHeight, 1, 1},
        {ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {ScreenMatchMode::MatchWidthOrHeight, 3, 1}, // the weight is clamped to 0..1
        {ScreenMatchMode::MatchWidthOrHeight, -1, 2},
        {ScreenMatchMode::Expand, 0, 1},
        {ScreenMatchMode::Shrink, 0, 2},
    };
    for (const Case& c : cases)
    {
        Ref<Canvas> canvas;
        Ref<CanvasScaler> scaler = MakeScaler(canvas);
        scaler->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->set_screenMatchMode(c.mode);
        scaler->set_matchWidthOrHeight(c.match);
        loop->Frame(); // the frame's script update runs the scaler
        EXPECT_NEAR(c.factor, canvas->get_scaleFactor(), 1e-5f) << "mode " << int(c.mode) << " match " << c.match;
        EXPECT_FLOAT_EQ(100, canvas->get_referencePixelsPerUnit());
        canvas->get_gameObject()->SetActive(false);
    }

    Ref<Canvas> canvas;
    Ref<CanvasScaler> scaler = MakeScaler(canvas);
    scaler->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
    loop->Frame();
    EXPECT_FLOAT_EQ(2, canvas->get_scaleFactor());
    screen.SetResolutionImmediate(400, 300, true, 60);
    loop->Frame();
    EXPECT_FLOAT_EQ(0.5f, canvas->get_scaleFactor()) << "the factor follows the screen";
}

TEST_F(CanvasScalerTest, ConstantPhysicalSizeFromTheScreenDensityPerUnit)
{
    struct Case
    {
        float dpi; // 0: unknown, the fallback 96 is used
        Unit unit;
        float factor;
        float referencePixelsPerUnit;
    };
    const Case cases[] = {
        {326, Unit::Points, 326.0f / 72, 75},
        {0, Unit::Points, 96.0f / 72, 75},
        {96, Unit::Centimeters, 96 / 2.54f, 100 * 2.54f / 96},
        {96, Unit::Millimeters, 96 / 25.4f, 100 * 25.4f / 96},
        {96, Unit::Inches, 96, 100.0f / 96},
        {96, Unit::Picas, 16, 100 * 6.0f / 96},
        {96, Unit(9), 96, 100.0f / 96}, // an unknown unit counts as one per inch
    };
    for (const Case& c : cases)
    {
        screen.dpi = c.dpi;
        Ref<Canvas> canvas;
        Ref<CanvasScaler> scaler = MakeScaler(canvas);
        scaler->set_uiScaleMode(ScaleMode::ConstantPhysicalSize);
        scaler->set_physicalUnit(c.unit);
        scaler->Update();
        EXPECT_NEAR(c.factor, canvas->get_scaleFactor(), 1e-4f) << "dpi " << c.dpi << " unit " << int(c.unit);
        EXPECT_NEAR(c.referencePixelsPerUnit, canvas->get_referencePixelsPerUnit(), 1e-4f) << int(c.unit);
    }
}

TEST_F(CanvasScalerTest, WorldCanvasesTakeTheDynamicPixelsAndNestedCanvasesAreLeftAlone)
{
    Ref<Canvas> world;
    Ref<CanvasScaler> worldScaler = MakeScaler(world);
    world->set_renderMode(RenderMode::WorldSpace);
    worldScaler->set_uiScaleMode(ScaleMode::ConstantPhysicalSize);
    worldScaler->set_dynamicPixelsPerUnit(3);
    worldScaler->set_referencePixelsPerUnit(50);
    worldScaler->Update();
    EXPECT_FLOAT_EQ(3, world->get_scaleFactor());
    EXPECT_FLOAT_EQ(50, world->get_referencePixelsPerUnit());

    Ref<Canvas> root = MakeCanvas("Root");
    root->set_scaleFactor(2);
    Ref<Canvas> nested = MakeCanvas("Nested", root->get_gameObject());
    ASSERT_FALSE(nested->get_isRootCanvas());
    Ref<CanvasScaler> nestedScaler = Add<CanvasScaler>(nested->get_gameObject());
    nestedScaler->set_scaleFactor(3);
    nestedScaler->Update();
    nestedScaler->set_enabled(false);
    EXPECT_FLOAT_EQ(2, root->get_scaleFactor()) << "a nested canvas's scaler writes nothing, not even on disable";
    EXPECT_FLOAT_EQ(100, root->get_referencePixelsPerUnit());
}

TEST_F(CanvasScalerTest, TheCanvasIsWrittenOnlyOnChangeAndReturnsToNeutralWhenDisabled)
{
    Ref<Canvas> canvas;
    Ref<CanvasScaler> scaler = MakeScaler(canvas);
    scaler->set_scaleFactor(2);
    scaler->set_referencePixelsPerUnit(64);
    scaler->Update();
    EXPECT_FLOAT_EQ(2, canvas->get_scaleFactor());
    EXPECT_FLOAT_EQ(64, canvas->get_referencePixelsPerUnit());

    // Someone else writes the canvas: the scaler's values did not change, so it leaves them.
    canvas->set_scaleFactor(5);
    canvas->set_referencePixelsPerUnit(10);
    scaler->Update();
    EXPECT_FLOAT_EQ(5, canvas->get_scaleFactor());
    EXPECT_FLOAT_EQ(10, canvas->get_referencePixelsPerUnit());
    scaler->set_scaleFactor(4);
    scaler->Update();
    EXPECT_FLOAT_EQ(4, canvas->get_scaleFactor());
    EXPECT_FLOAT_EQ(10, canvas->get_referencePixelsPerUnit());

    scaler->set_enabled(false);
    EXPECT_FLOAT_EQ(1, canvas->get_scaleFactor());
    EXPECT_FLOAT_EQ(100, canvas->get_referencePixelsPerUnit());
    scaler->set_enabled(true);
    EXPECT_FLOAT_EQ(4, canvas->get_scaleFactor()) << "enabling applies the mode at once";
    EXPECT_FLOAT_EQ(64, canvas->get_referencePixelsPerUnit());
}

TEST_F(CanvasScalerTest, TheScalerAndTheFittersRequireTheComponentTheyDrive)
{
    const std::pair<ScriptingClass*, const char*> cases[] = {
        {ScriptRuntime::ClassOf<CanvasScaler>(), "Canvas"},
        {ScriptRuntime::ClassOf<ReravUveruv::UI::ContentSizeFitter>(), "RectTransform"},
        {ScriptRuntime::ClassOf<ReravUveruv::UI::AspectRatioFitter>(), "RectTransform"},
    };
    for (const auto& [klass, required] : cases)
    {
        Ref<ReravUveruv::Array<Ref<ReravUveruv::TypeObject>>> types =
            ReravUveruv::AttributeHelperEngine::GetRequiredComponents(ReravUveruv::SystemTypeOfClass(klass));
        ASSERT_TRUE(types && types->GetLength() > 0) << klass->name;
        ASSERT_TRUE((*types)[0]) << klass->name;
        EXPECT_STREQ(required, scripting_class_get_name((*types)[0]->representedClass)) << klass->name;
    }
}
} // namespace UILibraryTests
