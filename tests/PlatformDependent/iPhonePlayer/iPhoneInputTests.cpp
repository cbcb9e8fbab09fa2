#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"

#include "Runtime/Interfaces/IInputManager.h"
#include "tests/Shared/TestScreenManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <algorithm>
#include <thread>

namespace
{
class TouchInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetInputStateForTests();
        screen.SetResolutionImmediate(640, 1136, true, 60);
        SetScreenManager(&screen);
        SetInputManager(&input);
        SetGUIEventManager(&gui);
        view = std::make_shared<UIView>(UIRect{0, 0, 320, 568});
        s_View = view.get();
        iphone::InputShellHooks hooks;
        hooks.engineView = [] { return s_View; };
        iphone::SetInputShellHooks(hooks);
        InputInit();
        m_File = open_memstream(&m_Buffer, &m_Size);
        SetConsoleFile(m_File);
    }
    void TearDown() override
    {
        SetConsoleFile(nullptr);
        fclose(m_File);
        free(m_Buffer);
        ResetInputStateForTests();
        SetScreenManager(nullptr);
        SetInputManager(nullptr);
        SetGUIEventManager(nullptr);
    }
    std::string Console()
    {
        fflush(m_File);
        return std::string(m_Buffer, m_Size);
    }

    std::shared_ptr<UITouch> Begin(float x, float y, UIView* in = nullptr)
    {
        auto t = std::make_shared<UITouch>();
        t->view = in ? in : view.get();
        t->windowLocation = t->previousWindowLocation = CGPoint{x, y};
        t->phase = UITouchPhaseBegan;
        t->timestamp = m_Time;
        live.push_back(t);
        Send(t);
        return t;
    }
    void Update(const std::shared_ptr<UITouch>& t, UITouchPhase phase, float x, float y)
    {
        t->previousWindowLocation = t->windowLocation;
        t->windowLocation = CGPoint{x, y};
        t->phase = phase;
        t->timestamp = m_Time;
        Send(t);
        if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
            live.erase(std::find(live.begin(), live.end(), t));
    }
    void Send(const std::shared_ptr<UITouch>& t)
    {
        UIEvent event;
        event.allTouches = live;
        KorvoSendTouchesBegin({t}, event);
    }
    Touch Published(int index)
    {
        Touch t;
        EXPECT_TRUE(GetTouch(index, t));
        return t;
    }

    TestScreenManager screen;
    IInputManager input;
    IGUIEventManager gui;
    std::shared_ptr<UIView> view;
    UITouchSet live;
    double m_Time = 1.0;
    static UIView* s_View;
    FILE* m_File = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
};
UIView* TouchInputTest::s_View = nullptr;
}

TEST_F(TouchInputTest, PositionsMapPointsToBottomLeftPixels)
{
    // 320x568 points on a 640x1136 screen: (160, 142) -> (320, 852).
    Vector2f p = iphone::AdaptTouchPosition(CGPoint{160, 142}, view.get());
    EXPECT_FLOAT_EQ(p.x, 320.0f);
    EXPECT_FLOAT_EQ(p.y, 852.0f);

    // A view registered with policy 1 measures its touches in the engine view.
    auto banner = std::make_shared<UIView>(UIRect{0, 500, 320, 68});
    view->addSubview(banner);
    KorvoSetViewTouchProcessing(banner, 1);
    Begin(160, 520, banner.get());
    InputProcess();
    const Touch t = Published(0);
    EXPECT_FLOAT_EQ(t.position.x, 320.0f);
    EXPECT_FLOAT_EQ(t.position.y, 1136.0f * (1.0f - 520.0f / 568.0f));
    EXPECT_FLOAT_EQ(t.rawPosition.y, 520.0f);
}

