// The GUI module over real script components: each OnGUI runs inside its bracket (clip stack and
// GUI state begun and ended), the passes reach the scripts in order, and an OnGUI that throws,
// leaves clips pushed or destroys its own behaviour leaves the next call clean.
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUIStyle.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

void RegisterAllInternalCalls();

namespace
{
using ScriptComponentTests::Calls;
using ScriptComponentTests::Record;
using VZ = ReravUveruv::ViroZizuvadez;
using Strings = std::vector<std::string>;

// Leaves the hooks' window style alive across the script's calls.
ScriptRuntime::Ref<ReravUveruv::GUIStyle> s_WindowStyle;

// "<name> <event type> depth <GUI nesting> clips <clip count>" for each call.
void RecordCall(const char* name)
{
    GUIState& state = GetGUIState();
    Record(std::string(name) + " " + std::to_string(state.currentEvent->type) + " depth " +
           std::to_string(state.onGUIDepth) + " clips " + std::to_string(state.clipState.GetClips().size()));
}

class GUIScriptA : public VZ
{
    KORVO_SCRIPT_CLASS(GUIScriptA, VZ)
public:
    void OnGUI() { RecordCall("A"); }
};

class GUIScriptB : public VZ
{
    KORVO_SCRIPT_CLASS(GUIScriptB, VZ)
public:
    void OnGUI() { RecordCall("B"); }
};

// Pushes a clip (two on input events, left open) and, on input events, throws.
class GUIThrower : public VZ
{
    KORVO_SCRIPT_CLASS(GUIThrower, VZ)
public:
    void OnGUI()
    {
        GUIState& state = GetGUIState();
        RecordCall("T");
        state.clipState.Push(*state.currentEvent, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        if (state.currentEvent->type == InputEvent::kMouseDown)
            ScriptRuntime::ThrowCorlibException("InvalidOperationException", "the GUI fails");
    }
};

// Uses the input event, then destroys its own game object.
class GUISelfDestroyer : public VZ
{
    KORVO_SCRIPT_CLASS(GUISelfDestroyer, VZ)
public:
    void OnGUI()
    {
        GUIState& state = GetGUIState();
        RecordCall("D");
        if (state.currentEvent->type == InputEvent::kMouseDown)
        {
            state.currentEvent->type = InputEvent::kUsed;
            DestroyObjectHighLevel(ScriptComponentTests::NativeOf(this)->GetGameObjectPtr());
        }
    }
};

// Starts with the changed flag set by the last call and sets it again; on input events it leaves
// through the exit exception.
class GUIExiter : public VZ
{
    KORVO_SCRIPT_CLASS(GUIExiter, VZ)
public:
    void OnGUI()
    {
        RecordCall(ReravUveruv::GUI::get_changed() ? "E changed" : "E clear");
        ReravUveruv::GUI::set_changed(true);
        if (GetGUIState().currentEvent->type == InputEvent::kMouseDown)
            ScriptRuntime::Throw(ReravUveruv::ExitGUIException::New().Get());
    }
};

// Draws on display 1 only.
class GUIOnDisplayOne : public VZ
{
    KORVO_SCRIPT_CLASS(GUIOnDisplayOne, VZ)
public:
    void OnGUI() { RecordCall("One"); }
};

ScriptingObject* DisplayOneMask()
{
    auto* attribute = static_cast<ReravUveruv::GUITargetAttribute*>(
        scripting_object_new(ScriptRuntime::ClassOf<ReravUveruv::GUITargetAttribute>()));
    attribute->displayMask = 2;
    return attribute;
}

// Declares window 1, which the whole window drags; on a key press its function throws, and on a
// mouse up it destroys the behaviour that declared it.
class GUIWindowScript : public VZ
{
    KORVO_SCRIPT_CLASS(GUIWindowScript, VZ)
public:
    void OnGUI()
    {
        RecordCall("W");
        windowRect = ReravUveruv::GUI::Window(
            1, windowRect, ReravUveruv::GUI::WindowFunction::Bind<&GUIWindowScript::Contents>(ScriptRuntime::Ref<GUIWindowScript>(this)),
            ReravUveruv::GUIContent::Temp(ScriptRuntime::String("Window")), s_WindowStyle);
    }
    void Contents(int32_t id)
    {
        RecordCall(("C" + std::to_string(id)).c_str());
        ReravUveruv::GUI::DragWindow();
        const int type = GetGUIState().currentEvent->type;
        if (type == InputEvent::kKeyDown)
            ScriptRuntime::ThrowCorlibException("InvalidOperationException", "the window fails");
        if (type == InputEvent::kUsed && GetGUIState().eternalState->hotControl == 0)
            DestroyObjectHighLevel(ScriptComponentTests::NativeOf(this)->GetGameObjectPtr());
    }
    static inline ReravUveruv::Rect windowRect;
};

void RegisterGUIGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GUIWindowScript>("GUIGame", "GUIWindowScript")
        .Messages()
        .Method<&GUIWindowScript::Contents>("Contents");
    image.Class<GUIExiter>("GUIGame", "GUIExiter").Messages();
    image.Class<GUIOnDisplayOne>("GUIGame", "GUIOnDisplayOne")
        .Method<&GUIOnDisplayOne::OnGUI>("OnGUI")
        .MethodAttribute<ReravUveruv::GUITargetAttribute>(&DisplayOneMask);
    image.Class<GUIScriptA>("GUIGame", "GUIScriptA").Messages();
    image.Class<GUIScriptB>("GUIGame", "GUIScriptB").Messages();
    image.Class<GUIThrower>("GUIGame", "GUIThrower").Messages();
    image.Class<GUISelfDestroyer>("GUIGame", "GUISelfDestroyer").Messages();
}

class GUIModuleScriptTest : public ScriptComponentTests::ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        if (!ScriptRuntime::FindImage("GUIGame.dll"))
            ScriptRuntime::RegisterImage("GUIGame.dll", &RegisterGUIGameClasses);
        RegisterAllInternalCalls(); // the script side's GUIUtility and Event
        GetGUIEventManager().ClearEvents();
        screen.SetResolutionImmediate(200, 100, false, 60);
        SetScreenManager(&screen);
        SetGfxDevice(&device); // repaints set the viewport and matrices
        InitializeIMGUIModule();
    }
    void TearDown() override
    {
        s_WindowStyle = nullptr;
        GetGUIEventManager().ClearEvents();
        CleanupIMGUIModule();
        SetMakeMasterEventCurrentFunction(nullptr);
        CleanupGlobalGUIState();
        ScriptComponentTest::TearDown();
        SetGfxDevice(nullptr);
        SetScreenManager(nullptr);
    }
    static void Queue(int type, float x, float y, Vector2f delta = Vector2f(0, 0))
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.delta = delta;
        GetGUIEventManager().QueueEvent(event);
    }
    static void QueueMouseDown()
    {
        InputEvent event;
        event.type = InputEvent::kMouseDown;
        event.mousePosition = Vector2f(5, 5);
        GetGUIEventManager().QueueEvent(event);
    }

    TestScreenManager screen;
    RecordingGfxDevice device;
};
} // namespace

