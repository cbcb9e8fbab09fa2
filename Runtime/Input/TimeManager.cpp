#include "Runtime/Input/TimeManager.h"

#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Input/PlayerLoopTime.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>

KORVO_IMPLEMENT_CLASS(TimeManager, false)
KORVO_IMPLEMENT_SERIALIZE(TimeManager)

namespace
{
IPlayerLoopTime* s_PlayerLoopTime = nullptr;

const float kMinimumFixedTimestep = 0.0001f;
const float kMaximumFixedTimestep = 10.0f;
const double kMinimumFrameStep = 0.00001;

// The frame's game time is the time manager in slot 7; without one nothing moves.
class TimeManagerFrameTime : public IPlayerLoopTime
{
public:
    void Update(int vSyncFrameRate) override
    {
        if (TimeManager* time = GetTimeManagerPtr())
        {
            time->SetVSyncFrameRate(vSyncFrameRate);
            time->Update();
        }
    }
    bool StepFixedTime() override
    {
        TimeManager* time = GetTimeManagerPtr();
        return time && time->StepFixedTime();
    }
    float GetTimeScale() override
    {
        TimeManager* time = GetTimeManagerPtr();
        return time ? time->GetTimeScale() : 1.0f;
    }
    void ResetTime(bool worldPlaying) override
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->ResetTime(worldPlaying);
    }
    void SetPause(bool paused) override
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->SetPause(paused);
    }
};
TimeManagerFrameTime s_FrameTime;

// Linking the time manager gives the frame its time (a pointer store, no construction).
struct FrameTimeInstaller
{
    FrameTimeInstaller() { SetPlayerLoopTime(&s_FrameTime); }
} s_FrameTimeInstaller;
}

void SetPlayerLoopTime(IPlayerLoopTime* time) { s_PlayerLoopTime = time; }
IPlayerLoopTime* GetPlayerLoopTime() { return s_PlayerLoopTime; }

TimeManager::TimeManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_FirstFrameAfterReset(true)
    , m_FirstFrameAfterPause(true)
    , m_FirstFixedFrameAfterReset(true)
    , m_FrameCount(0)
    , m_RenderFrameCount(0)
    , m_CaptureFramerate(0)
    , m_DynamicTimeOrigin(0.0)
    , m_RealtimeAtReset(0.0)
    , m_LevelLoadOffset(0.0)
    , m_UnscaledTime(0.0)
    , m_UnscaledDeltaTime(0.0)
    , m_TimeIsExternal(false)
    , m_InFixedTimeStep(false)
    , m_TimeScale(1.0f)
    , m_MaximumTimestep(kDefaultMaximumTimestep)
    , m_VSyncFrameRate(-1)
{
    m_FixedState.deltaTime = kDefaultFixedTimestep;
    ResetTime(IsWorldPlaying());
}

void TimeManager::Reset()
{
    Super::Reset();
    m_FixedState.deltaTime = kDefaultFixedTimestep;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = kDefaultMaximumTimestep;
}

void TimeManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_FixedState.inverseDeltaTime = 1.0f / m_FixedState.deltaTime;
    m_FixedState.smoothDeltaTime = m_FixedState.deltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    // Stored values that are not numbers (a damaged file) would stop game time or unbound the
    // fixed steps per frame: they take their defaults before the range checks.
    float& step = m_FixedState.deltaTime;
    if (std::isnan(step))
        step = kDefaultFixedTimestep;
    if (std::isnan(m_MaximumTimestep))
        m_MaximumTimestep = kDefaultMaximumTimestep;
    if (!(m_TimeScale >= 0.0f && m_TimeScale <= 100.0f))
        m_TimeScale = std::isnan(m_TimeScale) ? 1.0f : m_TimeScale < 0.0f ? 0.0f : 100.0f;

    if (step < kMinimumFixedTimestep)
        step = kMinimumFixedTimestep;
    else if (step > kMaximumFixedTimestep)
        step = kMaximumFixedTimestep;
    if (m_MaximumTimestep < step)
        m_MaximumTimestep = step;
}

