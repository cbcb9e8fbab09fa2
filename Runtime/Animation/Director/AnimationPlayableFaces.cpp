#include "Runtime/Animation/Director/AnimationPlayableFaces.h"

#include "Runtime/Animation/AnimationClip.h"

#include <cstring>

namespace sm = arkimo::statemachine;

int32_t AnimationClipAsset::GetInstanceID() const
{
    return m_Clip != nullptr ? m_Clip->GetInstanceID() : 0;
}

float AnimationClipAsset::GetAverageDuration() const
{
    return m_Clip != nullptr ? m_Clip->GetAverageDuration() : 0.0f;
}

namespace
{
// The forwarding common to the three kinds.
template <class Base>
class FaceT : public Base
{
public:
    explicit FaceT(::AnimationPlayable& playable) : m_Playable(playable) {}

    int32_t GetInputCount() const override { return m_Playable.GetInputCount(); }
    sm::AnimationPlayable* GetInput(int32_t index) const override
    {
        auto* input = dynamic_cast<::AnimationPlayable*>(m_Playable.Playable::GetInput(index));
        return input != nullptr ? input->GetEvaluatorFace() : nullptr;
    }
    float GetInputWeight(int32_t index) const override { return m_Playable.Playable::GetInputWeight(index); }
    void SetInputWeight(int32_t index, float weight) override { m_Playable.Playable::SetInputWeight(index, weight); }
    void SetPlayState(int32_t state) override
    {
        m_Playable.SetPlayState(state == 0 ? kPlayStatePaused : kPlayStatePlaying);
    }
    const sm::PlayableAsset* GetAsset() const override { return m_Asset; }
    void SetStateMachineMessage(sm::StateMachineMessage message) override { m_Playable.SetStateMachineMessage(message); }
    void DeallocateResourcesRecursive() override { m_Playable.DeallocateResourcesRecursive(); }
    // Destroys the playable and with it this face: nothing may follow the call.
    void DestroyRecursive(arkimo::memory::Allocator& alloc) override { m_Playable.DestroyRecursive(alloc); }

    ::AnimationPlayable& m_Playable;
    const sm::PlayableAsset* m_Asset = nullptr;
};

class MixerFace final : public FaceT<sm::AnimationPlayable>
{
public:
    using FaceT::FaceT;
};

class ClipFace final : public FaceT<sm::AnimationClipPlayable>
{
public:
    using FaceT::FaceT;
    void SetClip(const sm::PlayableAsset* clip) override
    {
        m_Asset = clip;
        const auto* engine = dynamic_cast<const AnimationClipAsset*>(clip);
        static_cast<::AnimationClipPlayable&>(m_Playable).SetClip(engine != nullptr ? engine->m_Clip : nullptr);
    }
};

class PoseFace final : public FaceT<sm::AnimationPosePlayable>
{
public:
    using FaceT::FaceT;
    void SetMustCapturePose(bool capture) override
    {
        static_cast<::AnimationPosePlayable&>(m_Playable).SetMustCapturePose(capture);
    }
};

}

sm::AnimationPlayable* AnimationPlayable::GetEvaluatorFace()
{
    if (m_Face == nullptr)
    {
        if (dynamic_cast<::AnimationClipPlayable*>(this) != nullptr)
            m_Face = std::make_unique<ClipFace>(*this);
        else if (dynamic_cast<::AnimationPosePlayable*>(this) != nullptr)
            m_Face = std::make_unique<PoseFace>(*this);
        else
            m_Face = std::make_unique<MixerFace>(*this);
    }
    return m_Face.get();
}

AnimationPlayable* AnimationPlayable::FromEvaluatorFace(sm::AnimationPlayable* face)
{
    if (face == nullptr)
        return nullptr;
    if (sm::AnimationClipPlayable* clip = face->AsClipPlayable())
        return &static_cast<ClipFace*>(clip)->m_Playable;
    if (sm::AnimationPosePlayable* pose = face->AsPosePlayable())
        return &static_cast<PoseFace*>(pose)->m_Playable;
    return &static_cast<MixerFace*>(face)->m_Playable;
}

