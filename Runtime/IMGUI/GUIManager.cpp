#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Interfaces/IClock.h"

#include <algorithm>

namespace
{
GUIManagerHooks gHooks;
GUIWindowHooks gWindows;
GUIManager* gManager = nullptr;

bool HasModalWindow(GUIState& state) { return gWindows.hasModalWindow && gWindows.hasModalWindow(state); }
void BeginWindows(GUIState& state, bool ignoreModal)
{
    if (gWindows.beginWindows)
        gWindows.beginWindows(state, true, ignoreModal);
}
void EndWindows(GUIState& state, bool ignoreModal)
{
    if (gWindows.endWindows)
        gWindows.endWindows(state, ignoreModal);
}
// The windows drawn or handled outside any script's OnGUI, inside a clip stack of their own.
void EndWindowsInOwnClip(GUIState& state, bool ignoreModal)
{
    state.clipState.BeginOnGUI(*state.currentEvent);
    EndWindows(state, ignoreModal);
    state.clipState.EndOnGUI(*state.currentEvent);
}
}

void SetGUIManagerHooks(const GUIManagerHooks& hooks) { gHooks = hooks; }
void SetGUIWindowHooks(const GUIWindowHooks& hooks) { gWindows = hooks; }

GUIManager::GUIManager()
{
    for (int display = 0; display < kGUIDisplayCount; ++display)
        m_LastEvent[display].Init(display);
}

GUIManager::~GUIManager() = default;

int GUIManager::GetTabDirection(const InputEvent& event)
{
    if (event.type != InputEvent::kKeyDown || (event.character != 9 && event.character != 25))
        return 0;
    return (event.modifiers & 1) != 0 ? -1 : 1;
}

void GUIManager::ProcessEventForCursorFlash(const InputEvent& event)
{
    if (event.type != InputEvent::kMouseDown && event.type != InputEvent::kMouseUp &&
        event.type != InputEvent::kKeyDown)
        return;
    if (event.displayIndex >= 0 && event.displayIndex < kGUIDisplayCount)
        m_CursorFlashTime[event.displayIndex] = float(GetClock().Now());
}

float GUIManager::GetCursorFlashTime(int display) const
{
    return display >= 0 && display < kGUIDisplayCount ? m_CursorFlashTime[display] : 0.0f;
}

