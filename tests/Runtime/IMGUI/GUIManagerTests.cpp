// The GUI manager's passes over fake GUI scripts and windows: call order on input and repaint, the
// queue's used and unused events, keyboard focus across events, Tab, a locked cursor and the
// mouse-used report.
#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> gTrace;

struct FakeScript
{
    std::string name;
    bool usesLayout = true;
    int useKeyCode = -1;         // uses key downs with this key code
    bool useMouseDown = false;   // uses mouse downs
    int keyboardIds = 0;         // keyboard-focusable controls it makes
    int setKeyboardControl = -1; // on key downs
    ObjectGUIState objectState;
    int seenKeyboardControl = -1;
    Vector2f seenMouse;

    static bool DoGUI(void* object, int layoutType, int skinMode, int display)
    {
        FakeScript& self = *static_cast<FakeScript*>(object);
        GUIState& state = *GetSpecificGUIState(display);
        InputEvent& event = *state.currentEvent;
        gTrace.push_back(self.name + ":" + std::to_string(event.type));
        state.BeginOnGUI(self.objectState);
        for (int i = 0; i < self.keyboardIds; ++i)
            state.GetControlID(100 + i, kGUIFocusKeyboard);
        self.seenKeyboardControl = state.multiFrameState.keyboardControl;
        self.seenMouse = event.mousePosition;
        if (event.type == InputEvent::kKeyDown && event.keycode == self.useKeyCode)
            event.type = InputEvent::kUsed;
        if (event.type == InputEvent::kMouseDown && self.useMouseDown)
            event.type = InputEvent::kUsed;
        if (event.type == InputEvent::kKeyDown && self.setKeyboardControl >= 0)
            state.multiFrameState.keyboardControl = self.setKeyboardControl;
        state.EndOnGUI();
        return event.type == InputEvent::kUsed;
    }
    static ObjectGUIState& State(void* object) { return static_cast<FakeScript*>(object)->objectState; }
};

std::vector<FakeScript*> gScripts;
bool gModal = false;
int gMouseMoved = 0;

class GUIManagerTest : public ::testing::Test
{
protected:
    GUIManagerTest()
    {
        screen.SetResolutionImmediate(200, 100, false, 60);
        SetScreenManager(&screen);
        SetGfxDevice(&device);
        gTrace.clear();
        gScripts.clear();
        gModal = false;
        gMouseMoved = 0;
        GetGUIEventManager().ClearEvents();
        GUIManagerHooks hooks;
        hooks.hasGUIScripts = [] { return !gScripts.empty(); };
        hooks.collect = [](int display, std::vector<GUIObjectWrapper>& layoutUsers, bool& used) {
            for (FakeScript* script : gScripts)
            {
                if (script->usesLayout)
                    layoutUsers.push_back({script, &FakeScript::DoGUI, &FakeScript::State});
                else if (!used)
                    used = FakeScript::DoGUI(script, 0, 0, display);
            }
        };
        hooks.setMouseMoved = [] { ++gMouseMoved; };
        SetGUIManagerHooks(hooks);
        GUIWindowHooks windows;
        windows.hasModalWindow = [](GUIState&) { return gModal; };
        windows.beginWindows = [](GUIState&, bool, bool) { gTrace.push_back("begin windows"); };
        windows.endWindows = [](GUIState&, bool) { gTrace.push_back("end windows"); };
        windows.repaintModalWindow = [](GUIState&) { gTrace.push_back("modal"); };
        SetGUIWindowHooks(windows);
        InitGUIManager();
    }
    ~GUIManagerTest() override
    {
        CleanupGUIManager();
        SetGUIManagerHooks(GUIManagerHooks());
        SetGUIWindowHooks(GUIWindowHooks());
        GetGUIEventManager().ClearEvents();
        SetGfxDevice(nullptr);
        SetScreenManager(nullptr);
    }
    static InputEvent Event(int type, int keycode = 0, int character = 0, int modifiers = 0)
    {
        InputEvent e;
        e.Init(0);
        e.type = type;
        e.keycode = (unsigned short)keycode;
        e.character = (unsigned short)character;
        e.modifiers = modifiers;
        e.mousePosition = Vector2f(5, 5);
        return e;
    }
    GUIManager& Manager() { return *GetGUIManagerPtr(); }