TEST_F(TouchInputTest, ATapBetweenFramesIsPublishedAsBeganThenEndedThenGone)
{
    auto t = Begin(10, 10);
    m_Time = 1.25;
    Update(t, UITouchPhaseEnded, 10, 10);
    InputProcess();
    ASSERT_EQ(GetTouchCount(), 1);
    EXPECT_EQ(Published(0).phase, kTouchBegan);
    EXPECT_EQ(Published(0).fingerId, 0);
    InputProcess();
    ASSERT_EQ(GetTouchCount(), 1);
    EXPECT_EQ(Published(0).phase, kTouchEnded);
    EXPECT_EQ(Published(0).deltaPosition, Vector2f(0, 0));
    InputProcess();
    EXPECT_EQ(GetTouchCount(), 0);
    EXPECT_EQ(iphone::gTouchesActiveBound, 0);
    Touch untouched;
    untouched.tapCount = 77;
    EXPECT_FALSE(GetTouch(0, untouched));
    EXPECT_EQ(untouched.tapCount, 77);
}

TEST_F(TouchInputTest, PhasesMergeWithinAFrameAndSettleToStationary)
{
    auto t = Begin(10, 10);
    InputProcess(); // began
    m_Time = 1.5;
    Update(t, UITouchPhaseMoved, 20, 10);
    Update(t, UITouchPhaseStationary, 20, 10);
    InputProcess();
    Touch moved = Published(0);
    EXPECT_EQ(moved.phase, kTouchMoved);
    EXPECT_FLOAT_EQ(moved.deltaPosition.x, 20.0f); // 10 points at scale 2
    EXPECT_FLOAT_EQ(moved.deltaTime, 0.5f);

    // No event: stationary, no delta, the last time delta kept.
    InputProcess();
    Touch still = Published(0);
    EXPECT_EQ(still.phase, kTouchStationary);
    EXPECT_EQ(still.deltaPosition, Vector2f(0, 0));
    EXPECT_FLOAT_EQ(still.deltaTime, 0.5f);

    // Stationary then moved within one frame gives moved.
    Update(t, UITouchPhaseStationary, 20, 10);
    Update(t, UITouchPhaseMoved, 25, 10);
    InputProcess();
    EXPECT_EQ(Published(0).phase, kTouchMoved);
    EXPECT_EQ(GetActiveTouchCount(), 1);
}

TEST_F(TouchInputTest, IgnoredViewsStaleTouchesAndTheFullTable)
{
    auto toolbar = std::make_shared<UIView>(UIRect{0, 0, 320, 40});
    KorvoSetViewTouchProcessing(toolbar, 0);
    auto ignored = Begin(5, 5, toolbar.get());
    EXPECT_EQ(iphone::gTouchesActiveBound, 0);
    Update(ignored, UITouchPhaseEnded, 5, 5);
    KorvoDropViewTouchProcessing(toolbar.get());
    Begin(5, 5, toolbar.get());
    EXPECT_EQ(iphone::gTouchesActiveBound, 1);
    InputProcess();

    // A live slot whose touch has left the event's set is canceled, published once, then freed.
    live.clear();
    Begin(50, 50);
    EXPECT_NE(Console().find("Stale touch detected!"), std::string::npos);
    EXPECT_EQ(iphone::gTouches[0].touch.phase, kTouchCanceled);
    InputProcess();
    ASSERT_EQ(GetTouchCount(), 2);
    EXPECT_EQ(Published(0).phase, kTouchCanceled);
    InputProcess();
    EXPECT_EQ(GetTouchCount(), 1);

    // 128 slots: the 129th finger is dropped with an error.
    live.clear();
    ResetInputStateForTests();
    iphone::InputShellHooks hooks;
    iphone::SetInputShellHooks(hooks);
    InputInit();
    for (int i = 0; i < 129; ++i)
        Begin((float)i, 1);
    EXPECT_NE(Console().find("Out of free touches!"), std::string::npos);
    InputProcess();
    EXPECT_EQ(GetTouchCount(), 128);
    EXPECT_EQ(Published(127).fingerId, 127);
}

