// The pointer layer of the input modules: navigation directions, the drag threshold, the enter and
// exit bookkeeping, and the press and release step with clicks, click counts, drags and drops.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Dropdown.h"
#include "ReravUveruv.UI/EventSystem/ExecuteEvents.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/EventSystem/InputModules.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/EventSystem/Raycasters.h"

#include "tests/Shared/TestScreenManager.h"

#include "Platform/UIKit/HeadlessRun.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using namespace ReravUveruv::EventSystems;
using ObjectApiTests::GameObject;

// Records "<object>:<event>" for every pointer event it receives.
class PointerRecorder : public UIBehaviour,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler
{
    KORVO_SCRIPT_CLASS(PointerRecorder, UIBehaviour)
public:
    int32_t lastClickCount = 0;
    void Record(const char* what) { ElementLog().push_back(get_gameObject()->get_name().ToUTF8() + ":" + what); }
    void OnPointerEnter(PointerEventData*) override { Record("enter"); }
    void OnPointerExit(PointerEventData*) override { Record("exit"); }
    void OnPointerDown(PointerEventData*) override { Record("down"); }
    void OnPointerUp(PointerEventData*) override { Record("up"); }
    void OnPointerClick(PointerEventData* data) override
    {
        Record("click");
        lastClickCount = data->clickCount;
    }
};

class DragRecorder final : public UIBehaviour,
                           public IInitializePotentialDragHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler,
                           public IDropHandler
{
    KORVO_SCRIPT_CLASS(DragRecorder, UIBehaviour)
public:
    void Record(const char* what) { ElementLog().push_back(get_gameObject()->get_name().ToUTF8() + ":" + what); }
    void OnInitializePotentialDrag(PointerEventData*) override { Record("init-drag"); }
    void OnBeginDrag(PointerEventData*) override { Record("begin-drag"); }
    void OnDrag(PointerEventData*) override { Record("drag"); }
    void OnEndDrag(PointerEventData*) override { Record("end-drag"); }
    void OnDrop(PointerEventData*) override { Record("drop"); }
};

class SelectableRecorder final : public UIBehaviour, public ISelectHandler
{
    KORVO_SCRIPT_CLASS(SelectableRecorder, UIBehaviour)
public:
    void OnSelect(BaseEventData*) override {}
};

// Records "<event>@<frame>" of the navigation events; uses update-selected when asked.
class NavigationRecorder final : public UIBehaviour,
                                 public IUpdateSelectedHandler,
                                 public IMoveHandler,
                                 public ISubmitHandler,
                                 public ICancelHandler
{
    KORVO_SCRIPT_CLASS(NavigationRecorder, UIBehaviour)
public:
    int frame = 0;
    bool useUpdate = false;
    bool logUpdate = false; // record update-selected without using it
    bool useMove = false;
    void Record(const std::string& what) { ElementLog().push_back(what + "@" + std::to_string(frame)); }
    void OnUpdateSelected(BaseEventData* data) override
    {
        if (useUpdate || logUpdate)
            Record("update");
        if (useUpdate)
            data->Use();
    }
    void OnMove(AxisEventData* data) override
    {
        Record("move" + std::to_string(int(data->get_moveDir())));
        if (useMove)
            data->Use();
    }
    void OnSubmit(BaseEventData*) override { Record("submit"); }
    void OnCancel(BaseEventData*) override { Record("cancel"); }
};

// Hits its left object on the left half of the screen, its right object on the right half.
class HalvesRaycaster final : public BaseRaycaster
{
    KORVO_SCRIPT_CLASS(HalvesRaycaster, BaseRaycaster)
public:
    Ref<ReravUveruv::GameObject> left, right;
    float split = 0;
    int32_t casts = 0;
    void Raycast(PointerEventData* eventData, std::vector<RaycastResult>& results) override
    {
        ++casts;
        RaycastResult hit;
        hit.m_GameObject = eventData->position.x < split ? left : right;
        hit.module = Ref<BaseRaycaster>(this);
        hit.screenPosition = eventData->position;
        results.push_back(hit);
    }
    Ref<ReravUveruv::Camera> get_eventCamera() override { return nullptr; }
};

class ScrollRecorder final : public UIBehaviour, public IScrollHandler
{
    KORVO_SCRIPT_CLASS(ScrollRecorder, UIBehaviour)
public:
    void OnScroll(PointerEventData* data) override
    {
        ElementLog().push_back(get_gameObject()->get_name().ToUTF8() + ":scroll " + std::to_string(int(data->scrollDelta.y)));
    }
};

// A pointer module that processes nothing by itself: the tests drive its steps.
class DrivenPointerModule final : public PointerInputModule
{
    KORVO_SCRIPT_CLASS(DrivenPointerModule, PointerInputModule)
public:
    void Process() override {}
    void Press(PointerEventData* data, bool pressed, bool released, bool touch) { ProcessPress(data, pressed, released, touch); }
};

class InputModuleTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("InputModuleTests.dll"))
            ScriptRuntime::RegisterImage("InputModuleTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<PointerRecorder>("UITests", "PointerRecorder")
                    .Implements<IPointerEnterHandler>()
                    .Implements<IPointerExitHandler>()
                    .Implements<IPointerDownHandler>()
                    .Implements<IPointerUpHandler>()
                    .Implements<IPointerClickHandler>();
                image.Class<DragRecorder>("UITests", "DragRecorder")
                    .Implements<IInitializePotentialDragHandler>()
                    .Implements<IBeginDragHandler>()
                    .Implements<IDragHandler>()
                    .Implements<IEndDragHandler>()
                    .Implements<IDropHandler>();
                image.Class<SelectableRecorder>("UITests", "SelectableRecorder").Implements<ISelectHandler>();
                image.Class<NavigationRecorder>("UITests", "NavigationRecorder")
                    .Implements<IUpdateSelectedHandler>()
                    .Implements<IMoveHandler>()
                    .Implements<ISubmitHandler>()
                    .Implements<ICancelHandler>();
                image.Class<DrivenPointerModule>("UITests", "DrivenPointerModule");
                image.Class<HalvesRaycaster>("UITests", "HalvesRaycaster");
                image.Class<ScrollRecorder>("UITests", "ScrollRecorder").Implements<IScrollHandler>();
            });
        delete loop; // frames of 40 ms put no step of the navigation clock on a frame boundary
        loop = new HeadlessFrameLoop(0.04);
        systemObject = Make("Events");
        system = Add<EventSystem>(systemObject);
        module = Add<DrivenPointerModule>(systemObject);
        root = Make("Root");
        panel = Make("Panel", root);
        a = Make("A", panel);
        b = Make("B", panel);
        c = Make("C");
        for (const Ref<GameObject>& go : {root, panel, a, b, c})
            Add<PointerRecorder>(go);
        ElementLog().clear();
    }
    void TearDown() override
    {
        system = nullptr;
        module = nullptr;
        systemObject = root = panel = a = b = c = nullptr;
        UILibraryTest::TearDown();
    }
    Ref<PointerEventData> Pointer(int32_t id)
    {
        Ref<PointerEventData> data;
        module->GetPointerData(id, data, true);
        return data;
    }
    static void Over(PointerEventData* data, const Ref<GameObject>& go, ReravUveruv::Vector2 position = {})
    {
        data->pointerCurrentRaycast = RaycastResult();
        data->pointerCurrentRaycast.m_GameObject = go;
        data->delta = ReravUveruv::Vector2(position.x - data->position.x, position.y - data->position.y);
        data->position = position;
    }
    static std::vector<std::string> Names(const std::vector<Ref<ReravUveruv::GameObject>>& objects)
    {
        std::vector<std::string> names;
        for (const auto& go : objects)
            names.push_back(go->get_name().ToUTF8());
        return names;
    }
    using Log = std::vector<std::string>;

    Ref<GameObject> systemObject, root, panel, a, b, c;
    Ref<EventSystem> system;
    Ref<DrivenPointerModule> module;
};
} // namespace

