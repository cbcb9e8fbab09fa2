#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventFiring.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

int Sign(float v)
{
    return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
}

// The sign a speed change compares: a speed that is not a number counts as negative.
int SpeedSign(float v)
{
    return v > 0.0f ? 1 : (v == 0.0f ? 0 : -1);
}

// The half-cycle a ping-pong time is in: even runs forwards in clip time, odd backwards.
int64_t HalfCycle(double time, const std::pair<float, float>& range)
{
    const double length = double(range.second) - double(range.first);
    if (!(length > 0.0))
        return 0;
    const double n = std::floor((time - range.first) / length);
    if (!(std::fabs(n) < 9.0e15))
        return 0;
    return int64_t(n);
}

bool IsOdd(int64_t n)
{
    return (n & 1) != 0;
}
}

float WrapTime(float t, const std::pair<float, float>& range, int wrapMode)
{
    const float first = range.first;
    const float second = range.second;
    if (t >= first && t < second)
        return t;
    if (wrapMode == kWrapOnce || wrapMode == kWrapClampForever)
        return t < first ? first : second;
    const float length = second - first;
    if (wrapMode == kWrapLoop)
    {
        if (!(length > 0.0f))
            return first;
        return first + (t - first) - length * std::floor((t - first) / length);
    }
    if (wrapMode == kWrapPingPong)
    {
        if (!(length > 0.0f))
            return first;
        const float cycle = 2.0f * length;
        const float r = (t - first) - cycle * std::floor((t - first) / cycle);
        return first + length - std::fabs(r - length);
    }
    return t;
}

AnimationState::AnimationState() : m_ClipNode(this) {}

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    CleanupCurves();
    m_ClipNode.RemoveFromList();
    // TrackedReferenceBase detaches the script wrapper.
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone)
{
    m_Flags = isClone ? uint16_t(m_Flags | kIsClone) : uint16_t(m_Flags & ~kIsClone);
    m_Clip = clip;
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        clip->GetAnimationStateList().push_back(m_ClipNode);
        m_Name = name;
        if (clip->GetEvents().empty())
            m_Flags &= ~kHasEvents;
        else
            m_Flags |= kHasEvents;
    }
    m_Weight = 0.0f;
    m_FadeOutLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventIndex = -1;
    m_Time = 0.0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_BlendMode = kBlend;
    m_Flags &= ~(kFading | kEnabled | kStopWhenFaded | kAutoCleanup | kAutoFadeOutBegun | kMarkedForDeletion);
    SetCursor(kCursorResync);
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    m_DirtyMask = kRebindDirty | kLayersDirty;
}

void AnimationState::SetTime(float t)
{
    m_Time = t;
    m_WrappedTime = WrapTime(t);
    SetCursor(kCursorResync);
}

void AnimationState::RecomputeStopTime()
{
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = m_Speed < 0.0f ? m_Range.first : m_Range.second;
    else
        m_StopTime = m_Speed < 0.0f ? -kInfinity : kInfinity;
}

void AnimationState::SetSpeed(float s)
{
    if (GetCursorState() == kCursorParked)
    {
        if (s != 0.0f)
        {
            int direction = s > 0.0f ? 1 : -1;
            if (m_WrapMode == kWrapPingPong)
            {
                // The time in double over the range's length in single precision.
                const double length = double(m_Range.second - m_Range.first);
                float n = length > 0.0 ? float((m_Time - m_Range.first) / length) : 0.0f;
                if (n < 0.0f)
                    n += -0.99999994f;
                const int64_t cycle = std::fabs(n) < 9.0e15f ? int64_t(n) : 0;
                if (IsOdd(cycle))
                    direction = -direction;
            }
            SetCursor(kCursorSynced);
            m_EventIndex += direction;
        }
    }
    else if (SpeedSign(s) != SpeedSign(m_Speed))
        SetCursor(kCursorResync);
    m_Speed = s;
    RecomputeStopTime();
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(float(m_Time));
    RecomputeStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !GetEnabled())
    {
        if (TimeManager* time = GetTimeManagerPtr())
            m_LastGlobalTime = time->GetCurTime();
    }
    if (enabled)
        m_Flags |= kEnabled;
    else
        m_Flags &= ~kEnabled;
}

void AnimationState::Stop()
{
    if (GetEnabled() && GetAutoCleanup())
        m_Flags |= kMarkedForDeletion;
    m_Flags &= ~(kEnabled | kFading | kStopWhenFaded);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    SetCursor(kCursorResync);
}