TEST_F(GUIModuleScriptTest, EachOnGUIRunsInsideItsBracketInPassOrder)
{
    AddScript<GUIScriptA>(*MakeGameObject("A"));
    AddScript<GUIScriptB>(*MakeGameObject("B"));
    QueueMouseDown();
    gPlayerLoopCallbacks.IMGUISendQueuedEvents();
    // Layout A, layout B, then the event front to back; nothing used it, so it stays queued.
    EXPECT_EQ((Strings{"A 8 depth 1 clips 1", "B 8 depth 1 clips 1", "A 0 depth 1 clips 1", "B 0 depth 1 clips 1"}),
              Calls());
    EXPECT_EQ(1, GetGUIEventManager().GetEventCount());
    EXPECT_EQ(0, GetGUIState().onGUIDepth);
    EXPECT_TRUE(GetGUIState().clipState.GetClips().empty());

    Calls().clear();
    gPlayerLoopCallbacks.IMGUIRenderOverlays(0);
    EXPECT_EQ((Strings{"A 8 depth 1 clips 1", "B 8 depth 1 clips 1", "B 7 depth 1 clips 1", "A 7 depth 1 clips 1"}),
              Calls());
}

TEST_F(GUIModuleScriptTest, AThrowingOnGUIIsLoggedAndLaterScriptsStartClean)
{
    AddScript<GUIThrower>(*MakeGameObject("T"));
    AddScript<GUIScriptB>(*MakeGameObject("B"));
    LogCapture log;
    QueueMouseDown();
    gPlayerLoopCallbacks.IMGUISendQueuedEvents();
    EXPECT_TRUE(log.Contains("the GUI fails")) << "logged against the behaviour";
    // The thrower's layout call left a clip open (logged as unbalanced); its input call threw with
    // two open: B starts each call with the top clip only.
    EXPECT_EQ((Strings{"T 8 depth 1 clips 1", "B 8 depth 1 clips 1", "T 0 depth 1 clips 1", "B 0 depth 1 clips 1"}),
              Calls());
    EXPECT_TRUE(log.Contains("You are pushing more GUIClips than you are popping"));
    EXPECT_EQ(0, GetGUIState().onGUIDepth);
    EXPECT_TRUE(GetGUIState().clipState.GetClips().empty());
}