sm::AnimationPlayable* AnimatorPlayableGraph::CreateMixerPlayable(arkimo::memory::Allocator& alloc)
{
    auto* mixer = ::AnimationPlayable::Create<AnimationMixerPlayable>(alloc);
    return mixer != nullptr ? mixer->GetEvaluatorFace() : nullptr;
}

sm::AnimationClipPlayable* AnimatorPlayableGraph::CreateClipPlayable(arkimo::memory::Allocator& alloc)
{
    auto* clip = ::AnimationPlayable::Create<::AnimationClipPlayable>(alloc);
    return clip != nullptr ? clip->GetEvaluatorFace()->AsClipPlayable() : nullptr;
}

sm::AnimationPosePlayable* AnimatorPlayableGraph::CreatePosePlayable(arkimo::memory::Allocator& alloc)
{
    auto* pose = ::AnimationPlayable::Create<::AnimationPosePlayable>(alloc);
    return pose != nullptr ? pose->GetEvaluatorFace()->AsPosePlayable() : nullptr;
}

bool AnimatorPlayableGraph::ConnectNoTopologyChange(sm::AnimationPlayable* source, sm::AnimationPlayable* destination,
                                                    int32_t sourceOutputPort, int32_t destinationInputPort)
{
    return ::AnimationPlayable::ConnectNoTopologyChange(::AnimationPlayable::FromEvaluatorFace(source),
                                                        ::AnimationPlayable::FromEvaluatorFace(destination),
                                                        sourceOutputPort, destinationInputPort);
}

void AnimatorPlayableGraph::DisconnectNoTopologyChange(sm::AnimationPlayable* playable, int32_t inputIndex)
{
    ::AnimationPlayable::DisconnectNoTopologyChange(::AnimationPlayable::FromEvaluatorFace(playable), inputIndex);
}

const sm::PlayableAsset* GetEvaluatorAsset(::AnimationPlayable* playable)
{
    return playable != nullptr ? playable->GetEvaluatorFace()->GetAsset() : nullptr;
}

void ApplyStateMachineClipStates(::AnimationPlayable* playable)
{
    if (playable == nullptr)
        return;
    if (auto* clip = dynamic_cast<::AnimationClipPlayable*>(playable))
    {
        const sm::ClipPlayableState& s = clip->GetEvaluatorFace()->AsClipPlayable()->m_State;
        clip->m_Time = s.m_LocalTime;
        clip->m_PreviousTime = s.m_PreviousLocalTime;
        // State speed x the leaf's time scale: its sign is the direction the clip is sampled in.
        clip->m_Direction = s.m_Speed;
        clip->m_Mirror = s.m_Mirror;
        clip->m_CycleOffset = s.m_CycleOffset;
        clip->m_WriteDefaults = s.m_WriteDefaultValues;
        clip->m_StateMachineMemory = s.m_StateMachineMemory;
        // Paused, the playable never enters by itself: its events follow the controller's evaluation.
        clip->m_EnterState = s.m_FirstEvaluation;
        clip->m_StateSpeedMultiplier = s.m_SpeedModifier;
        // The state's information as the script side lays it out.
        const uint32_t loop = s.m_Loop ? 1u : 0u;
        const float floats[4] = {s.m_NormalizedTime, s.m_EffectiveDuration, s.m_StateSpeed, s.m_SpeedModifier};
        clip->m_StateInfo[0] = s.m_StateNameID;
        clip->m_StateInfo[1] = s.m_StatePathID;
        clip->m_StateInfo[2] = s.m_StateFullPathID;
        std::memcpy(&clip->m_StateInfo[3], floats, sizeof(floats));
        clip->m_StateInfo[7] = s.m_StateTagID;
        clip->m_StateInfo[8] = loop;
    }
    for (int i = 0; i < playable->GetInputCount(); ++i)
        ApplyStateMachineClipStates(dynamic_cast<::AnimationPlayable*>(playable->Playable::GetInput(i)));
}
