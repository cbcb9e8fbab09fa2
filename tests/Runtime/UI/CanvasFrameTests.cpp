// The canvas steps of one headless frame over the script world: rects, align and will-render after
// the late update (the script before-render event ahead of every canvas's batch update), then the
// world geometry, one main-thread job and the camera geometry before the cameras render, and the
// overlays after the display's cameras.
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const bool s_CanvasClasses = (ScriptComponentTests::ScriptComponentExtraClasses() =
                                  [] {
                                      UI::RegisterClass_Canvas();
                                      UI::RegisterClass_CanvasGroup();
                                  },
                              true);

std::vector<std::string>& CanvasFrameLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// The engine's services with the main-thread job step logged.
class JobStepServices : public EnginePlayerLoopServices
{
public:
    void ExecuteOneJobInMainThread() override
    {
        CanvasFrameLog().push_back("job step");
        EnginePlayerLoopServices::ExecuteOneJobInMainThread();
    }
};

// Each canvas slot logs its name, then runs what the canvas manager installed.
PlayerLoopCallbacks s_Installed;
void LoggedOverlays(int display)
{
    CanvasFrameLog().push_back("CanvasManagerRenderOverlays " + std::to_string(display));
    s_Installed.CanvasManagerRenderOverlays(display);
}

template <PlayerLoopCallbacks::Callback PlayerLoopCallbacks::*Slot>
void LoggedSlot()
{
    CanvasFrameLog().push_back(GetPlayerLoopCallbackName(int((&(s_Installed.*Slot) - &s_Installed.Reserved0))));
    (s_Installed.*Slot)();
}

class CanvasFrameTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override
    {
        (void)s_CanvasClasses;
        ObjectApiTest::SetUp();
        SetPlayerLoopServices(&services);
        CanvasFrameLog().clear();
        s_Installed = gPlayerLoopCallbacks;
        gPlayerLoopCallbacks.UpdateCanvasRectTransform = &LoggedSlot<&PlayerLoopCallbacks::UpdateCanvasRectTransform>;
        gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera =
            &LoggedSlot<&PlayerLoopCallbacks::AlignCanvasRectTransformWithCamera>;
        gPlayerLoopCallbacks.WillRenderCanvases = &LoggedSlot<&PlayerLoopCallbacks::WillRenderCanvases>;
        gPlayerLoopCallbacks.CanvasManagerEmitWorldGeometry = &LoggedSlot<&PlayerLoopCallbacks::CanvasManagerEmitWorldGeometry>;
        gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry =
            &LoggedSlot<&PlayerLoopCallbacks::CanvasmanagerEmitScreenSpaceCameraGeometry>;
        gPlayerLoopCallbacks.CanvasManagerRenderOverlays = &LoggedOverlays;
    }
    void TearDown() override
    {
        ReravUveruv::Canvas::willRenderCanvases = nullptr;
        gPlayerLoopCallbacks = s_Installed;
        ObjectApiTest::TearDown();
    }

    UI::Canvas* MakeWorldCanvas()
    {
        Korvo::GameObject* go = MakeGameObject("Canvas", false);
        UI::RectTransform* rect = ProduceObject<UI::RectTransform>();
        go->AddComponentInternal(rect);
        UI::Canvas* canvas = ProduceObject<UI::Canvas>();
        go->AddComponentInternal(canvas);
        go->Activate();
        return canvas;
    }

    JobStepServices services;
};
} // namespace

TEST_F(CanvasFrameTest, AHeadlessFrameRunsTheCanvasStepsInOrderWithTheScriptEventFirst)
{
    UI::Canvas* canvas = MakeWorldCanvas();
    ASSERT_EQ(UI::GetCanvasManager().GetCanvasList(), std::vector<UI::Canvas*>{canvas});
    canvas->SetDirty(UI::Canvas::kBatchesDirty);
    int dirtyWhenTold = -1;
    ReravUveruv::Canvas::add_willRenderCanvases(ReravUveruv::Canvas::WillRenderCanvases::From([&] {
        CanvasFrameLog().push_back("script SendWillRenderCanvases");
        dirtyWhenTold = canvas->GetDirtyBits();
    }));

    // A frame that draws: display 0's overlays come after its cameras.
    RecordingGfxDevice* device = new RecordingGfxDevice();
    SetGfxDevice(device);
    TestScreenManager screen;
    screen.SetResolutionImmediate(320, 240, true, 60);
    SetScreenManager(&screen);
    loop->clock.Advance(0.02);
    PlayerLoop(false, true, nullptr);
    SetScreenManager(nullptr);
    SetGfxDevice(nullptr);
    delete device;
    const std::vector<std::string> expected = {
        "UpdateCanvasRectTransform",          // early in the frame's housekeeping
        "UpdateCanvasRectTransform",          // after the late update
        "AlignCanvasRectTransformWithCamera", //
        "WillRenderCanvases",                 //
        "script SendWillRenderCanvases",      // before any canvas updates its batches
        "CanvasManagerEmitWorldGeometry",     //
        "job step",                           //
        "CanvasmanagerEmitScreenSpaceCameraGeometry", //
        "CanvasManagerRenderOverlays 0"};
    EXPECT_EQ(CanvasFrameLog(), expected);
    EXPECT_NE(dirtyWhenTold & UI::Canvas::kBatchesDirty, 0) << "the script event ran before the batch update";
    EXPECT_EQ(canvas->GetDirtyBits(), 0) << "then the batch update consumed the dirty bits";
}

TEST_F(CanvasFrameTest, TheScriptEventRunsEveryFrameAndAnExceptionDoesNotStopTheCanvases)
{
    UI::Canvas* canvas = MakeWorldCanvas();
    int told = 0;
    ReravUveruv::Canvas::add_willRenderCanvases(ReravUveruv::Canvas::WillRenderCanvases::From([&] {
        ++told;
        ScriptRuntime::ThrowCorlibException("InvalidOperationException", "a failing listener");
    }));
    canvas->SetDirty(UI::Canvas::kOrderDirty);
    loop->Frames(2);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(canvas->GetDirtyBits(), 0) << "the canvases still updated";
}
