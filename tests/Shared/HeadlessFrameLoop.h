#pragma once
// The real player loop, headless, on a virtual clock: the engine's player-loop services (delayed
// calls, the update managers), a fresh time manager and delayed-call manager in their manager
// slots, no graphics device. Each Frame() advances the clock and runs one PlayerLoop, so frame and
// fixed-step timing is exact and nothing sleeps. The object model must be initialised with the
// time manager and delayed-call manager classes registered.

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopServices.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"

class HeadlessFrameLoop
{
public:
    // Frames of 20 ms by default: one fixed step of the default 0.02 s each frame.
    explicit HeadlessFrameLoop(double frameSeconds = 0.02) : m_FrameSeconds(frameSeconds)
    {
        SetClock(&clock);
        ResetPlayerLoopForTests();
        GetTimeSinceStartup(); // the time origin: clock time 0
        time = ProduceObject<TimeManager>();
        time->Reset();
        time->AwakeFromLoad(kDefaultAwakeFromLoad);
        time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, time);
        delayedCalls = ProduceObject<DelayedCallManager>();
        SetManagerPtrInContext(kDelayedCallManager, delayedCalls);
        SetPlayerLoopServices(&GetEnginePlayerLoopServices());
    }
    ~HeadlessFrameLoop()
    {
        SetPlayerLoopServices(nullptr);
        delayedCalls->ClearAll();
        SetManagerPtrInContext(kDelayedCallManager, nullptr);
        DestroySingleObject(delayedCalls);
        SetManagerPtrInContext(kTimeManager, nullptr);
        DestroySingleObject(time);
        ResetPlayerLoopForTests();
        SetClock(nullptr);
    }
    HeadlessFrameLoop(const HeadlessFrameLoop&) = delete;
    HeadlessFrameLoop& operator=(const HeadlessFrameLoop&) = delete;

    // One frame: the clock moves on, then the whole player loop runs (batch mode, no rendering).
    void Frame()
    {
        clock.Advance(m_FrameSeconds);
        PlayerLoop(true, renderPass, nullptr);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    VirtualClock clock;
    // Runs the batch-mode render pass too, and with it the end-of-frame delayed calls.
    bool renderPass = false;
    TimeManager* time = nullptr;
    DelayedCallManager* delayedCalls = nullptr;

private:
    double m_FrameSeconds;
};
