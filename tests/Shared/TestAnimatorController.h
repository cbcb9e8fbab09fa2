#pragma once
// A test controller for the animator controller playable: the seven controller operations over a
// constant the test builds (never registered by the player; include this header in one source file
// of a program, which registers the class with RegisterClass_TestController; its test class ID 326 is
// then given to nothing else in that program). Also an animation set whose slots hold engine clips,
// and one float layout with a node state to evaluate graphs into.

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Director/AnimationPlayableFaces.h"
#include "Runtime/Animation/Director/StateMachineBehaviourPlayer.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/arkimo/animation/AvatarEvaluation.h"
#include "tests/Shared/ArkimoStateMachine.h"

#include <map>
#include <string>
#include <vector>

class TestController : public RuntimeAnimatorController
{
    KORVO_DECLARE_OBJECT(TestController, RuntimeAnimatorController, 326)
public:
    TestController(MemLabelIdentifier label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}

    const arkimo::animation::ControllerConstant* constant = nullptr;
    Korvo::Animation::AnimationSetBindings bindings;
    std::map<uint32_t, std::string> names;
    std::vector<PPtr<ViroZizuvadez>> behaviours;
    StateMachineBehaviourVectorDescription description;

    const arkimo::animation::ControllerConstant* GetAsset() const override { return constant; }
    const Korvo::Animation::AnimationSetBindings* GetAnimationSetBindings() const override { return &bindings; }
    std::string StringFromID(uint32_t id) const override
    {
        auto it = names.find(id);
        return it != names.end() ? it->second : std::string();
    }
    std::vector<PPtr<ViroZizuvadez>> GetBehaviours() const override { return behaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override
    {
        return &description;
    }
};
KORVO_IMPLEMENT_CLASS(TestController, false)

namespace korvotest
{
// Engine clips for the set's slots: the state machine's clip playables then sample them.
struct EngineClipSet : FakeAnimationSet
{
    std::vector<AnimationClipAsset> assets;
    using FakeAnimationSet::FakeAnimationSet;
    const arkimo::statemachine::PlayableAsset* GetClip(int32_t i) const override
    {
        return i >= 0 && size_t(i) < assets.size() ? &assets[i] : FakeAnimationSet::GetClip(i);
    }
};

// floats float values (defaults 0) and a node state; Evaluate runs a root from allocation to the end step.
struct FloatEvaluation
{
    arkimo::memory::ArkimoAllocator alloc{kMemAnimation};
    arkimo::ValueArrayConstant* layout = nullptr;
    arkimo::ValueArray* defaults = nullptr;
    arkimo::animation::AnimationNodeState* state = nullptr;
    AnimationPlayableEvaluationConstant constant;
    AnimationPlayableEvaluationInput input;

    explicit FloatEvaluation(uint32_t floats)
    {
        layout = arkimo::CreateValueArrayConstant(arkimo::kValueFloat, floats, alloc);
        defaults = arkimo::CreateValueArray(layout, alloc);
        state = arkimo::animation::CreateAnimationNodeState(layout, false, false, true, alloc);
        constant.m_ValueArrayConstant = layout;
        constant.m_DefaultValues = defaults;
    }
    ~FloatEvaluation()
    {
        arkimo::animation::DestroyAnimationNodeState(state, alloc);
        arkimo::DestroyValueArray(defaults, alloc);
        arkimo::DestroyValueArrayConstant(layout, alloc);
    }
    FloatEvaluation(const FloatEvaluation&) = delete;
    FloatEvaluation& operator=(const FloatEvaluation&) = delete;

    float Evaluate(::AnimationPlayable& root)
    {
        AnimationPlayableEvaluationOutput output{state};
        root.AnimationPlayableAllocateRecursive(&constant);
        root.PreProcessAnimation(&constant, state);
        ::AnimationPlayable::AnimationPlayableEvaluateBegin(constant, input, output);
        root.ProcessAnimation(constant, input, output);
        ::AnimationPlayable::AnimationPlayableEvaluateEnd(constant, input, output);
        return state->m_Values->m_FloatValues[0];
    }
};
}
