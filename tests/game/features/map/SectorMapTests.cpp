// The sector map on the game UI harness: the map camera controller and the ship camera's zoom driven
// by the harness's touch table, mouse and wheel on the virtual clock; the star, route, place and 2D
// markers built from a code-built sector; and the map screen's opening, fly-to, input gate, bounds,
// taps and dispute sequence, observed through the fader recorder and the tween kit.

#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/map/SectorMapRig.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/net/NetMsg.h"
#include "game/core/startup/GameInit.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapCamera.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/core/json/ResponseParser.h"
#include "game/features/events/shuttles/ShuttleMarker.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/Rewards.h"
#include "game/ui/hud/CallToAction.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/widgets/RaycastClickable.h"
#include "game/presentation/RenderingStack.h"
#include "game/presentation/SceneFader.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/EventSystem/InputModules.h"
#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/TextRendering/TextMesh.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Time.h"

#include "Kits/Tween/Tween.h"
#include "Platform/UIKit/UITouch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Transform;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void RegisterMapSceneClasses()
{
    GameTests::RegisterBattleSceneClasses();
    TextRenderingPrivate::RegisterClass_TextMesh();
    RegisterClass_Collider();
    RegisterClass_BoxCollider();
}
const bool s_MapClasses = (UILibraryTests::UIExtraClasses() = &RegisterMapSceneClasses, true);
constexpr double kFrame = 1.0 / 60.0;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class SectorMapTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_MapClasses);
        GameUITest::SetUp();
        input->simulateMouseWithTouches = false;
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        ResetDeviceSettingsForTests();
        // The map lets go of the captain's events before the world checks what is left.
        for (const Ref<GameObject>& object : {rig.map ? rig.map->get_gameObject() : Ref<GameObject>(), rig.rig})
            if (object && ReravUveruv::Object::IsNativeObjectAlive(object.Get()))
                ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(object.Get()));
        rig = {};
        RunFrames(1);
        GameUITest::TearDown();
    }

    // A controller over a rig > pivot > camera at the map's camera position, limits 1.5 and 15.
    Ref<MapCameraInputController> Controller()
    {
        rig = GameTests::SectorMapRig::Make();
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(rig.map->get_gameObject().Get()));
        const Ref<Transform> eye = rig.camera->get_transform();
        eye->set_localPosition(SectorMapSettings::kCameraLocalPosition);
        eye->LookAt(eye->get_parent()->get_position());
        return MapCameraInputController::Create(rig.camera, rig.rig->get_transform(),
                                                ReravUveruv::Plane(Vector3(0, 0, -1), Vector3::zero()), 1.5f, 15.0f);
    }
    // One frame of the harness, then the controller's step as its owner's late update does it.
    void Step(const Ref<MapCameraInputController>& controller, double seconds = kFrame)
    {
        RunFrames(1, seconds);
        controller->ProcessInput();
        controller->Update();
    }
    void Mouse(bool down, Vector2 at)
    {
        input->mousePosition = Vector2f(at.x, at.y);
        input->SetKeyState(IInputManager::kMouse0, down);
    }
    Vector3 RigAt() const { return rig.RigPosition(); }

    GameTests::SectorMapRig rig;
};

// [SECTION] The map camera

TEST_F(SectorMapTest, TheControllersDefaultsAndItsZoomIsTheCameraOffsetTimesTheFactor)
{
    const Ref<MapCameraInputController> c = Controller();
    EXPECT_FLOAT_EQ(c->scrollZoomFactor, 2.0f);
    EXPECT_FLOAT_EQ(c->pinchZoomFactor, 0.1f);
    EXPECT_FLOAT_EQ(c->dragGlideFactor, 0.25f);
    EXPECT_FLOAT_EQ(c->zoomGlideFactor, 1.0f);
    EXPECT_FLOAT_EQ(c->dragDamping, 2.0f);
    EXPECT_FLOAT_EQ(c->zoomDamping, 2.0f);
    EXPECT_FLOAT_EQ(c->dragStopThreshold, 1.0f);
    EXPECT_FLOAT_EQ(c->zoomStopThreshold, 1.0f);
    EXPECT_FLOAT_EQ(c->pinchReleaseGuard, 0.2f);
    EXPECT_FLOAT_EQ(c->get_CurrentZoom(), 1.5f) << "starts at the minimum";
    c->SetZoom(4.0f);
    EXPECT_EQ(rig.camera->get_transform()->get_localPosition(), SectorMapSettings::kCameraLocalPosition * 4.0f);
    c->SetZoom(100.0f);
    EXPECT_FLOAT_EQ(c->get_CurrentZoom(), 15.0f);
    c->set_PercentZoomedIn(0.5f);
    const float in = c->get_CurrentZoom();
    c->set_PercentZoomedOut(0.5f);
    EXPECT_FLOAT_EQ(c->get_CurrentZoom(), in);
    EXPECT_FLOAT_EQ(c->get_PercentZoomedOut(), 0.5f);
}

TEST_F(SectorMapTest, ZoomMovesTheRigByTheFocusAndCentreShiftsAndRecordsTheRequestedStepAtTheLimit)
{
    const Ref<MapCameraInputController> c = Controller();
    c->SetZoom(5.0f);
    Mouse(false, Vector2(80, 500));
    RunFrames(1);
    const Vector2 focus = c->CalculateCurrentScreenPoint();
    const Vector2 centre(float(ReravUveruv::Screen::get_width() / 2), float(ReravUveruv::Screen::get_height() / 2));
    for (const float delta : {2.0f, -1.5f, 40.0f})
    {
        const Vector3 before = RigAt();
        const Vector3 focusBefore = c->ScreenToSurface(focus), centreBefore = c->ScreenToSurface(centre);
        c->Zoom(delta);
        const Vector3 after = RigAt();
        // The projections at the new zoom from the old rig position.
        rig.rig->get_transform()->set_position(before);
        const Vector3 focusAfter = c->ScreenToSurface(focus), centreAfter = c->ScreenToSurface(centre);
        rig.rig->get_transform()->set_position(after);
        const Vector3 expected = (focusBefore - focusAfter) - (centreBefore - centreAfter);
        EXPECT_NEAR((after - before - expected).magnitude(), 0.0f, 1e-4f) << delta;
        EXPECT_FLOAT_EQ(c->lastZoomDelta, delta) << "the requested step, also at the limit";
    }
    EXPECT_FLOAT_EQ(c->get_CurrentZoom(), 15.0f);
}

TEST_F(SectorMapTest, PinchScrollAndMouseEachMoveTheMapTheirWayAndAFirstFrameOnlyRecords)
{
    // A pinch: the first two-finger frame records, the next zooms by -0.1 x the surface spread.
    {
        const Ref<MapCameraInputController> c = Controller();
        c->SetZoom(8.0f);
        Touch(UITouchPhaseBegan, Vector2(150, 320));
        Touch(UITouchPhaseBegan, Vector2(210, 320), 1);
        Step(c);
        EXPECT_FLOAT_EQ(c->get_CurrentZoom(), 8.0f) << "the first frame records";
        EXPECT_EQ(RigAt(), Vector3::zero());
        const auto spread = [&](float a, float b) {
            const Vector3 p = c->ScreenToSurface(Vector2(a, 320)), q = c->ScreenToSurface(Vector2(b, 320));
            return Vector2::Distance(Vector2(p.x, p.y), Vector2(q.x, q.y));
        };
        const float expected = -0.1f * (spread(120, 240) - spread(150, 210));
        Touch(UITouchPhaseMoved, Vector2(120, 320));
        Touch(UITouchPhaseMoved, Vector2(240, 320), 1);
        Step(c);
        EXPECT_NEAR(c->get_CurrentZoom(), 8.0f + expected, 1e-3f);
        EXPECT_LT(expected, 0.0f) << "spreading zooms in";
        Touch(UITouchPhaseEnded, Vector2(120, 320));
        Touch(UITouchPhaseEnded, Vector2(240, 320), 1);
        RunFrames(2);
    }
    // The wheel: -axis x 2.
    {
        const Ref<MapCameraInputController> c = Controller();
        c->SetZoom(8.0f);
        Mouse(false, Vector2(180, 320));
        RunFrames(1);
        input->SetWheelMotion(Vector2f(0, 1));
        RunFrames(1);
        input->SetWheelMotion(Vector2f(0, 1));
        const float axis = ReravUveruv::Input::GetAxis(String("Mouse ScrollWheel"));
        ASSERT_NE(axis, 0.0f);
        c->ProcessInput();
        EXPECT_NEAR(c->get_CurrentZoom(), 8.0f - axis * 2.0f, 1e-4f);
        EXPECT_EQ(c->lastTouchCount, 2);
        // The button beats the wheel: a pan, no zoom.
        Mouse(true, Vector2(180, 320));
        c->ProcessInput();
        const float held = c->get_CurrentZoom();
        Mouse(true, Vector2(180, 360));
        input->SetWheelMotion(Vector2f(0, 1));
        const Vector3 before = RigAt();
        c->ProcessInput();
        EXPECT_FLOAT_EQ(c->get_CurrentZoom(), held);
        EXPECT_GT((RigAt() - before).magnitude(), 0.0f);
        input->SetWheelMotion(Vector2f(0, 0));
        Mouse(false, Vector2(180, 360));
        RunFrames(1);
    }
}