    TestScreenManager screen;
    RecordingGfxDevice device;
    FakeScript a{"A"}, b{"B"};
};

class LockedScreen : public TestScreenManager
{
public:
    CursorLockMode GetLockCursor() const override { return 1; }
};
} // namespace

TEST_F(GUIManagerTest, InputRunsLayoutThenWindowsThenScriptsFrontToBack)
{
    gScripts = {&a, &b};
    InputEvent down = Event(InputEvent::kMouseDown);
    Manager().DoGUIEvent(down, true);
    EXPECT_EQ((std::vector<std::string>{"begin windows", "A:8", "B:8", "end windows", "begin windows", "A:0",
                                        "end windows", "B:0"}),
              gTrace);
    EXPECT_EQ(InputEvent::kMouseDown, down.type) << "nothing used it";

    gTrace.clear();
    a.useMouseDown = true;
    InputEvent again = Event(InputEvent::kMouseDown);
    Manager().DoGUIEvent(again, true);
    EXPECT_EQ((std::vector<std::string>{"begin windows", "A:8", "B:8", "end windows", "begin windows", "A:0",
                                        "end windows"}),
              gTrace)
        << "B does not get an event A used";
    EXPECT_EQ(InputEvent::kUsed, again.type);
    EXPECT_TRUE(Manager().GetMouseUsed());
    EXPECT_EQ(1, gMouseMoved) << "the GUI holds the mouse";
}

TEST_F(GUIManagerTest, RepaintDrawsBackToFrontThenWindowsThenTheModalWindow)
{
    gScripts = {&a, &b};
    gModal = true;
    Manager().Repaint(0);
    EXPECT_EQ((std::vector<std::string>{"begin windows", "A:8", "B:8", "end windows", "begin windows", "B:7", "A:7",
                                        "end windows", "modal"}),
              gTrace);
    EXPECT_FALSE(Manager().GetMouseUsed());
}

TEST_F(GUIManagerTest, ScriptsWithoutLayoutSeeEveryEventFirstAndOnce)
{
    FakeScript plain{"P"};
    plain.usesLayout = false;
    gScripts = {&a, &plain};
    InputEvent key = Event(InputEvent::kKeyDown, 97);
    Manager().DoGUIEvent(key, true);
    EXPECT_EQ((std::vector<std::string>{"P:4", "begin windows", "A:8", "end windows", "begin windows", "A:4",
                                        "end windows"}),
              gTrace);

    gTrace.clear();
    plain.useKeyCode = 97;
    InputEvent used = Event(InputEvent::kKeyDown, 97);
    Manager().DoGUIEvent(used, true);
    EXPECT_EQ((std::vector<std::string>{"P:4", "begin windows", "A:8", "end windows"}), gTrace)
        << "a used event reaches no later script";
    EXPECT_EQ(InputEvent::kUsed, used.type);
}

TEST_F(GUIManagerTest, TheQueueKeepsUnusedEventsAndSkipsMouseMoves)
{
    gScripts = {&a};
    a.useKeyCode = 97;
    GetGUIEventManager().QueueEvent(Event(InputEvent::kKeyDown, 97));
    GetGUIEventManager().QueueEvent(Event(InputEvent::kMouseMove));
    GetGUIEventManager().QueueEvent(Event(InputEvent::kKeyDown, 98));
    Manager().SendQueuedEvents();
    EXPECT_EQ((std::vector<std::string>{"begin windows", "A:8", "end windows", "begin windows", "A:4", "end windows",
                                        "begin windows", "A:8", "end windows", "begin windows", "A:4", "end windows"}),
              gTrace)
        << "two key downs; the mouse move is not sent";
    ASSERT_EQ(2, GetGUIEventManager().GetEventCount());
    EXPECT_EQ(InputEvent::kMouseMove, GetGUIEventManager().GetEventAtIndex(0).type);
    EXPECT_EQ(98, GetGUIEventManager().GetEventAtIndex(1).keycode) << "unused: stays for the rest of the frame";

    // The repaint is made from the display's newest queued event.
    gTrace.clear();
    Manager().Repaint(0);
    EXPECT_EQ("A:7", gTrace[gTrace.size() - 2]);
}

