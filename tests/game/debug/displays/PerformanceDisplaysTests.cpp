// The performance options window and the frame-rate window through the real immediate-mode GUI:
// the read-only and editable views by mode, the steppers' bounds, the switches, and the frame-rate
// sampling, its colour bands and its collapsing.
#include "tests/Shared/game/kit/ui/ImmediateGUIRig.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/debug/displays/PerformanceManagerUI.h"
#include "game/platform/Performance.h"
#include "game/platform/Quality.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameUITests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::String;
namespace Perf = Protocol::DebugDisplays::Performance;
namespace Rate = Protocol::DebugDisplays::FrameRate;

class PerformanceWindowTest : public ImmediateGUIRig
{
protected:
    void SetUp() override
    {
        ImmediateGUIRig::SetUp();
        AssetBundleManager::set_variantLevel(2); // variant 0 strips every effect on apply
        manager = PerformanceManager::get_instance();
        window = manager->get_gameObject()->AddComponent<PerformanceManagerUI>();
        level = PerformanceManager::get_currentLevel();
        level->vignette = level->vignetteBlur = level->bloom = level->fog = level->flotsam = level->offScreenParticles = true;
        level->bloomIterations = 4;
    }
    void TearDown() override
    {
        window = nullptr;
        manager = nullptr;
        level = nullptr;
        AssetBundleManager::set_variantLevel(0);
        ImmediateGUIRig::TearDown();
    }
    std::vector<GUIDraw> Draw() { return Pass([this] { window->OnGUI(); }); }
    // The buttons drawn on the row of the label that starts with the text.
    std::vector<GUIDraw> RowButtons(const std::vector<GUIDraw>& draws, const std::string& prefix)
    {
        std::vector<GUIDraw> out;
        for (const GUIDraw& label : OfKind(draws, "label"))
            if (label.text.rfind(prefix, 0) == 0)
                for (const GUIDraw& d : OfKind(draws, "button"))
                    if (d.rect.m_YMin == label.rect.m_YMin)
                        out.push_back(d);
        return out;
    }
    void PressOnRow(const std::string& prefix, size_t which, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            const std::vector<GUIDraw> buttons = RowButtons(Draw(), prefix);
            ASSERT_GT(buttons.size(), which) << prefix;
            Click(buttons[which], [this] { window->OnGUI(); });
        }
    }
    void Toggle(const char* label)
    {
        const GUIDraw* toggle = Find(Draw(), "toggle", label);
        ASSERT_NE(nullptr, toggle) << label;
        Click(*toggle, [this] { window->OnGUI(); });
    }

    Ref<PerformanceManager> manager;
    Ref<PerformanceManagerUI> window;
    Ref<Game::Level> level;
};

TEST_F(PerformanceWindowTest, ModeZeroShowsTextsAndTheOtherModesShowTogglesAndButtons)
{
    manager->autoMode = AutoMode::Free;
    std::vector<GUIDraw> draws = Draw();
    EXPECT_TRUE(OfKind(draws, "toggle").empty());
    for (const char* row : {Perf::kScale, Perf::kShader, Perf::kOffScreen})
        EXPECT_TRUE(RowButtons(draws, row).empty()) << row;
    EXPECT_EQ(nullptr, Find(draws, "label", Perf::kLevel));
    for (const std::string& text : {std::string(Perf::kVignette) + Perf::kOn, std::string(Perf::kChromatic) + Perf::kOn,
                                   std::string(Perf::kLensDirtQuality) + Perf::kQualityHigh, std::string(Perf::kVariant) + "High",
                                   std::string(Perf::kFlotsam) + Perf::kOn})
        EXPECT_NE(nullptr, Find(draws, "label", text)) << text;
    EXPECT_EQ(RowButtons(draws, Perf::kMode).size(), 2u) << "the mode steps in every mode";

    PressOnRow(Perf::kMode, 1);
    EXPECT_EQ(manager->autoMode, AutoMode::PreferScreenScale);
    draws = Draw();
    EXPECT_EQ(OfKind(draws, "toggle").size(), 7u);
    for (const char* row : {Perf::kScale, Perf::kShader, Perf::kOffScreen, Perf::kLevel})
        EXPECT_EQ(RowButtons(draws, row).size(), 2u) << row;
    PressOnRow(Perf::kMode, 1);
    EXPECT_EQ(manager->autoMode, AutoMode::Never);
    EXPECT_EQ(OfKind(Draw(), "toggle").size(), 7u);
}