TEST_F(SectorMapTest, AReleasedPinchGlidesTheZoomAndADragAfterTheGuardGlidesThePan)
{
    const Ref<MapCameraInputController> c = Controller();
    c->SetZoom(8.0f);
    // Both fingers lifted at once: the zoom glides.
    Touch(UITouchPhaseBegan, Vector2(150, 320));
    Touch(UITouchPhaseBegan, Vector2(210, 320), 1);
    Step(c);
    Touch(UITouchPhaseMoved, Vector2(100, 320));
    Touch(UITouchPhaseMoved, Vector2(260, 320), 1);
    Step(c);
    const float step = c->lastZoomDelta;
    ASSERT_NE(step, 0.0f);
    Touch(UITouchPhaseEnded, Vector2(100, 320));
    Touch(UITouchPhaseEnded, Vector2(260, 320), 1);
    RunFrames(1);
    RunFrames(1);
    c->ProcessInput();
    EXPECT_NEAR(c->zoomVelocity, step / ReravUveruv::Time::get_smoothDeltaTime(), 1e-2f) << "the zoom glides";

    // One finger lifted first; a move within the guard does not pan, dragging on past it glides.
    c->ClearVelocities();
    Touch(UITouchPhaseBegan, Vector2(150, 320));
    Touch(UITouchPhaseBegan, Vector2(210, 320), 1);
    Step(c);
    Touch(UITouchPhaseEnded, Vector2(210, 320), 1);
    Touch(UITouchPhaseMoved, Vector2(150, 330));
    Step(c); // the last two-finger frame
    const Vector3 held = RigAt();
    Touch(UITouchPhaseMoved, Vector2(150, 340));
    Step(c);
    EXPECT_EQ(RigAt(), held) << "within 0.2 s of the pinch frame";
    for (int i = 0; i < 20; ++i)
    {
        Touch(UITouchPhaseMoved, Vector2(150, 340 + 6.0f * float(i)));
        Step(c);
    }
    EXPECT_NE(RigAt(), held);
    Touch(UITouchPhaseEnded, Vector2(150, 460));
    RunFrames(1);
    RunFrames(1);
    c->ProcessInput();
    EXPECT_GT(c->velocity.sqrMagnitude(), 0.0f) << "the pan glides";
    EXPECT_FLOAT_EQ(c->zoomVelocity, 0.0f);
}

TEST_F(SectorMapTest, TheShipCameraZoomOvershootsATenthSpringsBackAndReturnsOnlyToAnotherZoom)
{
    const Ref<ZoomCamState> state = ZoomCamState::Create(Vector3(0, 0, -1.6f), Vector2(0.6f, 6.0f), 0.85f, 0.01f);
    EXPECT_FLOAT_EQ(state->get_Zoom(), 1.0f);
    RunFrames(1);
    const float dt = ReravUveruv::Time::get_smoothDeltaTime();
    state->ApplyForce(100.0f);
    const float cap = 6.0f + 5.4f * 0.1f;
    EXPECT_NEAR(state->get_Zoom(), cap + 10.0f * dt * (6.0f - cap), 1e-4f) << "clamped to the overshoot, then the spring";
    EXPECT_NEAR(state->force, 100.0f * 0.85f * 0.85f, 1e-3f) << "damped twice outside the range";
    state->force = 0.0f;
    state->set_Zoom(2.0f);
    state->ApplyForce(1.0f);
    EXPECT_FLOAT_EQ(state->get_Zoom(), 3.0f);
    EXPECT_NEAR(state->force, 0.85f, 1e-6f) << "damped once inside";

    state->Return(state->get_Zoom(), 3.0f, 21);
    EXPECT_FALSE(state->returning);
    state->Return(1.0f, 0.5f, 21);
    EXPECT_TRUE(state->returning);
    RunFrames(40);
    EXPECT_FALSE(state->returning);
    EXPECT_FLOAT_EQ(state->get_Zoom(), 1.0f);
}

TEST_F(SectorMapTest, TouchInputOfAnyShapeLeavesTheRigFiniteAndInsideItsBounds)
{
    const Ref<MapCameraInputController> c = Controller();
    rig.map = nullptr;
    const std::vector<Vector2> points = {Vector2(0, 0), Vector2(1e9f, -1e9f), Vector2(180, 320), Vector2(180, 320), Vector2(-5e7f, 3e7f)};
    for (int round = 0; round < 3; ++round)
    {
        if (round == 2)
            SetScreenSize(0, 0);
        for (size_t i = 0; i < points.size(); ++i)
        {
            for (int finger = 0; finger < 2; ++finger)
                Touch(i == 0 ? UITouchPhaseBegan : UITouchPhaseMoved, points[(i + size_t(finger)) % points.size()], finger);
            Step(c);
            EXPECT_TRUE(Finite(RigAt())) << round << " " << i;
            EXPECT_GE(c->get_CurrentZoom(), 1.5f);
            EXPECT_LE(c->get_CurrentZoom(), 15.0f);
        }
        for (int finger = 0; finger < 2; ++finger)
            Touch(UITouchPhaseEnded, points.back(), finger);
        for (int i = 0; i < 10; ++i)
            Step(c);
        EXPECT_TRUE(Finite(RigAt()));
    }
    SetScreenSize(360, 640);
    RunFrames(1);
}

// [SECTION] Markers

using GameTests::StarPrefab;

TEST_F(SectorMapTest, AStarScalesByItsClampedSizeAndAnInactiveOneIsGreyAndUntappable)
{
    struct Case
    {
        int32_t size;
        float scale;
        float halo;
    };
    for (const Case c : {Case{15, 1.2f, 1.0f}, Case{0, 0.3f, 1.0f}, Case{70, 1.2f, 1.1f}, Case{5, 0.7f, 1.0f}})
    {
        const Ref<GameObject> made = StarPrefab::Make().root;
        made->SetActive(true);
        const Ref<SectorMapStar> star = made->GetComponent<SectorMapStar>();
        star->size = c.size;
        star->active = c.size != 0;
        star->SetStarScale();
        EXPECT_NEAR(star->starRenderer->get_transform()->get_localScale().x, c.scale, 1e-5f) << c.size;
        EXPECT_NEAR(star->haloRenderer->get_transform()->get_localScale().y, c.halo, 1e-5f) << c.size;
        star->SetActive();
        const Ref<ReravUveruv::Collider> collider = made->GetComponent<ReravUveruv::Collider>();
        EXPECT_EQ(static_cast<::Collider*>(collider->GetCachedPtr())->GetEnabled(), star->active) << "taps only on open systems";
    }
}

