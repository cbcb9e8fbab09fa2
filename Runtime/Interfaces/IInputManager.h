#pragma once
// The input state as the device's touch input writes it: key states (codes 0..569; mouse button b
// is key 323 + b), joystick axes, the pointer and its motion, the switch that lets touches press
// the mouse buttons, and the queue of immediate-mode GUI events. The input manager
// (Runtime/Input/InputManager.h) installs itself with SetInputManager; the default here keeps the
// state it is given and serves as the test twin. Main thread only.

#include "Runtime/Math/Vector2.h"

#include <bitset>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One immediate-mode GUI input event. The command name is owned (null when absent).
struct InputEvent
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,
        kUsed = 12,
        kContextClick = 16,
    };
    enum MouseButton
    {
        kLeftButton = 0,
        kRightButton = 1,
    };

    int type = kIgnore;
    Vector2f mousePosition{0, 0};
    Vector2f delta{0, 0};
    int button = 0;
    int modifiers = 0;
    float pressure = 0.0f;
    int clickCount = 0;
    unsigned short character = 0;
    unsigned short keycode = 0;
    int displayIndex = 0;
    char* commandName = nullptr;

    InputEvent() {}
    InputEvent(const InputEvent& other) { CopyFrom(other); }
    InputEvent& operator=(const InputEvent& other)
    {
        if (this != &other)
        {
            free(commandName);
            commandName = nullptr;
            CopyFrom(other);
        }
        return *this;
    }
    ~InputEvent() { free(commandName); }

    // Every field back to its start, the display index set. A command name already held is freed.
    void Init(int display)
    {
        free(commandName);
        commandName = nullptr;
        type = kIgnore;
        mousePosition = Vector2f(0, 0);
        delta = Vector2f(0, 0);
        button = modifiers = clickCount = 0;
        pressure = 0.0f;
        character = keycode = 0;
        displayIndex = display;
    }
    void SetCommandName(const char* name)
    {
        free(commandName);
        commandName = name ? strdup(name) : nullptr;
    }

private:
    void CopyFrom(const InputEvent& o)
    {
        type = o.type;
        mousePosition = o.mousePosition;
        delta = o.delta;
        button = o.button;
        modifiers = o.modifiers;
        pressure = o.pressure;
        clickCount = o.clickCount;
        character = o.character;
        keycode = o.keycode;
        displayIndex = o.displayIndex;
        commandName = o.commandName ? strdup(o.commandName) : nullptr;
    }
};

class IInputManager
{
public:
    enum
    {
        kKeyCount = 570,
        kMouse0 = 323, // mouse buttons 0, 1, 2 are keys 323, 324, 325
    };
    virtual ~IInputManager() {}

    // Up -> down also marks the key pressed this frame; down -> up released this frame. Codes
    // outside 0..569 are ignored here and by every query.
    virtual void SetKeyState(int key, bool down)
    {
        if (key < 0 || key >= kKeyCount)
            return;
        if (down && !m_Keys[key])
            m_Down[key] = true;
        if (!down && m_Keys[key])
            m_Up[key] = true;
        m_Keys[key] = down;
    }
    bool GetKey(int key) const { return key >= 0 && key < kKeyCount && m_Keys[key]; }
    bool GetKeyDown(int key) const { return key >= 0 && key < kKeyCount && m_Down[key]; }
    bool GetKeyUp(int key) const { return key >= 0 && key < kKeyCount && m_Up[key]; }
    // The frame's pressed and released sets are cleared at the end of each frame.
    virtual void InputEndFrame()
    {
        m_Down.reset();
        m_Up.reset();
    }

    virtual void SetJoystickPosition(int joystick, int axis, float value)
    {
        if (joystick < 0 || joystick >= 12 || axis < 0 || axis >= 28)
            return;
        m_Joysticks[{joystick, axis}] = value;
    }
    virtual float GetJoystickPosition(int joystick, int axis) const
    {
        auto it = m_Joysticks.find({joystick, axis});
        return it == m_Joysticks.end() ? 0.0f : it->second;
    }

    // Screen pixels, origin bottom-left. The delta is the pointer motion x, y, then the scroll
    // motion x, y (0 from touches).
    Vector2f mousePosition{0, 0};
    float mouseDelta[4] = {0, 0, 0, 0};
    bool simulateMouseWithTouches = true;

protected:
    void ClearKeyStates()
    {
        m_Keys.reset();
        m_Down.reset();
        m_Up.reset();
    }

private:
    std::bitset<kKeyCount> m_Keys, m_Down, m_Up;
    std::map<std::pair<int, int>, float> m_Joysticks;
};

// The first-in, first-out queue of events waiting for the immediate-mode GUI; no length limit.
// The frame empties it at its end.
class GUIEventManager
{
public:
    virtual ~GUIEventManager() {}
    // Keeps a copy; events of type 11 (none) and 16 are dropped.
    virtual void QueueEvent(const InputEvent& event)
    {
        if (event.type != InputEvent::kIgnore && event.type != 16)
            m_Events.push_back(event);
    }
    // False, with out unchanged, when the queue is empty; otherwise takes the oldest.
    bool PopEvent(InputEvent& out)
    {
        if (m_Events.empty())
            return false;
        out = m_Events.front();
        m_Events.pop_front();
        return true;
    }
    virtual void ClearEvents() { m_Events.clear(); }
    int GetEventCount() const { return (int)m_Events.size(); }
    // 0 is the oldest; valid for 0 <= i < count, until the queue changes.
    InputEvent& GetEventAtIndex(int i) { return m_Events[i]; }
    void RemoveEventAtIndex(int i)
    {
        if (i >= 0 && i < (int)m_Events.size())
            m_Events.erase(m_Events.begin() + i);
    }
    // The newest event of that display; null when none is queued.
    InputEvent* GetLastEventForDisplay(int display)
    {
        for (auto it = m_Events.rbegin(); it != m_Events.rend(); ++it)
            if (it->displayIndex == display)
                return &*it;
        return nullptr;
    }
    const std::deque<InputEvent>& events() const { return m_Events; }

private:
    std::deque<InputEvent> m_Events;
};
typedef GUIEventManager IGUIEventManager;

namespace inputdetail
{
inline IInputManager*& InstalledInput()
{
    static IInputManager* s_Manager = nullptr;
    return s_Manager;
}
inline IGUIEventManager*& InstalledGUIEvents()
{
    static IGUIEventManager* s_Manager = nullptr;
    return s_Manager;
}
}

// Null restores the default one.
inline void SetInputManager(IInputManager* manager) { inputdetail::InstalledInput() = manager; }
inline IInputManager& GetInputManager()
{
    static IInputManager s_Default;
    IInputManager* m = inputdetail::InstalledInput();
    return m ? *m : s_Default;
}
// Key names, matched exactly ("space" 32, "[0]" 256, "mouse 0" 323, "joystick 1 button 0" 350 ...).
// StringToKey gives 0 for the empty string and for an unknown name; KeyToString gives "" for a code
// without a name and for any code outside 0..569. The reverse map is built once by
// SetupKeyNameMapping (on first use when nothing built it) and freed by CleanupKeyNameMapping.
int StringToKey(const std::string& name);
const std::string& KeyToString(int key);
void SetupKeyNameMapping();
void CleanupKeyNameMapping();

inline void SetGUIEventManager(IGUIEventManager* manager) { inputdetail::InstalledGUIEvents() = manager; }
inline IGUIEventManager& GetGUIEventManager()
{
    static IGUIEventManager s_Default;
    IGUIEventManager* m = inputdetail::InstalledGUIEvents();
    return m ? *m : s_Default;
}