void AnimationState::SetLayer(int layer)
{
    m_Layer = layer;
    m_DirtyMask |= kLayersDirty;
}

// [SECTION] Weight fading

void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    float speed = double(length) > 0.001 ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    if (IsFading() && std::fabs(m_WeightTarget - target) < kContributingWeight && std::fabs(m_WeightDelta) > std::fabs(speed))
        speed = m_WeightDelta;
    if (std::fabs(speed) <= 0.0001f)
        speed = 100000.0f;
    m_WeightDelta = speed;
    m_Flags |= kFading;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    else
        m_Flags &= ~kStopWhenFaded;
    m_Flags &= ~kAutoFadeOutBegun;
    m_WeightTarget = target;
}

void AnimationState::SetWeightTargetImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Flags &= ~(kFading | kAutoFadeOutBegun);
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    else
        m_Flags &= ~kStopWhenFaded;
}

bool AnimationState::UpdateBlendingWeight(float deltaTime, bool immediate)
{
    m_Weight += m_WeightDelta * deltaTime;
    const bool reached = immediate || (m_WeightDelta > 0.0f && m_Weight > m_WeightTarget) ||
                         (m_WeightDelta <= 0.0f && m_Weight < m_WeightTarget);
    if (!reached)
        return false;
    m_Weight = m_WeightTarget;
    m_Flags &= ~(kFading | kAutoFadeOutBegun);
    if ((m_Flags & kStopWhenFaded) == 0)
        return false;
    m_StoppedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float deltaTime)
{
    bool stopped = false;
    if ((m_Flags & kAutoFadeOutBegun) == 0 && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        const double overshoot = m_Speed < 0.0f ? (double(m_StopTime) + m_FadeOutLength) - m_Time
                                                : m_Time - (double(m_StopTime) - m_FadeOutLength);
        if (overshoot > 0.0)
        {
            SetWeightTarget(0.0f, m_FadeOutLength, true);
            m_Flags |= kAutoFadeOutBegun;
            stopped = UpdateBlendingWeight(float(overshoot), m_FadeOutLength == 0.0f);
        }
    }
    if (IsFading())
        stopped = UpdateBlendingWeight(deltaTime, false);
    return stopped;
}

// [SECTION] The update and its events

bool AnimationState::UpdateAnimationState(double globalTime, Korvo::Component& target)
{
    const float deltaTime = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float advance = m_Speed * deltaTime;
    if (advance != 0.0f)
    {
        const double oldTime = m_Time;
        m_Time += advance;
        const float old = m_WrappedTime;
        const float candidate = old + advance;
        const float first = m_Range.first;
        const float second = m_Range.second;
        float wrapped = old;
        switch (m_WrapMode)
        {
            case kWrapDefault: wrapped = candidate; break;
            case kWrapOnce:
            case kWrapClampForever:
                wrapped = m_Time < double(first) ? first : (m_Time > double(second) ? second : float(m_Time));
                break;
            case kWrapLoop:
                if (candidate >= first && candidate < second)
                    wrapped = candidate;
                else
                {
                    const double length = double(second) - double(first);
                    wrapped = length > 0.0
                                  ? float(first + ((m_Time - first) - length * std::floor((m_Time - first) / length)))
                                  : first;
                }
                break;
            case kWrapPingPong: wrapped = WrapTime(float(m_Time)); break;
            default: ErrorString("Unknown wrapMode"); break;
        }
        if (HasEvents() && m_Clip != nullptr)
            FireEventsOfUpdate(oldTime, old, candidate, wrapped, target);
        if (m_WrappedTime == old)
            m_WrappedTime = wrapped;
    }
    return UpdateFading(deltaTime);
}

