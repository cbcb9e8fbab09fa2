#pragma once
// The window records the GUI state carries between events: each window keeps its own id list.

#include "Runtime/IMGUI/GUIState.h"

#include <memory>
#include <vector>

struct GUIWindow
{
    int id = 0;
    ObjectGUIState objectGUIState;
};

struct GUIWindowState
{
    std::vector<std::unique_ptr<GUIWindow>> windows; // frontmost first
    int focusedWindowID = -1;
    bool layersChanged = false;
    GUIWindow* currentWindow = nullptr; // the window whose function is running
    std::unique_ptr<GUIWindow> modalWindow;
};
