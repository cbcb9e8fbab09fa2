#pragma once
// The GUI manager: turns every queued input event and every per-display repaint into the OnGUI
// calls of the GUI scripts (a layout pass, then an event pass front to back or a repaint pass back
// to front), interleaves the windows, moves keyboard focus on Tab, removes the events the GUI used
// from the queue and reports when the GUI holds the mouse. The scripts and the windows come from
// the hooks below, which the GUI module (and later the windows) install. Main thread only.

#include "Runtime/IMGUI/GUIState.h"

#include <memory>
#include <vector>

// One participant of a pass: `doGUI(object, layoutType, skinMode, display)` runs its OnGUI and
// returns true when that left the event used.
struct GUIObjectWrapper
{
    void* object = nullptr;
    bool (*doGUI)(void* object, int layoutType, int skinMode, int display) = nullptr;
    ObjectGUIState& (*getObjectGUIState)(void* object) = nullptr;
};

struct GUIManagerHooks
{
    // Whether any GUI script is registered.
    bool (*hasGUIScripts)() = nullptr;
    // Walks the GUI scripts of `display` in order: a script without automatic layout is called at
    // once (unless `used` is already set; its result is or-ed into `used`), a layout-using one is
    // appended to `layoutUsers`.
    void (*collect)(int display, std::vector<GUIObjectWrapper>& layoutUsers, bool& used) = nullptr;
    // The script side's note that the GUI holds the mouse.
    void (*setMouseMoved)() = nullptr;
};

// The windows' share of a pass; every entry may be null (no windows).
struct GUIWindowHooks
{
    bool (*hasModalWindow)(GUIState& state) = nullptr;
    void (*beginWindows)(GUIState& state, bool setupClipping, bool ignoreModalWindow) = nullptr;
    void (*endWindows)(GUIState& state, bool ignoreModalWindow) = nullptr;
    void (*repaintModalWindow)(GUIState& state) = nullptr;
    // The id list of the window holding focus; null when no window has it.
    IDList* (*focusedWindowIDList)(GUIState& state) = nullptr;
};

class GUIManager
{
public:
    GUIManager();
    ~GUIManager();

    // Sends the queued GUI events (mouse moves excepted) and removes those the GUI used.
    void SendQueuedEvents();
    // The repaint of one display, made from its last event.
    void Repaint(int display);
    // Runs every GUI script and the windows for `event`; on return `event` holds the final type
    // (12 when used). frontToBack: true for input events, false for a repaint.
    void DoGUIEvent(InputEvent& event, bool frontToBack);
    void ProcessEventForCursorFlash(const InputEvent& event);
    float GetCursorFlashTime(int display) const;
    bool GetMouseUsed() const { return m_MouseUsed; }

    // +1 for Tab (character 9 or 25) on a key down, -1 with shift, else 0.
    static int GetTabDirection(const InputEvent& event);

private:
    struct SortedScript
    {
        int depth;
        GUIObjectWrapper wrapper;
    };
    std::vector<SortedScript> m_SortedScripts;
    bool m_MouseUsed = false;
    float m_CursorFlashTime[kGUIDisplayCount] = {};
    InputEvent m_LastEvent[kGUIDisplayCount];
    GUIKeyboardState m_KeyboardState[kGUIDisplayCount];
};

void SetGUIManagerHooks(const GUIManagerHooks& hooks);
void SetGUIWindowHooks(const GUIWindowHooks& hooks);

// Created by InitGUIManager (with the states of displays 0..7), destroyed with them and the
// eternal state by CleanupGUIManager; null in between.
void InitGUIManager();
void CleanupGUIManager();
GUIManager* GetGUIManagerPtr();