TEST(InputModuleHelpers, MoveDirectionAndDragThreshold)
{
    struct DirectionCase
    {
        float x, y, deadZone;
        MoveDirection expected;
    };
    for (const DirectionCase& c : {DirectionCase{0.5f, 0.3f, 0.6f, MoveDirection::None},
                                   DirectionCase{0.6f, 0.0f, 0.6f, MoveDirection::Right},
                                   DirectionCase{-0.9f, 0.2f, 0.6f, MoveDirection::Left},
                                   DirectionCase{0.5f, -0.5f, 0.6f, MoveDirection::Down},
                                   DirectionCase{0.1f, 0.7f, 0.6f, MoveDirection::Up},
                                   DirectionCase{0.0f, 0.0f, 0.0f, MoveDirection::Down}})
        EXPECT_EQ(BaseInputModule::DetermineMoveDirection(c.x, c.y, c.deadZone), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(BaseInputModule::DetermineMoveDirection(0.5f, 0.3f), MoveDirection::None);

    using V = ReravUveruv::Vector2;
    EXPECT_TRUE(PointerInputModule::ShouldStartDrag(V(10, 10), V(13, 14), 5, true)); // exactly 5 px
    EXPECT_FALSE(PointerInputModule::ShouldStartDrag(V(10, 10), V(14.9f, 10), 5, true));
    EXPECT_TRUE(PointerInputModule::ShouldStartDrag(V(10, 10), V(10.1f, 10), 5, false));
}

TEST_F(InputModuleTest, EnterAndExitStopAtTheCommonRoot)
{
    Ref<PointerEventData> p = Pointer(0);
    module->HandlePointerExitAndEnter(p.Get(), a);
    EXPECT_EQ(ElementLog(), (Log{"A:enter", "Panel:enter", "Root:enter"}));
    EXPECT_EQ(Names(p->hoveredObjects), (Log{"A", "Panel", "Root"}));

    // To the sibling: the shared parents hear nothing and keep their place in the list.
    ElementLog().clear();
    module->HandlePointerExitAndEnter(p.Get(), b);
    EXPECT_EQ(ElementLog(), (Log{"A:exit", "B:enter"}));
    EXPECT_EQ(Names(p->hoveredObjects), (Log{"Panel", "Root", "B"}));
    EXPECT_TRUE(module->IsPointerOverGameObject(0));

    // To an unrelated object: the whole chain exits, deepest first.
    ElementLog().clear();
    module->HandlePointerExitAndEnter(p.Get(), c);
    EXPECT_EQ(ElementLog(), (Log{"B:exit", "Panel:exit", "Root:exit", "C:enter"}));
    EXPECT_EQ(Names(p->hoveredObjects), (Log{"C"}));

    ElementLog().clear();
    module->HandlePointerExitAndEnter(p.Get(), nullptr);
    EXPECT_EQ(ElementLog(), (Log{"C:exit"}));
    EXPECT_TRUE(p->hoveredObjects.empty());
    EXPECT_FALSE(module->IsPointerOverGameObject(0));
    EXPECT_FALSE(module->IsPointerOverGameObject(7)); // never seen
}

TEST_F(InputModuleTest, PointerIsOverAGameObjectOnlyWhileItsHoverTargetLives)
{
    enum Target
    {
        kLive,
        kDestroyed,
        kNone
    };
    const struct
    {
        const char* what;
        int32_t pointer;
        Target target;
        bool over;
    } cases[] = {
        {"live target", 1, kLive, true},
        {"destroyed target", 2, kDestroyed, false},
        {"no target", 3, kNone, false},
    };
    for (const auto& c : cases)
    {
        Ref<GameObject> target = c.target == kNone ? nullptr : Make("Hovered");
        Pointer(c.pointer)->pointerEnter = target;
        if (c.target == kDestroyed)
            ReravUveruv::Object::DestroyImmediate(target);
        EXPECT_EQ(module->IsPointerOverGameObject(c.pointer), c.over) << c.what;
    }
}

TEST_F(InputModuleTest, PressAndReleaseGiveClicksOnlyOverTheSameHandler)
{
    Ref<PointerEventData> p = Pointer(3);
    Over(p.Get(), a);
    module->Press(p.Get(), true, true, true); // begins and ends in one frame; the exit goes up to its first handler
    EXPECT_EQ(ElementLog(), (Log{"A:enter", "Panel:enter", "Root:enter", "A:down", "A:up", "A:click", "A:exit"}));
    EXPECT_EQ(p->get_pointerPress(), nullptr);
    EXPECT_EQ(p->get_lastPress().Get(), a.Get());

    // Pressed on A, released over B: A gets down and up, nobody a click.
    ElementLog().clear();
    Over(p.Get(), a);
    module->Press(p.Get(), true, false, false);
    Over(p.Get(), b);
    module->Press(p.Get(), false, true, false);
    const Log& log = ElementLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:down"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:up"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:click") + std::count(log.begin(), log.end(), "B:click"), 0);
}

TEST_F(InputModuleTest, ClickCountFollowsTheDoubleClickWindow)
{
    Ref<PointerRecorder> recorder = a->GetComponent<PointerRecorder>();
    Ref<PointerEventData> mouse = Pointer(PointerInputModule::kMouseLeftId);
    auto click = [&] {
        Over(mouse.Get(), a);
        module->Press(mouse.Get(), true, true, false);
        return recorder->lastClickCount;
    };
    EXPECT_EQ(click(), 1);
    loop->Frames(5); // 0.2 s
    EXPECT_EQ(click(), 2);
    loop->Frames(9); // 0.36 s
    EXPECT_EQ(click(), 1);

    // Every touch starts with fresh data: two quick taps are single clicks.
    for (int tap = 0; tap < 2; ++tap)
    {
        Ref<PointerEventData> touch = Pointer(0);
        Over(touch.Get(), a);
        module->Press(touch.Get(), true, true, true);
        EXPECT_EQ(recorder->lastClickCount, 1);
        module->RemovePointerData(touch.Get());
        loop->Frame();
    }
    EXPECT_EQ(module->GetLastPointerEventData(0), nullptr);
}

TEST_F(InputModuleTest, TouchDataIsPressedOnFirstSightAndReleasedAtItsEnd)
{
    struct Case
    {
        int32_t finger;
        ReravUveruv::TouchPhase phase;
        float x, y;
        bool pressed, released;
        float deltaX, deltaY;
    };
    using P = ReravUveruv::TouchPhase;
    const Case cases[] = {
        {4, P::Moved, 10, 10, true, false, 0, 0},      // first seen moving: still a press, no delta
        {4, P::Moved, 13, 14, false, false, 3, 4},
        {4, P::Stationary, 13, 14, false, false, 0, 0},
        {4, P::Canceled, 13, 14, false, true, 0, 0},
        {5, P::Ended, 50, 50, true, true, 0, 0},       // began and ended within one frame
        {4, P::Began, 20, 20, true, false, 0, 0},      // a new touch on a finger id still known
    };
    for (const Case& c : cases)
    {
        ReravUveruv::Touch touch{};
        touch.m_FingerId = c.finger;
        touch.m_Position = ReravUveruv::Vector2(c.x, c.y);
        touch.m_Phase = int32_t(c.phase);
        bool pressed = false, released = false;
        Ref<PointerEventData> data = module->GetTouchPointerEventData(touch, pressed, released);
        SCOPED_TRACE(std::to_string(c.finger) + " phase " + std::to_string(int(c.phase)));
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(released, c.released);
        EXPECT_EQ(data->delta, ReravUveruv::Vector2(c.deltaX, c.deltaY));
        EXPECT_EQ(data->position, touch.m_Position);
        EXPECT_EQ(data->pointerId, c.finger);
    }
}

TEST_F(InputModuleTest, ADragCancelsThePressAndEndsWithADrop)
{
    // A button (A) inside a scroll view (Panel) that drags.
    Add<DragRecorder>(panel);
    Ref<PointerEventData> p = Pointer(1);
    Over(p.Get(), a, {100, 100});
    module->Press(p.Get(), true, false, true);
    module->ProcessDrag(p.Get());
    EXPECT_EQ(ElementLog().back(), "Panel:init-drag");
    EXPECT_EQ(p->pointerDrag.Get(), panel.Get());

    ElementLog().clear();
    Over(p.Get(), a, {103, 102}); // under the threshold
    module->ProcessDrag(p.Get());
    EXPECT_TRUE(ElementLog().empty());
    Over(p.Get(), b, {104, 104}); // 5.66 px
    module->ProcessDrag(p.Get());
    EXPECT_EQ(ElementLog(), (Log{"Panel:begin-drag", "A:up", "Panel:drag"}));
    EXPECT_FALSE(p->eligibleForClick);
    EXPECT_EQ(p->get_pointerPress(), nullptr);

    ElementLog().clear();
    Over(p.Get(), b, {104, 104});
    module->ProcessDrag(p.Get()); // the pointer did not move: no drag
    module->Press(p.Get(), false, true, true);
    EXPECT_EQ(ElementLog(), (Log{"Panel:drop", "Panel:end-drag", "A:exit"}));
    EXPECT_FALSE(p->dragging);
}

TEST_F(InputModuleTest, ClearingAndPressingOnEmptySpaceDropTheSelection)
{
    Add<SelectableRecorder>(panel);
    system->SetSelectedGameObject(panel);
    Ref<PointerEventData> p = Pointer(0);
    Over(p.Get(), a);
    module->Press(p.Get(), true, false, true); // inside the selection: kept
    EXPECT_EQ(system->get_currentSelectedGameObject().Get(), panel.Get());
    Over(p.Get(), c);
    module->Press(p.Get(), true, false, true);
    EXPECT_EQ(system->get_currentSelectedGameObject(), nullptr);

    system->SetSelectedGameObject(panel);
    Ref<PointerEventData> q = Pointer(5);
    module->HandlePointerExitAndEnter(q.Get(), b);
    ElementLog().clear();
    module->ClearSelection();
    const Log& log = ElementLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "C:exit"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "B:exit"), log.end());
    EXPECT_EQ(module->PointerCount(), 0u);
    EXPECT_EQ(system->get_currentSelectedGameObject(), nullptr);
}

