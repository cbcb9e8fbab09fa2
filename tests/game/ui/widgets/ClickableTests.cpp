// Taps on objects of the 3D world: the mouse and touch tracking, the UI checks and the pick over real
// box colliders, on the UI harness's input and frame clock.
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/ScriptPhysicsWorld.h"

#include "game/ui/screens/ScreenParts.h"
#include "game/ui/widgets/RaycastClickable.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/EventSystem/InputModules.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/Physics.h"

#include "Platform/UIKit/UITouch.h"

#include <gtest/gtest.h>

#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::RaycastHit;
using ReravUveruv::Vector2;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr unsigned kMainCameraTag = 5;
constexpr int32_t kIgnoreRaycastLayer = 2;
constexpr double kFrame = 0.01;

class ClickableTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        input->simulateMouseWithTouches = false; // each path on its own
        const Ref<ReravUveruv::GameObject> eye = ReravUveruv::GameObject::New(String("Eye"));
        static_cast<Korvo::GameObject*>(eye->GetCachedPtr())->SetTag(kMainCameraTag);
        eye->AddComponent<ReravUveruv::Camera>();
        station = Clickable("Station");
        SetScreenDpi(200); // 0.6 inch is 120 pixels
        RunFrames(3, kFrame);
        Place(station->get_gameObject(), 20, 40); // under the whole of a tap's travel
    }
    void TearDown() override
    {
        station = nullptr;
        clicked.clear();
        GameUITest::TearDown();
    }
    Ref<RaycastClickable> Clickable(const char* name, const char* filter = nullptr)
    {
        Ref<RaycastClickable> clickable = ReravUveruv::GameObject::New(String(name))->AddComponent<RaycastClickable>();
        clickable->filterName = String(filter);
        return clickable;
    }
    // The camera's ray through the tap point `world`.
    ReravUveruv::Ray TapRay() const
    {
        return ReravUveruv::Camera::get_main()->ScreenPointToRay(ReravUveruv::Vector3(world.x, world.y, 0));
    }
    // A box on the object (added once, one unit deep) with its near face `distance` along the tap's
    // ray; a negative distance takes it off the ray.
    void Place(const Ref<ReravUveruv::GameObject>& go, float distance, float width = 1)
    {
        if (!go->GetComponent<ReravUveruv::BoxCollider>())
            ScriptPhysicsWorld::AddBox(go, ReravUveruv::Vector3(width, width, 1));
        const ReravUveruv::Ray ray = TapRay();
        go->get_transform()->set_position(distance < 0 ? ReravUveruv::Vector3(0, -1e5f, 0) : ray.GetPoint(distance + 0.5f));
    }
    // The clickable of the first hit of the pick's query, in the order the query gives.
    RaycastClickable* FirstInQueryOrder() const
    {
        for (const RaycastHit& hit : *ReravUveruv::Physics::RaycastAll(TapRay(), RaycastClickable::kRayLength))
            if (const Ref<RaycastClickable> clickable = hit.get_collider()->get_gameObject()->GetComponent<RaycastClickable>())
                return clickable.Get();
        return nullptr;
    }
    // The manager, with a handler that keeps every clickable it announces.
    void Listen()
    {
        RaycastClickableMgr::get_instance()->add_OnClicked(
            RaycastClickableMgr::ClickedHandler::From([this](Ref<RaycastClickable> c) { clicked.push_back(c.Get()); }));
    }
    void Mouse(bool down, Vector2 at)
    {
        input->mousePosition = Vector2f(at.x, at.y);
        input->SetKeyState(IInputManager::kMouse0, down);
    }
    // A mouse press, travel and release, the release that many frames after the press.
    void MouseTap(Vector2 from, Vector2 to, int frames)
    {
        Mouse(true, from);
        RunFrames(1, kFrame);
        for (int i = 1; i < frames; ++i)
        {
            Mouse(true, to);
            RunFrames(1, kFrame);
        }
        Mouse(false, to);
        RunFrames(1, kFrame);
    }
    void TouchTap(Vector2 at, Vector2 to = Vector2(-1, -1))
    {
        Touch(UITouchPhaseBegan, at);
        RunFrames(1, kFrame);
        Touch(UITouchPhaseEnded, to.x < 0 ? at : to);
        RunFrames(1, kFrame);
    }
    // A canvas image over the lower half of the screen, with the event system that hits it.
    Ref<ReravUveruv::GameObject> CanvasButton()
    {
        Screens::NewEventSystem("EventSystem")
            ->GetComponent<ReravUveruv::EventSystems::StandaloneInputModule>()
            ->set_forceModuleActive(true);
        const Ref<ReravUveruv::GameObject> canvas = Screens::NewCanvas("Canvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        const Ref<ReravUveruv::GameObject> button = Screens::NewPanel("Button", canvas);
        button->AddComponent<ReravUveruv::UI::Image>();
        RectOf(button)->set_anchorMax(Vector2(1, 0.5f));
        RunFrames(2, kFrame);
        return button;
    }

    ScriptPhysicsWorld physics;
    Ref<RaycastClickable> station;
    std::vector<RaycastClickable*> clicked;
    const Vector2 world{100, 500}; // above the canvas button
    const Vector2 overButton{100, 100};
};
} // namespace