void TimeManager::ResetTime(bool worldPlaying)
{
    m_DynamicState.currentTime = m_DynamicState.lastTime = 0.0;
    m_DynamicState.deltaTime = worldPlaying ? kDefaultFixedTimestep : 0.0f;
    m_DynamicState.inverseDeltaTime = worldPlaying ? 1.0f / kDefaultFixedTimestep : 0.0f;
    m_DynamicState.smoothDeltaTime = 0.0f;
    m_DynamicState.smoothingWeight = 0.0f;

    m_FixedState.currentTime = m_FixedState.lastTime = 0.0;
    m_FixedState.inverseDeltaTime = 1.0f / m_FixedState.deltaTime;

    m_ActiveState = m_DynamicState;

    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    const double now = GetTimeSinceStartup();
    m_DynamicTimeOrigin = m_RealtimeAtReset = now;

    m_CaptureFramerate = 0;
    m_LevelLoadOffset = 0.0;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;
    if (m_TimeIsExternal)
        return;

    const double now = GetTimeSinceStartup();
    const double unscaled = now - m_RealtimeAtReset;
    m_UnscaledDeltaTime = unscaled - m_UnscaledTime;
    m_UnscaledTime = unscaled;

    const double previous = m_DynamicState.currentTime;
    double next;
    if (m_CaptureFramerate > 0)
        next = previous + (1.0 / m_CaptureFramerate) * m_TimeScale;
    else if (m_FirstFrameAfterReset)
    {
        // Game time stays where the reset put it for this one frame.
        m_FirstFrameAfterReset = false;
        return;
    }
    else if (m_FirstFrameAfterPause)
        next = previous + m_TimeScale * kDefaultFixedTimestep;
    else
    {
        const double real = now - m_DynamicTimeOrigin;
        const double elapsed = real - previous;
        if (elapsed > m_MaximumTimestep)
            next = previous + m_MaximumTimestep * m_TimeScale;
        else if (elapsed < kMinimumFrameStep)
            next = previous + kMinimumFrameStep * m_TimeScale;
        else if (std::fabs(m_TimeScale - 1.0f) > 0.000001f)
            next = previous + (float)elapsed * m_TimeScale;
        else
            next = real;
    }

    m_DynamicState.lastTime = previous;
    m_DynamicState.currentTime = next;
    m_DynamicState.deltaTime = (float)(next - previous);
    m_DynamicState.inverseDeltaTime = m_DynamicState.deltaTime > kMinimumFrameStep ? 1.0f / m_DynamicState.deltaTime : 1.0f;

    m_DynamicState.smoothingWeight = m_DynamicState.smoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / m_DynamicState.smoothingWeight;
    m_DynamicState.smoothDeltaTime = m_DynamicState.deltaTime * k + (1.0f - k) * m_DynamicState.smoothDeltaTime;

    m_ActiveState = m_DynamicState;
    // Clamped or scaled frames move the origin; frames that follow real time leave it as it was.
    m_DynamicTimeOrigin = now - next;

    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        m_DynamicState.smoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    const double candidate = m_FixedState.currentTime + m_FixedState.deltaTime;
    if (candidate <= m_DynamicState.currentTime)
    {
        m_FixedState.lastTime = m_FixedState.currentTime;
        if (!m_FirstFixedFrameAfterReset)
            m_FixedState.currentTime = candidate;
    }
    else
    {
        if (!m_FirstFixedFrameAfterReset)
        {
            m_ActiveState = m_DynamicState;
            m_InFixedTimeStep = false;
            return false;
        }
        // Right after a reset one step runs without advancing.
        m_FixedState.lastTime = m_FixedState.currentTime;
    }
    m_ActiveState = m_FixedState;
    m_InFixedTimeStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

void TimeManager::SetPause(bool) { m_FirstFrameAfterPause = true; }

void TimeManager::DidFinishLoadingScene()
{
    m_LevelLoadOffset = -m_DynamicState.currentTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

double TimeManager::GetRealtime() const { return GetTimeSinceStartup() - m_RealtimeAtReset; }

TimeManager& GetTimeManager() { return *GetTimeManagerPtr(); }


