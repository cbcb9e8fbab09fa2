// The touch layer, the input manager and the frame's end together, frame by frame.
#include "tests/Runtime/Input/InputTestSupport.h"

#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

namespace
{
UIView* s_View = nullptr;

class InputFrameTest : public ::testing::Test, public InputManagerFixture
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
}
