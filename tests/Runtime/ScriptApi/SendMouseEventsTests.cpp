// The mouse messages of SendMouseEvents: press, drag, click and release per channel, enter, hover
// and exit, how later cameras overwrite or clear earlier hits, the GUI's use of the pointer, the ray
// distance and layers the queries get, and the frame loop's call with touches from the touch layer.
#include "tests/Runtime/ScriptApi/MouseEventsTestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"

#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestGUIElement.h"
#include "tests/Shared/TestScreenManager.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace MouseEventsTests
{
namespace
{
using ObjectApiTests::Calls;
using ReravUveruv::MouseMessage;
using ReravUveruv::MouseMessageName;
using Strings = std::vector<std::string>;

void RegisterGUILayerClasses()
{
    RegisterClass_GUILayer();
    RegisterClass_TestGUIElement();
}
const bool s_GUILayerClassesAdded = (ScriptComponentTests::ScriptComponentExtraClasses() = &RegisterGUILayerClasses, true);

class SendMouseEventsTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override
    {
        (void)s_GUILayerClassesAdded;
        RegisterMouseEventsGameImage();
        ObjectApiTest::SetUp();
        input = ProduceObject<InputManager>();
        input->Reset();
        input->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kInputManager, input);
        SendMouseEvents::ResetState();
        ReravUveruv::SetMouseEventCameras(&cameras);
    }
    void TearDown() override
    {
        ReravUveruv::SetMouseEventCameras(nullptr);
        SendMouseEvents::ResetState();
        cameras.entries.clear();
        SetManagerPtrInContext(kInputManager, nullptr);
        DestroySingleObject(input);
        ObjectApiTest::TearDown();
    }

    Ref<GameObject> Target(const char* name)
    {
        Ref<GameObject> go = Make(name);
        go->AddComponent<MouseTarget>();
        return go;
    }
    FakeMouseCameras::Entry& AddCamera(const char* name)
    {
        cameras.entries.push_back({});
        cameras.entries.back().camera = MakeCamera(name);
        return cameras.entries.back();
    }
    // One frame of the dispatch with the pointer at (x, y) and button 0 as given.
    Strings Dispatch(float x, float y, bool button0)
    {
        Calls().clear();
        input->mousePosition = Vector2f(x, y);
        input->SetKeyState(IInputManager::kMouse0, button0);
        SendMouseEvents::DoSendMouseEvents(1);
        input->InputEndFrame();
        return Calls();
    }

    InputManager* input = nullptr;
    FakeMouseCameras cameras;
};

// Left of x = 320 the 3D query hits a, right of it b.
std::function<Ref<GameObject>(const Ray&)> Split(Ref<GameObject> a, Ref<GameObject> b)
{
    return [a, b](const Ray& ray) { return ray.m_Origin.x < 320.0f ? a : b; };
}

TEST_F(SendMouseEventsTest, MessageNamesAreTheRuntimesMessages)
{
    const char* const expected[] = {"OnMouseDown", "OnMouseUp",   "OnMouseUpAsButton", "OnMouseEnter",
                                    "OnMouseExit", "OnMouseOver", "OnMouseDrag"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(MouseMessageName(MouseMessage(i)), expected[i]);
    EXPECT_STREQ(MouseMessageName(MouseMessage(7)), "");
}

TEST_F(SendMouseEventsTest, PressOnADragOntoBReleaseThere)
{
    Ref<GameObject> a = Target("A");
    Ref<GameObject> b = Target("B");
    AddCamera("Main").hit3D = Split(a, b);

    EXPECT_EQ(Dispatch(100, 100, true), (Strings{"A.OnMouseDown", "A.OnMouseEnter", "A.OnMouseOver"}));
    EXPECT_EQ(Dispatch(110, 100, true), (Strings{"A.OnMouseDrag", "A.OnMouseOver"}));
    EXPECT_EQ(Dispatch(400, 100, true), (Strings{"A.OnMouseDrag", "A.OnMouseExit", "B.OnMouseEnter", "B.OnMouseOver"}));
    // Released over B: A gets its release but no click.
    EXPECT_EQ(Dispatch(400, 100, false), (Strings{"A.OnMouseUp", "B.OnMouseOver"}));
    EXPECT_FALSE(SendMouseEvents::DownHit(1).IsValid());
    EXPECT_EQ(Dispatch(400, 100, false), (Strings{"B.OnMouseOver"}));

    // Pressed and released over B: the click, then the release.
    Dispatch(400, 100, true);
    EXPECT_EQ(Dispatch(400, 100, false), (Strings{"B.OnMouseUpAsButton", "B.OnMouseUp", "B.OnMouseOver"}));
    // A press over nothing sends nothing and a release then has nobody to tell.
    cameras.entries[0].hit3D = nullptr;
    EXPECT_EQ(Dispatch(400, 100, true), (Strings{"B.OnMouseExit"}));
    EXPECT_EQ(Dispatch(400, 100, false), Strings{});
}

TEST_F(SendMouseEventsTest, ChannelsAreIndependentAndKeepTheirOrder)
{
    Ref<GameObject> g = Target("G");
    Ref<GameObject> a = Target("A");
    Ref<GameObject> s = Target("S");
    FakeMouseCameras::Entry& main = AddCamera("Main");
    main.guiLayer = true;
    main.gui = [g](Vector3) { return g; };
    main.hit3D = [a](const Ray&) { return a; };
    main.hit2D = [s](const Ray&) { return s; };
    EXPECT_EQ(Dispatch(10, 10, true), (Strings{"G.OnMouseDown", "G.OnMouseEnter", "G.OnMouseOver", "A.OnMouseDown",
                                               "A.OnMouseEnter", "A.OnMouseOver", "S.OnMouseDown", "S.OnMouseEnter",
                                               "S.OnMouseOver"}));
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_TRUE(SendMouseEvents::CurrentHit(channel).IsValid()) << channel;
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(SendMouseEvents::CurrentHit(0).camera, main.camera));
}

