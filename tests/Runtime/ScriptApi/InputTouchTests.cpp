// The script Input's touches, fed through the shell's touch layer frame by frame: the count, the
// array and each touch's fields as the platform reported them, the index check, and the simulated
// mouse the same touches make.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Runtime/Input/InputTestSupport.h"
#include "tests/Shared/TestScreenManager.h"

#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace ReravUveruv;
UIView* s_TouchTestView = nullptr;

class ScriptTouchTest : public ::testing::Test, public InputManagerFixture
{
protected:
    void SetUp() override
    {
        RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        ResetInputStateForTests();
        screen.SetResolutionImmediate(640, 1136, true, 60);
        SetScreenManager(&screen);
        SetGUIEventManager(&gui);
        view = std::make_shared<UIView>(UIRect{0, 0, 320, 568});
        s_TouchTestView = view.get();
        iphone::InputShellHooks hooks;
        hooks.engineView = [] { return s_TouchTestView; };
        iphone::SetInputShellHooks(hooks);
        InputInit();
    }
    void TearDown() override
    {
        ResetInputStateForTests();
        iphone::SetInputShellHooks({});
        SetScreenManager(nullptr);
        SetGUIEventManager(nullptr);
        EXPECT_EQ(ScriptRuntime::ResetForTests(), 0);
    }
    std::shared_ptr<UITouch> Finger(float x, float y)
    {
        auto t = std::make_shared<UITouch>();
        t->view = view.get();
        t->windowLocation = t->previousWindowLocation = CGPoint{x, y};
        return t;
    }
    void Send(const std::shared_ptr<UITouch>& t, UITouchPhase phase)
    {
        t->phase = phase;
        if (phase == UITouchPhaseBegan)
            live.push_back(t);
        UIEvent event;
        event.allTouches = live;
        KorvoSendTouchesBegin({t}, event);
        if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
            live.erase(std::find(live.begin(), live.end(), t));
    }
    void MoveTo(const std::shared_ptr<UITouch>& t, float x, float y)
    {
        t->previousWindowLocation = t->windowLocation;
        t->windowLocation = CGPoint{x, y};
        Send(t, UITouchPhaseMoved);
    }
    // The shell's input step of a frame, then the end of the frame before it.
    void NextFrame()
    {
        input->InputEndFrame();
        gui.ClearEvents();
        InputProcess();
    }
    static std::string Raised(void (*call)())
    {
        try
        {
            call();
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            return thrown.GetException()->message.ToUTF8();
        }
        return "";
    }

    TestScreenManager screen;
    GUIEventManager gui;
    std::shared_ptr<UIView> view;
    UITouchSet live;
};

TEST_F(ScriptTouchTest, TouchesOfTheShellReachScriptsFrameByFrame)
{
    auto a = Finger(10, 20);
    auto b = Finger(100, 200);
    Send(a, UITouchPhaseBegan);
    Send(b, UITouchPhaseBegan);
    NextFrame();

    ASSERT_EQ(Input::touchCount(), 2);
    Ref<Array<ReravUveruv::Touch>> touches = Input::touches();
    ASSERT_EQ(touches->GetLength(), 2u);
    const ReravUveruv::Touch first = Input::GetTouch(0);
    const ReravUveruv::Touch second = Input::GetTouch(1);
    EXPECT_NE(first.fingerId(), second.fingerId());
    // Pixels from the bottom-left: the view's points are two pixels each.
    EXPECT_EQ(first.position(), Vector2(20, 1136 - 40));
    EXPECT_EQ(second.position(), Vector2(200, 1136 - 400));
    EXPECT_EQ(first.phase(), ReravUveruv::TouchPhase::Began);
    EXPECT_EQ(first.type(), ReravUveruv::TouchType::Direct);
    EXPECT_EQ((*touches)[1].fingerId(), second.fingerId());
    EXPECT_EQ((*touches)[1].position(), second.position());
    EXPECT_EQ(Raised([] { Input::GetTouch(2); }), "Index out of bounds.");
    // The same touches press mouse buttons 0 and 1 at their mean position.
    EXPECT_TRUE(Input::GetMouseButton(0) && Input::GetMouseButton(1) && !Input::GetMouseButton(2));
    EXPECT_EQ(Input::mousePosition(), Vector3(110, 1136 - 220, 0));

    MoveTo(a, 15, 20);
    NextFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    const ReravUveruv::Touch moved = Input::GetTouch(0).fingerId() == first.fingerId() ? Input::GetTouch(0) : Input::GetTouch(1);
    const ReravUveruv::Touch still = Input::GetTouch(0).fingerId() == first.fingerId() ? Input::GetTouch(1) : Input::GetTouch(0);
    EXPECT_EQ(moved.phase(), ReravUveruv::TouchPhase::Moved);
    EXPECT_EQ(moved.deltaPosition(), Vector2(10, 0));
    EXPECT_EQ(still.phase(), ReravUveruv::TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "held since the frame before";

    Send(a, UITouchPhaseEnded);
    Send(b, UITouchPhaseEnded);
    NextFrame();
    ASSERT_EQ(Input::touchCount(), 2) << "ended touches stay for the frame they end in";
    EXPECT_EQ(Input::GetTouch(0).phase(), ReravUveruv::TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0) && Input::GetMouseButtonUp(1));

    NextFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    Ref<Array<ReravUveruv::Touch>> none = Input::touches();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetLength(), 0u);
    EXPECT_EQ(Raised([] { Input::GetTouch(0); }), "Index out of bounds.");
}
} // namespace
