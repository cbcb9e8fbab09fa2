#pragma once
// AnimationState: the playback of one clip inside a legacy Animation component: time, speed, wrap
// mode, blend weight and its fades, the event cursor, and the clip curves this state supplies for
// each bound slot of its component. A plain record owned by the component; scripts reach it through
// a tracked reference, which the state clears when it goes away.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/List.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class AnimationClip;
class Transform;
struct AnimationEvent;
namespace Korvo
{
class Component;
}

// Wrap modes of clips, states and curves.
enum AnimationWrapMode
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

class AnimationState;
// The state's script wrapper (a ReravUveruv.AnimationState), made on first use and kept by the
// state; null for null or while the script class is missing.
ScriptingObject* AnimationStateToScriptingObject(AnimationState* state);

// Time wrapped into the range (first, second) as the mode says; other modes leave it.
float WrapTime(float t, const std::pair<float, float>& range, int wrapMode);

class AnimationState : public TrackedReferenceBase
{
public:
    typedef std::map<PPtr<Transform>, bool> MixingTransforms;

    enum Flags : uint16_t
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFaded = 0x4,
        kAutoCleanup = 0x8,
        kOwnsCurves = 0x10,
        kAutoFadeOutBegun = 0x20,
        kMarkedForDeletion = 0x40,
        kHasEvents = 0x80,
        kIsClone = 0x100,
        kCursorMask = 0x600,
    };
    enum CursorState : uint16_t
    {
        kCursorSynced = 0,
        kCursorResync = 0x200,
        kCursorNoEventAhead = 0x400,
        kCursorParked = 0x600,
    };
    enum BlendMode
    {
        kBlend = 0,
        kAdditive = 1,
    };
    enum DirtyBits
    {
        kRebindDirty = 1,
        kLayersDirty = 2,
    };

    // Weight a state must exceed to be sampled, and the weight of one final sample after a stop.
    static constexpr float kContributingWeight = 0.0001f;
    static constexpr float kUnstoppedWeight = 0.0001001f;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone = false);

    void SetTime(float t);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetSpeed(float s);
    float GetSpeed() const { return m_Speed; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    float GetStopTime() const { return m_StopTime; }
    // Enabling a stopped state restarts its clock at the time manager's time.
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void Stop();

    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWeightTarget() const { return m_WeightTarget; }
    float GetWeightDelta() const { return m_WeightDelta; }
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    void SetWeightTargetImmediate(float weight, bool stopWhenFaded);
    void SetupFadeout(float length) { m_FadeOutLength = length; }
    float GetFadeOutLength() const { return m_FadeOutLength; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    // True when the fade reached its target and that stopped the state.
    bool UpdateBlendingWeight(float deltaTime, bool immediate);
    bool UpdateFading(float deltaTime);

    // One update: advance the time, wrap it, fire the events crossed at `target`, fade. True when
    // a fade stopped the state.
    bool UpdateAnimationState(double globalTime, Korvo::Component& target);

    bool ShouldMixTransform(Transform& transform) const;
    void AddMixingTransform(Transform& transform, bool recursive);
    void RemoveMixingTransform(Transform& transform);
    const MixingTransforms& GetMixingTransforms() const { return m_MixingTransforms; }

    // The clip curve supplied for each bound slot (AnimationCurve, AnimationCurveVec3 or
    // AnimationCurveQuat by the slot's kind), or null.
    void AllocateCurves(int count);
    void CleanupCurves();
    void SetClonedCurves(const AnimationState& source);
    void** GetCurves() const { return m_Curves; }
    int GetCurveCount() const { return m_CurveCount; }

    // Around one last sample of a state that a fade stopped: the final time and a weight just
    // above the sampling threshold, then back.
    void SetupUnstoppedState();
    void CleanupUnstoppedState();

    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer);
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    const std::pair<float, float>& GetRange() const { return m_Range; }
    float GetLength() const { return m_Range.second - m_Range.first; }
    int GetEventIndex() const { return m_EventIndex; }
    CursorState GetCursorState() const { return CursorState(m_Flags & kCursorMask); }
    int GetDirtyMask() const { return m_DirtyMask; }
    void SetDirtyMask(int mask) { m_DirtyMask = mask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }
    bool IsClone() const { return (m_Flags & kIsClone) != 0; }
    bool GetAutoCleanup() const { return (m_Flags & kAutoCleanup) != 0; }
    void SetAutoCleanup() { m_Flags |= kAutoCleanup; }
    bool IsMarkedForDeletion() const { return (m_Flags & kMarkedForDeletion) != 0; }
    void MarkForDeletion() { m_Flags |= kMarkedForDeletion; }
    bool HasEvents() const { return (m_Flags & kHasEvents) != 0; }
    uint16_t GetFlags() const { return m_Flags; }
    // Puts the event cursor in a state only event handlers reach otherwise.
    void SetCursorStateForTests(CursorState state) { SetCursor(state); }
    // Has a clip, plays and weighs more than the threshold.
    bool ShouldUse() const { return m_Clip != nullptr && GetEnabled() && m_Weight > kContributingWeight; }

    // The clip-modified callback, installed for the class.
    static void DidModifyAnimationClip(AnimationClip* clip, List<AnimationState>& states);
    static void InitializeClass();
    static void CleanupClass();

private:
    enum class FireResult
    {
        kCompleted,
        kInterrupted,
    };
    void SetCursor(CursorState state) { m_Flags = uint16_t((m_Flags & ~kCursorMask) | state); }
    void RecomputeStopTime();
    float WrapTime(float t) const { return ::WrapTime(t, m_Range, m_WrapMode); }
    void FireEventsOfUpdate(double oldTime, float oldWrapped, float candidate, float newWrapped,
                            Korvo::Component& target);
    FireResult FireEvents(float to, bool forward, Korvo::Component& target, float anchorClipTime, double anchorTime,
                          bool mirrored, float startWrapped);
    void RefreshFromClip();

    void** m_Curves = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastGlobalTime = 0.0;
    int m_Layer = 0;
    float m_Speed = 1.0f;
    float m_StopTime = 0.0f;
    float m_FadeOutLength = 0.0f;
    float m_WeightTarget = 0.0f;
    uint16_t m_Flags = kCursorResync;
    int m_EventIndex = -1;
    int m_DirtyMask = 0;
    int m_WrapMode = 0;
    int m_BlendMode = 0;
    float m_WeightDelta = 0.0f;
    float m_StoppedTime = 0.0f;
    float m_StoppedWeight = 0.0f;
    std::pair<float, float> m_Range{0.0f, 0.0f};
    AnimationClip* m_Clip = nullptr;
    ListNode<AnimationState> m_ClipNode;
    std::string m_Name;
    std::string m_ParentName;
    MixingTransforms m_MixingTransforms;
    int m_CurveCount = 0;
};