TEST_F(SendMouseEventsTest, ALaterCameraThatClearsColourHidesEarlierHits)
{
    Ref<GameObject> a = Target("A");
    Ref<GameObject> s = Target("S");
    Ref<GameObject> g = Target("G");
    const struct
    {
        int32_t clearFlags;
        bool hides;
    } cases[] = {{1, true}, {2, true}, {3, false}, {4, false}, {0, false}};
    for (const auto& c : cases)
    {
        cameras.entries.clear();
        SendMouseEvents::ResetState();
        FakeMouseCameras::Entry& first = AddCamera("First");
        first.guiLayer = true;
        first.gui = [g](Vector3) { return g; };
        first.hit3D = [a](const Ray&) { return a; };
        first.hit2D = [s](const Ray&) { return s; };
        AddCamera("Later").clearFlags = c.clearFlags; // its rays hit nothing; it has no GUI layer

        Dispatch(10, 10, false);
        EXPECT_EQ(SendMouseEvents::CurrentHit(1).IsValid(), !c.hides) << c.clearFlags;
        EXPECT_EQ(SendMouseEvents::CurrentHit(2).IsValid(), !c.hides) << c.clearFlags;
        EXPECT_TRUE(SendMouseEvents::CurrentHit(0).IsValid()) << "a camera without a GUI layer keeps the GUI hit";
    }
    // A later camera's own hit replaces the earlier one, with the later camera.
    cameras.entries[1].hit3D = [g](const Ray&) { return g; };
    Dispatch(10, 10, false);
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(SendMouseEvents::CurrentHit(1).target, g));
    EXPECT_TRUE(ReravUveruv::Object::op_Equality(SendMouseEvents::CurrentHit(1).camera, cameras.entries[1].camera));
    // A later GUI layer with nothing under the pointer empties the GUI hit.
    cameras.entries[1].guiLayer = true;
    Dispatch(10, 10, false);
    EXPECT_FALSE(SendMouseEvents::CurrentHit(0).IsValid());
}

TEST_F(SendMouseEventsTest, EventMaskZeroStillGivesGUIHitsButNoRays)
{
    Ref<GameObject> g = Target("G");
    Ref<GameObject> a = Target("A");
    FakeMouseCameras::Entry& main = AddCamera("Main");
    main.eventMask = 0;
    main.guiLayer = true;
    main.gui = [g](Vector3) { return g; };
    main.hit3D = [a](const Ray&) { return a; };
    EXPECT_EQ(Dispatch(10, 10, false), (Strings{"G.OnMouseEnter", "G.OnMouseOver"}));
    EXPECT_TRUE(cameras.queries.empty());
    EXPECT_FALSE(SendMouseEvents::CurrentHit(1).IsValid());
}

