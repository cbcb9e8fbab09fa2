#pragma once
// GUI windows: panels a script declares each event with an id, a rect, a title and a window
// function. Each keeps its own control ids, a front-to-back depth, focus on click, dragging and one
// modal window; the GUI manager runs the window passes between the scripts' OnGUI calls through the
// hooks InstallGUIWindowHooks sets. The window function, skin and style are the script's objects,
// held from a declaration to the end of the event pass. Main thread only.

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <memory>
#include <string>
#include <vector>

struct GUIContent;

struct GUIWindow
{
    int id = 0;
    ObjectGUIState objectGUIState;
    Rectf position;
    int depth = -1; // 0 is the frontmost after a sort; -1 new or brought to front
    std::u16string titleText;
    std::u16string titleTooltip;
    int titleImageID = 0;
    bool used = false;  // declared since the last layout pass
    bool moved = false; // dragged or placed by the layout since its last declaration
    bool forceRect = false;
    ScriptRuntime::Ref<ScriptingObject> function, skin, style;
    ColorRGBAf color{1, 1, 1, 1}, backgroundColor{1, 1, 1, 1}, contentColor{1, 1, 1, 1};
    Matrix4x4f matrix;
    bool enabled = true;

    // Runs the window: its recorded GUI state, its frame drawn on repaint, its function inside its clip.
    void OnGUI(GUIState& state);
    void ReleaseScriptingObjects();
};

struct GUIWindowState
{
    GUIWindowState();
    ~GUIWindowState();

    std::vector<std::unique_ptr<GUIWindow>> windows; // frontmost first
    int focusedWindowID = -1;
    bool layersChanged = false;
    GUIWindow* currentWindow = nullptr; // the window whose function is running
    std::unique_ptr<GUIWindow> modalWindow;

    // By ascending depth (not stable), then each depth becomes its index.
    void SortWindows();
    GUIWindow* FindWindowUnderMouse(GUIState& state);
    GUIWindow* FindWindow(int id);
    // In the array, else the modal window when it has that id.
    GUIWindow* FindWindowOrModal(int id);
    void ReleaseScriptingObjects();
};

// The GUI matrix, colours and enabled flag, saved around the window passes.
struct GUIStatePropertiesCache
{
    Matrix4x4f matrix;
    ColorRGBAf color, contentColor, backgroundColor;
    int enabled = 1;
};

// How a window runs its script function: GUI.CallWindowDelegate(function, id, skin, forceRect,
// width, height, style); an exception is offered to GUIUtility.EndGUIFromException, else logged.
// Returns true when the call raised.
using CallWindowFunction = bool (*)(GUIWindow& window);
void SetCallWindowFunction(CallWindowFunction function);

namespace IMGUI
{
// Declares window `id` for this event; returns its rect (the dragged or laid-out one once).
Rectf DoWindow(GUIState& state, int id, const Rectf& clientRect, ScriptingObject* function, const ::GUIContent& title,
               ScriptingObject* style, ScriptingObject* skin, bool forceRectOnLayout, bool isModal);
// The part dragRect of the current window drags it.
void DragWindow(GUIState& state, const Rectf& dragRect);
void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModal);
void EndWindows(GUIState& state, bool ignoreModal);
void RepaintModalWindow(GUIState& state);
GUIWindow* GetFocusedWindow(GUIState& state);
void MoveWindowFromLayout(GUIState& state, int id, const Rectf& rect);
Rectf GetWindowRect(GUIState& state, int id);
void CacheGUIStateProperties(GUIState& state, GUIStatePropertiesCache& cache);
void RestoreGUIStateProperties(GUIState& state, InputEvent& event, const GUIStatePropertiesCache& cache);
// The window hooks of the GUI manager.
void InstallGUIWindowHooks();
}