TEST_F(TouchInputTest, ResetTouchesCancelsEverySlotAndKeepsFingerIds)
{
    Begin(1, 1);
    iphone::ResetTouches();
    for (int i = 0; i < iphone::kMaxTouchCount; ++i)
    {
        EXPECT_EQ(iphone::gTouches[i].touch.phase, kTouchCanceled);
        EXPECT_EQ(iphone::gTouches[i].touch.fingerId, i);
        EXPECT_FALSE(iphone::gTouches[i].handle);
    }
    EXPECT_EQ(GetTouchCount(), 0);
}

TEST_F(TouchInputTest, TwoFingersSimulateTwoMouseButtonsAndTheirGUIEvents)
{
    auto a = Begin(100, 100);
    auto b = Begin(200, 300);
    InputProcess();
    EXPECT_TRUE(input.GetKey(323));
    EXPECT_TRUE(input.GetKey(324));
    EXPECT_FALSE(input.GetKey(325));
    EXPECT_FLOAT_EQ(input.mousePosition.x, 300.0f); // mean of 200 and 400 pixels
    EXPECT_FLOAT_EQ(input.mousePosition.y, 1136.0f - 400.0f);
    // A move, then the two downs (GUI coordinates: y from the top).
    ASSERT_EQ(gui.events().size(), 3u);
    EXPECT_EQ(gui.events()[0].type, InputEvent::kMouseMove);
    EXPECT_EQ(gui.events()[1].type, InputEvent::kMouseDown);
    EXPECT_EQ(gui.events()[1].button, 0);
    EXPECT_FLOAT_EQ(gui.events()[1].mousePosition.y, 400.0f);
    EXPECT_EQ(gui.events()[2].button, 1);
    gui.ClearEvents();

    Update(a, UITouchPhaseEnded, 100, 100);
    Update(b, UITouchPhaseEnded, 200, 300);
    InputProcess();
    EXPECT_FALSE(input.GetKey(323));
    EXPECT_FALSE(input.GetKey(324));
    // Each up is followed by one at the far position.
    std::vector<std::pair<int, int>> seen;
    for (const InputEvent& e : gui.events())
        if (e.type == InputEvent::kMouseUp)
            seen.push_back({e.button, e.mousePosition.x == FLT_MAX});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, 0);
    EXPECT_EQ(seen[0].second, 0);
    EXPECT_EQ(seen[1].second, 1);
    EXPECT_EQ(seen[2].first, 1);
    EXPECT_EQ(seen[3].second, 1);
}

TEST_F(TouchInputTest, PressureAndStylusAnglesFollowTheTouchTypeAndTheScreen)
{
    struct Case
    {
        int forceCapability; // the engine view's: 2 available
        UITouchType type;
        bool stylusTouch, stylusDevice;
        float pressure, altitude;
    };
    const Case cases[] = {
        {1, UITouchTypeDirect, false, false, 1.0f, 0.0f},  // no force: the neutral pressure
        {2, UITouchTypeDirect, false, false, 0.5f, 0.0f},  // a force-touch screen measures fingers
        {1, UITouchTypeStylus, false, true, 0.5f, 0.0f},   // a stylus always gives its force
        {1, UITouchTypeStylus, true, false, 0.5f, 0.0f},   // no stylus device: no angles
        {1, UITouchTypeStylus, true, true, 0.5f, 0.75f},   // stylus touch on: its angles too
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "capability " << c.forceCapability << " type " << c.type << " stylus "
                                        << c.stylusTouch << c.stylusDevice);
        view->forceTouchCapability = c.forceCapability;
        iphone::InputShellHooks hooks;
        hooks.engineView = [] { return s_View; };
        hooks.stylusSupported = c.stylusDevice ? +[] { return true; } : +[] { return false; };
        iphone::SetInputShellHooks(hooks); // capabilities are computed again on first use
        iphone::gEnableStylusTouch = c.stylusTouch;
        live.clear();
        iphone::ResetTouches();
        auto t = std::make_shared<UITouch>();
        t->view = view.get();
        t->type = c.type;
        t->force = 2.0f;
        t->maximumPossibleForce = 4.0f;
        t->altitudeAngle = 0.75f;
        t->phase = UITouchPhaseBegan;
        live.push_back(t);
        Send(t);
        const Touch& slot = iphone::gTouches[0].touch;
        EXPECT_FLOAT_EQ(slot.pressure / slot.maximumPossiblePressure, c.pressure);
        EXPECT_FLOAT_EQ(slot.altitudeAngle, c.altitude);
        EXPECT_EQ(slot.type, (int)c.type);
    }
}