TEST_F(PerformanceWindowTest, TheModeAndTheScaleStayInTheirRanges)
{
    manager->autoMode = AutoMode::Free;
    PressOnRow(Perf::kMode, 0);
    EXPECT_EQ(manager->autoMode, AutoMode::Free) << "not below 0";
    PressOnRow(Perf::kMode, 1, 3);
    EXPECT_EQ(manager->autoMode, AutoMode::Never) << "not above 2";

    PressOnRow(Perf::kScale, 0, 2);
    EXPECT_EQ(level->screenScale, 1.0f);
    PressOnRow(Perf::kScale, 1, 7);
    EXPECT_GE(level->screenScale, 0.5f);
    EXPECT_NEAR(QualityManager::get_instance()->get_screenScale(), 0.5f, 1e-5f);
    PressOnRow(Perf::kScale, 0);
    EXPECT_NEAR(level->screenScale, 0.6f, 1e-5f);
}

TEST_F(PerformanceWindowTest, SwitchesWriteTheLevelAndVignetteOffHidesItsAberrationRowWhenEditable)
{
    manager->autoMode = AutoMode::Never;
    Toggle(Perf::kFog);
    EXPECT_FALSE(level->fog);
    Toggle(Perf::kVignette);
    EXPECT_FALSE(level->vignette);
    EXPECT_EQ(nullptr, Find(Draw(), "toggle", Perf::kChromatic));
    manager->autoMode = AutoMode::Free;
    EXPECT_NE(nullptr, Find(Draw(), "label", std::string(Perf::kChromatic) + Perf::kOn)) << "the read-only view lists both";

    manager->autoMode = AutoMode::Never;
    level->bloomIterations = 3;
    const GUIDraw* quality = Find(Draw(), "toggle", Perf::kLensDirtQuality);
    ASSERT_NE(nullptr, quality);
    EXPECT_TRUE(quality->on) << "above 2 shows on";
    Toggle(Perf::kLensDirtQuality);
    EXPECT_EQ(level->bloomIterations, 2);
    Toggle(Perf::kLensDirtQuality);
    EXPECT_EQ(level->bloomIterations, 4);
}

TEST_F(PerformanceWindowTest, DeviceInfoShowsTheDeviceTextAndTheVariantLineOnly)
{
    ASSERT_NE(nullptr, Find(Draw(), "button", Perf::kDeviceInfo));
    Click(*Find(Draw(), "button", Perf::kDeviceInfo), [this] { window->OnGUI(); });
    EXPECT_TRUE(window->showDeviceInfo);
    const std::vector<GUIDraw> draws = Draw();
    EXPECT_TRUE(OfKind(draws, "label").empty());
    EXPECT_EQ(OfKind(draws, "button").size(), 1u);

    const Ref<PerformanceManagerUI> stray = GameObject::New(String("Stray"))->AddComponent<PerformanceManagerUI>();
    ReravUveruv::Object::DestroyImmediate(manager->get_gameObject());
    EXPECT_TRUE(Pass([&] { stray->OnGUI(); }).empty()) << "without the manager the window draws nothing";
}

class FrameRateWindowTest : public ImmediateGUIRig
{
protected:
    void SetUp() override
    {
        ImmediateGUIRig::SetUp();
        Ref<GameObject> host = GameObject::New(String("Hud"));
        host->SetActive(false);
        hud = host->AddComponent<FPSHud>();
    }
    void TearDown() override
    {
        hud = nullptr;
        ImmediateGUIRig::TearDown();
    }
    std::vector<GUIDraw> Draw() { return Pass([this] { hud->DrawWindow(0); }); }
    void Counted(float accumulated, int frames)
    {
        hud->accum = accumulated;
        hud->frames = frames;
        hud->Sample();
    }
    std::vector<GUIDraw> StepperRow(const char* prefix)
    {
        const std::vector<GUIDraw> draws = Draw();
        std::vector<GUIDraw> out;
        for (const GUIDraw& label : draws)
            if (label.text.rfind(prefix, 0) == 0)
                for (const GUIDraw& d : OfKind(draws, "button"))
                    if (d.rect.m_YMin == label.rect.m_YMin)
                        out.push_back(d);
        return out;
    }
    void Press(const char* prefix, size_t which, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            const std::vector<GUIDraw> buttons = StepperRow(prefix);
            ASSERT_EQ(buttons.size(), 2u) << prefix;
            Click(buttons[which], [this] { hud->DrawWindow(0); });
        }
    }

    Ref<FPSHud> hud;
};