namespace
{
// The standalone module on a real input manager, ticked by the frame loop.
class StandaloneModuleTest : public InputModuleTest
{
protected:
    void SetUp() override
    {
        InputModuleTest::SetUp();
        module->set_enabled(false);
        input = InstallInputManager();
        standalone = Add<StandaloneInputModule>(systemObject);
        target = Make("Target");
        navigation = Add<NavigationRecorder>(target);
        system->set_firstSelectedGameObject(target);
    }
    void TearDown() override
    {
        standalone = nullptr;
        navigation = nullptr;
        target = nullptr;
        InputModuleTest::TearDown();
        RemoveInputManager(input);
    }
    void Frame()
    {
        navigation->frame = ++frame;
        loop->Frame();
    }
    InputManager* input = nullptr;
    Ref<StandaloneInputModule> standalone;
    Ref<GameObject> target;
    Ref<NavigationRecorder> navigation;
    int frame = 0;
};
} // namespace

TEST_F(StandaloneModuleTest, AHeldDirectionRepeatsAfterTheDelayAtTheRate)
{
    Frame();
    Frame(); // the module is elected
    input->SetKeyState(StringToKey("right"), true);
    for (int i = 0; i < 20; ++i)
        Frame();
    // Frames of 40 ms: at once, after 0.5 s, then every 0.1 s.
    EXPECT_EQ(ElementLog(), (Log{"move2@3", "move2@16", "move2@19", "move2@22"}));
    EXPECT_EQ(system->get_currentSelectedGameObject().Get(), target.Get()); // the first selected

    ElementLog().clear();
    input->SetKeyState(StringToKey("right"), false);
    navigation->useUpdate = true;
    input->SetKeyState(StringToKey("left"), true);
    Frame();
    EXPECT_EQ(ElementLog(), (Log{"update@23"})); // a used update-selected stops the move

    ElementLog().clear();
    navigation->useUpdate = false;
    system->set_sendNavigationEvents(false);
    input->SetKeyState(StringToKey("left"), false);
    input->SetKeyState(StringToKey("right"), true);
    Frame();
    EXPECT_TRUE(ElementLog().empty());
}

TEST_F(StandaloneModuleTest, AUsedUpdateHoldsBackTheRestAndNavigationOffSendsOnlyTheUpdate)
{
    Frame();
    Frame(); // the module is elected
    const auto press = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            input->SetKeyState(StringToKey(key), true);
        Frame();
        for (const char* key : keys)
            input->SetKeyState(StringToKey(key), false);
        Frame();
    };
    navigation->useUpdate = true;
    press({"right", "return", "escape"});
    navigation->useUpdate = false;
    navigation->logUpdate = true;
    system->set_sendNavigationEvents(false);
    press({"left", "return", "escape"});
    EXPECT_EQ(ElementLog(), (Log{"update@3", "update@4", "update@5", "update@6"}));
}

TEST_F(StandaloneModuleTest, SubmitAndCancelFollowAnUnusedMove)
{
    Frame();
    Frame(); // the module is elected
    const auto press = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            input->SetKeyState(StringToKey(key), true);
        Frame();
        for (const char* key : keys)
            input->SetKeyState(StringToKey(key), false);
        Frame();
    };
    press({"return"});
    press({"escape"});
    press({"right", "return", "escape"}); // an unused move lets both through
    navigation->useMove = true;
    press({"left", "return", "escape"});
    EXPECT_EQ(ElementLog(), (Log{"submit@3", "cancel@5", "move2@7", "submit@7", "cancel@7", "move0@9"}));
}

TEST_F(StandaloneModuleTest, AReversedAnalogAxisMovesAgainAfterTheRepeatInterval)
{
    Frame();
    Frame(); // the module is elected
    input->SetJoystickPosition(1, 0, 1.0f);
    Frame(); // 0.12 s: a move at once
    input->SetJoystickPosition(1, 0, -1.0f);
    for (int i = 0; i < 4; ++i)
        Frame();
    // Frames of 40 ms: the reversal waits only 0.1 s since the last move, not the 0.5 s delay.
    EXPECT_EQ(ElementLog(), (Log{"move2@3", "move0@6"}));
}

namespace
{
UIView* s_InputModuleView = nullptr;

// Touches of a 320 x 568 point engine view on a 640 x 1136 pixel screen, through the platform's
// touch table; each Step publishes the touches and lets the event system process them.
class StandaloneTouchTest : public StandaloneModuleTest
{
protected:
    void SetUp() override
    {
        StandaloneModuleTest::SetUp();
        ResetInputStateForTests();
        screen.SetResolutionImmediate(640, 1136, true, 60);
        SetScreenManager(&screen);
        view = std::make_shared<UIView>(UIRect{0, 0, 320, 568});
        s_InputModuleView = view.get();
        iphone::InputShellHooks hooks;
        hooks.engineView = [] { return s_InputModuleView; };
        iphone::SetInputShellHooks(hooks);
        InputInit();
        raycaster = Add<HalvesRaycaster>(Make("Raycaster"));
        raycaster->left = a;
        raycaster->right = c;
        raycaster->split = 320;
        Add<DragRecorder>(a);
        system->set_sendNavigationEvents(false);
        Step(); // the module is elected
    }
    void TearDown() override
    {
        raycaster = nullptr;
        ResetInputStateForTests();
        iphone::SetInputShellHooks({});
        SetScreenManager(nullptr);
        StandaloneModuleTest::TearDown();
    }
    std::shared_ptr<UITouch> Finger(float x, float y)
    {
        auto t = std::make_shared<UITouch>();
        t->view = view.get();
        t->windowLocation = t->previousWindowLocation = CGPoint{x, y};
        return t;
    }
    void Report(const std::shared_ptr<UITouch>& t, UITouchPhase phase, float x, float y)
    {
        t->previousWindowLocation = t->windowLocation;
        t->windowLocation = CGPoint{x, y};
        t->phase = phase;
        if (phase == UITouchPhaseBegan)
            live.push_back(t);
        iphone::OnProcessTouchEvents({t}, live);
        if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
            live.erase(std::remove(live.begin(), live.end(), t), live.end());
    }
    void Step()
    {
        input->InputEndFrame();
        InputProcess();
        system->Update();
    }
    TestScreenManager screen;
    std::shared_ptr<UIView> view;
    UITouchSet live;
    Ref<HalvesRaycaster> raycaster;
};
} // namespace