TEST_F(GUIManagerTest, NoScriptsReturnsAtOnce)
{
    InputEvent down = Event(InputEvent::kMouseDown);
    Manager().DoGUIEvent(down, true);
    EXPECT_TRUE(gTrace.empty());
    EXPECT_EQ(InputEvent::kMouseDown, down.type);
    EXPECT_FALSE(Manager().GetMouseUsed());
    EXPECT_EQ(0, GetGUIStateCurrentDisplayIndex()) << "the display stack is balanced";
}

TEST_F(GUIManagerTest, KeyboardFocusTravelsBetweenEventsAndAClickOnNothingClearsIt)
{
    gScripts = {&a};
    a.setKeyboardControl = 5;
    InputEvent key = Event(InputEvent::kKeyDown, 120);
    Manager().DoGUIEvent(key, true);
    a.setKeyboardControl = -1;

    InputEvent up = Event(InputEvent::kMouseUp);
    Manager().DoGUIEvent(up, true);
    EXPECT_EQ(5, a.seenKeyboardControl) << "restored from the display's keyboard state";

    InputEvent down = Event(InputEvent::kMouseDown);
    Manager().DoGUIEvent(down, true);
    InputEvent later = Event(InputEvent::kMouseUp);
    Manager().DoGUIEvent(later, true);
    EXPECT_EQ(0, a.seenKeyboardControl) << "the unused click removed the focus";
}

TEST_F(GUIManagerTest, TabCyclesFocusAcrossScripts)
{
    struct Case
    {
        int character;
        int modifiers;
        int direction;
    };
    for (const Case c : {Case{9, 0, 1}, Case{25, 0, 1}, Case{9, 1, -1}, Case{25, 1, -1}, Case{10, 0, 0}})
    {
        InputEvent e = Event(InputEvent::kKeyDown, 9, c.character, c.modifiers);
        EXPECT_EQ(c.direction, GUIManager::GetTabDirection(e)) << c.character << " " << c.modifiers;
    }
    InputEvent upTab = Event(InputEvent::kKeyUp, 9, 9);
    EXPECT_EQ(0, GUIManager::GetTabDirection(upTab));

    gScripts = {&a, &b};
    a.keyboardIds = 2;
    b.keyboardIds = 1;
    InputEvent tab = Event(InputEvent::kKeyDown, 9, 9);
    Manager().DoGUIEvent(tab, true);
    InputEvent probe = Event(InputEvent::kMouseUp);
    Manager().DoGUIEvent(probe, true);
    const int firstOfA = a.objectState.idList.ids[0].id;
    EXPECT_EQ(firstOfA, a.seenKeyboardControl) << "the first focusable control of the first list";

    InputEvent back = Event(InputEvent::kKeyDown, 9, 25, 1);
    Manager().DoGUIEvent(back, true);
    Manager().DoGUIEvent(probe, true);
    EXPECT_EQ(b.objectState.idList.ids[0].id, a.seenKeyboardControl) << "shift-tab wraps back to the last list";
}

TEST_F(GUIManagerTest, ALockedCursorPutsTheMouseFarAway)
{
    LockedScreen locked;
    SetScreenManager(&locked);
    gScripts = {&a};
    InputEvent down = Event(InputEvent::kMouseDown);
    Manager().DoGUIEvent(down, true);
    EXPECT_EQ(-10000.0f, a.seenMouse.x);
    EXPECT_EQ(-10000.0f, a.seenMouse.y);
    SetScreenManager(&screen);
}
