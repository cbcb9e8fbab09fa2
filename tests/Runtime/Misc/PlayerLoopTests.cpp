// The frame: its fixed order with every slot and service, the re-entry guard, empty slots, the
// fixed-step loop, frozen time, presentation, text-field focus, the device-lost skip and the
// frame-rate query.

#include "tests/Runtime/Misc/PlayerLoopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
class PlayerLoopTest : public ::testing::Test, public FrameFixture
{
};

// The trace of one frame in the order the engine promises, with a single fixed step.
const std::vector<std::string> kFrameOrder = {
    "time Update 0", "AsyncUploadTimeSlicedUpdate", "slot 18", "slot 17", "slot 39", "slot 34", "slot 35",
    "ExecuteMainThreadJobs", "screen cursor inside", "UpdateAllWebStreams", "UpdatePreloading", "NotifyInvisible",
    "RenderBufferGarbageCollect 15", "slot 19", "slot 14", "ProcessInput", "DelayedCalls 4", "platform events",
    "message loop", "slot 30",
    // the fixed step
    "time StepFixedTime", "slot 31", "slot 6", "audio FixedUpdate", "FixedBehaviourUpdate", "slot 25", "slot 10",
    "slot 37", "slot 2", "slot 8", "slot 28", "DelayedCalls 1", "time StepFixedTime done",
    // update
    "slot 3", "slot 7", "slot 43", "slot 0", "slot 32", "BehaviourUpdate", "slot 23", "DelayedCalls 2", "slot 1",
    "slot 26", "slot 10", "slot 27", "NetworkUpdate", "slot 36", "slot 20",
    // late update
    "LateBehaviourUpdate", "slot 38", "slot 40", "slot 24", "DelayedCalls 2", "slot 14", "slot 15", "slot 16",
    "audio Update", "slot 22", "slot 5", "slot 21", "UpdateAllRenderers", "slot 33", "hook", "UpdateAllSkinnedMeshes",
    "ProcessSendMessages", "UpdateManagerUpdate", "hook", "audio UpdateVideoTextures", "slot 29", "slot 11",
    "ExecuteOneJobInMainThread", "slot 12",
    // rendering of display 0, frame completion and present
    "RenderOffscreenCameras", "SetBackBufferActive", "device BeginFrame", "screen SetupDisplay 0",
    "device SetDisplayTarget 0", "RenderCameras 0", "slot 13 0", "slot 42 0", "device EndGeometryJobFrame",
    "SetBackBufferActive", "screen SetupDisplay 0", "DelayedCalls 32", "slot 41", "device EndFrame",
    "device PresentFrame",
    // end of frame
    "ClearIntermediateRenderers", "screen SetRequestedResolution", "InputEndFrame", "ClearGUIEvents",
    "HandleShadersWithErrors", "ExecuteGameCenterCallbacks", "device SwapDynamicVBOBuffers 7",
    "device ResetFrameStats"};

struct RecordingHook : IHookEvent
{
    void Execute() override { Record("hook"); }
};

bool IsSlot(const std::string& entry) { return entry.compare(0, 5, "slot ") == 0; }
}

TEST_F(PlayerLoopTest, NestedFrameIsRefusedBeforeItTouchesAnything)
{
    // The outer frame runs a frame from inside itself, at both hook points.
    struct NestingHook : IHookEvent
    {
        TimeManager* time = nullptr;
        size_t traceBefore = 0, traceAfter = 0;
        int framesBefore = 0, framesAfter = 0;
        void Execute() override
        {
            traceBefore = FrameTrace().size();
            framesBefore = time->GetFrameCount();
            PlayerLoop(false, true, nullptr);
            traceAfter = FrameTrace().size();
            framesAfter = time->GetFrameCount();
        }
    } hook;
    hook.time = time;
    FillEverySlot();
    RecordedLog log;
    clock.Advance(0.1);
    PlayerLoop(false, true, &hook);

    EXPECT_EQ(hook.traceBefore, hook.traceAfter); // no step, no slot, no time query
    EXPECT_EQ(hook.framesBefore, hook.framesAfter);
    EXPECT_EQ(1, time->GetFrameCount());
    EXPECT_EQ(1, GetPlayerLoopFrameCount());
    ASSERT_EQ(2u, RecordedLog::Entries().size());
    for (const RecordedLog::Entry& entry : RecordedLog::Entries())
    {
        EXPECT_EQ("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
                  "Please contact Customer Support with a sample project so that we can reproduce the problem and "
                  "troubleshoot it.",
                  entry.message);
        EXPECT_EQ(LogType_Error, entry.type);
    }
    EXPECT_FALSE(IsInsidePlayerLoop());
    // The outer frame carried on to its end.
    EXPECT_EQ("device ResetFrameStats", FrameTrace().back());
}

