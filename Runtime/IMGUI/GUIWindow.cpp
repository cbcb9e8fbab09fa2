#include "Runtime/IMGUI/GUIWindow.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
CallWindowFunction gCallWindow = nullptr;

// One window drag at a time.
Vector2f s_DragStartPos(0, 0);
Vector2f s_DragStartSize(0, 0);

bool InRect(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// A script GUIStyle keeps its engine style first after the object header.
const GUIStyle* NativeStyleOf(const ScriptingObject* style)
{
    if (style == nullptr)
        return nullptr;
    return *reinterpret_cast<const GUIStyle* const*>(reinterpret_cast<const char*>(style) + kObjectHeaderSize);
}

GUIWindowState& WindowStateOf(GUIState& state)
{
    if (!state.multiFrameState.windows)
        state.multiFrameState.windows = std::make_unique<GUIWindowState>();
    return *state.multiFrameState.windows;
}

void ApplyRecordedState(GUIState& state, const GUIWindow& window)
{
    state.onGUIState.color = window.color;
    state.onGUIState.backgroundColor = window.backgroundColor;
    state.onGUIState.contentColor = window.contentColor;
    state.onGUIState.enabled = window.enabled ? 1 : 0;
    state.clipState.SetMatrix(*state.currentEvent, window.matrix);
}
}

void SetCallWindowFunction(CallWindowFunction function) { gCallWindow = function; }

// [SECTION] Windows

void GUIWindow::ReleaseScriptingObjects()
{
    function = nullptr;
    skin = nullptr;
    style = nullptr;
}

void GUIWindow::OnGUI(GUIState& state)
{
    InputEvent& event = *state.currentEvent;
    ApplyRecordedState(state, *this);
    GUIWindowState& windows = WindowStateOf(state);
    windows.currentWindow = this;
    if (event.type == InputEvent::kRepaint && InRect(position, event.mousePosition))
        state.mouseUsed = 1;
    const int savedShowFocus = state.onGUIState.showKeyboardFocus;
    const bool focused = windows.focusedWindowID == id;
    state.onGUIState.showKeyboardFocus = savedShowFocus != 0 && focused ? 1 : 0;
    if (event.type == InputEvent::kRepaint)
        if (const GUIStyle* frame = NativeStyleOf(style.Get()))
        {
            GUIContent title;
            title.text.BorrowString(reinterpret_cast<const UTF16Char*>(titleText.data()), int(titleText.size()));
            title.tooltip.BorrowString(reinterpret_cast<const UTF16Char*>(titleTooltip.data()),
                                       int(titleTooltip.size()));
            title.image = PPtr<Object>::FromInstanceID(titleImageID);
            frame->Draw(state, position, title, InRect(position, event.mousePosition), false, focused, false);
        }

    const size_t clipsBefore = state.clipState.GetClips().size();
    state.clipState.Push(event, position, Vector2f(0, 0), Vector2f(0, 0), false);
    ObjectGUIState* savedObjectState = state.objectGUIState;
    state.BeginOnGUI(objectGUIState);
    // BeginOnGUI starts from white and enabled; the window draws with what was set at its declaration.
    ApplyRecordedState(state, *this);
    state.onGUIState.showKeyboardFocus = focused ? 1 : 0;
    const bool raised = gCallWindow != nullptr && gCallWindow(*this);
    state.EndOnGUI();
    state.objectGUIState = savedObjectState;
    // A function that raised may leave clips of its own open above the window's.
    while (raised && state.clipState.GetClips().size() > clipsBefore + 1)
        state.clipState.Pop(event);
    state.clipState.Pop(event);
    if (state.multiFrameState.windows)
        state.multiFrameState.windows->currentWindow = nullptr;
    state.onGUIState.showKeyboardFocus = savedShowFocus;
}

GUIWindowState::GUIWindowState() = default;
GUIWindowState::~GUIWindowState() = default;

