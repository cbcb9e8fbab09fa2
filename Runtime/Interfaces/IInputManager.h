#pragma once
// The input manager and the GUI event queue as the device's touch input uses them: key states
// (keys 323..325 are the mouse buttons), joystick axes, the mouse position and delta, the switch
// that lets touches press the mouse buttons, and the queue of immediate-mode GUI events. The input
// layer installs its own with SetInputManager / SetGUIEventManager; the defaults here keep the
// state they are given and serve as the test twins. Main thread only.

#include "Runtime/Math/Vector2.h"

#include <bitset>
#include <cstdlib>
#include <cstring>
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
        kIgnore = 11,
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
        kKeyCount = 512,
        kMouse0 = 323, // mouse buttons 0, 1, 2 are keys 323, 324, 325
    };
    virtual ~IInputManager() {}

    // Up -> down also marks the key pressed this frame; down -> up released this frame.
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
    float GetJoystickPosition(int joystick, int axis) const
    {
        auto it = m_Joysticks.find({joystick, axis});
        return it == m_Joysticks.end() ? 0.0f : it->second;
    }

    // Screen pixels, origin bottom-left. The delta has two further components (0 from touches).
    Vector2f mousePosition{0, 0};
    float mouseDelta[4] = {0, 0, 0, 0};
    bool simulateMouseWithTouches = true;

private:
    std::bitset<kKeyCount> m_Keys, m_Down, m_Up;
    std::map<std::pair<int, int>, float> m_Joysticks;
};

class IGUIEventManager
{
public:
    virtual ~IGUIEventManager() {}
    // Keeps a copy; events of type 11 (none) and 16 are dropped.
    virtual void QueueEvent(const InputEvent& event)
    {
        if (event.type != InputEvent::kIgnore && event.type != 16)
            m_Events.push_back(event);
    }
    virtual void ClearEvents() { m_Events.clear(); }
    const std::vector<InputEvent>& events() const { return m_Events; }

private:
    std::vector<InputEvent> m_Events;
};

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
// Key code of a key name, ignoring case: a single character is its own code (letters lower-case),
// "backspace" 8, "tab" 9, "return" 13, "escape" 27, "space" 32, "delete" 127, "mouse 0".."mouse 2"
// 323..325. Any other name is 0 (no key).
int StringToKey(const std::string& name);

inline void SetGUIEventManager(IGUIEventManager* manager) { inputdetail::InstalledGUIEvents() = manager; }
inline IGUIEventManager& GetGUIEventManager()
{
    static IGUIEventManager s_Default;
    IGUIEventManager* m = inputdetail::InstalledGUIEvents();
    return m ? *m : s_Default;
}