// [SECTION] Tap thresholds

TEST_F(ClickableTest, AMouseTapIsShorterThanFourTenthsAndStillerThanSixTenthsOfAnInch)
{
    Listen();
    struct Case
    {
        int frames;    // from press to release, 0.01 s each
        float travel;  // pixels, at 200 dpi
        float dpi;
        size_t clicks;
    };
    for (const Case& c : {Case{39, 100, 200, 1}, Case{40, 100, 200, 0}, Case{39, 120, 200, 0}, Case{10, 119, 200, 1},
                          // a density below 25 or above 1000 counts as 150: 0.6 inch is 90 pixels
                          Case{5, 89, 10, 1}, Case{5, 90, 10, 0}, Case{5, 90, 2000, 0}, Case{5, 89, 2000, 1}})
    {
        clicked.clear();
        SetScreenDpi(c.dpi);
        MouseTap(world, Vector2(world.x + c.travel, world.y), c.frames);
        RunFrames(2, kFrame);
        EXPECT_EQ(clicked.size(), c.clicks) << c.frames << " frames, " << c.travel << " px at " << c.dpi << " dpi";
        if (!clicked.empty())
            EXPECT_EQ(clicked[0], station.Get());
    }
}

TEST_F(ClickableTest, ATouchTapClicksAndTwoFingersGiveNone)
{
    Listen();
    TouchTap(world, Vector2(world.x + 100, world.y));
    ASSERT_EQ(clicked.size(), 1u) << "one finger, 0.5 inch: a tap";
    clicked.clear();

    Touch(UITouchPhaseBegan, world);
    Touch(UITouchPhaseBegan, Vector2(300, 300), 1);
    RunFrames(1, kFrame);
    Touch(UITouchPhaseEnded, world);
    RunFrames(1, kFrame);
    Touch(UITouchPhaseEnded, Vector2(300, 300), 1);
    RunFrames(2, kFrame);
    EXPECT_TRUE(clicked.empty()) << "two fingers on the screen";

    TouchTap(world, Vector2(world.x + 122, world.y)); // a touch's pixels pass through the view's points
    EXPECT_TRUE(clicked.empty()) << "0.61 inch of travel";
}

TEST_F(ClickableTest, ATouchTapLeavesTheRememberedMouseStateAsItWas)
{
    Mouse(true, world);
    RunFrames(1, kFrame);
    RaycastClickable::Detect();
    ASSERT_TRUE(RaycastClickable::Detection().wasMouseDown);
    Touch(UITouchPhaseBegan, world);
    RunFrames(1, kFrame);
    RaycastClickable::Detect();
    Touch(UITouchPhaseEnded, world);
    Mouse(false, world);
    RunFrames(1, kFrame);
    EXPECT_EQ(RaycastClickable::Detect().Get(), station.Get()) << "the touch tap";
    EXPECT_TRUE(RaycastClickable::Detection().wasMouseDown) << "the mouse state of the frame before";
}

// [SECTION] Canvas UI and the immediate-mode GUI

TEST_F(ClickableTest, NoClickOverCanvasUIAndNoneForAPressThatBeganThere)
{
    CanvasButton();
    Listen();
    MouseTap(overButton, overButton, 5);
    RunFrames(2, kFrame);
    EXPECT_TRUE(clicked.empty()) << "the mouse (pointer -1) over the button";

    TouchTap(overButton);
    RunFrames(2, kFrame);
    EXPECT_TRUE(clicked.empty()) << "a touch over the button";

    // Pressed on the button, moved off it, released over the world more than 0.4 s later.
    Mouse(true, overButton);
    RunFrames(2, kFrame);
    for (int i = 0; i < 45; ++i)
    {
        Mouse(true, world);
        RunFrames(1, kFrame);
    }
    Mouse(false, world);
    RunFrames(2, kFrame);
    EXPECT_TRUE(clicked.empty()) << "a press that began over UI";

    MouseTap(world, world, 5);
    RunFrames(2, kFrame);
    EXPECT_EQ(clicked.size(), 1u) << "the same tap away from the UI";
}

TEST_F(ClickableTest, AnImmediateModeChangeOrHotControlStopsTheDetection)
{
    Listen();
    for (int which = 0; which < 2; ++which)
    {
        clicked.clear();
        ReravUveruv::GUI::set_changed(which == 0);
        ReravUveruv::GUIUtility::set_hotControl(which == 1 ? 7 : 0);
        MouseTap(world, world, 5);
        RunFrames(2, kFrame);
        EXPECT_TRUE(clicked.empty()) << (which == 0 ? "GUI.changed" : "a hot control");
    }
    ReravUveruv::GUI::set_changed(false);
    ReravUveruv::GUIUtility::set_hotControl(0);
    MouseTap(world, world, 5);
    RunFrames(2, kFrame);
    EXPECT_EQ(clicked.size(), 1u);
}