TEST_F(StandaloneTouchTest, ATapClicksAndASwipeDrags)
{
    auto finger = Finger(50, 100);
    Report(finger, UITouchPhaseBegan, 50, 100);
    Step();
    Report(finger, UITouchPhaseEnded, 50, 100);
    Step();
    EXPECT_EQ(ElementLog(), (Log{"A:enter", "Panel:enter", "Root:enter", "A:down", "A:init-drag", "A:up", "A:click",
                                 "A:exit"}));
    EXPECT_EQ(standalone->PointerCount(), 0u);

    // A swipe from the left half (A) to the right half (C): the pixels are twice the points.
    ElementLog().clear();
    auto swipe = Finger(100, 300);
    Report(swipe, UITouchPhaseBegan, 100, 300);
    Step();
    Report(swipe, UITouchPhaseMoved, 140, 300);
    Step();
    Report(swipe, UITouchPhaseMoved, 200, 300);
    Step();
    Report(swipe, UITouchPhaseEnded, 200, 300);
    Step();
    const Log expected{"A:enter", "Panel:enter", "Root:enter", "A:down", "A:init-drag", "A:begin-drag", "A:drag",
                       "A:exit", "Panel:exit", "Root:exit", "C:enter", "A:drag", "A:up", "A:end-drag", "C:exit"};
    EXPECT_EQ(ElementLog(), expected);
    EXPECT_EQ(standalone->PointerCount(), 0u);
}

TEST_F(StandaloneTouchTest, EachTouchRaycastsOnceAFrameAndTheMouseOnceForItsThreeButtons)
{
    auto first = Finger(50, 100);
    auto second = Finger(250, 100);
    raycaster->casts = 0;
    Report(first, UITouchPhaseBegan, 50, 100);
    Report(second, UITouchPhaseBegan, 250, 100);
    Step();
    EXPECT_EQ(raycaster->casts, 2);
    Report(first, UITouchPhaseMoved, 60, 100); // the other stays still, and is raycast too
    Step();
    EXPECT_EQ(raycaster->casts, 4);
    Report(first, UITouchPhaseEnded, 60, 100);
    Report(second, UITouchPhaseEnded, 250, 100);
    Step();
    EXPECT_EQ(raycaster->casts, 6);
    Step(); // no touches: the mouse
    EXPECT_EQ(raycaster->casts, 7);
    EXPECT_EQ(standalone->PointerCount(), 3u);
}

TEST_F(StandaloneTouchTest, IndirectTouchesAreIgnored)
{
    auto indirect = Finger(50, 100);
    indirect->type = UITouchTypeIndirect;
    raycaster->casts = 0;
    Report(indirect, UITouchPhaseBegan, 50, 100);
    Step();
    Report(indirect, UITouchPhaseEnded, 50, 100);
    Step();
    EXPECT_TRUE(ElementLog().empty());
    EXPECT_EQ(raycaster->casts, 0);
    EXPECT_EQ(standalone->PointerCount(), 0u);
}

TEST_F(StandaloneTouchTest, StrayCancelledAndManyTouchesLeaveNoPointerBehind)
{
    auto stray = Finger(10, 10);
    Report(stray, UITouchPhaseMoved, 20, 20); // never began
    Report(stray, UITouchPhaseEnded, 20, 20);
    Step();
    std::vector<std::shared_ptr<UITouch>> fingers;
    for (int i = 0; i < 10; ++i)
    {
        fingers.push_back(Finger(10.0f + 30 * i, 50));
        Report(fingers.back(), UITouchPhaseBegan, 10.0f + 30 * i, 50);
    }
    Step();
    EXPECT_EQ(standalone->PointerCount(), 10u);
    for (int i = 0; i < 10; ++i)
        Report(fingers[i], i % 2 ? UITouchPhaseCancelled : UITouchPhaseEnded, 10.0f + 30 * i, 50);
    ReravUveruv::Object::DestroyImmediate(c); // a hovered object goes away under the touches
    Step();
    EXPECT_EQ(standalone->PointerCount(), 0u);
    Step(); // no touches: the mouse's three pointers, and only those
    EXPECT_EQ(standalone->PointerCount(), 3u);
    EXPECT_NE(standalone->GetLastPointerEventData(PointerInputModule::kMouseMiddleId), nullptr);
    EXPECT_TRUE(live.empty());
}
} // namespace UILibraryTests

namespace UILibraryTests
{
TEST_F(StandaloneTouchTest, TheTouchModuleFakesATouchWithTheMouse)
{
    standalone->set_enabled(false);
    Ref<TouchInputModule> touchModule = Add<TouchInputModule>(systemObject);
    touchModule->touchSupported = false;
    touchModule->m_ForceModuleActive = true;
    EXPECT_TRUE(touchModule->IsModuleSupported());
    Step(); // elected
    ElementLog().clear();

    input->mousePosition = Vector2f(100, 100); // over A, hovering only
    Step();
    input->mousePosition = Vector2f(500, 100); // over C
    Step();
    EXPECT_TRUE(ElementLog().empty());

    input->mousePosition = Vector2f(100, 100);
    for (bool down : {true, false})
    {
        input->InputEndFrame();
        input->SetKeyState(IInputManager::kMouse0, down);
        InputProcess();
        system->Update();
    }
    EXPECT_EQ(ElementLog(), (Log{"A:enter", "Panel:enter", "Root:enter", "A:down", "A:init-drag", "A:up", "A:click", "A:exit"}));
    EXPECT_NE(touchModule->GetLastPointerEventData(PointerInputModule::kMouseLeftId), nullptr); // never removed
    EXPECT_EQ(touchModule->ToString().ToUTF8().rfind("Input: Faked", 0), 0u);
}
} // namespace UILibraryTests

