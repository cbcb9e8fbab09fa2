#pragma once
// The immediate-mode GUI's state: the process-wide eternal state (unique-id counter, hot control),
// one GUIState per display, the per-object id lists that keep control ids stable from one OnGUI call
// to the next, tab focus cycling, named controls and the keyboard state carried between events.
// Main thread only; nothing here is guarded.

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class GUIState;
struct GUIWindow;
struct GUIWindowState;

enum
{
    kGUIDisplayCount = 8,
    kGUIDisplayStackCapacity = 128,
};

enum GUIFocusType
{
    kGUIFocusPassiveNever = 0,
    kGUIFocusKeyboard = 1,
    kGUIFocusPassive = 2,
};

struct EternalGUIState
{
    int nextUniqueID = 1;
    int hotControl = 0;
    bool allowHover = true;
};

class IDList
{
public:
    struct ID
    {
        int hint;
        int id;
        bool isKeyboard;
        Rectf rect;
    };

    enum SearchStage
    {
        kSearchingForKeyboardControl = 1,
        kMetKeyboardControl = 2,
        kMetControlAfterKeyboardControl = 3,
    };

    // Start of an OnGUI call of the owner: the position and the tab search restart; the ids stay.
    void BeginOnGUI();
    int GetNext(GUIState& state, int hint, int focusType);
    // Also stores `rect` in the entry of a keyboard control outside layout and used events.
    int GetNext(GUIState& state, int hint, int focusType, const Rectf& rect);

    int tabSearchStage = kSearchingForKeyboardControl;
    int firstKeyboardControl = -1;
    int lastKeyboardControl = -1;
    int previousKeyboardControl = -1;
    int nextKeyboardControl = -1;
    bool hasKeyboardControl = false;
    std::vector<ID> ids;
    int position = 0;

private:
    int CalculateNextFromHintList(GUIState& state, int hint, bool isKeyboard);
};

// The state of one GUI behaviour or window; the id list comes first.
struct ObjectGUIState
{
    IDList idList;
};

struct NamedControl
{
    int id;
    int windowID; // -1 outside a window
};

class NamedKeyControlList
{
public:
    // The entry holding `id` goes first (whatever its name); then `name` maps to (id, windowID).
    void AddNamedControl(const std::string& name, int id, int windowID);
    const std::map<std::string, NamedControl>& GetControls() const { return m_Controls; }

private:
    std::map<std::string, NamedControl> m_Controls;
};

struct MultiFrameGUIState
{
    MultiFrameGUIState();
    ~MultiFrameGUIState();

    // `window` is the window whose function is running, if any.
    void AddNamedControl(const std::string& name, int id, const GUIWindow* window);

    int keyboardControl = 0;
    std::unique_ptr<NamedKeyControlList> namedKeyControlList;
    std::unique_ptr<GUIWindowState> windows;
};

struct OnGUIState
{
    void EndOnGUI();
    void SetMouseTooltip(const std::u16string* text);
    void SetKeyTooltip(const std::u16string* text);
    void ClearNameOfNextKeyboardControl() { nameOfNextKeyboardControl.reset(); }

    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    int enabled = 1;
    int changed = 0;
    int depth = 0;
    int showKeyboardFocus = 1;
    std::unique_ptr<std::string> nameOfNextKeyboardControl;
    std::unique_ptr<std::u16string> mouseTooltip;
    std::unique_ptr<std::u16string> keyTooltip;
};

class GUIState
{
public:
    GUIState() = default;
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // Makes the script's master event current for the event's display, then copies `event` in.
    void SetEvent(const InputEvent& event);
    // Adopts `nativeEvent` as the current event (an owned one is freed first).
    void Internal_SetManagedEvent(InputEvent* nativeEvent);
    void BeginFrame(float inPixelsPerPoint) { pixelsPerPoint = inPixelsPerPoint; }
    // Returns the new nesting depth.
    int BeginOnGUI(ObjectGUIState& objectState);
    void EndOnGUI();

    int GetControlID(int hint, int focusType);
    int GetControlID(int hint, int focusType, const Rectf& rect);

    // The next (or previous) keyboard-focusable control across `lists`; 0 when there is none.
    int GetNextKeyboardControlID(const std::vector<IDList*>& lists, bool forward) const;
    void CycleKeyboardFocus(const std::vector<IDList*>& lists, bool forward)
    {
        multiFrameState.keyboardControl = GetNextKeyboardControlID(lists, forward);
    }

    MultiFrameGUIState multiFrameState;
    OnGUIState onGUIState;
    ObjectGUIState* objectGUIState = nullptr;
    GUIClipState clipState;
    int mouseUsed = 0;
    EternalGUIState* eternalState = nullptr;
    InputEvent* currentEvent = nullptr;
    bool ownsCurrentEvent = false;
    int onGUIDepth = 0;
    float pixelsPerPoint = 1.0f;
    int displayIndex = 0;

private:
    int AfterControlID(int id, int focusType);
};

// Keyboard focus of one display between events (held by the GUI manager).
struct GUIKeyboardState
{
    GUIKeyboardState();
    ~GUIKeyboardState();

    void LoadIntoGUIState(GUIState& state);
    void SaveFromGUIState(GUIState& state);
    // Releases the script handles of the windows it holds.
    void EndFrame();

    int keyboardControl = 0;
    int showKeyboardFocus = 1;
    std::unique_ptr<GUIWindowState> windows;
    std::unique_ptr<NamedKeyControlList> namedKeyControlList;
};

void InitGUIState(int display);
void CleanupGUIState(int display);
void CleanupGlobalGUIState();
// Null for a display outside 0..7 or one not initialised.
GUIState* GetSpecificGUIState(int display);
// Returns false (nothing pushed) when the stack is full.
bool GUIStatePushDisplayIndex(int display);
void GUIStatePopDisplayIndex();
int GetGUIStateCurrentDisplayIndex();
GUIState& GetGUIState();
EternalGUIState& GetEternalGUIState();

// Before `event` is freed: a display state working on it gets an event of its own again.
void ForgetManagedGUIEvent(const InputEvent* event);

// Installed by the script Event class: makes its master event the display's current event.
using MakeMasterEventCurrentFunction = void (*)(int display);
void SetMakeMasterEventCurrentFunction(MakeMasterEventCurrentFunction function);

namespace IMGUI
{
// The event type a control reads: mouse presses outside the visible clip and everything but
// repaint, layout and used with the GUI disabled read as ignore (11).
int GetEventType(const GUIState& state, const InputEvent& event);
int GetEventTypeForControl(const GUIState& state, const InputEvent& event, int id);
}