TEST_F(SectorMapTest, RoutesJoinActiveSystemsStrictlyWithinReachFromEachSideAndShowNearTheCamera)
{
    const StarPrefab prefab = StarPrefab::Make();
    const auto system = [](const char* symbol, int32_t x, int32_t y, bool active) {
        const Ref<NavMapSystem> made = ScriptRuntime::New<NavMapSystem>();
        made->symbol = String(symbol);
        made->name = String(symbol);
        made->x = x;
        made->y = y;
        made->active = active;
        return made;
    };
    const NavMap::ListRef<NavMapSystem> all = ScriptRuntime::New<ScriptRuntime::List<Ref<NavMapSystem>>>();
    for (const Ref<NavMapSystem>& s : {system("a", 0, 0, true), system("b", 75, 0, true), system("c", 0, 40, true), system("d", 10, 10, false),
                                       system("e", 30, 0, true)})
        all->Add(s);
    (*all)[4]->x = 2000000000; // out of range: no route
    const Ref<GameObject> routeRoot = GameObject::New(String("Routes"));
    const Ref<GameObject> made = prefab.root;
    made->SetActive(true);
    HeadlessDeviceProfile device = GetHeadlessDeviceProfile();
    device.physicalMemoryMB = 2048;
    SetHeadlessDeviceProfile(device);
    const Ref<SectorMapStar> star = made->GetComponent<SectorMapStar>();
    star->Setup(nullptr, 0, (*all)[0], all, rig.camera, routeRoot->get_transform());
    ASSERT_EQ(star->routes.size(), 1u) << "b at exactly 75 and the inactive d get none";
    const Ref<Transform> piece = star->routes[0]->get_transform();
    EXPECT_EQ(piece->get_localPosition(), Vector3(0, 20, 0)) << "the midpoint";
    EXPECT_NEAR(piece->get_localScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(piece->get_localScale().y, 40.0f * 0.027f, 1e-5f);

    // Shown while the camera is nearer than 100 units.
    const Ref<GameObject> eye = GameObject::New(String("Eye"));
    star->camera = eye->AddComponent<ReravUveruv::Camera>();
    eye->get_transform()->set_position(Vector3(0, 0, -99));
    star->Update();
    EXPECT_TRUE(star->routes[0]->get_activeSelf());
    eye->get_transform()->set_position(Vector3(0, 0, -100));
    star->Update();
    EXPECT_FALSE(star->routes[0]->get_activeSelf());
}

TEST_F(SectorMapTest, ACallToActionMarkerTouchesItsLookOnlyWhenItsStateChanges)
{
    const Ref<GameObject> host = MakeRect("Call");
    const Ref<MapCallToActionPrefab> marker = host->AddComponent<MapCallToActionPrefab>();
    marker->icon = MakeRect("Icon", host)->AddComponent<ReravUveruv::UI::Image>();
    marker->button = host->AddComponent<ReravUveruv::UI::Button>();
    const Ref<ReravUveruv::UI::Image> face = host->AddComponent<ReravUveruv::UI::Image>();
    marker->button->set_targetGraphic(face);
    marker->activeColor = ReravUveruv::Color(0, 1, 0, 1);
    marker->inactiveColor = ReravUveruv::Color(1, 0, 0, 1);
    marker->billboard = host->AddComponent<SectorMapBillboard>();
    marker->Init(3, 4, 1, rig.camera);
    EXPECT_EQ(face->get_color(), marker->activeColor);
    EXPECT_EQ(marker->billboard->worldPosition, Vector2(3, 4));
    face->set_color(ReravUveruv::Color(0, 0, 1, 1));
    marker->set_state(1);
    EXPECT_EQ(face->get_color(), ReravUveruv::Color(0, 0, 1, 1)) << "the current value touches nothing";
    marker->set_state(0);
    EXPECT_EQ(face->get_color(), marker->inactiveColor);
}


TEST_F(SectorMapTest, ABillboardAnchorsAtItsScreenPointScaledFromPixelsToItsParent)
{
    Controller();
    const Ref<GameObject> parent = MakeRect("Markers");
    RectOf(parent)->set_sizeDelta(Vector2(90, 160));
    const Ref<GameObject> host = MakeRect("Marker", parent);
    const Ref<SectorMapBillboard> billboard = host->AddComponent<SectorMapBillboard>();
    billboard->UpdatePosition(3.0f, -2.0f, rig.camera);
    RunFrames(2);
    const Vector2 screen = ReravUveruv::RectTransformUtility::WorldToScreenPoint(rig.camera, Vector3(3, -2, 0));
    const ReravUveruv::Rect size = RectOf(parent)->get_rect();
    const Vector2 expected(screen.x / float(rig.camera->get_pixelWidth()) * size.width(),
                           screen.y / float(rig.camera->get_pixelHeight()) * size.height());
    const Vector2 anchored = RectOf(host)->get_anchoredPosition();
    EXPECT_NEAR(anchored.x, expected.x, 1e-3f);
    EXPECT_NEAR(anchored.y, expected.y, 1e-3f);
}

// [SECTION] The map with a captain

class SectorMapWorldTest : public SectorMapTest
{
protected:
    void SetUp() override
    {
        SectorMapTest::SetUp();
        if (HasFatalFailure())
            return;
        captain = GameTests::FileAccount()->character;
        captain->navMap = ScriptRuntime::New<NavMap>();
        captain->disputes = ScriptRuntime::New<ScriptRuntime::List<Ref<Dispute>>>();
        captain->disputeHistories = ScriptRuntime::New<ScriptRuntime::List<Ref<History>>>();
        HeadlessDeviceProfile device = GetHeadlessDeviceProfile();
        device.physicalMemoryMB = 2048;
        SetHeadlessDeviceProfile(device);
    }
    void TearDown() override
    {
        captain = nullptr;
        starPrefab = {};
        disputePrefab = callPrefab = cloudPrefab = storyPrefab = nullptr;
        NetMsg::Reset();
        SectorMapTest::TearDown();
    }
    Ref<NavMapSystem> System(const char* symbol, int32_t x, int32_t y, bool active = true, const char* faction = "fed")
    {
        GameTests::PutOnTheMap(symbol, x, y);
        const Ref<NavMapSystem> made = captain->navMap->FindSystem(String(symbol));
        made->active = active;
        made->faction = String(faction);
        made->size = 5;
        return made;
    }
    Ref<NavMapPlace> Place(const char* symbol, const char* system, const char* name)
    {
        const Ref<NavMapPlace> made = ScriptRuntime::New<NavMapPlace>();
        made->symbol = String(symbol);
        made->system = String(system);
        made->name = name ? String(name) : String();
        captain->navMap->places->Add(made);
        return made;
    }
    // A started map with a star prefab and the 2D marker prefabs on an overlay canvas.
    void MakeMap()
    {
        starPrefab = StarPrefab::Make();
        const Ref<GameObject> canvas = MakeRect("MissionCanvas");
        const auto marker = [](const char* name) {
            const Ref<GameObject> made = GameObject::New(String(name));
            made->SetActive(false);
            made->AddComponent<ReravUveruv::RectTransform>();
            made->AddComponent<SectorMapBillboard>();
            return made;
        };
        disputePrefab = marker("DisputeMarker");
        disputePrefab->AddComponent<DisputeInfoPrefab>();
        callPrefab = marker("CallMarker");
        callPrefab->AddComponent<MapCallToActionPrefab>();
        storyPrefab = marker("StoryMarker");
        cloudPrefab = GameObject::New(String("Cloud"));
        cloudPrefab->SetActive(false);
        cloudPrefab->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(UIMaterial());
        rig = GameTests::SectorMapRig::Make([&](SectorMapPanel& map) {
            map.starPrefab = starPrefab.root;
            map.MissionCanvas = canvas->AddComponent<ReravUveruv::Canvas>();
            map.disputeInfoPrefab = disputePrefab;
            map.disputeCloudPrefab = cloudPrefab;
            map.callToActionPrefab = callPrefab;
            map.mainStoryMarkerPrefab = storyPrefab;
            map.travelTimePerDistance = 1.0f;
        });
        RunFrames(1);
    }
    Ref<SectorMapStar> StarOf(const char* symbol) const { return captain->navMap->FindSystem(String(symbol))->star.Lock(); }
    int32_t Markers(const char* component) const
    {
        int32_t count = 0;
        const Ref<Transform> canvas = rig.map->MissionCanvas->get_transform();
        for (int32_t i = 0; i < canvas->get_childCount(); ++i)
            if (std::string(component) == "DisputeInfoPrefab" ? bool(canvas->GetChild(i)->GetComponent<DisputeInfoPrefab>())
                                                              : bool(canvas->GetChild(i)->GetComponent<MapCallToActionPrefab>()))
                ++count;
        return count;
    }

    Ref<Character> captain;
    StarPrefab starPrefab;
    Ref<GameObject> disputePrefab, callPrefab, cloudPrefab, storyPrefab;
};

TEST_F(SectorMapWorldTest, TheStarsAreBuiltFromTheKnownSystemsWithTheirPlacesFromTheLastSlotAndTheirRoutes)
{
    System("sol", 0, 0);
    System("vega", 40, 0);
    System("dark", 20, 20, false);
    Place("p1", "sol", "Earth");
    Place("p2", "sol", nullptr);
    Place("p3", "sol", "Mars");
    Place("p4", "vega", "Vega I");
    MakeMap();
    const Ref<SectorMapStar> sol = StarOf("sol");
    ASSERT_TRUE(sol);
    EXPECT_EQ(sol->get_transform()->get_parent().Get(), rig.map->starRoot->get_transform().Get());
    EXPECT_EQ(sol->get_transform()->get_localPosition(), Vector3(0, 0, 0));
    ASSERT_TRUE(sol->poiInterfaces);
    // Two slots, three places: the last slot shows the first place, the first slot the second.
    EXPECT_EQ((*sol->poiInterfaces)[1]->place->symbol, String("p1"));
    EXPECT_EQ((*sol->poiInterfaces)[0]->place->symbol, String("p2"));
    const Ref<SectorMapStar> vega = StarOf("vega");
    EXPECT_TRUE((*vega->poiInterfaces)[1]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE((*vega->poiInterfaces)[0]->get_gameObject()->get_activeSelf()) << "more slots than places";
    EXPECT_FALSE((*StarOf("dark")->poiInterfaces)[1]->get_gameObject()->get_activeSelf()) << "an inactive star shows none";
    EXPECT_EQ(sol->routes.size(), 1u);
    EXPECT_EQ(vega->routes.size(), 1u) << "one piece from each side";
    EXPECT_EQ(rig.map->routeRoot->get_transform()->get_childCount(), 2);
    EXPECT_EQ(sol->starRenderer->get_transform()->get_parent().Get(), rig.map->activeStarRoot->get_transform().Get());
    EXPECT_EQ(StarOf("dark")->starRenderer->get_transform()->get_parent().Get(), rig.map->inactiveStarRoot->get_transform().Get());

    // Low memory: no routes.
    HeadlessDeviceProfile device = GetHeadlessDeviceProfile();
    device.physicalMemoryMB = 512;
    SetHeadlessDeviceProfile(device);
    rig.map->UpdateNavMap();
    EXPECT_TRUE(StarOf("sol")->routes.empty());
    EXPECT_EQ(rig.map->routeRoot->get_transform()->get_childCount(), 0);
}

TEST_F(SectorMapWorldTest, TheMarkersAreRebuiltFromTheDisputesHistoriesAndCallsToAction)
{
    System("sol", 0, 0);
    System("vega", 40, 0);
    MakeMap();
    const auto dispute = [&](int32_t id, std::vector<const char*> systems) {
        const Ref<Dispute> made = ScriptRuntime::New<Dispute>();
        made->id = id;
        made->symbol = String("d" + std::to_string(id));
        made->systems = ScriptRuntime::New<ScriptRuntime::List<String>>();
        for (const char* system : systems)
            made->systems->Add(String(system));
        captain->disputes->Add(made);
        return made;
    };
    dispute(1, {"sol", "vega", "unknown"});
    dispute(2, {});
    const auto history = [&](bool completed, bool hidden) {
        const Ref<History> made = ScriptRuntime::New<History>();
        made->completed = completed;
        made->hidden = hidden;
        captain->disputeHistories->Add(made);
    };
    history(true, false);
    history(true, true);
    history(false, false);
    captain->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Mission>>>();
    const auto mission = [&](int32_t id, const char* place, bool mainStory) {
        const Ref<Mission> made = ScriptRuntime::New<Mission>();
        made->id = id;
        made->place = String(place);
        made->title = String("Story");
        made->mainStory = mainStory;
        made->received = true;
        captain->missions->Add(made);
    };
    mission(7, "p1", false);
    mission(8, "p2", false);
    rig.map->CreateAllMapMarkers();
    RunFrames(1);
    EXPECT_EQ(Markers("DisputeInfoPrefab"), 3) << "two disputes (one without systems) and the one shown history";
    EXPECT_EQ(Markers("MapCallToActionPrefab"), 2) << "the missions' calls; the disputes' and the history's have the dispute marker";
    EXPECT_EQ(rig.map->MissionCanvas->get_transform()->get_childCount(), 5);
    EXPECT_EQ(rig.map->disputeCloudRoot->get_transform()->get_childCount(), 2) << "clouds only over known systems";
    const Ref<ReravUveruv::Renderer> cloud = rig.map->disputeCloudRoot->get_transform()->GetChild(0)->GetComponent<ReravUveruv::Renderer>();
    EXPECT_LT(cloud->get_material()->GetFloat(String(SectorMapNames::kCloudFadeProperty)), 0.1f) << "from 0, one frame in";
    RunFrames(70);
    EXPECT_FLOAT_EQ(cloud->get_material()->GetFloat(String(SectorMapNames::kCloudFadeProperty)), 1.0f) << "faded in over 1 s";

    // Rebuilt from scratch: the same set again, not twice.
    rig.map->CreateAllMapMarkers();
    RunFrames(1);
    EXPECT_EQ(Markers("DisputeInfoPrefab"), 3);
    EXPECT_EQ(rig.map->MissionCanvas->get_transform()->get_childCount(), 5);
    EXPECT_EQ(rig.map->disputeCloudRoot->get_transform()->get_childCount(), 2);
}

TEST_F(SectorMapWorldTest, ATapFliesToAStarUnlessTheLockHoldsItAndOnlyThroughTheMapCamera)
{
    System("sol", 0, 0);
    System("vega", 300, 0);
    MakeMap();
    const Ref<SectorMapStar> vega = StarOf("vega");
    const Ref<RaycastClickable> clickable = vega->get_gameObject()->AddComponent<RaycastClickable>();
    clickable->filterName = String(SectorMapNames::kStarKind);
    RaycastClickable::Detection().raycastCamera = nullptr;
    rig.map->OnRaycastClick(clickable);
    EXPECT_FALSE(rig.map->cameraTweening) << "another camera's tap";
    RaycastClickable::Detection().raycastCamera = rig.camera;
    rig.map->mapLock = ScriptRuntime::New<MapLock>();
    rig.map->OnRaycastClick(clickable);
    EXPECT_FALSE(rig.map->cameraTweening) << "a locked star";
    rig.map->mapLock->unlockedStars = ScriptRuntime::New<ScriptRuntime::List<String>>();
    rig.map->mapLock->unlockedStars->Add(String("vega"));
    rig.map->OnRaycastClick(clickable);
    EXPECT_TRUE(rig.map->cameraTweening);
    Tween::Tweens::KillAll(true);
    EXPECT_EQ(RigAt(), Vector3(300, 0, 0));
    clickable->filterName = String("other");
    rig.map->OnRaycastClick(clickable);
    EXPECT_FALSE(rig.map->cameraTweening) << "another kind";

    // A place of the captain's current place closes the map.
    Place("p1", "vega", "Vega I");
    rig.map->UpdateNavMap();
    captain->location = ScriptRuntime::New<Location>();
    captain->location->system = String("vega");
    captain->location->place = String("p1");
    const Ref<MapPlaces> place = (*StarOf("vega")->poiInterfaces)[1];
    ASSERT_TRUE(place->place);
    const Ref<GameObject> target = GameObject::New(String("PlaceTarget"));
    target->get_transform()->SetParent(place->get_transform(), false);
    const Ref<RaycastClickable> placeClick = target->AddComponent<RaycastClickable>();
    placeClick->filterName = String(SectorMapNames::kPlaceKind);
    rig.map->set_open(true);
    rig.map->mapLock->unlockedPois = ScriptRuntime::New<ScriptRuntime::List<String>>();
    rig.map->OnRaycastClick(placeClick);
    EXPECT_TRUE(rig.map->get_open()) << "a locked place";
    rig.map->mapLock = nullptr;
    rig.map->OnRaycastClick(placeClick);
    EXPECT_FALSE(rig.map->get_open());
    RaycastClickable::Detection().raycastCamera = nullptr;
}

TEST_F(SectorMapWorldTest, TheDisputeSequenceVisitsEachSystemOffsetThenTheDisputeFullyZoomedIn)
{
    System("sol", 100, 200);
    MakeMap();
    const Ref<Dispute> dispute = ScriptRuntime::New<Dispute>();
    dispute->systems = ScriptRuntime::New<ScriptRuntime::List<String>>();
    dispute->systems->Add(String("sol"));
    dispute->mapPosition = Vector2(30, 40);
    rig.map->BeginResolutionFX(dispute);
    EXPECT_TRUE(rig.map->get_open());
    RunFrames(int(1.4 / kFrame), kFrame);
    EXPECT_NEAR((RigAt() - Vector3(108, 195, 0)).magnitude(), 0.0f, 1e-3f) << "the system's offset point";
    RunFrames(int(2.0 / kFrame), kFrame);
    EXPECT_NEAR((RigAt() - Vector3(30, 40, 0)).magnitude(), 0.0f, 1e-3f) << "at last the dispute's position";
    EXPECT_FLOAT_EQ(rig.map->inputController->get_CurrentZoom(), 1.5f) << "0.5 asked: fully zoomed in";
}

TEST_F(SectorMapWorldTest, ACompletionWithRewardsShowsTheResolutionPopupFirstAndTheSequenceWhenItCloses)
{
    System("sol", 100, 200);
    const Ref<DisputeResolutionPopup> popup = MakePanel<DisputeResolutionPopup>("Resolution");
    MakeMap();
    const Ref<Dispute> dispute = ScriptRuntime::New<Dispute>();
    dispute->id = 5;
    dispute->systems = ScriptRuntime::New<ScriptRuntime::List<String>>();
    const auto complete = [&](std::string body) {
        NetMsg::StartedProcessingResponse();
        captain->DisputeCompleted(dispute);
        EXPECT_FALSE(rig.map->get_open()) << "not before the response is applied";
        const Ref<NetMsgResponse> response = NetMsgResponse::New(nullptr);
        response->AddResponseData(Json::Deserialize(reinterpret_cast<uint8_t*>(body.data()), body.size()));
        NetMsg::FinishedProcessingResponse(response);
        RunFrames(1);
    };
    complete(R"({"rewards":{"xp":50}})");
    ASSERT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->get_Layer(), 4);
    EXPECT_FALSE(rig.map->get_open()) << "the sequence waits for the popup";
    popup->Close();
    RunFrames(1);
    EXPECT_TRUE(rig.map->get_open()) << "closed: the sequence opens the map";
    rig.map->set_open(false);
    popup->Close();
    RunFrames(1);

    complete(R"({"rewards":{"xp":0}})");
    EXPECT_FALSE(popup->get_Entered()) << "no rewards, no popup";
    EXPECT_TRUE(rig.map->get_open()) << "the sequence at once";
}

TEST_F(SectorMapWorldTest, TheOverlaysCloseButtonClosesTheMapAndItsNextButtonFliesToTheNextCallToAction)
{
    System("sol", 0, 0);
    Place("p1", "sol", "Earth");
    const Ref<SectorMapUIPanel> overlay = MakePanel<SectorMapUIPanel>("Overlay");
    overlay->closeButton = MakeRect("Close")->AddComponent<ReravUveruv::UI::Button>();
    overlay->nextButton = MakeRect("Next")->AddComponent<ReravUveruv::UI::Button>();
    captain->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Mission>>>();
    const Ref<Mission> mission = ScriptRuntime::New<Mission>();
    mission->id = 7;
    mission->place = String("p1");
    mission->title = String("Story");
    mission->received = true;
    captain->missions->Add(mission);
    MakeMap();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        rig.map->set_open(true);
        RunFrames(1);
        ASSERT_TRUE(overlay->get_Entered());
        Click(overlay->nextButton->get_gameObject());
        EXPECT_TRUE(rig.map->cameraTweening) << "a fly-to the next call to action";
        Tween::Tweens::KillAll(true);
        Click(overlay->closeButton->get_gameObject());
        RunFrames(1);
        EXPECT_FALSE(rig.map->get_open());
        EXPECT_FALSE(overlay->get_Entered());
    }
    EXPECT_EQ(overlay->closeButton->get_onClick()->GetCallCount(), 1) << "wired once, kept across openings";
}

