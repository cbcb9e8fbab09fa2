// The small scene behaviours on the UI harness: Tab with nothing below, the tooltip's docking,
// the window's size and aspect, the spin and the self-destruction.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/screens/ScreenParts.h"
#include "game/ui/widgets/SceneBehaviours.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

class SceneBehaviourTest : public GameUITests::GameUITest
{
};

TEST_F(SceneBehaviourTest, TabWithNothingBelowChangesNothing)
{
    const Ref<ReravUveruv::GameObject> events = Screens::NewEventSystem();
    const Ref<ReravUveruv::GameObject> only = MakeRect("Only");
    only->AddComponent<ReravUveruv::UI::Button>();
    MakeRect("Tabs")->AddComponent<TabNavigation>();
    RunFrames(1);
    ReravUveruv::EventSystems::EventSystem::get_current()->SetSelectedGameObject(only);
    input->SetKeyState(StringToKey("tab"), true);
    RunFrames(1);
    input->SetKeyState(StringToKey("tab"), false);
    RunFrames(1);
    EXPECT_EQ(ReravUveruv::EventSystems::EventSystem::get_current()->get_currentSelectedGameObject(), only);
}

TEST_F(SceneBehaviourTest, ATooltipIsDockedToItsAnchorAndOnlyReDockedWhenAlreadyThere)
{
    const Ref<TooltipPositioner> positioner = MakeRect("Positioner")->AddComponent<TooltipPositioner>();
    EXPECT_EQ(positioner->edge, 2);
    EXPECT_EQ(positioner->inset, 30.0f);
    EXPECT_EQ(positioner->size, 600.0f);
    const Ref<ReravUveruv::GameObject> anchor = MakeRect("Anchor");
    const Ref<ReravUveruv::RectTransform> tooltip = RectOf(MakeRect("Tooltip"));
    tooltip->set_localScale(Vector3(2, 2, 2));
    positioner->SetPosition(anchor->get_transform(), tooltip);
    positioner->Update();
    EXPECT_EQ(tooltip->get_parent(), anchor->get_transform());
    EXPECT_EQ(tooltip->get_localScale().x, 1.0f) << "reset when moved under the anchor";
    EXPECT_EQ(tooltip->get_rect().height(), 600.0f);

    tooltip->set_localScale(Vector3(3, 3, 3));
    positioner->size = 200;
    positioner->Update();
    EXPECT_EQ(tooltip->get_localScale().x, 3.0f) << "only re-docked";
    EXPECT_EQ(tooltip->get_rect().height(), 200.0f);
}

TEST_F(SceneBehaviourTest, AResizeOutsideTheAspectRangeRequestsASquareWindow)
{
    const Ref<ResizeEnforcer> enforcer = MakeRect("Window")->AddComponent<ResizeEnforcer>();
    EXPECT_EQ(enforcer->maxAspect, 2.0555f);
    RunFrames(1);
    EXPECT_FALSE(enforcer->get_enabled()) << "Start disables it";
    ScreenManager& screen = GetScreenManager();
    screen.SetResolutionImmediate(1000, 400, true, 60);
    enforcer->lastWidth = 800;
    enforcer->lastHeight = 600;
    enforcer->Update();
    EXPECT_EQ(screen.GetRequestedWidth(), 1000);
    EXPECT_EQ(screen.GetRequestedHeight(), 1000);
    EXPECT_EQ(screen.GetRequestedFullScreen(), 0) << "windowed";
}

TEST_F(SceneBehaviourTest, SpinAndSelfDestructionFollowTheFrameTime)
{
    RunFrames(3, 0.25); // the clock's first frames are short
    const Ref<RotateUI> spinner = MakeRect("Spinner")->AddComponent<RotateUI>();
    spinner->degreesPerSecond = 90;
    const Ref<SelfDestruct> soon = MakeRect("Soon")->AddComponent<SelfDestruct>();
    EXPECT_EQ(soon->lifetime, 3.0f);
    soon->lifetime = 0;
    const Ref<ReravUveruv::GameObject> soonObject = soon->get_gameObject();
    RunFrames(1, 0.25);
    EXPECT_FALSE(ReravUveruv::Object::IsNativeObjectAlive(soonObject.Get())) << "gone after its first update's frame";
    const float before = spinner->get_transform()->get_localRotation().eulerAngles().z;
    RunFrames(2, 0.25);
    EXPECT_NEAR(spinner->get_transform()->get_localRotation().eulerAngles().z - before, 45.0f, 0.01f) << "a quarter turn a second";
}

} // namespace
} // namespace GameTests
