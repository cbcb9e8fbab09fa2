#pragma once
// Animation (class 111): the legacy animation component. It keeps one AnimationState per legacy
// clip of its list (plus queued clones), plays, cross-fades, queues, rewinds and stops them, and
// samples the blend of its states onto its transform hierarchy and components. The animation
// manager updates it once per animation update; with culling type 1 it skips updates while none of
// its renderers is visible.

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Containers/List.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <climits>
#include <string>
#include <vector>

class AnimationClip;
class AnimationState;
class Renderer;
class Transform;

// Play modes: stop the target's layer, or every other state; 1 asks Play to queue instead.
enum AnimationPlayMode
{
    kStopSameLayer = 0,
    kPlayQueuedMode = 1,
    kStopAll = 4,
};
enum AnimationQueueMode
{
    kCompleteOthers = 0,
    kPlayNow = 2,
};
enum AnimationCullingType
{
    kCulling_AlwaysAnimate = 0,
    kCulling_BasedOnRenderers = 1,
};

// The layer rule: one weight per state from the states' layers (highest first), their weights and
// whether each contributes to the slot.
void CalculateLayerWeights(const int* layers, const float* weights, const bool* contributes, int count, float* out);

class Animation : public Behaviour
{
    KORVO_DECLARE_OBJECT(Animation, Behaviour, 111)
    KORVO_DECLARE_SERIALIZE
public:
    typedef std::vector<AnimationState*> AnimationStates;
    typedef std::vector<PPtr<AnimationClip>> Animations;
    static constexpr int kMaxOptimizedStates = 32;

    struct QueuedAnimation
    {
        int playMode;
        int queueMode;
        float fadeLength;
        AnimationState* state;
    };

    Animation(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Animation() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();

    // States.
    void BuildAnimationStates();
    AnimationClip* GetClipLegacyWarning(AnimationClip* clip);
    AnimationState* GetState(const std::string& name);
    AnimationState* GetState(AnimationClip* clip);
    const AnimationStates& GetAnimationStates() const { return m_AnimationStates; }
    int GetStateCount();
    AnimationState* GetStateAtIndex(int index);

    // Playing.
    bool Play(int mode = kStopSameLayer);
    bool Play(const std::string& name, int mode = kStopSameLayer);
    void Play(AnimationState& state, int mode);
    void CrossFade(const std::string& name, float fadeLength, int mode);
    void CrossFade(AnimationState& state, float fadeLength, int mode, bool cancelQueued);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    AnimationState* CloneAnimation(AnimationState* state);
    void Stop();
    void Rewind();
    void Sample();
    bool IsPlaying(const std::string& name);
    bool IsPlaying();

    // Clips.
    AnimationClip* GetClip() const;
    void SetClip(AnimationClip* clip);
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    int GetClipCount() const { return int(m_Animations.size()); }
    const Animations& GetClips() const { return m_Animations; }
    void SetClips(const Animations& clips);
    void AddClip(AnimationClip& clip, const std::string& newName, int firstFrame = INT_MIN, int lastFrame = INT_MAX,
                 bool addLoopFrame = false);

    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool physics);
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type);
    bool IsVisible() const { return m_Visible; }

    // The per-update step the manager calls with the time manager's time.
    void UpdateAnimation(double globalTime);

    // Culling.
    void RecomputeContainedRenderers();
    void CheckRendererVisibleState();
    void SetVisibleInternal(bool visible);
    const std::vector<Renderer*>& GetContainedRenderers() const { return m_ContainedRenderers; }

    // Bindings and sampling.
    void RebuildStateForEverything();
    void ValidateBoundCurves();
    const BoundCurves& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<Transform*>& GetTransformRoots() const { return m_TransformRoots; }
    int GetTransformChangeMask() const { return m_TransformChangeMask; }
    int GetDirtyMask() const { return m_DirtyMask; }
    const std::vector<QueuedAnimation>& GetQueue() const { return m_Queue; }
    // States in the optimized blend; -1 when the last sample took the generic path.
    int GetActiveStateCount() const { return m_ActiveAnimationStatesSize; }
    // Test support: sample with the generic path even when the optimized one would do.
    void SetForceGenericBlend(bool force) { m_ForceGenericBlend = force; }

    ListNode<Animation>& GetManagerNode() { return m_AnimationManagerNode; }

private:
    void ReleaseAnimationStates();
    void DeleteState(size_t index);
    void UpdateQueuedAnimations(bool& needSample);
    void SampleInternal();
    bool RebuildBoundStateMask();
    void BlendOptimized();
    void BlendGeneric();
    void BlendAdditive();
    void SendTransformChangedToCachedTransform();
    template <class Contributes>
    void BlendSlot(size_t slot, AnimationState* const* states, int count, const float* weights, Contributes contributes,
                   Object*& lastAwakeTarget);
    void UnregisterFromRenderers();
    static void AnimationVisibilityCallback(void* userData, void* sender, int eventCode);
    void RemoveContainedRenderer(Renderer* renderer);

    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_Visible = false;
    int32_t m_CullingType = 0;
    std::vector<Transform*> m_TransformRoots;
    int m_TransformChangeMask = 0;
    std::vector<Renderer*> m_ContainedRenderers;
    BoundCurves m_BoundCurves;
    AnimationStates m_AnimationStates;
    AnimationState* m_ActiveAnimationStates[kMaxOptimizedStates] = {};
    int m_ActiveAnimationStatesSize = 0;
    int m_DirtyMask = 0;
    ListNode<Animation> m_AnimationManagerNode;
    PPtr<AnimationClip> m_Animation;
    Animations m_Animations;
    std::vector<QueuedAnimation> m_Queue;
    // Counts the rebuilds and clears of the slots: a pass stops when a callback changed them.
    unsigned m_BindingGeneration = 0;
    int m_UpdateDepth = 0;
    bool m_ForceGenericBlend = false;
};

void RegisterClass_Animation();

template <class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", 2048);
    transfer.Transfer(m_Animations, "m_Animations", 2048);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            bool onlyIfVisible = false;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            if (transfer.DidReadLastProperty())
                m_CullingType = onlyIfVisible ? kCulling_BasedOnRenderers : kCulling_AlwaysAnimate;
        }
    }
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", 2048);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if constexpr (TransferFunction::IsReading())
    {
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kCulling_BasedOnRenderers;
    }
}