TEST_F(TouchInputTest, AThirdFingerPressesTheThirdButtonOnlyAndMovesDragTheSecond)
{
    auto a = Begin(100, 100);
    Begin(110, 100);
    Begin(120, 100);
    InputProcess();
    EXPECT_TRUE(input.GetKey(323) && input.GetKey(324) && input.GetKey(325));
    int downs = 0;
    for (const InputEvent& e : gui.events())
        downs += e.type == InputEvent::kMouseDown;
    EXPECT_EQ(downs, 2) << "the third button has key states only";
    gui.ClearEvents();

    Update(a, UITouchPhaseMoved, 130, 100);
    InputProcess();
    ASSERT_EQ(gui.events().size(), 1u);
    EXPECT_EQ(gui.events()[0].type, InputEvent::kMouseDrag);
    EXPECT_EQ(gui.events()[0].button, 1);
    gui.ClearEvents();

    InputProcess(); // nothing moved: the delta is zero, no event
    EXPECT_TRUE(gui.events().empty());
}

TEST_F(TouchInputTest, SlotsCarryTheirFingerIdBeforeAnyReset)
{
    ResetInputStateForTests(); // as at process start: no reset has run yet
    iphone::gTouches[3].touch.fingerId = 0;
    for (int i = 0; i < 4; ++i)
        Begin((float)i, 1);
    EXPECT_EQ(iphone::gTouches[3].touch.fingerId, 3);
}

TEST_F(TouchInputTest, InputEventOwnsItsCommandName)
{
    // Init on an event that holds a name frees it (leak checked under the sanitizer).
    InputEvent event;
    event.SetCommandName("Copy");
    event.Init(2);
    EXPECT_EQ(event.commandName, nullptr);
    EXPECT_EQ(event.type, InputEvent::kIgnore);
    EXPECT_EQ(event.displayIndex, 2);

    event.SetCommandName("Paste");
    InputEvent copy(event);
    ASSERT_NE(copy.commandName, nullptr);
    EXPECT_NE(copy.commandName, event.commandName);
    InputEvent assigned;
    assigned.SetCommandName("Cut");
    assigned = event;
    EXPECT_STREQ(assigned.commandName, "Paste");
    const InputEvent& itself = assigned;
    assigned = itself;
    EXPECT_STREQ(assigned.commandName, "Paste");
}

TEST_F(TouchInputTest, AccelerometerQueueHoldsOneFrameCappedAt120)
{
    for (int i = 0; i < 121; ++i)
        KorvoDidAccelerate(0, 0, -1, 10.0 + i * 0.01);
    std::vector<Acceleration> queue = iphone::GetAccelerations();
    ASSERT_EQ(queue.size(), 120u);
    EXPECT_FLOAT_EQ(queue[0].deltaTime, 0.0f);
    EXPECT_NEAR(queue[1].deltaTime, 0.01f, 1e-5);
    InputProcess();
    KorvoDidAccelerate(1, 0, 0, 12.0);
    queue = iphone::GetAccelerations();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_FLOAT_EQ(queue[0].acc.x, 1.0f);
    EXPECT_FLOAT_EQ(iphone::GetLastAcceleration().x, 1.0f);
}

TEST_F(TouchInputTest, AccelerometerSamplesFromAnotherThreadAreSerialised)
{
    std::thread sensor([] {
        for (int i = 0; i < 500; ++i)
            KorvoDidAccelerate(0, 1, 0, 1.0 + i);
    });
    for (int i = 0; i < 50; ++i)
        EXPECT_LE(iphone::GetAccelerations().size(), 120u);
    sensor.join();
    EXPECT_EQ(iphone::GetAccelerations().size(), 120u);
}