TEST_F(GUIModuleScriptTest, AnOnGUIThatDestroysItsBehaviourEndsThePassSafely)
{
    AddScript<GUISelfDestroyer>(*MakeGameObject("D"));
    AddScript<GUIScriptB>(*MakeGameObject("B"));
    QueueMouseDown();
    gPlayerLoopCallbacks.IMGUISendQueuedEvents();
    // D used the event, so B never saw it, and the used event left the queue.
    EXPECT_EQ((Strings{"D 8 depth 1 clips 1", "B 8 depth 1 clips 1", "D 0 depth 1 clips 1"}), Calls());
    EXPECT_EQ(0, GetGUIEventManager().GetEventCount());

    Calls().clear();
    gPlayerLoopCallbacks.IMGUIRenderOverlays(0);
    EXPECT_EQ((Strings{"B 8 depth 1 clips 1", "B 7 depth 1 clips 1"}), Calls());
}

TEST_F(GUIModuleScriptTest, BeginGUIClearsChangedAndTheExitExceptionEndsACallQuietly)
{
    AddScript<GUIExiter>(*MakeGameObject("E"));
    LogCapture log;
    QueueMouseDown();
    gPlayerLoopCallbacks.IMGUISendQueuedEvents();
    EXPECT_EQ((Strings{"E clear 8 depth 1 clips 1", "E clear 0 depth 1 clips 1"}), Calls());
    for (const std::string& message : log.Messages())
        EXPECT_EQ(std::string::npos, message.find("ExitGUIException")) << message;
    EXPECT_TRUE(GetGUIState().clipState.GetClips().empty());
}

TEST_F(GUIModuleScriptTest, AnOnGUIMarkedForDisplayOneDrawsThereOnly)
{
    ::ViroZizuvadez* behaviour = AddScript<GUIOnDisplayOne>(*MakeGameObject("One"));
    EXPECT_EQ(2, behaviour->GetGUIDisplayTarget());
    gPlayerLoopCallbacks.IMGUIRenderOverlays(0);
    EXPECT_TRUE(Calls().empty());
    gPlayerLoopCallbacks.IMGUIRenderOverlays(1);
    EXPECT_EQ((Strings{"One 8 depth 1 clips 1", "One 7 depth 1 clips 1"}), Calls());
}

// The windows through the module: the function runs through GUI.CallWindowDelegate in the layout
// and event passes, a drag moves the window, an exception of the function is logged and the next
// event starts clean, and a function that destroys its behaviour ends the pass safely.
TEST_F(GUIModuleScriptTest, AWindowRunsDragsSurvivesItsExceptionAndGoesWithItsBehaviour)
{
    s_WindowStyle = ScriptRuntime::New<ReravUveruv::GUIStyle>();
    GUIWindowScript::windowRect = ReravUveruv::Rect(10, 10, 100, 60);
    AddScript<GUIWindowScript>(*MakeGameObject("W"));
    LogCapture log;
    Queue(InputEvent::kMouseDown, 20, 20);
    Queue(InputEvent::kMouseDrag, 50, 25, Vector2f(30, 5));
    gPlayerLoopCallbacks.IMGUISendQueuedEvents();
    EXPECT_EQ(GUIWindowScript::windowRect, ReravUveruv::Rect(40, 15, 100, 60));
    EXPECT_EQ(0, GetGUIEventManager().GetEventCount()) << "the window used both";
    // Per event: the script's layout call, the window's layout call, the window's event call, then
    // the script's with the event used (it declares the window again).
    EXPECT_EQ((Strings{"W 8 depth 1 clips 1", "C1 8 depth 1 clips 2", "C1 0 depth 1 clips 2", "W 12 depth 1 clips 1",
                       "W 8 depth 1 clips 1", "C1 8 depth 1 clips 2", "C1 3 depth 1 clips 2", "W 12 depth 1 clips 1"}),
              Calls());

    Calls().clear();
    Queue(InputEvent::kKeyDown, 50, 25);
    gPlayerLoopCallbacks.IMGUISendQueuedEvents();
    EXPECT_TRUE(log.Contains("the window fails"));
    EXPECT_EQ(0, GetGUIState().onGUIDepth);
    EXPECT_TRUE(GetGUIState().clipState.GetClips().empty());
    EXPECT_EQ(Calls().back(), "W 4 depth 1 clips 1") << "the script still gets the key";

    Calls().clear();
    Queue(InputEvent::kMouseUp, 50, 25);
    gPlayerLoopCallbacks.IMGUISendQueuedEvents();
    EXPECT_EQ(GetGUIState().eternalState->hotControl, 0);
    EXPECT_EQ(Calls().back(), "C1 1 depth 1 clips 2") << "the release, then the behaviour goes";
    Calls().clear();
    gPlayerLoopCallbacks.IMGUIRenderOverlays(0);
    EXPECT_TRUE(Calls().empty()) << "neither the script nor its window runs again";
}
