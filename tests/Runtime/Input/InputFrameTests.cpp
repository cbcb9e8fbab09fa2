// The touch layer, the input manager and the frame's end together, frame by frame.
#include "tests/Runtime/Input/InputTestSupport.h"

#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "tests/Shared/HeadlessFrameLoop.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace
{
UIView* s_View = nullptr;

// The object model with the delayed-call manager too, which the real frame loop needs; it must be
// up before the input manager fixture makes its manager.
struct InputFrameWorld
{
    InputFrameWorld()
    {
        InitializeObjectModelWithTimeManager([] {
            RegisterClass_InputManager();
            RegisterClass_DelayedCallManager();
            RegisterClass_Behaviour(); // its class start makes the update managers
        });
    }
};

class InputFrameTest : public ::testing::Test, private InputFrameWorld, public InputManagerFixture
{
protected:
    void SetUp() override
    {
        ResetInputStateForTests();
        screen.SetResolutionImmediate(640, 1136, true, 60);
        SetScreenManager(&screen);
        SetGUIEventManager(&gui);
        view = std::make_shared<UIView>(UIRect{0, 0, 320, 568});
        s_View = view.get();
        iphone::InputShellHooks hooks;
        hooks.engineView = [] { return s_View; };
        iphone::SetInputShellHooks(hooks);
        InputInit();
    }
    void TearDown() override
    {
        ResetInputStateForTests();
        SetScreenManager(nullptr);
        SetGUIEventManager(nullptr);
    }
    std::shared_ptr<UITouch> Begin(float x, float y)
    {
        auto t = std::make_shared<UITouch>();
        t->view = view.get();
        t->windowLocation = t->previousWindowLocation = CGPoint{x, y};
        t->phase = UITouchPhaseBegan;
        live.push_back(t);
        Send(t);
        return t;
    }
    void End(const std::shared_ptr<UITouch>& t)
    {
        t->phase = UITouchPhaseEnded;
        Send(t);
        live.erase(std::find(live.begin(), live.end(), t));
    }
    void Send(const std::shared_ptr<UITouch>& t)
    {
        UIEvent event;
        event.allTouches = live;
        KorvoSendTouchesBegin({t}, event);
    }
    // The shell's input step and the frame's input update; the frame's end is separate.
    void FrameStart()
    {
        InputProcess();
        services.ProcessInput();
    }
    void FrameEnd()
    {
        GetInputManager().InputEndFrame();
        GetGUIEventManager().ClearEvents();
    }
    bool Held(int button) const { return input->GetKey(323 + button); }

    TestScreenManager screen;
    GUIEventManager gui;
    EnginePlayerLoopServices services;
    std::shared_ptr<UIView> view;
    UITouchSet live;
};

TEST_F(InputFrameTest, TouchesDriveMouseButtonsPointerAndGUIEvents)
{
    ASSERT_EQ(&GetInputManager(), static_cast<IInputManager*>(input));
    // One, two, three touches: mouse 0, 1, 2 held in turn; the pointer at the average.
    auto a = Begin(100, 100);
    FrameStart();
    EXPECT_TRUE(Held(0) && !Held(1) && !Held(2));
    EXPECT_TRUE(input->GetButton("Fire1"));
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    FrameEnd();
    EXPECT_EQ(gui.GetEventCount(), 0);

    auto b = Begin(200, 300);
    FrameStart();
    EXPECT_TRUE(Held(0) && Held(1) && !Held(2));
    FrameEnd();
    auto c = Begin(300, 200);
    FrameStart();
    EXPECT_TRUE(Held(0) && Held(1) && Held(2));
    EXPECT_FLOAT_EQ(input->GetMousePosition().x, 400.0f); // mean of 200, 400, 600 pixels
    EXPECT_FLOAT_EQ(input->GetMousePosition().y, 1136.0f - 400.0f);
    EXPECT_FALSE(input->GetButtonDown("Fire1")) << "button 0 was pressed two frames ago";
    FrameEnd();

    End(c);
    End(b);
    End(a);
    FrameStart();
    EXPECT_FALSE(Held(0) || Held(1) || Held(2));
    EXPECT_TRUE(input->GetKeyUp(323));
    // Up of button 0 then the far up, then the same for button 1.
    ASSERT_EQ(gui.GetEventCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        const InputEvent& e = gui.GetEventAtIndex(i);
        EXPECT_EQ(e.type, InputEvent::kMouseUp) << i;
        EXPECT_EQ(e.mousePosition.x == FLT_MAX, i % 2 == 1) << i;
    }
    EXPECT_EQ(gui.GetEventAtIndex(1).mousePosition.y, 3.4028235e38f);
    FrameEnd();
    EXPECT_EQ(gui.GetEventCount(), 0);
    EXPECT_FALSE(input->GetKeyUp(323));
}

TEST_F(InputFrameTest, EngineServicesForwardToTheManager)
{
    input->SetKeyState(StringToKey("right"), true);
    services.ProcessInput();
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f) << "no time manager: no time passes";
    input->ProcessInput(0.1f);
    EXPECT_GT(input->GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(services.GetTextFieldInput());
    input->SetTextFieldInput(true);
    EXPECT_TRUE(services.GetTextFieldInput());
    services.ResetInputAxes();
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(input->GetKey(StringToKey("right")));
}

// [SECTION] The real frame loop: the shell's input step before each frame, the immediate-mode GUI's
// pass stood in by its slot, which sees what the GUI would.
struct SeenInFrame
{
    bool held[3];
    Vector2f pointer;
    std::vector<std::string> events; // "type button x y"
};
std::vector<SeenInFrame> s_SeenInFrames;
bool s_FocusTextField = false;

void StandInGUIPass()
{
    SeenInFrame seen;
    for (int b = 0; b < 3; ++b)
        seen.held[b] = GetInputManager().GetKey(IInputManager::kMouse0 + b);
    seen.pointer = GetInputManager().mousePosition;
    IGUIEventManager& queue = GetGUIEventManager();
    for (int i = 0; i < queue.GetEventCount(); ++i)
    {
        const InputEvent& e = queue.GetEventAtIndex(i);
        char text[96];
        std::snprintf(text, sizeof text, "%d %d %g %g", e.type, e.button, double(e.mousePosition.x),
                      double(e.mousePosition.y));
        seen.events.push_back(text);
    }
    s_SeenInFrames.push_back(seen);
    // The GUI's repaint clears the flag and a focused text field sets it again.
    if (InputManager* input = GetInputManagerPtr())
    {
        input->SetTextFieldInput(false);
        if (s_FocusTextField)
            input->SetTextFieldInput(true);
    }
}

class InputPlayerLoopTest : public InputFrameTest
{
protected:
    void SetUp() override
    {
        InputFrameTest::SetUp();
        s_SeenInFrames.clear();
        s_FocusTextField = false;
        gPlayerLoopCallbacks.IMGUISendQueuedEvents = &StandInGUIPass;
        loop = std::make_unique<HeadlessFrameLoop>();
    }
    void TearDown() override
    {
        loop.reset();
        gPlayerLoopCallbacks.IMGUISendQueuedEvents = nullptr;
        InputFrameTest::TearDown();
    }
    // The shell's input step, then one whole frame; what the GUI pass saw in it.
    const SeenInFrame& Frame()
    {
        InputProcess();
        loop->Frame();
        EXPECT_EQ(gui.GetEventCount(), 0) << "the frame's end empties the queue";
        return s_SeenInFrames.back();
    }

    std::unique_ptr<HeadlessFrameLoop> loop;
};

TEST_F(InputPlayerLoopTest, TouchesReachTheGUIPassAsMouseButtonsPointerAndEvents)
{
    using Events = std::vector<std::string>;
    auto a = Begin(100, 100);
    const SeenInFrame& one = Frame();
    EXPECT_TRUE(one.held[0] && !one.held[1] && !one.held[2]);
    EXPECT_EQ(one.pointer, Vector2f(200, 1136 - 200));
    // GUI coordinates run downwards: y is the screen height less the pointer's y.
    EXPECT_EQ(one.events, (Events{"2 0 200 200", "0 0 200 200"}));

    auto b = Begin(200, 300);
    const SeenInFrame& two = Frame();
    EXPECT_TRUE(two.held[0] && two.held[1] && !two.held[2]);
    EXPECT_EQ(two.pointer, Vector2f(300, 1136 - 400));
    EXPECT_EQ(two.events, (Events{"3 0 300 400", "0 1 300 400"}));

    auto c = Begin(300, 200);
    const SeenInFrame& three = Frame();
    EXPECT_TRUE(three.held[0] && three.held[1] && three.held[2]);
    EXPECT_EQ(three.pointer, Vector2f(400, 1136 - 400));
    // Buttons 0 and 1 held over both frames: the drag names button 1; button 2 queues no event.
    EXPECT_EQ(three.events, (Events{"3 1 400 400"}));

    End(c);
    End(b);
    End(a);
    const SeenInFrame& up = Frame();
    EXPECT_FALSE(up.held[0] || up.held[1] || up.held[2]);
    // Each up is followed by a fresh up far outside every control.
    EXPECT_EQ(up.events, (Events{"1 0 400 400", "1 0 3.40282e+38 3.40282e+38", "1 1 400 400",
                                 "1 0 3.40282e+38 3.40282e+38"}));
    EXPECT_EQ(Frame().events, Events{});
}

TEST_F(InputPlayerLoopTest, ATextFieldGainingFocusResetsTheAxesAtTheFrameEnd)
{
    KorvoSetKeyState(StringToKey("right"), true);
    Frame();
    Frame();
    const float moved = input->GetAxis("Horizontal");
    EXPECT_GT(moved, 0.0f);

    // Focus arrives in the GUI pass: the keys typed into the field move nothing afterwards.
    s_FocusTextField = true;
    Frame();
    EXPECT_TRUE(input->GetTextFieldInput());
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_FALSE(input->GetKey(StringToKey("right")));

    // Focus kept: no further reset.
    KorvoSetKeyState(StringToKey("left"), true);
    Frame();
    EXPECT_TRUE(input->GetKey(StringToKey("left")));
    EXPECT_LT(input->GetAxis("Horizontal"), 0.0f);

    // Focus lost and regained in one frame's GUI pass: the flag was true at the first reading.
    const float kept = input->GetAxis("Horizontal");
    Frame();
    EXPECT_LT(input->GetAxis("Horizontal"), kept);
}
}