TEST_F(SendMouseEventsTest, AfterTheGUIUsedThePointerNoHitTestRuns)
{
    Ref<GameObject> a = Target("A");
    AddCamera("Main").hit3D = [a](const Ray&) { return a; };
    EXPECT_EQ(Dispatch(10, 10, true), (Strings{"A.OnMouseDown", "A.OnMouseEnter", "A.OnMouseOver"}));
    const size_t queries = cameras.queries.size();

    SendMouseEvents::SetMouseMoved();
    // Released in that frame: the release, no click; the pointer left A.
    EXPECT_EQ(Dispatch(10, 10, false), (Strings{"A.OnMouseUp", "A.OnMouseExit"}));
    EXPECT_EQ(cameras.queries.size(), queries);
    // One dispatch only: the next one tests again.
    EXPECT_EQ(Dispatch(10, 10, false), (Strings{"A.OnMouseEnter", "A.OnMouseOver"}));
    EXPECT_GT(cameras.queries.size(), queries);
}

TEST_F(SendMouseEventsTest, RaysReachFarMinusNearOverDirectionZOnTheSharedLayers)
{
    FakeMouseCameras::Entry& main = AddCamera("Main");
    main.nearClip = 1.0f;
    main.farClip = 11.0f;
    main.cullingMask = 0x0F0F;
    main.eventMask = 0x00FF;
    const struct
    {
        Vector3 direction;
        float distance;
    } cases[] = {
        {Vector3(0, 0, 1), 10.0f},
        {Vector3(0, 0, -1), 10.0f},
        {Vector3(0, std::sqrt(3.0f), 1), 20.0f}, // z 0.5 once normalised
        {Vector3(1, 0, 0), std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases)
    {
        cameras.queries.clear();
        main.rayDirection = c.direction;
        Dispatch(10, 10, false);
        ASSERT_EQ(cameras.queries.size(), 2u);
        for (const FakeMouseCameras::Query& q : cameras.queries)
        {
            EXPECT_FLOAT_EQ(q.distance, c.distance) << c.direction.y << " " << c.direction.z;
            EXPECT_EQ(q.layerMask, 0x000F);
        }
        EXPECT_FALSE(cameras.queries[0].is2D);
        EXPECT_TRUE(cameras.queries[1].is2D);
    }
}

TEST_F(SendMouseEventsTest, CamerasOutsideThePointerDeadOrDrawingIntoTexturesAreSkipped)
{
    FakeMouseCameras::Entry& main = AddCamera("Main");
    main.rect = Rect(100, 200, 50, 20);
    const struct
    {
        float x, y;
        bool inside;
    } points[] = {{100, 200, true}, {149.9f, 219.9f, true}, {150, 210, false}, {120, 220, false},
                  {99.9f, 210, false}, {120, 199.9f, false}};
    for (const auto& p : points)
    {
        cameras.queries.clear();
        Dispatch(p.x, p.y, false);
        EXPECT_EQ(!cameras.queries.empty(), p.inside) << p.x << ", " << p.y;
    }

    cameras.queries.clear();
    input->mousePosition = Vector2f(120, 210);
    main.targetTexture = true;
    SendMouseEvents::DoSendMouseEvents(1);
    EXPECT_TRUE(cameras.queries.empty()) << "skipped while skipping cameras with target textures";
    SendMouseEvents::DoSendMouseEvents(0);
    EXPECT_FALSE(cameras.queries.empty());

    cameras.queries.clear();
    ReravUveruv::Object::DestroyImmediate(main.camera);
    SendMouseEvents::DoSendMouseEvents(0);
    EXPECT_TRUE(cameras.queries.empty()) << "a destroyed camera is not asked";
}

TEST_F(SendMouseEventsTest, DestroyedTargetsAndCamerasMakeHitsInvalid)
{
    Ref<GameObject> a = Target("A");
    Ref<Camera> camera = MakeCamera("Main");
    const HitInfo hit{a, camera};
    EXPECT_TRUE(hit.IsValid());
    EXPECT_FALSE((HitInfo{a, nullptr}).IsValid());
    EXPECT_TRUE(HitInfo::Compare(hit, HitInfo{a, camera}));
    EXPECT_FALSE(HitInfo::Compare(hit, HitInfo{}));

    Calls().clear();
    hit.SendMessage(MouseMessage::Over);
    EXPECT_EQ(Calls(), Strings{"A.OnMouseOver"});
    // No receiver required.
    HitInfo{Make("Plain"), camera}.SendMessage("NoSuchMessage");

    ReravUveruv::Object::DestroyImmediate(a);
    EXPECT_FALSE(hit.IsValid());
    EXPECT_TRUE(HitInfo::Compare(hit, HitInfo{nullptr, camera})) << "a destroyed target equals null";

    std::string raised;
    try
    {
        HitInfo{}.SendMessage(MouseMessage::Down);
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        raised = thrown.GetTypeName();
    }
    EXPECT_EQ(raised, "System.NullReferenceException");
}

TEST_F(SendMouseEventsTest, AClickThatDestroysItsTargetEndsThatChannelQuietly)
{
    Ref<GameObject> a = Make("A");
    a->AddComponent<ClickDestroysTarget>();
    Ref<GameObject> s = Target("S");
    FakeMouseCameras::Entry& main = AddCamera("Main");
    main.hit3D = [a](const Ray&) { return a; };
    main.hit2D = [s](const Ray&) { return s; };
    Dispatch(10, 10, true);
    ConsoleCapture console;
    // A is gone after its click: no release for it, and the 2D channel still gets its messages.
    EXPECT_EQ(Dispatch(10, 10, false), (Strings{"A.OnMouseUpAsButton", "S.OnMouseUpAsButton", "S.OnMouseUp", "S.OnMouseOver"}));
    EXPECT_EQ(console.Text().find("Exception"), std::string::npos) << console.Text();
    EXPECT_EQ(Dispatch(10, 10, false), (Strings{"S.OnMouseOver"}));
}

TEST_F(SendMouseEventsTest, WithoutCamerasEveryHitIsEmpty)
{
    Ref<GameObject> a = Target("A");
    AddCamera("Main").hit3D = [a](const Ray&) { return a; };
    Dispatch(10, 10, true);
    ReravUveruv::SetMouseEventCameras(nullptr);
    EXPECT_EQ(Dispatch(10, 10, false), (Strings{"A.OnMouseUp", "A.OnMouseExit"}));
    EXPECT_EQ(Dispatch(10, 10, false), Strings{});
}

// [SECTION] The engine's cameras over real colliders

TEST_F(SendMouseEventsTest, TheScriptCamerasFindTheColliderUnderThePointer)
{
    TestScreenManager screen;
    screen.SetResolutionImmediate(640, 1136, true, 60);
    SetScreenManager(&screen);
    ScriptPhysicsWorld physics;
    ReravUveruv::SetMouseEventCameras(&ReravUveruv::GetScriptMouseEventCameras());
    Ref<Camera> camera = MakeCamera("Main");
    const Ray ray = camera->ScreenPointToRay(Vector3(320, 568, 0));
    Ref<GameObject> box = Target("Box");
    box->get_transform()->set_position(ray.GetPoint(10));
    ScriptPhysicsWorld::AddBox(box);
    Ref<GameObject> hidden = Target("Hidden");
    hidden->get_transform()->set_position(ray.GetPoint(20));
    ScriptPhysicsWorld::AddBox(hidden);

    EXPECT_EQ(camera->RaycastTry(ray, 100, -1).Get(), box.Get());
    EXPECT_EQ(Dispatch(320, 568, true), (Strings{"Box.OnMouseDown", "Box.OnMouseEnter", "Box.OnMouseOver"}));
    EXPECT_EQ(Dispatch(320, 568, false), (Strings{"Box.OnMouseUpAsButton", "Box.OnMouseUp", "Box.OnMouseOver"}));
    EXPECT_EQ(Dispatch(20, 20, false), (Strings{"Box.OnMouseExit"})) << "nothing under the corner";

    ReravUveruv::Object::DestroyImmediate(box);
    ReravUveruv::Object::DestroyImmediate(hidden);
    ReravUveruv::SetMouseEventCameras(&cameras);
    SetScreenManager(nullptr);
}

// A real GUI layer on the camera: the element under the pointer gets the GUI-layer channel's
// messages, and a pointer off it (the far edge is outside) ends them.
TEST_F(SendMouseEventsTest, TheCamerasGUILayerDeliversTheMessagesToTheElementUnderThePointer)
{
    TestScreenManager screen;
    screen.SetResolutionImmediate(640, 1136, true, 60);
    SetScreenManager(&screen);
    ::GUILayer::GetElements() = ::GUILayer::ElementSet();
    ReravUveruv::SetMouseEventCameras(&ReravUveruv::GetScriptMouseEventCameras());
    Ref<Camera> camera = MakeCamera("Main");
    auto native = [](const Ref<GameObject>& go) {
        return static_cast<Korvo::GameObject*>(static_cast<Object*>(go->GetCachedPtr()));
    };
    std::string error;
    ASSERT_NE(AddComponent(*native(camera->get_gameObject()), ::GUILayer::GetClassIDStatic(), nullptr, &error), nullptr)
        << error;
    Ref<GameObject> button = Target("Button");
    auto* element =
        static_cast<TestGUIElement*>(AddComponent(*native(button), TestGUIElement::GetClassIDStatic(), nullptr, &error));
    ASSERT_NE(element, nullptr) << error;
    element->rect = Rectf(100, 100, 200, 50);

    EXPECT_EQ(Dispatch(150, 120, true), (Strings{"Button.OnMouseDown", "Button.OnMouseEnter", "Button.OnMouseOver"}));
    EXPECT_EQ(Dispatch(160, 120, true), (Strings{"Button.OnMouseDrag", "Button.OnMouseOver"}));
    EXPECT_EQ(Dispatch(160, 120, false),
              (Strings{"Button.OnMouseUpAsButton", "Button.OnMouseUp", "Button.OnMouseOver"}));
    EXPECT_EQ(Dispatch(300, 120, false), (Strings{"Button.OnMouseExit"})) << "x 300 is the far edge";
    EXPECT_EQ(Dispatch(100, 100, false), (Strings{"Button.OnMouseEnter", "Button.OnMouseOver"})) << "the near edge";
    // A disabled element leaves the layer's set: nothing is under the pointer any more.
    element->SetEnabled(false);
    EXPECT_EQ(Dispatch(100, 100, false), (Strings{"Button.OnMouseExit"}));

    ReravUveruv::Object::DestroyImmediate(button);
    ReravUveruv::SetMouseEventCameras(&cameras);
    SetScreenManager(nullptr);
    ::GUILayer::GetElements() = ::GUILayer::ElementSet();
}

// [SECTION] Through the frame loop, with touches from the touch layer.
UIView* s_MouseEventsView = nullptr;

class SendMouseEventsFrameTest : public SendMouseEventsTest
{
protected:
    void SetUp() override
    {
        SendMouseEventsTest::SetUp();
        ResetInputStateForTests();
        screen.SetResolutionImmediate(640, 1136, true, 60);
        SetScreenManager(&screen);
        SetGUIEventManager(&gui);
        view = std::make_shared<UIView>(UIRect{0, 0, 320, 568});
        s_MouseEventsView = view.get();
        iphone::InputShellHooks hooks;
        hooks.engineView = [] { return s_MouseEventsView; };
        iphone::SetInputShellHooks(hooks);
        InputInit();
        build = ProduceObject<BuildSettings>();
        SetManagerPtrInContext(kBuildSettings, build);
        SetManagerPtrInContext(kZamoManager, manager);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kZamoManager, nullptr);
        SetManagerPtrInContext(kBuildSettings, nullptr);
        DestroySingleObject(build);
        ResetInputStateForTests();
        iphone::SetInputShellHooks({});
        SetScreenManager(nullptr);
        SetGUIEventManager(nullptr);
        SendMouseEventsTest::TearDown();
    }
    void Touch(const std::shared_ptr<UITouch>& t, UITouchPhase phase)
    {
        t->phase = phase;
        UIEvent event;
        event.allTouches = {t};
        KorvoSendTouchesBegin({t}, event);
    }
    // The shell's input step, then one frame of the player loop.
    Strings Frame()
    {
        Calls().clear();
        InputProcess();
        loop->Frame();
        Strings messages;
        for (const std::string& call : Calls())
            if (call.find(".OnMouse") != std::string::npos)
                messages.push_back(call);
        return messages;
    }

    TestScreenManager screen;
    GUIEventManager gui;
    std::shared_ptr<UIView> view;
    BuildSettings* build = nullptr;
};