TEST_F(SectorMapWorldTest, ShuttleMarkersStandAtTheirAdventuresPointAndStoryMarkersShowTheirMission)
{
    System("sol", 0, 0);
    const Ref<GameObject> shuttlePrefab = GameObject::New(String("ShuttleMarker"));
    shuttlePrefab->SetActive(false);
    shuttlePrefab->AddComponent<ReravUveruv::RectTransform>();
    shuttlePrefab->AddComponent<SectorMapBillboard>();
    const Ref<GameObject> status = GameObject::New(String("Status"));
    status->get_transform()->SetParent(shuttlePrefab->get_transform(), false);
    status->AddComponent<ShuttleStatusMarker>();
    status->SetActive(false);
    captain->shuttleAdventures = ScriptRuntime::New<ScriptRuntime::List<Ref<ShuttleAdventure>>>();
    const auto adventure = [&](float x, float y, std::vector<int32_t> shuttleIds) {
        const Ref<ShuttleAdventure> made = ScriptRuntime::New<ShuttleAdventure>();
        made->x = x;
        made->y = y;
        made->shuttles = ScriptRuntime::New<ScriptRuntime::List<Ref<Shuttle>>>();
        for (int32_t id : shuttleIds)
        {
            const Ref<Shuttle> shuttle = ScriptRuntime::New<Shuttle>();
            shuttle->id = id;
            made->shuttles->Add(shuttle);
        }
        captain->shuttleAdventures->Add(made);
    };
    adventure(12.5f, -4.0f, {31, 32});
    adventure(std::nanf(""), 0.0f, {33});
    adventure(0.0f, 3.0e9f, {34});
    captain->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Mission>>>();
    const Ref<Mission> story = ScriptRuntime::New<Mission>();
    story->id = 9;
    story->symbol = String("m_story");
    story->mainStory = true;
    story->received = true;
    story->title = String("The Long Road");
    story->episode = 3;
    story->progressValue = 2;
    story->progressTotal = 5;
    story->state = int32_t(MissionState::Complete);
    story->mapPosition = Vector2(70, -20);
    story->missionType = 0;
    story->quests = ScriptRuntime::New<ScriptRuntime::List<Ref<ReplayableQuest>>>(); // fully sent: nothing to fetch
    captain->missions->Add(story);
    MakeMap();
    storyPrefab->AddComponent<MainStoryMissionInfoPrefab>();
    rig.map->shuttleMarkerPrefab = shuttlePrefab;
    rig.map->CreateAllMapMarkers();
    RunFrames(1);
    std::vector<Ref<SectorMapBillboard>> shuttles;
    Ref<MainStoryMissionInfoPrefab> storyMarker;
    const Ref<Transform> canvas = rig.map->MissionCanvas->get_transform();
    for (int32_t i = 0; i < canvas->get_childCount(); ++i)
        if (canvas->GetChild(i)->GetComponentInChildren<ShuttleStatusMarker>(true))
            shuttles.push_back(canvas->GetChild(i)->GetComponent<SectorMapBillboard>());
        else if (const Ref<MainStoryMissionInfoPrefab> info = canvas->GetChild(i)->GetComponent<MainStoryMissionInfoPrefab>())
            storyMarker = info;
    ASSERT_EQ(shuttles.size(), 2u) << "one per shuttle; adventures with a broken point get none";
    for (size_t i = 0; i < shuttles.size(); ++i)
    {
        EXPECT_EQ(shuttles[i]->worldPosition, Vector2(12.5f, -4.0f));
        EXPECT_EQ(shuttles[i]->camera.Get(), rig.camera.Get());
        const Ref<ShuttleStatusMarker> shown = shuttles[i]->get_gameObject()->GetComponentInChildren<ShuttleStatusMarker>();
        ASSERT_TRUE(shown) << "activated";
        EXPECT_EQ(shown->shuttle->id, 31 + int32_t(i));
    }

    ASSERT_TRUE(storyMarker) << "standard: a main story mission's marker";
    EXPECT_EQ(storyMarker->mission.Get(), story.Get());
    EXPECT_EQ(storyMarker->billboard->worldPosition, Vector2(70, -20));
    EXPECT_EQ(storyMarker->billboard->camera.Get(), rig.camera.Get());
    EXPECT_EQ(storyMarker->tutorialId, String("story_marker_m_story"));
    const Ref<DisputePanel> disputePanel = MakePanel<DisputePanel>("DisputePanel");
    RunFrames(1);
    storyMarker->OpenMainStoryMission();
    EXPECT_TRUE(disputePanel->get_Entered());
    EXPECT_EQ(disputePanel->mission.Get(), story.Get()) << "the mission's quest line";
    disputePanel->Close();
}