TEST_F(PlayerLoopTest, OneFrameRunsEveryStepAndSlotInOrder)
{
    FillEverySlot();
    PostPlatformEventAndMessage();
    RecordingHook hook;
    PlayerLoop(false, true, &hook);
    EXPECT_EQ(kFrameOrder, FrameTrace());
    EXPECT_FALSE(HasFrameToPresent());
    EXPECT_TRUE(IsFirstFramePresented());
}

TEST_F(PlayerLoopTest, EmptySlotsAndAbsentModulesAreSkipped)
{
    PostPlatformEventAndMessage();
    RecordingHook hook;
    PlayerLoop(false, true, &hook);
    std::vector<std::string> expected;
    for (const std::string& entry : kFrameOrder)
        if (!IsSlot(entry))
            expected.push_back(entry);
    EXPECT_EQ(expected, FrameTrace());

    // Without audio, a device or a hook the frame still runs its other steps.
    SetIAudio(nullptr);
    ResetGfxDeviceGlobals();
    FrameTrace().clear();
    PlayerLoop(false, true, nullptr);
    for (const std::string& entry : FrameTrace())
    {
        EXPECT_EQ(std::string::npos, entry.find("audio")) << entry;
        EXPECT_EQ(std::string::npos, entry.find("device")) << entry;
        EXPECT_NE("hook", entry);
    }
    EXPECT_EQ("ExecuteGameCenterCallbacks", FrameTrace().back());
}

TEST_F(PlayerLoopTest, ThreeFixedStepsResetInterpolationOnce)
{
    struct StatsHook : IHookEvent
    {
        int fixedSteps = -1;
        void Execute() override { fixedSteps = GetFrameStats().fixedStepCount; }
    } hook;
    FillEverySlot();
    PlayerLoop(false, false, nullptr); // the reset frame
    PlayerLoop(false, false, nullptr); // one default step of game time
    clock.Advance(0.06);
    FrameTrace().clear();
    PlayerLoop(false, true, &hook);

    int resets = 0, fixedScripts = 0, physics = 0;
    for (const std::string& entry : FrameTrace())
    {
        resets += entry == "slot 6";
        fixedScripts += entry == "FixedBehaviourUpdate";
        physics += entry == "slot 2";
    }
    EXPECT_EQ(1, resets);
    EXPECT_EQ(3, fixedScripts);
    EXPECT_EQ(3, physics);
    EXPECT_EQ(3, hook.fixedSteps);
    // Presenting the frame cleared the statistics.
    EXPECT_EQ(0, GetFrameStats().fixedStepCount);
    EXPECT_EQ(0, GetFrameStats().fixedBehaviourTime);
}

TEST_F(PlayerLoopTest, FrozenTimeRefreshesPhysicsAndStillUpdates)
{
    FillEverySlot();
    PlayerLoop(false, false, nullptr);
    PlayerLoop(false, false, nullptr);
    time->SetTimeScale(0.0f);
    clock.Advance(0.1);
    PlayerLoop(false, false, nullptr); // fixed time catches up with the last advance
    clock.Advance(0.1);
    FrameTrace().clear();
    PlayerLoop(false, false, nullptr);
    auto has = [](const char* what) {
        for (const std::string& entry : FrameTrace())
            if (entry == what)
                return true;
        return false;
    };
    EXPECT_TRUE(has("slot 4"));
    EXPECT_TRUE(has("BehaviourUpdate"));
    EXPECT_TRUE(has("LateBehaviourUpdate"));
    EXPECT_FALSE(has("FixedBehaviourUpdate"));
}

TEST_F(PlayerLoopTest, PresentBeforeUpdateDefersPresentToTheNextFrame)
{
    RecordingDevice::s_Mode = GfxDevice::kPresentBeforeUpdate;
    auto presents = [] {
        std::vector<size_t> at;
        for (size_t i = 0; i < FrameTrace().size(); ++i)
            if (FrameTrace()[i] == "device PresentFrame")
                at.push_back(i);
        return at;
    };
    auto index = [](const char* what) {
        for (size_t i = 0; i < FrameTrace().size(); ++i)
            if (FrameTrace()[i] == what)
                return i;
        return size_t(-1);
    };

    PlayerLoop(false, true, nullptr); // first frame: presented right after drawing
    ASSERT_EQ(1u, presents().size());
    EXPECT_GT(presents()[0], index("device EndFrame"));
    EXPECT_FALSE(HasFrameToPresent());

    FrameTrace().clear();
    PlayerLoop(false, true, nullptr); // drawn, kept for the next frame
    EXPECT_TRUE(presents().empty());
    EXPECT_TRUE(HasFrameToPresent());

    FrameTrace().clear();
    screen.resolutionChanges = true;
    PlayerLoop(false, true, nullptr); // presents the previous frame before the update
    ASSERT_EQ(1u, presents().size());
    EXPECT_LT(presents()[0], index("UpdateAllWebStreams"));
    // The resolution changed at the end of that frame: nothing left to present, and the next
    // frame presents right after drawing again.
    EXPECT_FALSE(HasFrameToPresent());
    FrameTrace().clear();
    PlayerLoop(false, true, nullptr);
    ASSERT_EQ(1u, presents().size());
    EXPECT_GT(presents()[0], index("device EndFrame"));

    // Batch mode renders through the render manager's batch update and presents nothing.
    FrameTrace().clear();
    PlayerLoop(true, true, nullptr);
    EXPECT_TRUE(presents().empty());
    EXPECT_NE(size_t(-1), index("BatchModeUpdate"));
    EXPECT_EQ(size_t(-1), index("screen cursor inside"));
}

