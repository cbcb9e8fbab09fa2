#pragma once
// One pass of an event as the GUI manager runs it with windows: the windows' input share, a script's
// OnGUI (`body`, for `owner`) in its own clip stack, then the windows drawn or laid out.
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindow.h"

#include <functional>

namespace guiwindowtest
{
inline void WindowPass(GUIState& state, const InputEvent& event, ObjectGUIState& owner, const std::function<void()>& body)
{
    state.SetEvent(event);
    IMGUI::BeginWindows(state, true, false);
    state.clipState.BeginOnGUI(*state.currentEvent);
    state.BeginOnGUI(owner);
    body();
    state.EndOnGUI();
    state.clipState.EndOnGUI(*state.currentEvent);
    state.clipState.BeginOnGUI(*state.currentEvent);
    IMGUI::EndWindows(state, false);
    state.clipState.EndOnGUI(*state.currentEvent);
}
}