TEST_F(SectorMapWorldTest, AStoryMarkerShowsItsEpisodeTitleProgressAndItsStatesLook)
{
    GameTests::SetLanguageText("STORY_EPISODE_NONE", "Side story");
    GameTests::SetLanguageText("STORY_EPISODE_PROLOGUE", "Prologue");
    GameTests::SetLanguageText("DISPUTE_EPISODE_NUMBER", "Episode {0}");
    GameTests::SetLanguageText("STORY_MISSION_LOCKED", "Locked");
    struct Case
    {
        int32_t episode;
        MissionState state;
        const char* episodeText;
        float groupA, groupB;
        bool completeShown;
        const char* stateText;
    } const cases[] = {{-1, MissionState::Inactive, "Side story", 1, 0, false, "Locked"},
                       {0, MissionState::Active, "Prologue", 0, 0, false, ""},
                       {3, MissionState::Complete, "Episode 3", 0, 1, true, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.episodeText);
        const Ref<GameObject> host = MakeRect("Story");
        const Ref<MainStoryMissionInfoPrefab> marker = host->AddComponent<MainStoryMissionInfoPrefab>();
        marker->billboard = host->AddComponent<SectorMapBillboard>();
        const auto text = [&](const char* name) { return MakeRect(name)->AddComponent<Text::LumitextUI>(); };
        marker->episodeText = text("Episode");
        marker->titleText = text("Title");
        marker->progressText = text("Progress");
        marker->stateText = text("State");
        marker->groupA = MakeRect("A")->AddComponent<ReravUveruv::CanvasGroup>();
        marker->groupB = MakeRect("B")->AddComponent<ReravUveruv::CanvasGroup>();
        marker->completeVisuals = MakeRect("Complete");
        const Ref<Mission> mission = ScriptRuntime::New<Mission>();
        mission->symbol = String("m");
        mission->title = String("The Long Road");
        mission->episode = c.episode;
        mission->state = int32_t(c.state);
        mission->progressValue = 2;
        mission->progressTotal = 5;
        mission->mapPosition = Vector2(7, 8);
        marker->Init(mission, 0, 0);
        EXPECT_EQ(marker->episodeText->get_text().ToUTF8(), c.episodeText);
        EXPECT_EQ(marker->titleText->get_text().ToUTF8(), "The Long Road");
        EXPECT_EQ(marker->progressText->get_text().ToUTF8(), "2/5");
        EXPECT_EQ(marker->stateText->get_text().ToUTF8(), c.stateText);
        EXPECT_EQ(marker->groupA->get_alpha(), c.groupA);
        EXPECT_EQ(marker->groupB->get_alpha(), c.groupB);
        EXPECT_EQ(marker->completeVisuals->get_activeSelf(), c.completeShown);
        EXPECT_EQ(marker->billboard->worldPosition, Vector2(7, 8));
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(host.Get()));
    }
}

