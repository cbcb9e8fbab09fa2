#pragma once
// The animation playables as the evaluator's state machine sees them. Each engine playable owns a
// small face object (AnimationPlayable::GetEvaluatorFace) that forwards the state machine's calls to
// it; the graph below creates engine playables and connects them without a topology change. What
// the state machine writes into a clip face stays there until ApplyStateMachineClipStates copies it
// into the clip playables.

#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/arkimo/statemachine/AnimationPlayable.h"

class AnimationClip;

// An engine clip as an asset of the evaluator.
class AnimationClipAsset : public arkimo::statemachine::PlayableAsset
{
public:
    explicit AnimationClipAsset(AnimationClip* clip) : m_Clip(clip) {}
    int32_t GetClassID() const override { return arkimo::statemachine::kAnimationClipClassID; }
    int32_t GetInstanceID() const override;
    float GetAverageDuration() const override;

    AnimationClip* m_Clip;
};

class AnimatorPlayableGraph : public arkimo::statemachine::AnimationPlayableGraph
{
public:
    arkimo::statemachine::AnimationPlayable* CreateMixerPlayable(arkimo::memory::Allocator& alloc) override;
    arkimo::statemachine::AnimationClipPlayable* CreateClipPlayable(arkimo::memory::Allocator& alloc) override;
    arkimo::statemachine::AnimationPosePlayable* CreatePosePlayable(arkimo::memory::Allocator& alloc) override;
    bool ConnectNoTopologyChange(arkimo::statemachine::AnimationPlayable* source,
                                 arkimo::statemachine::AnimationPlayable* destination, int32_t sourceOutputPort,
                                 int32_t destinationInputPort) override;
    void DisconnectNoTopologyChange(arkimo::statemachine::AnimationPlayable* playable, int32_t inputIndex) override;
};

// The asset a clip face was given (null when none): the evaluator's view of that clip playable.
const arkimo::statemachine::PlayableAsset* GetEvaluatorAsset(::AnimationPlayable* playable);

// Copies the state machine's per-evaluation fields of every clip face below playable (itself
// included) into its clip playable: times, speed, mirror, cycle offset, write defaults, state.
void ApplyStateMachineClipStates(::AnimationPlayable* playable);