namespace UILibraryTests
{
TEST_F(StandaloneTouchTest, TheWheelScrollsTheNearestHandlerAndTouchesTakeTheMouseFrame)
{
    Add<ScrollRecorder>(panel);
    Add<ScrollRecorder>(root);
    input->mousePosition = Vector2f(100, 100); // over A, inside Panel
    Step();
    ElementLog().clear();
    input->InputEndFrame();
    input->SetWheelMotion(Vector2f(0, 3));
    InputProcess();
    system->Update();
    EXPECT_EQ(ElementLog(), (Log{"Panel:scroll 3"}));

    // A frame with a touch processes no mouse: the wheel over A goes unheard.
    ElementLog().clear();
    input->simulateMouseWithTouches = false;
    auto finger = Finger(250, 100); // 500 px: over C
    Report(finger, UITouchPhaseBegan, 250, 100);
    input->InputEndFrame();
    InputProcess();
    input->SetWheelMotion(Vector2f(0, 5));
    system->Update();
    EXPECT_EQ(std::count(ElementLog().begin(), ElementLog().end(), "Panel:scroll 5"), 0);
    EXPECT_EQ(standalone->GetLastPointerEventData(PointerInputModule::kMouseLeftId)->scrollDelta.y, 3); // not read again
    EXPECT_EQ(ElementLog().front(), "C:enter");
}
} // namespace UILibraryTests

namespace UILibraryTests
{
TEST_F(StandaloneTouchTest, MouseClicksCountThroughTheModuleWithinTheDoubleClickWindow)
{
    Ref<PointerRecorder> recorder = a->GetComponent<PointerRecorder>();
    input->mousePosition = Vector2f(100, 100); // over A
    const auto click = [&] {
        for (bool down : {true, false})
        {
            input->InputEndFrame();
            input->SetKeyState(IInputManager::kMouse0, down);
            InputProcess();
            system->Update();
        }
        return recorder->lastClickCount;
    };
    EXPECT_EQ(click(), 1);
    loop->Frames(5); // 0.2 s from press to press
    EXPECT_EQ(click(), 2);
    loop->Frames(9); // 0.36 s
    EXPECT_EQ(click(), 1);
}
} // namespace UILibraryTests

namespace UILibraryTests
{
TEST_F(StandaloneModuleTest, TheTouchModuleIsObsoleteAndTheOldAccessorsAreAliases)
{
    const auto obsoleteMessage = [](ScriptingClass* klass) {
        std::string message;
        for (const ScriptingAttribute& attribute : ScriptRuntime::ClassAttributes(klass, false))
            if (attribute.klass == ScriptRuntime::ClassOf<ScriptRuntime::ObsoleteAttribute>())
            {
                Ref<ScriptingObject> made(ScriptRuntime::MakeAttribute(attribute));
                message = static_cast<ScriptRuntime::ObsoleteAttribute*>(made.Get())->Message().ToUTF8();
            }
        return message;
    };
    EXPECT_FALSE(obsoleteMessage(ScriptRuntime::ClassOf<TouchInputModule>()).empty());
    EXPECT_TRUE(obsoleteMessage(ScriptRuntime::ClassOf<StandaloneInputModule>()).empty());

    standalone->set_allowActivationOnMobileDevice(true);
    EXPECT_TRUE(standalone->get_forceModuleActive());
    standalone->set_forceModuleActive(false);
    EXPECT_FALSE(standalone->get_allowActivationOnMobileDevice());
    EXPECT_EQ(standalone->get_inputMode(), StandaloneInputModule::InputMode::Mouse);
    EXPECT_EQ(int(standalone->get_inputMode()), 0);

    Ref<TouchInputModule> touchModule = Add<TouchInputModule>(systemObject);
    touchModule->set_allowActivationOnStandalone(true);
    EXPECT_TRUE(touchModule->get_forceModuleActive());
    touchModule->set_forceModuleActive(false);
    EXPECT_FALSE(touchModule->get_allowActivationOnStandalone());
}
} // namespace UILibraryTests

namespace UILibraryTests
{
namespace
{
// The game's side of a panel: a registered method the button's click event calls.
class GamePanelHandler final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GamePanelHandler, ReravUveruv::ViroZizuvadez)
public:
    std::vector<int> tapSteps; // the step each tap arrived in
    int step = 0;
    void OnPlayTapped() { tapSteps.push_back(step); }
};

// The main road: scenario touches through the platform's touch table, the standalone module and a
// canvas's graphic raycaster, to a button whose click calls the game's handler. The button covers
// pixels 150-250 x 850-950, points 75-125 x 93-143 of the view.
class ButtonTapTest : public StandaloneTouchTest
{
protected:
    void SetUp() override
    {
        StandaloneTouchTest::SetUp();
        if (!ScriptRuntime::FindImage("ButtonTapTests.dll"))
            ScriptRuntime::RegisterImage("ButtonTapTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<GamePanelHandler>("UITests", "GamePanelHandler")
                    .Method<&GamePanelHandler::OnPlayTapped>("OnPlayTapped");
            });
        raycaster->set_enabled(false);
        Ref<ReravUveruv::Canvas> canvas = MakeCanvas("Panel Canvas");
        Add<ReravUveruv::UI::GraphicRaycaster>(canvas->get_gameObject());
        scroller = MakeRect("Scroller", canvas->get_gameObject());
        Ref<GameObject> go = MakeRect("Play", scroller);
        RectOf(go)->set_sizeDelta(ReravUveruv::Vector2(100, 100));
        go->get_transform()->set_position(ReravUveruv::Vector3(200, 900, 0));
        Add<ReravUveruv::UI::Image>(go);
        button = Add<ReravUveruv::UI::Button>(go);
        handler = Add<GamePanelHandler>(Make("Game"));
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::Bind<&GamePanelHandler::OnPlayTapped>(handler));
        static_cast<UI::Canvas*>(canvas->GetCachedPtr())->UpdateBatchOrder();
    }
    void TearDown() override
    {
        // The event system's exits and deselection fade on coroutines: they run out, and their
        // handles are let go of, while the internal calls that release them are still there.
        system->set_enabled(false);
        loop->Frames(10);
        ScriptRuntime::SafePoint();
        button = nullptr;
        handler = nullptr;
        scroller = nullptr;
        fingers.clear();
        StandaloneTouchTest::TearDown();
    }
    // Runs the scenario: each tick's touches are published, then one event-system step.
    void Play(const char* scenario)
    {
        std::vector<ScenarioEvent> events;
        std::string error;
        ASSERT_TRUE(ParseScenario(scenario, events, error)) << error;
        size_t next = 0;
        const unsigned long long lastTick = events.empty() ? 0 : events.back().tick;
        for (unsigned long long tick = 0; tick <= lastTick + 1; ++tick)
        {
            for (; next < events.size() && events[next].tick == tick; ++next)
            {
                const ScenarioEvent& e = events[next];
                std::shared_ptr<UITouch>& t = fingers[e.finger];
                if (!t)
                    t = Finger(e.x, e.y);
                const UITouchPhase phase = e.event == kEventTouchBegan   ? UITouchPhaseBegan
                                           : e.event == kEventTouchMoved ? UITouchPhaseMoved
                                           : e.event == kEventTouchEnded ? UITouchPhaseEnded
                                                                         : UITouchPhaseCancelled;
                Report(t, phase, e.x, e.y);
                if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
                    fingers.erase(e.finger);
            }
            handler->step = int(tick);
            ScenarioStep();
        }
    }
    // One tick of a scenario.
    virtual void ScenarioStep() { Step(); }
    Ref<GameObject> scroller;
    Ref<ReravUveruv::UI::Button> button;
    Ref<GamePanelHandler> handler;
    std::map<int, std::shared_ptr<UITouch>> fingers;
};
} // namespace