TEST_F(SectorMapWorldTest, TheDisputeEffectShowsTheHaloAfterTwoTenthsAndGrowsItToAHalfIn0_8s)
{
    System("sol", 0, 0);
    MakeMap();
    rig.map->ToggleChildren(true); // the map's containers shown
    const Ref<SectorMapStar> star = StarOf("sol");
    star->StartCoroutine(star->DisputeFX());
    EXPECT_EQ(star->haloRenderer->get_transform()->get_localScale(), Vector3::zero());
    RunFrames(int(0.5 / kFrame), kFrame);
    const float growing = star->haloRenderer->get_transform()->get_localScale().x;
    EXPECT_GT(growing, 0.0f);
    EXPECT_LT(growing, 0.5f);
    RunFrames(int(1.0 / kFrame), kFrame);
    EXPECT_EQ(star->haloRenderer->get_transform()->get_localScale(), Vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(SectorMapWorldTest, APlaceNamingASystemNotOnTheMapIsSkippedAndTheMapStillDraws)
{
    System("sol", 0, 0);
    Place("p1", "sol", "Earth");
    Place("lost", "nowhere", "Lost");
    MakeMap();
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(
        ReravUveruv::LogType::Warning, std::string(SectorMapNames::kPlaceSystemMissingWarning) + "lost"));
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, SectorMapNames::kPlaceSystemMissingWarning))
        << "once";
    const Ref<SectorMapStar> sol = StarOf("sol");
    ASSERT_TRUE(sol && sol->poiInterfaces);
    EXPECT_EQ((*sol->poiInterfaces)[1]->place->symbol, String("p1")) << "the star keeps its own place";
    EXPECT_FALSE((*sol->poiInterfaces)[0]->get_gameObject()->get_activeSelf()) << "the lost place takes no slot";
    EXPECT_EQ(rig.map->starRoot->get_transform()->get_childCount(), 1);
}

TEST_F(SectorMapWorldTest, SystemsWithHugeCoordinatesAreLeftOutOfTheBoundsAndTheRoutes)
{
    System("sol", 10, 20);
    System("vega", 30, -20);
    const Ref<NavMapSystem> far = System("far", 2000000000, 5);
    System("near", 12, 22);
    MakeMap();
    EXPECT_TRUE(rig.map->boundsFound);
    EXPECT_FLOAT_EQ(rig.map->maxX, 30.0f);
    EXPECT_FLOAT_EQ(rig.map->minY, -20.0f);
    EXPECT_TRUE(far->star.Lock()->routes.empty());
    for (const Ref<GameObject>& route : StarOf("sol")->routes)
        EXPECT_LT(route->get_transform()->get_localPosition().x, 1000.0f);
}

// [SECTION] The map screen

