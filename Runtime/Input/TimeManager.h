#pragma once
// The time manager (manager slot 7): game time per frame (dynamic), the fixed-step time of physics
// and fixed-update scripts, the time scripts currently see (the fixed time inside a fixed step, the
// dynamic time elsewhere), the time scale, the capture frame rate, frame counts and the real clock.
//
// The frame calls Update once, then StepFixedTime until it answers false. Real time comes from
// GetTimeSinceStartup, which runs on the process clock (IClock), so tests drive it exactly.
// Stored settings ("globalgamemanagers"): "Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale".
// Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeObject.h"

struct TimeState
{
    double currentTime = 0.0; // seconds at the current frame or step
    double lastTime = 0.0;    // at the previous one
    float deltaTime = 0.0f;   // current - last
    float smoothDeltaTime = 0.0f;
    float smoothingWeight = 0.0f; // grows towards 1
    float inverseDeltaTime = 0.0f;
};

class TimeManager : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(TimeManager, GlobalGameManager, 5)
    KORVO_DECLARE_SERIALIZE
public:
    static constexpr float kDefaultFixedTimestep = 0.02f;
    static constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;

    TimeManager(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void ResetTime(bool worldPlaying);
    void Update();
    // One fixed step; false ends the frame's fixed-step loop.
    bool StepFixedTime();
    // Accepted for 0..100; otherwise logs an error and keeps the old scale.
    void SetTimeScale(float scale);
    // Pausing and resuming alike: the next frame advances by one default step.
    void SetPause(bool paused);
    void DidFinishLoadingScene();
    // Real seconds since the last reset, read now.
    double GetRealtime() const;

    // What the scripts read.
    double GetCurTime() const { return m_ActiveState.currentTime; }
    double GetTimeSinceSceneLoad() const { return m_ActiveState.currentTime + m_LevelLoadOffset; }
    float GetDeltaTime() const { return m_ActiveState.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveState.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveState.inverseDeltaTime; }
    double GetFixedTime() const { return m_FixedState.currentTime; }
    float GetFixedDeltaTime() const { return m_FixedState.deltaTime; }
    double GetUnscaledTime() const { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; } // unchecked, as the scripts set it
    bool IsUsingFixedTimeStep() const { return m_InFixedTimeStep; }

    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    void SetMaximumTimestep(float seconds) { m_MaximumTimestep = seconds; }
    void SetFixedDeltaTime(float seconds) { m_FixedState.deltaTime = seconds; }
    void SetTimeIsExternal(bool external) { m_TimeIsExternal = external; }
    int GetVSyncFrameRate() const { return m_VSyncFrameRate; }
    void SetVSyncFrameRate(int rate) { m_VSyncFrameRate = rate; }

    const TimeState& GetDynamicState() const { return m_DynamicState; }
    const TimeState& GetFixedState() const { return m_FixedState; }
    const TimeState& GetActiveState() const { return m_ActiveState; }
    double GetDynamicTimeOrigin() const { return m_DynamicTimeOrigin; }

private:
    TimeState m_FixedState;   // deltaTime is the fixed step
    TimeState m_DynamicState;
    TimeState m_ActiveState;
    bool m_FirstFrameAfterReset;
    bool m_FirstFrameAfterPause;
    bool m_FirstFixedFrameAfterReset;
    int m_FrameCount;
    int m_RenderFrameCount;
    int m_CaptureFramerate;
    double m_DynamicTimeOrigin; // real time minus dynamic time
    double m_RealtimeAtReset;
    double m_LevelLoadOffset;
    double m_UnscaledTime;
    double m_UnscaledDeltaTime;
    bool m_TimeIsExternal;
    bool m_InFixedTimeStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    int m_VSyncFrameRate; // written by the frame: 0 without vertical sync
};

template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedState.deltaTime, "Fixed Timestep", 2048);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", 2048);
    transfer.Transfer(m_TimeScale, "m_TimeScale", 2048);
}

// The manager in context slot 7; GetTimeManager requires it to exist.
TimeManager& GetTimeManager();
inline TimeManager* GetTimeManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kTimeManager);
    return manager != nullptr && manager->Is<TimeManager>() ? static_cast<TimeManager*>(manager) : nullptr;
}

void RegisterClass_TimeManager();
