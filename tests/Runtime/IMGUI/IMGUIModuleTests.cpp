// The GUI module's start-up and clean-up, which tests run many times, and the display-target query
// without a script class.
#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

TEST(IMGUIModule, StartsAndCleansUpRepeatedly)
{
    for (int round = 0; round < 3; ++round)
    {
        InitializeIMGUIModule();
        ASSERT_NE(nullptr, GetIIMGUI());
        ASSERT_NE(nullptr, GetGUIManagerPtr());
        EXPECT_NE(nullptr, gPlayerLoopCallbacks.IMGUISendQueuedEvents);
        EXPECT_NE(nullptr, gPlayerLoopCallbacks.IMGUIRenderOverlays);
        for (int display = 0; display < kGUIDisplayCount; ++display)
            EXPECT_NE(nullptr, GetSpecificGUIState(display)) << display;
        GetGUIState().multiFrameState.keyboardControl = 9;
        GetEternalGUIState().hotControl = 4;
        EXPECT_FALSE(GetIIMGUI()->IsDeveloperConsoleVisible());
        EXPECT_EQ(1, GetIIMGUI()->QueryGUIDisplayTarget(nullptr)) << "no class: display 0";

        CleanupIMGUIModule();
        EXPECT_EQ(nullptr, GetIIMGUI());
        EXPECT_EQ(nullptr, GetGUIManagerPtr());
        EXPECT_EQ(nullptr, gPlayerLoopCallbacks.IMGUISendQueuedEvents);
        EXPECT_EQ(nullptr, GetSpecificGUIState(0));
        EXPECT_EQ(0, GetEternalGUIState().hotControl) << "the eternal state starts again";
        CleanupGlobalGUIState();
    }
}
