// The tab controller over toggles and contents, and the screen-size scaler's factor by diagonal.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/framework/Tabs.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"

#include "Runtime/ScriptApi/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::UI::Toggle;
using ScriptRuntime::Ref;

// A content counting its entries and exits.
class CountingContent final : public UITabContent
{
    KORVO_SCRIPT_CLASS(CountingContent, UITabContent)
public:
    void Enter() override
    {
        ++enters;
        UITabContent::Enter();
    }
    void Exit() override
    {
        ++exits;
        UITabContent::Exit();
    }
    int enters = 0, exits = 0;
};

void RegisterTabTestClasses(ScriptRuntime::ImageBuilder& image) { image.Class<CountingContent>("", "TabTests.CountingContent"); }

class TabTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        if (!ScriptRuntime::FindImage("TabTests.dll"))
            ScriptRuntime::RegisterImage("TabTests.dll", &RegisterTabTestClasses);
        events = Screens::NewEventSystem();
    }
    void TearDown() override
    {
        events = nullptr;
        GameUITest::TearDown();
    }
    // A controller on an inactive host (its Awake sees the mappings) with that many tabs.
    Ref<UITabController> Tabs(int count, int on, bool withContent = true)
    {
        const Ref<ReravUveruv::GameObject> host = MakeRect("Tabs");
        host->SetActive(false);
        const Ref<ReravUveruv::UI::ToggleGroup> group = host->AddComponent<ReravUveruv::UI::ToggleGroup>();
        group->set_allowSwitchOff(true); // as a scene may set it
        const Ref<UITabController> controller = host->AddComponent<UITabController>();
        for (int i = 0; i < count; ++i)
        {
            const Ref<UITabController::Mapping> mapping = ScriptRuntime::New<UITabController::Mapping>();
            mapping->toggle = MakeRect("Toggle", host)->AddComponent<Toggle>();
            mapping->toggle->set_isOn(i == on);
            if (withContent)
            {
                const Ref<ReravUveruv::GameObject> content = MakeRect("Content", host);
                content->AddComponent<ReravUveruv::CanvasGroup>();
                mapping->content = content->AddComponent<CountingContent>();
            }
            controller->mappings->Add(mapping);
        }
        host->SetActive(true);
        return controller;
    }
    static float AlphaOf(const Ref<UITabController::Mapping>& mapping)
    {
        return mapping->content->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha();
    }
    static Ref<UITabController::Mapping> At(const Ref<UITabController>& tabs, int i) { return (*tabs->mappings)[i]; }
    Ref<ReravUveruv::GameObject> events;
};

TEST_F(TabTest, ReInitEntersTheOnTabsContentExitsTheOthersAndSelectsItsToggle)
{
    const Ref<UITabController> tabs = Tabs(3, 1);
    tabs->ReInit();
    EXPECT_EQ(AlphaOf(At(tabs, 0)), 0.0f);
    EXPECT_EQ(AlphaOf(At(tabs, 1)), 1.0f);
    EXPECT_EQ(AlphaOf(At(tabs, 2)), 0.0f);
    EXPECT_EQ(ReravUveruv::EventSystems::EventSystem::get_current()->get_currentSelectedGameObject(), At(tabs, 1)->toggle->get_gameObject());
    EXPECT_FALSE(tabs->toggleGroup->get_allowSwitchOff()) << "two or more tabs";

    // Twice: one listener per toggle.
    tabs->ReInit();
    const Ref<CountingContent> content = ScriptRuntime::Ref<CountingContent>(static_cast<CountingContent*>(At(tabs, 2)->content.Get()));
    const int before = content->enters;
    At(tabs, 2)->toggle->set_isOn(true);
    EXPECT_EQ(content->enters, before + 1);
}

TEST_F(TabTest, OneTabMaySwitchOffAndMappingsWithoutContentAreLeftAlone)
{
    const Ref<UITabController> one = Tabs(1, 0);
    one->ReInit();
    EXPECT_TRUE(one->toggleGroup->get_allowSwitchOff()) << "left as the scene set it";
    At(one, 0)->toggle->set_isOn(false);
    EXPECT_EQ(AlphaOf(At(one, 0)), 0.0f) << "switched off: exited";

    const Ref<UITabController> bare = Tabs(2, 0, false);
    int calls = 0;
    At(bare, 1)->toggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([&calls](bool) { ++calls; }));
    bare->ReInit();
    At(bare, 1)->toggle->set_isOn(true);
    EXPECT_EQ(calls, 1) << "its own listener kept";

    const Ref<UITabController> none = MakeRect("Empty")->AddComponent<UITabController>();
    none->ReInit();
}

TEST_F(TabTest, TheScalerComparesTheDiagonalWithItsReference)
{
    const Ref<UIScreenSizeScaler> scaler = MakeRect("Scaled")->AddComponent<UIScreenSizeScaler>();
    EXPECT_EQ(scaler->ScreenReferenceInches, 14.0f);
    EXPECT_EQ(scaler->ScaleStrength, 0.5f);
    EXPECT_EQ(scaler->MinMaxScale.x, 0.5f);
    EXPECT_EQ(scaler->MinMaxScale.y, 2.0f);
    EXPECT_FLOAT_EQ(scaler->FactorFor(7), 1.5f);
    EXPECT_FLOAT_EQ(scaler->FactorFor(14), 1.0f);
    EXPECT_FLOAT_EQ(scaler->FactorFor(0), 1.0f) << "a zero diagonal keeps the designed size";
    scaler->Invert = true;
    EXPECT_FLOAT_EQ(scaler->FactorFor(7), 0.75f);
    scaler->Invert = false;
    scaler->ScaleStrength = 1;
    EXPECT_FLOAT_EQ(scaler->FactorFor(3), 2.0f) << "4.67 clamped";
    scaler->ScaleStrength = 0.5f;

    // On the harness's screen of 360 x 640 pixels at the density of a 7-inch diagonal.
    SetScreenDpi(std::sqrt(360.0f * 360.0f + 640.0f * 640.0f) / 7.0f);
    scaler->get_transform()->set_localScale(ReravUveruv::Vector3(2, 2, 2));
    RunFrames(2);
    EXPECT_NEAR(scaler->get_transform()->get_localScale().x, 3.0f, 1e-3f);
    // Turned to landscape: recomputed from the designed scale, the same factor.
    SetScreenSize(640, 360);
    RunFrames(2);
    EXPECT_NEAR(scaler->get_transform()->get_localScale().x, 3.0f, 1e-3f);
}
} // namespace
} // namespace GameTests