TEST_F(PlayerLoopTest, TextFieldGainingFocusResetsTheAxes)
{
    const struct
    {
        bool before, gains;
        bool reset;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases)
    {
        services.textField = c.before;
        services.textFieldAfterUpdate = c.gains;
        FrameTrace().clear();
        PlayerLoop(false, false, nullptr);
        const bool reset = std::find(FrameTrace().begin(), FrameTrace().end(), "ResetInputAxes") != FrameTrace().end();
        EXPECT_EQ(c.reset, reset) << c.before << c.gains;
    }
}

TEST_F(PlayerLoopTest, LostDeviceSkipsRenderingButNotSimulation)
{
    FillEverySlot();
    RecordingDevice::s_Valid = false;
    RecordedLog log;
    PlayerLoop(false, true, nullptr);
    auto count = [](const char* what) { return std::count(FrameTrace().begin(), FrameTrace().end(), what); };
    EXPECT_EQ(1, count("device HandleInvalidState"));
    EXPECT_EQ(0, count("RenderCameras 0"));
    EXPECT_EQ(0, count("slot 5"));   // cloth needs a valid device
    EXPECT_EQ(0, count("UpdateAllSkinnedMeshes"));
    EXPECT_EQ(1, count("BehaviourUpdate"));
    ASSERT_EQ(1u, RecordedLog::Entries().size());
    EXPECT_EQ("Skipped rendering frame because GfxDevice is in invalid state (device lost)",
              RecordedLog::Entries()[0].message);
    EXPECT_EQ(LogType_Log, RecordedLog::Entries()[0].type);

    // A device that recovers renders in the same frame.
    RecordingDevice::s_Recovers = true;
    FrameTrace().clear();
    PlayerRender(false);
    EXPECT_EQ(1, count("RenderCameras 0"));
    EXPECT_TRUE(HasFrameToPresent());
}

TEST_F(PlayerLoopTest, PointerInsideTheWindow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float x, y;
        const char* expected;
    } cases[] = {{0, 0, "screen cursor inside"},      {640, 480, "screen cursor inside"},
                 {641, 10, "screen cursor outside"},  {10, -1, "screen cursor outside"},
                 {nan, 10, "screen cursor inside"},   {nan, nan, "screen cursor inside"}};
    for (const auto& c : cases)
    {
        input.mousePosition.x = c.x;
        input.mousePosition.y = c.y;
        FrameTrace().clear();
        ProcessMouseInWindow();
        ASSERT_EQ(1u, FrameTrace().size());
        EXPECT_EQ(c.expected, FrameTrace()[0]) << c.x << "," << c.y;
    }
}

TEST_F(PlayerLoopTest, TargetFrameRate)
{
    EXPECT_EQ(-1, GetTargetFrameRate());
    EXPECT_FLOAT_EQ(1000.0f, GetActualTargetFrameRate(0));
    const struct
    {
        int vSync, target, refresh;
        float expected;
    } cases[] = {{0, -1, 60, 1000.0f}, {0, 2000, 60, 1000.0f}, {0, 45, 60, 45.0f}, {2, -1, 60, 30.0f},
                 {1, -1, 0, 60.0f},    {2, -1, 0, 30.0f},      {3, 90, 120, 40.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.expected, ComputeActualTargetFrameRate(c.vSync, c.target, c.refresh))
            << c.vSync << " " << c.target << " " << c.refresh;

    // With vertical sync the time manager learns the rate implied by it, else 0.
    services.vSyncCount = 2;
    screen.refreshRate = 0; // counts as 60 Hz
    PlayerUpdateTime();
    EXPECT_EQ(30, time->GetVSyncFrameRate());
    services.vSyncCount = 0;
    PlayerUpdateTime();
    EXPECT_EQ(0, time->GetVSyncFrameRate());
}
