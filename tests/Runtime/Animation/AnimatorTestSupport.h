#pragma once
// The animator tests' world: hierarchies of bones under a root, generic clips that move every bone
// between two frames, an animator on the root playing a clip playable, a controller built from
// clips (a test controller whose animation set hands the state machines the engine clips), and a
// stand-in for a kinematic rigid body that applies the built-in root motion.

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"
#include "tests/Shared/AnimatorClips.h"
#include "tests/Shared/ArkimoController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Director/AnimationPlayableFaces.h"
#include "Runtime/Animation/Director/StateMachineBehaviourPlayer.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <memory>
#include <string>
#include <vector>

namespace animatortest
{
// Moves its transform by the built-in root motion and says so, as a kinematic body does.
class KinematicStandIn : public Behaviour
{
    KORVO_DECLARE_OBJECT(KinematicStandIn, Behaviour, 324)
public:
    KinematicStandIn(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static void InitializeClass();

    int moves = 0;
    Vector3f lastDelta;
    float lastGravityWeight = -1.0f;
};

// An animation set over engine clips: the state machines get clip playables of those clips.
struct EngineAnimationSet : arkimo::animation::AnimationSet
{
    std::vector<AnimationClipAsset> assets;
    const arkimo::statemachine::PlayableAsset* GetClip(int32_t i) const override
    {
        return i >= 0 && size_t(i) < assets.size() ? &assets[size_t(i)] : nullptr;
    }
};

// A controller whose constant and bindings a test builds.
class ClipController : public RuntimeAnimatorController
{
    KORVO_DECLARE_OBJECT(ClipController, RuntimeAnimatorController, 325)
public:
    ClipController(MemLabelIdentifier label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}
    ~ClipController() override;

    // Builds the bindings of the clips with the constant's parameters.
    void Build(const arkimo::animation::ControllerConstant* c, const std::vector<AnimationClip*>& clips);

    const arkimo::animation::ControllerConstant* GetAsset() const override { return constant; }
    const Korvo::Animation::AnimationSetBindings* GetAnimationSetBindings() const override
    {
        return built != nullptr ? &bindings : nullptr;
    }
    std::vector<PPtr<AnimationClip>> GetAnimationClips() const override;
    std::vector<PPtr<ViroZizuvadez>> GetBehaviours() const override { return behaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override
    {
        return &description;
    }

    const arkimo::animation::ControllerConstant* constant = nullptr;
    std::vector<AnimationClip*> clipList;
    std::vector<PPtr<ViroZizuvadez>> behaviours;
    Korvo::Animation::AnimationSetBindings bindings;
    Korvo::Animation::AnimationSetBindings* built = nullptr;
    EngineAnimationSet set;
    arkimo::memory::ArkimoAllocator alloc{kMemAnimation};
    // Where the state machine behaviours a test adds sit.
    StateMachineBehaviourVectorDescription description;
};

void RegisterClasses();

struct ClipRecipe
{
    int bones = 1;
    float offset = 0.0f;
    float duration = 1.0f;
    bool loop = true;
    bool root = false; // the root's position too: (100, offset + frame, 0)
};

// Bone i's position goes from (i, offset, 0) at 0 to (i, offset + 1, 0) at the end; looping.
AnimationClip* MakeClip(const ClipRecipe& recipe);

class AnimatorTest : public ScriptComponentTests::ScriptComponentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A root with bones children "B0", "B1", ...
    Korvo::GameObject* MakeHierarchy(const char* name, int bones);
    ::Animator* AddAnimator(Korvo::GameObject& go, bool awake = true);
    AnimationClipPlayable* PlayClip(::Animator& animator, AnimationClip* clip);
    Transform& Bone(Korvo::GameObject& root, int i) const;
    static Transform& Tr(Korvo::GameObject& go) { return *go.QueryComponent<Transform>(); }
    ClipController* MakeController(const std::vector<korvotest::StateMachineRecipe>& machines,
                                   const std::vector<AnimationClip*>& clips);
    void Frames(int n) { loop->Frames(n); }
    // A human avatar whose skeleton the hierarchy below the returned root reproduces ("N<i>").
    Avatar* MakeHumanAvatar(Korvo::GameObject*& root);
    // A generic avatar: node 0 the root, node i (i >= 1) below parents[i - 1] with the local
    // default pose locals[i - 1] and the path paths[i - 1] (its id the path's hash).
    Avatar* MakeGenericAvatar(const std::vector<int>& parents, const std::vector<math::trsX>& locals,
                              const std::vector<std::string>& paths);

    arkimo::memory::ArkimoAllocator playableAlloc{kMemAnimation};
    arkimo::memory::ChainedAllocator constants;
    std::unique_ptr<korvotest::Parameters> params;
    std::vector<AnimationPlayable*> playables;
    std::vector<Object*> assets;
};
}