// [SECTION] The pick

TEST_F(ClickableTest, ThePickWalksTheHitsInQueryOrderWithinTheRayAndTheDefaultLayers)
{
    const Ref<RaycastClickable> near = Clickable("Near");
    const Ref<RaycastClickable> far = Clickable("Far");
    const Ref<RaycastClickable> beyond = Clickable("Beyond");
    const Ref<RaycastClickable> ignored = Clickable("Ignored");
    ignored->get_gameObject()->set_layer(kIgnoreRaycastLayer);
    const Ref<ReravUveruv::GameObject> plain = ReravUveruv::GameObject::New(String("NoClickable"));
    Listen();

    using Placement = std::pair<Ref<ReravUveruv::GameObject>, float>;
    struct Case
    {
        std::vector<Placement> placed;
        RaycastClickable* expected;
        const char* why;
        bool firstOfQuery = false; // expected is the first clickable the query gives
    };
    auto on = [](const Ref<RaycastClickable>& c, float distance) { return Placement(c->get_gameObject(), distance); };
    for (const Case& c : {Case{{on(far, 50), on(near, 5)}, nullptr, "the first of the query wins, whichever is nearer", true},
                          Case{{on(beyond, 10001), on(ignored, 3), on(far, 9999)}, far.Get(), "10,000 units, mask -5"},
                          Case{{Placement(plain, 1), on(near, 5)}, near.Get(), "a hit without a clickable is skipped"},
                          Case{{on(beyond, 10001)}, nullptr, "nothing within the ray"}})
    {
        clicked.clear();
        for (const Ref<ReravUveruv::GameObject>& go : {station->get_gameObject(), near->get_gameObject(), far->get_gameObject(),
                                                      beyond->get_gameObject(), ignored->get_gameObject(), plain})
            Place(go, -1);
        for (const Placement& placement : c.placed)
            Place(placement.first, placement.second);
        RaycastClickable* expected = c.firstOfQuery ? FirstInQueryOrder() : c.expected;
        if (c.firstOfQuery)
            ASSERT_NE(expected, nullptr) << c.why;
        MouseTap(world, world, 3);
        RunFrames(1, kFrame);
        if (expected)
        {
            ASSERT_EQ(clicked.size(), 1u) << c.why;
            EXPECT_EQ(clicked[0], expected) << c.why;
        }
        else
            EXPECT_TRUE(clicked.empty()) << c.why;
    }
}

TEST_F(ClickableTest, AFilterPassesOverClickablesOfAnotherName)
{
    const Ref<RaycastClickable> ship = Clickable("Ship", "ship");
    const Ref<RaycastClickable> system = Clickable("System", "system");
    Place(station->get_gameObject(), -1);
    Place(ship->get_gameObject(), 5);
    Place(system->get_gameObject(), 10);
    // Detection by hand, once a frame, without the manager.
    Mouse(true, world);
    RunFrames(1, kFrame);
    EXPECT_EQ(RaycastClickable::Detect(String("system")), nullptr);
    Mouse(false, world);
    RunFrames(1, kFrame);
    EXPECT_EQ(RaycastClickable::Detect(String("system")).Get(), system.Get());

    Mouse(true, world);
    RunFrames(1, kFrame);
    RaycastClickable::Detect();
    Mouse(false, world);
    RunFrames(1, kFrame);
    EXPECT_EQ(RaycastClickable::Detect().Get(), FirstInQueryOrder()) << "without a filter any clickable passes";
}

TEST_F(ClickableTest, WithoutACameraNothingIsClicked)
{
    const Ref<ReravUveruv::Camera> camera = ReravUveruv::Camera::get_main();
    ASSERT_TRUE(camera);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(camera->get_gameObject().Get()));
    Listen();
    MouseTap(world, world, 3);
    RunFrames(1, kFrame);
    EXPECT_TRUE(clicked.empty());
}

// [SECTION] The collider hider

TEST_F(ClickableTest, TheColliderHiderKeepsTheClickableOutsideTheFullGame)
{
    const Ref<ReravUveruv::GameObject> bare = ReravUveruv::GameObject::New(String("Bare"));
    bare->AddComponent<ColliderHider>();
    station->get_gameObject()->AddComponent<ColliderHider>();
    RunFrames(2, kFrame);
    EXPECT_TRUE(bare->get_activeSelf()) << "an object without a clickable: nothing happens";
    EXPECT_TRUE(station->get_gameObject()->GetComponent<RaycastClickable>()) << "a scene run on its own stays clickable";
}
} // namespace GameTests