void AnimationState::FireEventsOfUpdate(double oldTime, float old, float candidate, float wrapped,
                                        Korvo::Component& target)
{
    const float first = m_Range.first;
    const float second = m_Range.second;
    const double length = double(second) - double(first);
    const bool forward = m_Speed >= 0.0f;
    switch (m_WrapMode)
    {
        case kWrapDefault: FireEvents(wrapped, forward, target, first, first, false, old); return;
        case kWrapOnce:
        case kWrapClampForever: FireEvents(float(m_Time), forward, target, first, first, false, old); return;
        case kWrapLoop:
        {
            const double atFirst = m_Time - (double(wrapped) - first);
            if (forward && candidate >= second)
            {
                if (FireEvents(second, true, target, first, atFirst - length, false, old) == FireResult::kCompleted &&
                    m_Clip != nullptr)
                {
                    m_EventIndex = 0;
                    SetCursor(kCursorSynced);
                    FireEvents(wrapped, true, target, first, atFirst, false, old);
                }
            }
            else if (!forward && candidate < first)
            {
                const double atWrap = m_Time + (double(second) - wrapped);
                if (FireEvents(first, false, target, first, atWrap, false, old) == FireResult::kCompleted &&
                    m_Clip != nullptr)
                {
                    m_EventIndex = int(m_Clip->GetEvents().size()) - 1;
                    SetCursor(kCursorSynced);
                    FireEvents(wrapped, false, target, first, atWrap - length, false, old);
                }
            }
            else
                FireEvents(wrapped, forward, target, first, atFirst, false, old);
            return;
        }
        case kWrapPingPong:
        {
            const int64_t oldCycle = HalfCycle(oldTime, m_Range);
            const int64_t newCycle = HalfCycle(m_Time, m_Range);
            // The unwrapped time at which a half-cycle's clip edge was passed, and its clip time.
            auto anchorTime = [&](int64_t n) { return double(first) + double(n) * length; };
            auto anchorClip = [&](int64_t n) { return IsOdd(n) ? second : first; };
            const bool clipForward = forward != IsOdd(newCycle);
            if (oldCycle == newCycle)
            {
                FireEvents(wrapped, clipForward, target, anchorClip(newCycle), anchorTime(newCycle), IsOdd(newCycle),
                           old);
                return;
            }
            if (clipForward)
            {
                // Bounced at the start.
                if (FireEvents(first, false, target, anchorClip(oldCycle), anchorTime(oldCycle), IsOdd(oldCycle),
                               old) == FireResult::kCompleted &&
                    m_Clip != nullptr)
                {
                    const auto& events = m_Clip->GetEvents();
                    m_EventIndex = !events.empty() && events.front().time == first ? 1 : 0;
                    SetCursor(kCursorSynced);
                    FireEvents(wrapped, true, target, anchorClip(newCycle), anchorTime(newCycle), IsOdd(newCycle),
                               old);
                }
            }
            else if (FireEvents(second, true, target, anchorClip(oldCycle), anchorTime(oldCycle), IsOdd(oldCycle),
                                old) == FireResult::kCompleted &&
                     m_Clip != nullptr)
            {
                // Bounced at the end.
                const auto& events = m_Clip->GetEvents();
                const int count = int(events.size());
                m_EventIndex = count > 0 && events.back().time == second ? count - 2 : count - 1;
                SetCursor(kCursorSynced);
                FireEvents(wrapped, false, target, anchorClip(newCycle), anchorTime(newCycle), IsOdd(newCycle), old);
            }
            return;
        }
        default: return;
    }
}

AnimationState::FireResult AnimationState::FireEvents(float to, bool forward, Korvo::Component& target,
                                                      float anchorClipTime, double anchorTime, bool mirrored,
                                                      float startWrapped)
{
    if (m_Clip == nullptr)
        return FireResult::kInterrupted;
    {
        const auto& events = m_Clip->GetEvents();
        const int count = int(events.size());
        if (GetCursorState() == kCursorResync)
        {
            int found = -1;
            if (forward)
            {
                for (int i = 0; i < count && found < 0; ++i)
                    if (events[size_t(i)].time >= m_WrappedTime)
                        found = i;
            }
            else
            {
                for (int i = count - 1; i >= 0 && found < 0; --i)
                    if (events[size_t(i)].time <= m_WrappedTime)
                        found = i;
            }
            if (found >= 0)
            {
                m_EventIndex = found;
                SetCursor(kCursorSynced);
            }
            else
            {
                // Past every event in this direction: a cursor left where it was would fire passed events.
                m_EventIndex = forward ? count : -1;
                SetCursor(kCursorNoEventAhead);
            }
        }
    }
    if (m_EventIndex < 0)
        return FireResult::kCompleted;
    const int startSign = Sign(m_Speed);
    // The list is read again after every handler: one may change the clip's events or its clip.
    while (m_Clip != nullptr && m_EventIndex < int(m_Clip->GetEvents().size()))
    {
        const AnimationEvent& next = m_Clip->GetEvents()[size_t(m_EventIndex)];
        if (forward ? next.time > to : next.time < to)
            return FireResult::kCompleted;
        AnimationEvent event = next;
        const float eventTime = event.time;
        SetCursor(kCursorSynced);
        FireEvent(event, target, this, nullptr, nullptr);
        if (GetCursorState() == kCursorResync)
        {
            if (Sign(m_Speed) == startSign || m_WrappedTime != startWrapped)
                return FireResult::kInterrupted;
            // The handler turned the state round where it stood: pin it to the event.
            const double delta = double(eventTime) - anchorClipTime;
            m_Time = anchorTime + (mirrored ? -delta : delta);
            m_WrappedTime = eventTime;
            if (m_Speed != 0.0f)
            {
                m_EventIndex += forward ? -1 : 1;
                SetCursor(kCursorSynced);
            }
            else
                SetCursor(kCursorParked);
            return FireResult::kInterrupted;
        }
        m_EventIndex += forward ? 1 : -1;
        if (m_EventIndex < 0)
            return FireResult::kCompleted;
    }
    return m_Clip != nullptr ? FireResult::kCompleted : FireResult::kInterrupted;
}

