#pragma once
// RuntimeAnimatorController (class 93): the engine class animator controllers derive from. It is
// registered abstract (its factory gives null); this build has no concrete controller class, so an
// animator gets a controller constant only from a caller that builds one.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/arkimo/animation/Controller.h"

#include <string>
#include <vector>

class AnimationClip;
class ViroZizuvadez;
struct StateMachineBehaviourVectorDescription;
namespace Korvo
{
namespace Animation
{
struct AnimationSetBindings;
}
}

class RuntimeAnimatorController : public NamedObject
{
    KORVO_DECLARE_OBJECT(RuntimeAnimatorController, NamedObject, 93)
public:
    RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    // What the controller playable runs; a controller without data answers with nothing.
    virtual const arkimo::animation::ControllerConstant* GetAsset() const { return nullptr; }
    virtual const Korvo::Animation::AnimationSetBindings* GetAnimationSetBindings() const { return nullptr; }
    virtual std::vector<PPtr<AnimationClip>> GetAnimationClips() const { return {}; }
    // The name whose hash is id; empty when unknown.
    virtual std::string StringFromID(uint32_t) const { return std::string(); }
    virtual std::vector<PPtr<ViroZizuvadez>> GetBehaviours() const { return {}; }
    // Null: no behaviour belongs to any state.
    virtual const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const
    {
        return nullptr;
    }
    virtual std::vector<arkimo::statemachine::AnimationClipOverride> GetAnimationClipOverrides() const { return {}; }

    // Frees a controller constant built at run time with one layer, one state machine, one state
    // and one blend tree, every part a separate allocation of alloc: the state machine (with its
    // state and tree), the layer, the default values, the value layout and the constant. Null is
    // accepted.
    static void DestroyCustomController(arkimo::animation::ControllerConstant* constant,
                                        arkimo::memory::Allocator& alloc);
};

void RegisterClass_RuntimeAnimatorController();
