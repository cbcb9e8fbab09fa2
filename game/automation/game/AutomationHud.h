#pragma once
// AutoHud, the on-screen overlay that shows a short framework message on a grey panel at the
// bottom of the screen and fades it out; AutomationListener, which records a person's presses on
// the game's controls as inactive copies under the framework's host object (with the kind of
// action), so that the steps can be turned into a test, and after each press looks for new
// controls to listen to.

#include "game/automation/framework/AutomationMaster.h"

#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <string>
#include <utility>
#include <vector>

namespace ReravUveruv::UI
{
class Text;
}

namespace Game
{
using ScriptRuntime::Ref;

// Where the overlay stands; only BottomCenter changes the layout.
enum class AutoHudAnchor : int32_t
{
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    BottomLeft = 5,
    BottomCenter = 6,
    BottomRight = 7,
};

// The kind of a recorded action.
enum class ActableTypes : int32_t
{
    Clickable = 0,
    Scrollable = 1,
    Draggable = 2,
    TextInput = 3,
};

class AutoHud : public ReravUveruv::ViroZizuvadez, public IAutomationDisplay
{
    KORVO_SCRIPT_CLASS(AutoHud, ReravUveruv::ViroZizuvadez)
public:
    using GameObjectRef = Ref<ReravUveruv::GameObject>;

    // Builds the overlay: a screen-space canvas that blocks no raycasts, the 300 x 75 panel and
    // its text, placed at the bottom centre.
    void Start();
    // Stops the running fade, shows the text and fades it over the seconds; nothing without a
    // text component.
    void SetMessage(const std::string& text, int32_t seconds) override;
    // Lowers the overlay's alpha step by step, 1 s of real time apart, until it is 0.
    ScriptRuntime::IEnumeratorRef FadeOut(int32_t seconds);

    AutoHudAnchor get_PositionOnScreen() const { return m_Position; }
    void set_PositionOnScreen(AutoHudAnchor position);
    GameObjectRef get_AutoHudBackground();
    GameObjectRef get_TextObject();
    Ref<ReravUveruv::UI::Text> get_text();
    Ref<ReravUveruv::CanvasRenderer> get_textCanvasRenderer();

    bool IsSet = false;

private:
    AutoHudAnchor m_Position = AutoHudAnchor::TopLeft;
    GameObjectRef m_Background;
    GameObjectRef m_TextObject;
    Ref<ReravUveruv::UI::Text> m_Text;
    Ref<ReravUveruv::CanvasRenderer> m_Renderer;
    Ref<ReravUveruv::Coroutine> m_Fade;
};

class AutomationListener : public ReravUveruv::ViroZizuvadez, public ReravUveruv::EventSystems::IPointerDownHandler
{
    KORVO_SCRIPT_CLASS(AutomationListener, ReravUveruv::ViroZizuvadez)
public:
    using GameObjectRef = Ref<ReravUveruv::GameObject>;
    using Recorded = std::pair<ActableTypes, std::pair<std::string, GameObjectRef>>;

    // Scans the active objects (at most once a second unless forced) and gives each new one that
    // can be acted on one listener.
    static void Initialize(bool force);
    void OnPointerDown(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    // Records an inactive copy of the pressed object under the host object, with its kind.
    static void AutomationRelevantActionTaken(const GameObjectRef& object);
    ScriptRuntime::IEnumeratorRef DelayedRefresh();
    // Destroys the listener of every active object.
    static void Dismantle();
    static void Clear();

    static std::vector<Recorded>& get_RecordedActions();
    static ScriptRuntime::DateTime get_LastInitialized();
    static void set_LastInitialized(ScriptRuntime::DateTime time);
    static std::vector<std::pair<ScriptingClass*, int32_t>> get_GameSpecificActableTypes();
};

void RegisterAutomationHudClasses(ScriptRuntime::ImageBuilder& image);
}