void GUIWindowState::SortWindows()
{
    std::sort(windows.begin(), windows.end(),
              [](const std::unique_ptr<GUIWindow>& a, const std::unique_ptr<GUIWindow>& b) { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = int(i);
    layersChanged = false;
}

GUIWindow* GUIWindowState::FindWindow(int id)
{
    for (const std::unique_ptr<GUIWindow>& window : windows)
        if (window->id == id)
            return window.get();
    return nullptr;
}

GUIWindow* GUIWindowState::FindWindowOrModal(int id)
{
    if (GUIWindow* window = FindWindow(id))
        return window;
    return modalWindow && modalWindow->id == id ? modalWindow.get() : nullptr;
}

GUIWindow* GUIWindowState::FindWindowUnderMouse(GUIState& state)
{
    const InputEvent& event = *state.currentEvent;
    if (modalWindow && InRect(modalWindow->position, event.mousePosition))
        return modalWindow.get();
    for (const std::unique_ptr<GUIWindow>& window : windows)
    {
        // The mouse in the window's own GUI coordinates; as no repaint, the copy sets up no drawing.
        InputEvent copy = event;
        copy.type = InputEvent::kMouseMove;
        GUIClipState clips;
        clips.BeginOnGUI(copy);
        clips.SetMatrix(copy, window->matrix);
        const Vector2f mouse = clips.Clip(clips.GetAbsoluteMousePosition());
        if (InRect(window->position, mouse))
            return window.get();
    }
    return nullptr;
}

void GUIWindowState::ReleaseScriptingObjects()
{
    for (const std::unique_ptr<GUIWindow>& window : windows)
        window->ReleaseScriptingObjects();
    if (modalWindow)
        modalWindow->ReleaseScriptingObjects();
}

// [SECTION] Window calls

namespace IMGUI
{
Rectf DoWindow(GUIState& state, int id, const Rectf& clientRect, ScriptingObject* function, const GUIContent& title,
               ScriptingObject* style, ScriptingObject* skin, bool forceRectOnLayout, bool isModal)
{
    GUIWindowState& windows = WindowStateOf(state);
    if (windows.currentWindow != nullptr)
    {
        ErrorString("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a "
                    "OnGUI code path.");
        return Rectf(0, 0, 0, 0);
    }
    const bool inArray = windows.FindWindow(id) != nullptr;
    GUIWindow* window = windows.FindWindowOrModal(id);
    if (window == nullptr)
    {
        if (isModal && windows.modalWindow)
        {
            ErrorString("You cannot show two modal windows at once");
            return clientRect;
        }
        auto made = std::make_unique<GUIWindow>();
        made->id = id;
        window = made.get();
        if (isModal)
            windows.modalWindow = std::move(made);
        else
        {
            windows.windows.push_back(std::move(made));
            windows.layersChanged = true;
        }
    }
    else if (inArray && isModal)
    {
        if (!windows.modalWindow)
        {
            auto found = std::find_if(windows.windows.begin(), windows.windows.end(),
                                      [&](const std::unique_ptr<GUIWindow>& w) { return w.get() == window; });
            windows.modalWindow = std::move(*found);
            windows.windows.erase(found);
            windows.layersChanged = true;
        }
        else
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
    }

    if (window->moved)
        window->moved = false;
    else
        window->position = clientRect;
    const auto copyText = [](std::u16string& to, const UTF16String& from) {
        if (from.text != nullptr && from.length > 0)
            to.assign(reinterpret_cast<const char16_t*>(from.text), size_t(from.length));
        else
            to.clear();
    };
    copyText(window->titleText, title.text);
    copyText(window->titleTooltip, title.tooltip);
    window->titleImageID = title.image.GetInstanceID();
    window->function = ScriptRuntime::Ref<ScriptingObject>(function);
    window->style = ScriptRuntime::Ref<ScriptingObject>(style);
    window->skin = ScriptRuntime::Ref<ScriptingObject>(skin);
    window->used = true;
    window->color = state.onGUIState.color;
    window->backgroundColor = state.onGUIState.backgroundColor;
    window->contentColor = state.onGUIState.contentColor;
    window->enabled = state.onGUIState.enabled != 0;
    window->matrix = state.clipState.GetMatrix();
    window->forceRect = forceRectOnLayout;
    return window->position;
}

void DragWindow(GUIState& state, const Rectf& dragRect)
{
    GUIWindowState* windows = state.multiFrameState.windows.get();
    GUIWindow* window = windows != nullptr ? windows->currentWindow : nullptr;
    if (window == nullptr)
    {
        ErrorString("Dragwindow can only be called within a window callback");
        return;
    }
    const int id = state.GetControlID(0, kGUIFocusPassive);
    InputEvent& event = *state.currentEvent;
    const Vector2f absolute = state.clipState.GetAbsoluteMousePosition();
    switch (GetEventTypeForControl(state, event, id))
    {
    case InputEvent::kMouseDown:
        if (InRect(dragRect, event.mousePosition))
        {
            state.eternalState->hotControl = id;
            event.type = InputEvent::kUsed;
            const Vector3f corner = window->matrix.MultiplyPoint3(Vector3f(window->position.x, window->position.y, 0));
            s_DragStartPos = absolute - Vector2f(corner.x, corner.y);
            s_DragStartSize = Vector2f(window->position.width, window->position.height);
        }
        break;
    case InputEvent::kMouseDrag:
        if (state.eternalState->hotControl == id)
        {
            Matrix4x4f inverse;
            if (!InvertMatrix4x4_Full(window->matrix.GetPtr(), inverse.GetPtr()))
                inverse.SetIdentity();
            const Vector2f corner = absolute - s_DragStartPos;
            const Vector3f at = inverse.MultiplyPoint3(Vector3f(corner.x, corner.y, 0));
            window->position = Rectf(at.x, at.y, s_DragStartSize.x, s_DragStartSize.y);
            window->moved = true;
            event.type = InputEvent::kUsed;
        }
        break;
    case InputEvent::kMouseUp:
        if (state.eternalState->hotControl == id)
        {
            state.eternalState->hotControl = 0;
            event.type = InputEvent::kUsed;
        }
        break;
    default: break;
    }
}

void CacheGUIStateProperties(GUIState& state, GUIStatePropertiesCache& cache)
{
    cache.matrix = state.clipState.GetMatrix();
    cache.color = state.onGUIState.color;
    cache.contentColor = state.onGUIState.contentColor;
    cache.backgroundColor = state.onGUIState.backgroundColor;
    cache.enabled = state.onGUIState.enabled;
}

void RestoreGUIStateProperties(GUIState& state, InputEvent& event, const GUIStatePropertiesCache& cache)
{
    state.clipState.SetMatrix(event, cache.matrix);
    state.onGUIState.color = cache.color;
    state.onGUIState.contentColor = cache.contentColor;
    state.onGUIState.backgroundColor = cache.backgroundColor;
    state.onGUIState.enabled = cache.enabled;
}

GUIWindow* GetFocusedWindow(GUIState& state)
{
    GUIWindowState* windows = state.multiFrameState.windows.get();
    if (windows == nullptr)
        return nullptr;
    return windows->FindWindowOrModal(windows->focusedWindowID);
}

void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModal)
{
    GUIWindowState* windows = state.multiFrameState.windows.get();
    if (windows == nullptr)
        return;
    InputEvent& event = *state.currentEvent;
    GUIStatePropertiesCache cache;
    CacheGUIStateProperties(state, cache);
    if (setupClipping)
        state.clipState.BeginOnGUI(event);
    if (windows->layersChanged)
        windows->SortWindows();

    const bool modal = windows->modalWindow && !ignoreModal;
    GUIWindow* target = nullptr;
    switch (event.type)
    {
    case InputEvent::kMouseDown:
        windows->focusedWindowID = -1;
        target = windows->FindWindowUnderMouse(state);
        if (target != nullptr)
        {
            target->depth = -1;
            windows->focusedWindowID = target->id;
            windows->SortWindows();
        }
        break;
    case InputEvent::kMouseUp:
    case InputEvent::kMouseMove:
    case InputEvent::kMouseDrag:
        target = state.eternalState->hotControl == 0 ? windows->FindWindowUnderMouse(state) : GetFocusedWindow(state);
        break;
    case InputEvent::kScrollWheel:
    case InputEvent::kDragUpdated:
    case InputEvent::kDragPerform:
    case 15: // drag exited
        target = windows->FindWindowUnderMouse(state); break;
    case InputEvent::kRepaint:
        state.eternalState->allowHover = modal ? false : windows->FindWindowUnderMouse(state) == nullptr;
        if (setupClipping)
            state.clipState.EndOnGUI(event);
        return;
    case InputEvent::kLayout:
        for (const std::unique_ptr<GUIWindow>& window : windows->windows)
            window->used = false;
        if (windows->modalWindow && !ignoreModal)
            windows->modalWindow->used = false;
        break;
    default: target = GetFocusedWindow(state); break;
    }
    if (modal)
        target = event.type == InputEvent::kLayout ? nullptr : windows->modalWindow.get();

    if (target != nullptr && target->function)
        target->OnGUI(state);
    if (modal)
    {
        const int type = event.type;
        if (type == InputEvent::kMouseDown || type == InputEvent::kScrollWheel)
            event.type = InputEvent::kIgnore;
        else if ((type == InputEvent::kMouseUp || type == InputEvent::kMouseMove || type == InputEvent::kMouseDrag) &&
                 state.eternalState->hotControl == 0)
            event.type = InputEvent::kIgnore;
    }
    RestoreGUIStateProperties(state, event, cache);
    if (setupClipping)
        state.clipState.EndOnGUI(event);
}

void EndWindows(GUIState& state, bool ignoreModal)
{
    GUIWindowState* windows = state.multiFrameState.windows.get();
    if (windows == nullptr)
        return;
    InputEvent& event = *state.currentEvent;
    GUIStatePropertiesCache cache;
    CacheGUIStateProperties(state, cache);
    const bool modal = windows->modalWindow && !ignoreModal;
    if (event.type == InputEvent::kRepaint)
    {
        GUIWindow* top = windows->modalWindow ? windows->modalWindow.get() : windows->FindWindowUnderMouse(state);
        // A window function may declare or delete nothing here (DoWindow refuses inside one), so the
        // array stays as it is while the windows draw.
        for (size_t i = windows->windows.size(); i-- > 0;)
        {
            GUIWindow* window = windows->windows[i].get();
            state.eternalState->allowHover = window == top && !windows->modalWindow;
            if (window->function)
                window->OnGUI(state);
            windows = state.multiFrameState.windows.get();
            if (windows == nullptr)
                return;
            i = std::min(i, windows->windows.size());
        }
        state.eternalState->allowHover = !modal;
    }
    else if (event.type == InputEvent::kLayout)
    {
        const size_t before = windows->windows.size();
        windows->windows.erase(std::remove_if(windows->windows.begin(), windows->windows.end(),
                                              [](const std::unique_ptr<GUIWindow>& w) { return !w->used; }),
                               windows->windows.end());
        if (windows->windows.size() != before)
            windows->layersChanged = true;
        if (!ignoreModal && windows->modalWindow && !windows->modalWindow->used)
            windows->modalWindow.reset();
        if (windows->FindWindow(windows->focusedWindowID) == nullptr)
            windows->focusedWindowID = -1;
        if (windows->layersChanged)
            windows->SortWindows();
        if (!ignoreModal && windows->modalWindow && windows->modalWindow->function)
            windows->modalWindow->OnGUI(state);
        for (size_t i = 0; i < windows->windows.size(); ++i)
        {
            if (windows->windows[i]->function)
                windows->windows[i]->OnGUI(state);
            windows = state.multiFrameState.windows.get();
            if (windows == nullptr)
                return;
        }
    }
    RestoreGUIStateProperties(state, event, cache);
    if (event.type != InputEvent::kLayout && !modal)
        windows->ReleaseScriptingObjects();
}

void RepaintModalWindow(GUIState& state)
{
    GUIWindowState* windows = state.multiFrameState.windows.get();
    if (windows == nullptr)
        return;
    InputEvent& event = *state.currentEvent;
    if (event.type == InputEvent::kRepaint)
    {
        state.eternalState->allowHover = true;
        if (windows->modalWindow && windows->modalWindow->function)
            windows->modalWindow->OnGUI(state);
    }
    if (event.type != InputEvent::kLayout)
        if (GUIWindowState* still = state.multiFrameState.windows.get())
            still->ReleaseScriptingObjects();
}

void MoveWindowFromLayout(GUIState& state, int id, const Rectf& rect)
{
    GUIWindowState* windows = state.multiFrameState.windows.get();
    if (windows == nullptr)
        return;
    GUIWindow* window = windows->FindWindowOrModal(id);
    if (window != nullptr && window->position != rect)
    {
        window->position = rect;
        window->moved = true;
    }
}

Rectf GetWindowRect(GUIState& state, int id)
{
    GUIWindowState* windows = state.multiFrameState.windows.get();
    if (windows == nullptr)
        return Rectf(0, 0, 0, 0);
    GUIWindow* window = windows->FindWindowOrModal(id);
    return window != nullptr ? window->position : Rectf(0, 0, 0, 0);
}

void InstallGUIWindowHooks()
{
    GUIWindowHooks hooks;
    hooks.hasModalWindow = [](GUIState& state) {
        return state.multiFrameState.windows && state.multiFrameState.windows->modalWindow != nullptr;
    };
    hooks.beginWindows = &BeginWindows;
    hooks.endWindows = &EndWindows;
    hooks.repaintModalWindow = &RepaintModalWindow;
    hooks.focusedWindowIDList = [](GUIState& state) -> IDList* {
        GUIWindow* window = GetFocusedWindow(state);
        return window != nullptr ? &window->objectGUIState.idList : nullptr;
    };
    SetGUIWindowHooks(hooks);
}
}