class SectorMapScreenTest : public SectorMapTest
{
protected:
    void SetUp() override
    {
        SectorMapTest::SetUp();
        if (HasFatalFailure())
            return;
        game = GameObject::New(String("Game"));
        game->SetActive(false);
        game->AddComponent<GameInit>()->set_enabled(false);
        game->SetActive(true);
    }
    // A map on its rig, started; travel time 1 per 1024 units, zoom-out 1 per 1024 units.
    void MakeMap()
    {
        rig = GameTests::SectorMapRig::Make([](SectorMapPanel& map) {
            map.travelTimePerDistance = 1.0f;
            map.zoomOutPerDistance = 1.0f;
            map.railsCameraZoomLevel = 3.0f;
        });
        RunFrames(1);
    }
    void TearDown() override
    {
        game = nullptr;
        SectorMapTest::TearDown();
    }
    Ref<GameObject> game;
};

TEST_F(SectorMapScreenTest, TheMapWakesWithItsCameraAndTheBuildersDefaultsAndOpensOnce)
{
    MakeMap();
    const Ref<SectorMapPanel> map = rig.map;
    EXPECT_EQ(map->zoomLimits, Vector2(1.5f, 15.0f));
    EXPECT_EQ(rig.camera->get_transform()->get_localPosition(), Vector3(0, 0.75f, -15));
    map->inputController->SetZoom(2.0f);
    EXPECT_EQ(rig.camera->get_transform()->get_localPosition(), Vector3(0, 1.5f, -30)) << "the offset read at the start";
    const Ref<SectorMapPanelBuilder> builder = SectorMapPanel::Open();
    EXPECT_FLOAT_EQ(builder->initialZoom, 0.5f);
    EXPECT_FLOAT_EQ(builder->toZoom, -1.0f);
    EXPECT_FLOAT_EQ(builder->time, 1.0f);
    EXPECT_FLOAT_EQ(builder->delay, 0.5f);
    map->minX = 10;
    map->maxX = 20;
    map->minY = -4;
    map->maxY = 6;
    builder->FromCenter();
    EXPECT_EQ(builder->fromPoint, Vector2(10 + 20 * 0.5f, -4 + 6 * 0.5f)) << "the formula as it stands";

    rig.rig->get_transform()->set_position(Vector3(7, 8, 0));
    map->set_open(true);
    const Ref<SceneFader> fader = SceneFader::get_instance();
    const auto alpha = [&] { return fader->canvasGroup->get_alpha(); };
    EXPECT_TRUE(fader->canvas->get_enabled());
    EXPECT_EQ(fader->image->get_color(), ReravUveruv::Color(0, 0, 0, 1));
    RunFrames(int(0.25 / kFrame), kFrame);
    EXPECT_GT(alpha(), 0.0f) << "covering";
    EXPECT_LT(alpha(), 1.0f);
    EXPECT_EQ(RenderingStack::Modes().back(), RenderingStack::kSpaceWorld) << "the switch waits for the cover";
    RunFrames(int(0.35 / kFrame), kFrame);
    EXPECT_EQ(RenderingStack::Modes(), (std::vector<int32_t>{RenderingStack::kSpaceWorld, RenderingStack::kSectorMap}));
    EXPECT_TRUE(fader->canvas->get_enabled()) << "uncovering";
    const float uncovering = alpha();
    EXPECT_LT(uncovering, 1.0f);
    EXPECT_GT(uncovering, 0.5f);
    map->set_open(true);
    RunFrames(1, kFrame);
    EXPECT_LT(alpha(), uncovering) << "no second fade";
    RunFrames(int(0.5 / kFrame), kFrame);
    EXPECT_EQ(alpha(), 0.0f);
    EXPECT_FALSE(fader->canvas->get_enabled());
    EXPECT_EQ(RenderingStack::Modes().size(), 2u) << "no second push";
    rig.rig->get_transform()->set_position(Vector3(7, 8, 0));
    SectorMapPanel::Open()->ToPoint(7, 8)->Show();
    EXPECT_EQ(RigAt(), Vector3(7, 8, 0)) << "the zero from-point moves nothing";
    map->set_open(false);
    EXPECT_EQ(RenderingStack::Modes(), std::vector<int32_t>{RenderingStack::kSpaceWorld});
}

TEST_F(SectorMapScreenTest, AFlyToLastsByItsDistanceAndZoomsOutOnTheWayWhenBelowThePeak)
{
    MakeMap();
    const Ref<SectorMapPanel> map = rig.map;
    map->inputController->SetZoom(1.5f);
    bool arrived = false;
    map->ZoomAndCenterOn(2048, 0, -1, 0, 0, ScriptRuntime::Delegate<void()>::From([&] { arrived = true; }));
    EXPECT_TRUE(map->cameraTweening);
    // 2048 units: 2 x 1 + 0.5 seconds; the peak is 1 x 2 x 13.5 = 27, above the zoom: out and back in.
    float highest = 0.0f;
    double elapsed = 0.0;
    while (!arrived && elapsed < 4.0)
    {
        RunFrames(1, kFrame);
        elapsed += kFrame;
        highest = std::max(highest, map->inputController->get_CurrentZoom());
    }
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(elapsed, 2.5, 0.05);
    EXPECT_FLOAT_EQ(highest, 15.0f) << "pulled out to the limit";
    EXPECT_FLOAT_EQ(map->inputController->get_CurrentZoom(), 3.0f) << "the rails zoom";
    EXPECT_FALSE(map->cameraTweening);

    // A short hop from far out: above the peak, one tween straight down to the zoom.
    map->inputController->SetZoom(14.0f);
    arrived = false;
    float last = 14.0f;
    bool rose = false;
    map->ZoomAndCenterOn(2058, 0, 2.0f, 0, 0, ScriptRuntime::Delegate<void()>::From([&] { arrived = true; }));
    for (int i = 0; i < 120 && !arrived; ++i)
    {
        RunFrames(1, kFrame);
        rose = rose || map->inputController->get_CurrentZoom() > last + 1e-4f;
        last = map->inputController->get_CurrentZoom();
    }
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(rose);
    EXPECT_FLOAT_EQ(last, 2.0f);
}

TEST_F(SectorMapScreenTest, InputIsGatedByTheTweenAndTheLockAndTheRigIsClampedOnlyWhenASystemBoundsIt)
{
    MakeMap();
    const Ref<SectorMapPanel> map = rig.map;
    map->set_open(true);
    rig.camera->set_enabled(true); // as the map's rendering mode does
    map->inputController->SetZoom(8.0f);
    map->minX = -50;
    map->maxX = 50;
    map->minY = -50;
    map->maxY = 50;
    map->boundsFound = true;
    const auto drag = [&] {
        const Vector3 before = RigAt();
        Drag(Vector2(180, 300), Vector2(180, 360));
        RunFrames(2);
        return RigAt() != before;
    };
    ASSERT_EQ(GameInit::get_instance()->get_currentViewMode(), 2) << "the map's frame runs in the map view";
    RunFrames(15); // past the pinch guard from the clock's start
    EXPECT_TRUE(drag());
    map->mapLock = ScriptRuntime::New<MapLock>();
    EXPECT_FALSE(drag()) << "locked";
    map->mapLock = nullptr;
    map->cameraTweening = true;
    EXPECT_FALSE(drag()) << "while the camera tweens";
    map->cameraTweening = false;

    rig.rig->get_transform()->set_position(Vector3(500, -500, 0));
    RunFrames(1);
    EXPECT_EQ(RigAt(), Vector3(50, -50, 0));
    // No system bounded the map: the rig stays where it is (not at 9,999,999).
    map->CalculateSectorBounds();
    EXPECT_FALSE(map->boundsFound);
    rig.rig->get_transform()->set_position(Vector3(5, 6, 0));
    RunFrames(1);
    EXPECT_EQ(RigAt(), Vector3(5, 6, 0));
}