// [SECTION] Mixing transforms, curves, the unstopped state

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [reference, recursive] : m_MixingTransforms)
    {
        if (recursive)
        {
            Transform* mixing = reference;
            if (mixing != nullptr && IsChildOrSameTransform(transform, *mixing))
                return true;
        }
        else if (reference.GetInstanceID() == transform.GetInstanceID())
            return true;
    }
    return false;
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    m_MixingTransforms[PPtr<Transform>(&transform)] = recursive;
    m_DirtyMask |= kRebindDirty;
}

void AnimationState::RemoveMixingTransform(Transform& transform)
{
    m_MixingTransforms.erase(PPtr<Transform>(&transform));
    m_DirtyMask |= kRebindDirty;
}

void AnimationState::AllocateCurves(int count)
{
    CleanupCurves();
    m_CurveCount = count > 0 ? count : 0;
    m_Curves = new void*[size_t(m_CurveCount) + 1]();
    m_Flags |= kOwnsCurves;
}

void AnimationState::CleanupCurves()
{
    if ((m_Flags & kOwnsCurves) != 0)
        delete[] m_Curves;
    m_Curves = nullptr;
    m_CurveCount = 0;
    m_Flags &= ~kOwnsCurves;
}

void AnimationState::SetClonedCurves(const AnimationState& source)
{
    CleanupCurves();
    m_Curves = source.m_Curves;
    m_CurveCount = source.m_CurveCount;
}

void AnimationState::SetupUnstoppedState()
{
    std::swap(m_WrappedTime, m_StoppedTime);
    m_StoppedWeight = m_Weight;
    m_Weight = kUnstoppedWeight;
    m_Flags |= kEnabled;
}

void AnimationState::CleanupUnstoppedState()
{
    std::swap(m_WrappedTime, m_StoppedTime);
    m_Weight = m_StoppedWeight;
    m_Flags &= ~kEnabled;
}

// [SECTION] The clip's callback

void AnimationState::RefreshFromClip()
{
    if (m_Clip != nullptr)
    {
        m_Range = m_Clip->GetRange();
        if (m_Clip->GetEvents().empty())
            m_Flags &= ~kHasEvents;
        else
            m_Flags |= kHasEvents;
    }
    else
        m_Flags &= ~kHasEvents;
    m_DirtyMask |= kRebindDirty;
}

void AnimationState::DidModifyAnimationClip(AnimationClip* clip, List<AnimationState>& states)
{
    for (auto it = states.begin(); it != states.end(); ++it)
    {
        AnimationState& state = **it;
        if (clip == nullptr)
            state.m_Clip = nullptr;
        state.RefreshFromClip();
    }
    if (clip == nullptr)
        states.clear();
}

void AnimationState::InitializeClass()
{
    AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyAnimationClip);
    SetLegacyStateWrapperFunction(&AnimationStateToScriptingObject);
}

void AnimationState::CleanupClass()
{
    AnimationClip::SetDidModifyClipCallback(nullptr);
    SetLegacyStateWrapperFunction(nullptr);
}

ScriptingObject* AnimationStateToScriptingObject(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    ScriptingClass* klass = UseModuleClass(GetAnimationScriptingClasses().animationState, "AnimationState");
    return klass != nullptr ? Scripting::TrackedReferenceBaseToScriptingObjectImpl(state, klass) : nullptr;
}