TEST_F(FrameRateWindowTest, TheAverageChoosesTheBandAndTheFormatClampsItsDecimals)
{
    Counted(0, 0);
    EXPECT_EQ(hud->sFPS.ToUTF8(), "") << "no frame counted yet";
    struct Case
    {
        float average;
        ReravUveruv::Color band;
    };
    for (const Case& c : {Case{30, ReravUveruv::Color::green()}, Case{10, ReravUveruv::Color::yellow()},
                          Case{10.5f, ReravUveruv::Color::red()}, Case{29.9f, ReravUveruv::Color::red()}})
    {
        Counted(c.average * 4, 4);
        EXPECT_EQ(hud->color.g, c.band.g) << c.average;
        EXPECT_EQ(hud->color.r, c.band.r) << c.average;
        EXPECT_EQ(hud->frames, 0);
        EXPECT_EQ(hud->accum, 0.0f);
    }
    Counted(30, 1);
    EXPECT_EQ(hud->sFPS.ToUTF8(), "30.0");
    hud->nbDecimal = 12;
    EXPECT_EQ(hud->FormatString(), std::string(Rate::kFormat) + "10");
    Counted(30, 1);
    EXPECT_EQ(hud->sFPS.ToUTF8(), "30.0000000000");
    hud->nbDecimal = -2;
    Counted(30, 1);
    EXPECT_EQ(hud->sFPS.ToUTF8(), "30");

    // The window draws in the band's colour.
    Counted(5, 1);
    const GUIDraw* rate = Find(Draw(), "other", std::string("5") + Rate::kSuffix);
    ASSERT_NE(nullptr, rate);
    EXPECT_EQ(rate->color.b, ReravUveruv::Color::yellow().b);
}

TEST_F(FrameRateWindowTest, CollapsingHidesTheSteppersAndSetsTheHeight)
{
    std::vector<GUIDraw> draws = Draw();
    EXPECT_EQ(hud->startRect.m_Height, Rate::kExpandedHeight);
    EXPECT_EQ(OfKind(draws, "button").size(), 8u);
    const GUIDraw* details = Find(draws, "toggle", Rate::kDetails);
    ASSERT_NE(nullptr, details);
    Click(*details, [this] { hud->DrawWindow(0); });
    EXPECT_FALSE(hud->expanded);
    draws = Draw();
    EXPECT_EQ(hud->startRect.m_Height, Rate::kCollapsedHeight);
    EXPECT_TRUE(OfKind(draws, "button").empty());
    Click(*Find(draws, "toggle", Rate::kDetails), [this] { hud->DrawWindow(0); });
    Draw();
    EXPECT_EQ(hud->startRect.m_Height, Rate::kExpandedHeight);
}

TEST_F(FrameRateWindowTest, TheSteppersStopAtTheirEnds)
{
    const Ref<QualityManager> quality = QualityManager::get_instance();
    quality->set_shaderQuality(2);
    Press(Rate::kShader, 0, 3);
    EXPECT_EQ(quality->get_shaderQuality(), 3);
    Press(Rate::kShader, 1, 5);
    EXPECT_EQ(quality->get_shaderQuality(), 0);

    quality->set_textureScale(0);
    Press(Rate::kTexture, 0);
    EXPECT_EQ(quality->get_textureScale(), 0);
    Press(Rate::kTexture, 1, 4);
    EXPECT_EQ(quality->get_textureScale(), 2);

    quality->set_MSAALevel(0);
    Press(Rate::kMultisampling, 1);
    EXPECT_EQ(quality->get_MSAALevel(), 0);
    Press(Rate::kMultisampling, 0, 2);
    EXPECT_EQ(quality->get_MSAALevel(), 4);
    Press(Rate::kMultisampling, 0, 3);
    EXPECT_EQ(quality->get_MSAALevel(), 8);
    Press(Rate::kMultisampling, 1);
    EXPECT_EQ(quality->get_MSAALevel(), 4);
}
}
}