TEST_F(SectorMapScreenTest, CallToActionMarkersReachTheirLargestScaleFullyZoomedIn)
{
    MakeMap();
    const Ref<SectorMapPanel> map = rig.map;
    const Ref<GameObject> canvas = MakeRect("Markers");
    map->MissionCanvas = canvas->AddComponent<ReravUveruv::Canvas>();
    map->minCTAScale = 1.0f;
    map->maxCTAScale = 2.0f;
    const Ref<GameObject> marker = MakeRect("Marker", canvas);
    for (const auto& [share, scale] : std::vector<std::pair<float, float>>{{1.0f, 1.5f}, {0.5f, 1.0f}, {0.75f, 1.25f}, {0.0f, 1.0f}})
    {
        map->inputController->set_PercentZoomedIn(share);
        map->ScaleCallToAction();
        EXPECT_NEAR(marker->get_transform()->get_localScale().x, scale, 1e-5f) << share;
    }
}

TEST_F(SectorMapScreenTest, APressThatStartsOnTheOverlayNeverPansButADragFromTheMapCrossesIt)
{
    MakeMap();
    const Ref<SectorMapPanel> map = rig.map;
    map->set_open(true);
    rig.camera->set_enabled(true);
    map->inputController->SetZoom(8.0f);
    Screens::NewEventSystem("EventSystem")->GetComponent<ReravUveruv::EventSystems::StandaloneInputModule>()->set_forceModuleActive(true);
    const Ref<GameObject> canvas = Screens::NewCanvas("Overlay", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    const Ref<GameObject> panel = Screens::NewPanel("Bar", canvas);
    panel->AddComponent<ReravUveruv::UI::Image>();
    RectOf(panel)->set_anchorMax(Vector2(1, 0.5f)); // the lower half
    RunFrames(15);
    const auto moved = [&](Vector2 from, Vector2 to) {
        const Vector3 before = RigAt();
        Drag(from, to, 6);
        RunFrames(2);
        return RigAt() != before;
    };
    EXPECT_FALSE(moved(Vector2(180, 100), Vector2(180, 560))) << "pressed on the overlay";
    EXPECT_TRUE(moved(Vector2(180, 560), Vector2(180, 400))) << "pressed on the map";
    EXPECT_TRUE(moved(Vector2(180, 500), Vector2(180, 100))) << "a map drag goes on over the overlay";
}

// [SECTION] The map's picture

class SectorMapPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        ResetDeviceSettingsForTests();
        for (const Ref<GameObject>& object : {rig.map ? rig.map->get_gameObject() : Ref<GameObject>(), rig.rig})
            if (object && ReravUveruv::Object::IsNativeObjectAlive(object.Get()))
                ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(object.Get()));
        rig = {};
        star = {};
        call = nullptr;
        captain = nullptr;
        NetMsg::Reset();
        ObjectApiTests::DestroyAllGameObjects();
        GameUIPictureTest::TearDown();
    }
    GameTests::SectorMapRig rig;
    StarPrefab star;
    Ref<GameObject> call;
    Ref<Character> captain;
};

// A code-built sector of five systems (one closed), their routes and two call-to-action markers,
// the map opened at its zoomed-in end over the middle of the sector.
TEST_P(SectorMapPictureTest, TheMapOpenedOnAFixtureSectorMatchesTheGolden)
{
    if (glesMissing)
        return;
    ASSERT_TRUE(s_MapClasses);
    ResetCameraRenderHooks();
    ResetRenderLoopPaths();
    InstallRenderLoopHooks();
    InstallForwardShaderRenderLoop();
    struct Hooks
    {
        ~Hooks()
        {
            ResetRenderLoopPaths();
            ResetCameraRenderHooks();
        }
    } hooks;
    HeadlessDeviceProfile device = GetHeadlessDeviceProfile();
    device.physicalMemoryMB = 2048;
    SetHeadlessDeviceProfile(device);
    captain = GameTests::FileAccount()->character;
    captain->navMap = ScriptRuntime::New<NavMap>();
    struct Spot
    {
        const char* symbol;
        int32_t x, y, size;
        bool active;
    };
    for (const Spot spot : {Spot{"sol", 0, 0, 8, true}, Spot{"vega", 5, 3, 4, true}, Spot{"rigel", -5, 5, 10, true},
                            Spot{"deneb", 3, -6, 2, true}, Spot{"dark", -4, -4, 5, false}})
    {
        GameTests::PutOnTheMap(spot.symbol, spot.x, spot.y);
        const Ref<NavMapSystem> system = captain->navMap->FindSystem(String(spot.symbol));
        system->size = spot.size;
        system->active = spot.active;
        system->faction = String("fed");
    }
    const Ref<ReravUveruv::Mesh> box = GameTests::CodeBuiltShip::Box(0.5f);
    star = StarPrefab::Make();
    const auto shape = [&](const Ref<GameObject>& object) {
        if (!object->GetComponent<ReravUveruv::MeshFilter>())
            object->AddComponent<ReravUveruv::MeshFilter>();
        object->GetComponent<ReravUveruv::MeshFilter>()->set_sharedMesh(box);
        Ref<ReravUveruv::MeshRenderer> renderer = object->GetComponent<ReravUveruv::MeshRenderer>();
        if (!renderer)
            renderer = object->AddComponent<ReravUveruv::MeshRenderer>();
        renderer->set_sharedMaterial(UIMaterial());
    };
    const Ref<SectorMapStar> marker = star.root->GetComponent<SectorMapStar>();
    shape(marker->starRenderer->get_gameObject());
    marker->activeMaterial = marker->inactiveMaterial = UIMaterial();
    shape(star.route);
    star.route->get_transform()->set_localScale(Vector3(1, 1, 0.1f));

    const Ref<GameObject> canvas = Screens::NewCanvas("MapCanvas", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    call = GameObject::New(String("CallMarker"));
    call->SetActive(false);
    const Ref<ReravUveruv::RectTransform> rect = call->AddComponent<ReravUveruv::RectTransform>();
    rect->set_anchorMin(Vector2(0, 0)); // placed from the canvas's lower left corner
    rect->set_anchorMax(Vector2(0, 0));
    rect->set_sizeDelta(Vector2(16, 16));
    const Ref<MapCallToActionPrefab> action = call->AddComponent<MapCallToActionPrefab>();
    action->icon = call->AddComponent<ReravUveruv::UI::Image>();
    action->icon->set_color(ReravUveruv::Color(1.0f, 0.6f, 0.1f, 1.0f));
    action->billboard = call->AddComponent<SectorMapBillboard>();

    rig = GameTests::SectorMapRig::Make([&](SectorMapPanel& map) {
        map.starPrefab = star.root;
        map.callToActionPrefab = call;
        map.MissionCanvas = canvas->GetComponent<ReravUveruv::Canvas>();
    });
    rig.camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    rig.camera->set_renderingPath(ReravUveruv::RenderingPath::Forward);
    rig.camera->set_backgroundColor(ReravUveruv::Color(0.02f, 0.03f, 0.08f, 1.0f));
    RunFrames(1);
    rig.map->set_open(true);
    rig.map->ToggleChildren(true);
    rig.map->InitZoom(0, 0, 0.0f);
    rig.camera->set_enabled(true);
    // Two calls to action of kind other, at two systems.
    const Ref<CallToActionManager> calls = CallToActionManager::get_instance();
    rig.map->CreateAllMapMarkers();
    for (const Vector2 at : {Vector2(5, 3), Vector2(-5, 5)})
    {
        const Ref<GameObject> made = ReravUveruv::Object::Instantiate<GameObject>(call);
        made->get_transform()->SetParent(canvas->get_transform(), false);
        made->SetActive(true);
        made->GetComponent<MapCallToActionPrefab>()->Init(at.x, at.y, 1, rig.camera);
    }
    ASSERT_TRUE(calls);
    RunFrames(3);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/map/golden", "sector_map"));
}

INSTANTIATE_TEST_SUITE_P(Levels, SectorMapPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}