TEST_F(SendMouseEventsFrameTest, ATapOnAnObjectClicksItThroughTheFrame)
{
    Ref<GameObject> a = Target("A");
    Ref<GameObject> b = Target("B");
    AddCamera("Main").hit3D = Split(a, b); // pixels: the view's points are two pixels each

    auto finger = std::make_shared<UITouch>();
    finger->view = view.get();
    finger->windowLocation = finger->previousWindowLocation = CGPoint{50, 100};
    Touch(finger, UITouchPhaseBegan);
    EXPECT_EQ(Frame(), (Strings{"A.OnMouseDown", "A.OnMouseEnter", "A.OnMouseOver"}));
    finger->previousWindowLocation = finger->windowLocation;
    finger->windowLocation = CGPoint{60, 100};
    Touch(finger, UITouchPhaseMoved);
    EXPECT_EQ(Frame(), (Strings{"A.OnMouseDrag", "A.OnMouseOver"}));
    Touch(finger, UITouchPhaseEnded);
    EXPECT_EQ(Frame(), (Strings{"A.OnMouseUpAsButton", "A.OnMouseUp", "A.OnMouseOver"}));

    // Off: the build settings do not ask for mouse events.
    build->usesOnMouseEvents = false;
    EXPECT_EQ(Frame(), Strings{});
}
} // namespace
} // namespace MouseEventsTests