TEST_F(ButtonTapTest, ATapOnTheButtonCallsTheGameOnceInTheFrameOfTheRelease)
{
    Play("1 touch-begin 1 100 118\n3 touch-end 1 100 118\n");
    EXPECT_EQ(handler->tapSteps, std::vector<int>{3});
    EXPECT_TRUE(RecordingLogHandler::Entries().empty());

    struct Case
    {
        const char* name;
        const char* scenario;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"a tap beside the button", "1 touch-begin 1 140 118\n2 touch-end 1 140 118\n", [] {}},
        {"a tap on a disabled button", "1 touch-begin 1 100 118\n2 touch-end 1 100 118\n",
         [this] { button->set_interactable(false); }},
        {"a press dragged away onto a drag handler",
         "1 touch-begin 1 100 118\n2 touch-move 1 100 130\n3 touch-move 1 100 140\n4 touch-end 1 100 140\n",
         [this] {
             button->set_interactable(true);
             Add<DragRecorder>(scroller);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        handler->tapSteps.clear();
        c.prepare();
        Play(c.scenario);
        EXPECT_TRUE(handler->tapSteps.empty());
    }
}
} // namespace UILibraryTests

namespace UILibraryTests
{
namespace
{
// Scenario touches on whole frames (input, the event system's update, the late update that moves
// scroll views, time), on a canvas that also holds a list scroll view with a button row and a
// slider. In pixels (the world of the overlay canvas): the list covers 170-470 x 300-700 with its
// row at 220-420 x 620-680, the slider 170-470 x 980-1020 with a handle 20 wide.
class ScrollControlsScenarioTest : public ButtonTapTest
{
protected:
    void SetUp() override
    {
        ButtonTapTest::SetUp();
        Ref<GameObject> canvasObject = scroller->get_transform()->get_parent()->get_gameObject();
        Ref<GameObject> list = MakeRect("List", canvasObject);
        Ref<ReravUveruv::RectTransform> listRect = RectOf(list);
        listRect->set_sizeDelta(ReravUveruv::Vector2(300, 400));
        listRect->set_position(ReravUveruv::Vector3(320, 500, 0));
        Add<ReravUveruv::UI::Image>(list);
        content = RectOf(MakeRect("Content", list));
        content->set_anchorMin(ReravUveruv::Vector2(0, 1));
        content->set_anchorMax(ReravUveruv::Vector2(0, 1));
        content->set_pivot(ReravUveruv::Vector2(0, 1));
        content->set_sizeDelta(ReravUveruv::Vector2(300, 1200));
        content->set_anchoredPosition(ReravUveruv::Vector2(0, 0)); // parented keeping its world place
        Ref<GameObject> row = MakeRect("Row", content->get_gameObject());
        RectOf(row)->set_sizeDelta(ReravUveruv::Vector2(200, 60));
        row->get_transform()->set_position(ReravUveruv::Vector3(320, 650, 0));
        Add<ReravUveruv::UI::Image>(row);
        Ref<ReravUveruv::UI::Button> rowButton = Add<ReravUveruv::UI::Button>(row);
        rowButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::Bind<&GamePanelHandler::OnPlayTapped>(handler));
        scroll = Add<ReravUveruv::UI::ScrollRect>(list);
        scroll->set_content(content);
        scroll->set_horizontal(false);

        Ref<GameObject> sliderObject = MakeRect("Slider", canvasObject);
        RectOf(sliderObject)->set_sizeDelta(ReravUveruv::Vector2(300, 40));
        sliderObject->get_transform()->set_position(ReravUveruv::Vector3(320, 1000, 0));
        Ref<GameObject> area = MakeRect("Handle Slide Area", sliderObject);
        RectOf(area)->set_anchorMin(ReravUveruv::Vector2(0, 0));
        RectOf(area)->set_anchorMax(ReravUveruv::Vector2(1, 1));
        RectOf(area)->set_sizeDelta(ReravUveruv::Vector2(0, 0));
        RectOf(area)->set_anchoredPosition(ReravUveruv::Vector2(0, 0));
        Ref<GameObject> sliderHandle = MakeRect("Handle", area);
        RectOf(sliderHandle)->set_sizeDelta(ReravUveruv::Vector2(20, 0));
        RectOf(sliderHandle)->set_anchoredPosition(ReravUveruv::Vector2(0, 0));
        Add<ReravUveruv::UI::Image>(sliderHandle);
        slider = Add<ReravUveruv::UI::Slider>(sliderObject);
        slider->set_handleRect(RectOf(sliderHandle));
        static_cast<UI::Canvas*>(canvasObject->GetComponent<ReravUveruv::Canvas>()->GetCachedPtr())->UpdateBatchOrder();
    }
    void TearDown() override
    {
        scroll = nullptr;
        slider = nullptr;
        content = nullptr;
        ButtonTapTest::TearDown();
    }
    void ScenarioStep() override
    {
        InputProcess();
        loop->Frame();
    }
    Ref<ReravUveruv::UI::ScrollRect> scroll;
    Ref<ReravUveruv::UI::Slider> slider;
    Ref<ReravUveruv::RectTransform> content;
};
} // namespace