void GUIManager::DoGUIEvent(InputEvent& event, bool frontToBack)
{
    int display = event.displayIndex;
    if (display < 0 || display >= kGUIDisplayCount)
        display = 0;
    GUIState* statePtr = GetSpecificGUIState(display);
    if (statePtr == nullptr)
    {
        InitGUIState(display);
        statePtr = GetSpecificGUIState(display);
    }
    GUIState& state = *statePtr;
    state.SetEvent(event);
    const bool pushed = GUIStatePushDisplayIndex(display);
    GUIKeyboardState& keyboard = m_KeyboardState[display];
    keyboard.LoadIntoGUIState(state);
    state.BeginFrame(1.0f);

    auto finish = [&] {
        keyboard.SaveFromGUIState(state);
        keyboard.EndFrame();
        if (pushed)
            GUIStatePopDisplayIndex();
    };
    if (gHooks.hasGUIScripts == nullptr || !gHooks.hasGUIScripts())
    {
        finish();
        m_MouseUsed = false;
        return;
    }

    InputEvent& current = *state.currentEvent;
    if (GetScreenManager().GetLockCursor() == 1)
        current.mousePosition = Vector2f(-10000.0f, -10000.0f);
    const int tabDirection = GetTabDirection(current);
    const int typeBefore = current.type;

    std::vector<GUIObjectWrapper> layoutUsers;
    bool used = false;
    if (gHooks.collect)
        gHooks.collect(display, layoutUsers, used);
    const bool modal = HasModalWindow(state);

    // Layout pass.
    m_SortedScripts.clear();
    if (!layoutUsers.empty())
    {
        const int type = current.type;
        current.type = InputEvent::kLayout;
        BeginWindows(state, !modal);
        for (const GUIObjectWrapper& wrapper : layoutUsers)
        {
            if (wrapper.object == nullptr)
                continue;
            wrapper.doGUI(wrapper.object, 1, 0, display);
            m_SortedScripts.push_back({state.onGUIState.depth, wrapper});
        }
        EndWindowsInOwnClip(state, !modal);
        std::stable_sort(m_SortedScripts.begin(), m_SortedScripts.end(),
                         [](const SortedScript& a, const SortedScript& b) { return a.depth < b.depth; });
        current.type = type;
    }

    const int count = int(m_SortedScripts.size());
    if (frontToBack)
    {
        state.mouseUsed = m_MouseUsed ? 1 : 0;
        bool windowsDone = false;
        for (int i = 0; i < count && !used; ++i)
        {
            const SortedScript& entry = m_SortedScripts[i];
            const bool last = i == count - 1;
            const bool windowsNow = !windowsDone && ((!modal && !last && entry.depth > 0) || modal || last);
            if (windowsNow)
                BeginWindows(state, !modal);
            used = entry.wrapper.doGUI(entry.wrapper.object, 1, 0, display);
            if (windowsNow)
            {
                EndWindows(state, !modal);
                windowsDone = true;
            }
        }
        if (typeBefore == InputEvent::kMouseDown && !used)
            state.multiFrameState.keyboardControl = 0;
        if (typeBefore == InputEvent::kMouseDown || typeBefore == InputEvent::kMouseUp)
            state.mouseUsed = (state.mouseUsed || used) ? 1 : 0;
    }
    else
    {
        state.mouseUsed = 0;
        m_MouseUsed = false;
        BeginWindows(state, !modal);
        bool windowsDrawn = false;
        for (int i = count - 1; i >= 0; --i)
        {
            const SortedScript& entry = m_SortedScripts[i];
            entry.wrapper.doGUI(entry.wrapper.object, 1, 0, display);
            if (!windowsDrawn && (i == 0 || m_SortedScripts[i - 1].depth <= 0))
            {
                EndWindowsInOwnClip(state, !modal);
                windowsDrawn = true;
            }
        }
        if (modal && gWindows.repaintModalWindow)
        {
            state.clipState.BeginOnGUI(current);
            gWindows.repaintModalWindow(state);
            state.clipState.EndOnGUI(current);
        }
    }

    if (tabDirection != 0 && !used && count > 0)
    {
        std::vector<IDList*> lists;
        if (IDList* focused = gWindows.focusedWindowIDList ? gWindows.focusedWindowIDList(state) : nullptr)
            lists.push_back(focused);
        else
            for (const SortedScript& entry : m_SortedScripts)
                lists.push_back(&entry.wrapper.getObjectGUIState(entry.wrapper.object).idList);
        state.CycleKeyboardFocus(lists, tabDirection == 1);
    }

    m_MouseUsed = state.mouseUsed != 0;
    if (m_MouseUsed && gHooks.setMouseMoved)
        gHooks.setMouseMoved();
    event.type = current.type;
    finish();
}

void GUIManager::SendQueuedEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    for (int display = 0; display < kGUIDisplayCount; ++display)
        if (const InputEvent* last = queue.GetLastEventForDisplay(display))
            m_LastEvent[display] = *last;

    std::vector<int> usedIndices;
    for (int i = 0; i < queue.GetEventCount(); ++i)
    {
        InputEvent copy = queue.GetEventAtIndex(i);
        if (copy.type == InputEvent::kMouseMove)
            continue;
        ProcessEventForCursorFlash(copy);
        DoGUIEvent(copy, true);
        if (copy.type == InputEvent::kUsed)
            usedIndices.push_back(i);
    }
    for (auto it = usedIndices.rbegin(); it != usedIndices.rend(); ++it)
        queue.RemoveEventAtIndex(*it);
}

void GUIManager::Repaint(int display)
{
    if (display < 0 || display >= kGUIDisplayCount)
        return;
    InputEvent copy = m_LastEvent[display];
    copy.type = InputEvent::kRepaint;
    copy.displayIndex = display;
    DoGUIEvent(copy, false);
}

void InitGUIManager()
{
    if (gManager != nullptr)
        return;
    gManager = new GUIManager();
    for (int display = 0; display < kGUIDisplayCount; ++display)
        InitGUIState(display);
}

void CleanupGUIManager()
{
    for (int display = 0; display < kGUIDisplayCount; ++display)
        CleanupGUIState(display);
    delete gManager;
    gManager = nullptr;
    CleanupGlobalGUIState();
}

GUIManager* GetGUIManagerPtr() { return gManager; }