TEST_F(ScrollControlsScenarioTest, ASwipeOnAListMovesItsContentAndCoastsAfterTheRelease)
{
    // Points 150 x 400 to 150 x 320: 160 pixels up the screen.
    Play("1 touch-begin 1 150 400\n2 touch-move 1 150 380\n3 touch-move 1 150 360\n4 touch-move 1 150 340\n"
         "5 touch-move 1 150 320\n6 touch-end 1 150 320\n");
    const float released = content->get_anchoredPosition().y;
    EXPECT_GT(released, 100.0f);
    EXPECT_GT(scroll->get_velocity().y, 0.0f);
    loop->Frames(5);
    EXPECT_GT(content->get_anchoredPosition().y, released) << "coasting";
    EXPECT_TRUE(handler->tapSteps.empty());
}

TEST_F(ScrollControlsScenarioTest, ASwipeStartingOnAButtonInTheListScrollsWithoutAClick)
{
    Play("1 touch-begin 1 160 243\n2 touch-end 1 160 243\n"); // a plain tap on the row clicks
    EXPECT_EQ(handler->tapSteps.size(), 1u);

    handler->tapSteps.clear();
    Play("1 touch-begin 1 160 243\n2 touch-move 1 160 223\n3 touch-move 1 160 203\n4 touch-move 1 160 183\n"
         "5 touch-end 1 160 183\n");
    EXPECT_GT(content->get_anchoredPosition().y, 100.0f);
    EXPECT_TRUE(handler->tapSteps.empty());
}

TEST_F(ScrollControlsScenarioTest, ADragOnASlidersHandleSetsItsValue)
{
    // The handle (pixels 160-180 at value 0) grabbed 6 right of its centre, dragged to pixel 320.
    Play("1 touch-begin 1 88 68\n2 touch-move 1 120 68\n3 touch-move 1 160 68\n4 touch-end 1 160 68\n");
    EXPECT_NEAR(slider->get_value(), 0.48f, 1e-3f);
}
} // namespace UILibraryTests

namespace UILibraryTests
{
// A default dropdown on the panel canvas, centred on pixel (320, 600) (point (160, 268)); its list
// opens below it, rows 20 pixels high from pixel 583 down: the third row's centre is point (160, 302).
TEST_F(ButtonTapTest, ScenarioTapsOpenADropdownPickItsThirdRowAndCloseItOutside)
{
    using ReravUveruv::UI::Dropdown;
    // An overlay canvas takes the screen's size, so the list has room to open below.
    Ref<ReravUveruv::Canvas> panelCanvas = scroller->get_transform()->get_parent()->GetComponent<ReravUveruv::Canvas>();
    panelCanvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
    UI::GetCanvasManager().UpdateCanvasRectTransform();
    Ref<GameObject> root = ReravUveruv::UI::DefaultControls::CreateDropdown({});
    root->get_transform()->SetParent(scroller->get_transform()->get_parent(), false);
    root->get_transform()->set_position(ReravUveruv::Vector3(320, 600, 0));
    Ref<Dropdown> dropdown = root->GetComponent<Dropdown>();
    std::vector<int32_t> picks;
    dropdown->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<int32_t>::From([&picks](int32_t v) { picks.push_back(v); }));
    // The canvases number their graphics for the raycaster, as the frame's canvas update does.
    auto ordered = [&] {
        for (Ref<GameObject> go : {Ref<GameObject>(scroller->get_transform()->get_parent()->get_gameObject()),
                                   dropdown->get_dropdownList(), dropdown->get_blocker()})
            if (go)
                static_cast<UI::Canvas*>(go->GetComponent<ReravUveruv::Canvas>()->GetCachedPtr())->UpdateBatchOrder();
    };
    auto fade = [&] {
        for (int i = 0; i < 12; ++i)
            loop->Frame();
    };
    ordered();

    Play("1 touch-begin 1 160 268\n2 touch-end 1 160 268\n");
    ASSERT_FALSE(dropdown->get_dropdownList() == nullptr) << "a tap opens the list";
    ordered();
    Play("1 touch-begin 1 160 302\n2 touch-end 1 160 302\n");
    EXPECT_EQ(dropdown->get_value(), 2);
    EXPECT_EQ(picks, std::vector<int32_t>{2});
    EXPECT_TRUE(dropdown->get_blocker() == nullptr);
    fade();
    EXPECT_TRUE(dropdown->get_dropdownList() == nullptr) << "closed after its fade";

    Play("1 touch-begin 1 160 268\n2 touch-end 1 160 268\n");
    ASSERT_FALSE(dropdown->get_dropdownList() == nullptr);
    ordered();
    Play("1 touch-begin 1 40 450\n2 touch-end 1 40 450\n");
    EXPECT_TRUE(dropdown->get_blocker() == nullptr) << "a tap outside closes the list";
    fade();
    EXPECT_TRUE(dropdown->get_dropdownList() == nullptr);
    EXPECT_EQ(dropdown->get_value(), 2);
    EXPECT_EQ(picks, std::vector<int32_t>{2});
    EXPECT_TRUE(handler->tapSteps.empty()) << "the panel's button stayed untouched";

    // The dropdown's scroll view and scrollbar hold each other: destroyed, then collected.
    ReravUveruv::Object::Destroy(root);
    loop->Frame();
}
} // namespace UILibraryTests
