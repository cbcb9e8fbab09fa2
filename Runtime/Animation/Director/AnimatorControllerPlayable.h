#pragma once
// AnimatorControllerPlayable: runs a controller's layered state machines as a node of a playable
// graph. It owns the controller's run-time data (input with the layers' state requests, memory with
// the state machine memories, layer weights and parameter values, workspace), builds below itself a
// layer mixer with one transition mixer per layer that the state machines fill, advances the state
// machines in the director's prepare pass, answers the parameter, layer, state and transition
// queries, takes requests to jump to a state, and owns the per-animator clones of the controller's
// state machine behaviours with the player that fires their messages.
//
// A controller constant is checked once when its memory is built; one that names a state, layer,
// transition or parameter out of range is refused with an error and the playable stays empty.
// Main thread only, except PreProcessAnimation and ProcessAnimation (the animator's evaluation job).

#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Director/AnimationPlayableFaces.h"
#include "Runtime/Animation/Director/StateMachineBehaviourPlayer.h"
#include "Runtime/arkimo/animation/Controller.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <string>
#include <vector>

class AnimatorOverrideController;
class RuntimeAnimatorController;
struct ScriptingClass;

// Bits returned by the parameter operations.
enum GetSetValueResult : int
{
    kParameterOk = 1,
    kParameterTypeMismatch = 2,
    kParameterNotFound = 4,
    kParameterNoDefaults = 8,
    kParameterDrivenByCurve = 16,
};

enum StateInfoIndex : int
{
    kCurrentState = 0,
    kNextState = 1,
    kExitState = 2,
};

struct AnimatorTransitionInfo
{
    int32_t fullPathHash = 0;
    int32_t userNameHash = 0;
    int32_t nameHash = 0;
    float normalizedTime = 0.0f;
    int32_t anyState = 0;
    int32_t transitionType = 0; // bits: 2 entry, 4 exit
};

struct AnimatorControllerParameter
{
    std::string name;
    int32_t type = 0; // 1 float, 3 integer, 4 bool, 9 trigger
    float defaultFloat = 0.0f;
    int32_t defaultInt = 0;
    bool defaultBool = false;
};

// The clip instance ID and its weight, as the queries report it.
struct AnimatorControllerClipInfo
{
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
};

// One check of a constant made or loaded elsewhere: every layer's state machine and motion set, every
// state machine's states, transitions and parameters in range, and default values for every
// parameter. clipCount bounds the blend trees' clips. Logs and returns false otherwise.
bool ValidateControllerConstant(const arkimo::animation::ControllerConstant& constant, uint32_t clipCount);

class AnimatorControllerPlayable : public AnimationPlayable, public IStateMachineBehaviourSender
{
public:
    struct Memory
    {
        const arkimo::animation::ControllerConstant* m_ControllerConstant = nullptr;
        arkimo::animation::ControllerInput* m_ControllerInput = nullptr;
        arkimo::animation::ControllerMemory* m_ControllerMemory = nullptr;
        arkimo::animation::ControllerWorkspace* m_ControllerWorkspace = nullptr;
        size_t m_PackedSize = 0;
    };

    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    // Life of the controller data.
    void SetAnimatorController(RuntimeAnimatorController* controller);
    void SetOverrideController(AnimatorOverrideController* controller);
    RuntimeAnimatorController* GetAnimatorController() const { return m_Controller; }
    void RebuildMemory();
    void ClearMemory();
    void SyncControllerConstant();
    void GenerateGraph();
    void ClearFirstEvaluationFlag();
    const Memory& GetMemory() const { return m_Memory; }

    void DeallocateResources() override;
    void Destroy(arkimo::memory::Allocator& alloc) override;
    const Object* GetAsset() const override;
    void GetAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectAnimatorControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables) override;
    void AddObjectUser(UserList& users) override;
    void ClearBindings() override;

    // Parameters (id: the name's hash).
    virtual int GetFloat(int id, float& value) const;
    virtual int SetFloat(int id, const float& value);
    virtual int GetInteger(int id, int& value) const;
    virtual int SetInteger(int id, const int& value);
    virtual int GetBool(int id, bool& value) const;
    virtual int SetBool(int id, const bool& value);
    virtual int ResetTrigger(int id);
    virtual int SetTrigger(int id);
    int ParameterControlledByCurve(int id) const;
    std::vector<AnimatorControllerParameter> GetParameters() const;
    std::string ResolveHash(int id) const;

    // Layers.
    bool ValidateLayerIndex(int layer) const;
    int GetLayerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(const std::string& name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // States and transitions.
    bool IsInTransition(int layer) const;
    bool GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info) const;
    bool GetAnimatorStateInfoFromStateIndex(int layer, uint32_t index, AnimatorStateInfo& info) const;
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const;
    bool GetAnimatorClipInfo(int layer, bool next, std::vector<AnimatorControllerClipInfo>& clips) const;
    bool HasState(int layer, int stateId) const;
    void GotoState(int layer, int stateId, float normalizedTime, float transitionDuration, float transitionTime);
    void GotoStateInFixedTime(int layer, int stateId, float fixedTime, float transitionDuration, float transitionTime);

    // Behaviours.
    void SetupStateMachineBehaviours(Object* owner) override;
    void CleanupStateMachineBehaviours() override;
    ViroZizuvadez* GetBehaviour(ScriptingClass* klass) const;
    std::vector<ViroZizuvadez*> GetBehaviours(ScriptingClass* klass) const;
    bool HasStateMachineBehaviour() const override { return !m_StateMachineBehaviours.empty(); }
    const std::vector<PPtr<ViroZizuvadez>>& GetStateMachineBehaviours() const override
    {
        return m_StateMachineBehaviours;
    }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override;
    // False while a rebuild waits for the running update to end.
    bool IsInitialized() const override { return m_Memory.m_ControllerMemory != nullptr && m_Pending == kPendingNone; }
    StateMachineBehaviourPlayer& GetBehaviourPlayer() { return m_BehaviourPlayer; }
    // The animator's step after an evaluation: the state messages in message that this evaluation
    // produced, fired for every layer of every state machine in order while the playable stays
    // initialized. True when any behaviour ran.
    bool FireBehaviours(uint32_t message);

    // Frame.
    void PrepareFrame(const FrameData& data, Playable* parent) override;
    void PrepareFrame(const FrameData& data, Playable* parent, bool force);
    void UpdateGraph(float deltaTime);
    // Recording: the controller memory becomes one packed block taken from alloc (kept in place
    // from then on); SetRecorderData writes a recorded memory into it (a larger one takes a new
    // block), marks it in playback and drops the state mixers so the machines rebuild them.
    void PrepareForPlayback(arkimo::memory::Allocator& alloc);
    void SetRecorderData(const arkimo::animation::ControllerMemory& memory, arkimo::memory::Allocator& alloc);
    void PreProcessAnimation(const Constant* constant, const arkimo::animation::AnimationNodeState* state) override;
    void ProcessAnimation(const Constant& constant, const Input& input, Output& output) override;

    AnimationLayerMixerPlayable* GetLayerMixer() const;
    // The transition mixer of a layer (input i of the layer mixer); null for an invalid index.
    AnimationMixerPlayable* GetLayerTransitionMixer(int layer) const;

private:
    bool ValidateGoToState(int& layer, int& stateId) const;
    int FindParameter(int id, int& index) const;
    const arkimo::animation::AnimationSet* GetAnimationSet() const;
    arkimo::statemachine::StateMachineMemory* LayerMachineMemory(int layer) const;
    const arkimo::statemachine::StateMachineConstant* LayerMachine(int layer) const;
    void ReleaseGraph();
    void RunPending();
    void UpdateStateMachines(float deltaTime);
    void ReleaseControllerMemory();

    // What a behaviour asked for while the state machines ran, done when the update ends: the
    // evaluator still holds the memory and the playables.
    enum Pending
    {
        kPendingNone,
        kPendingGraph,
        kPendingMemory,
    };
    Pending m_Pending = kPendingNone;
    bool m_Updating = false;

    RuntimeAnimatorController* m_Controller = nullptr;
    Memory m_Memory;
    // The memory is linked by 32-bit relative pointers, so its blocks come from one address range.
    arkimo::memory::ChainedAllocator m_MemoryAllocator;
    arkimo::memory::Allocator* m_PackedAllocator = nullptr; // the packed memory's, while packed
    std::vector<PPtr<ViroZizuvadez>> m_StateMachineBehaviours;
    StateMachineBehaviourPlayer m_BehaviourPlayer;
    AnimatorPlayableGraph m_Graph;
    // For every state machine, one transition mixer face a motion set (null where no layer uses it).
    std::vector<std::vector<arkimo::statemachine::AnimationPlayable*>> m_LayerTransitionMixers;
    std::vector<arkimo::statemachine::AnimationClipOverride> m_ClipOverrides;
    std::vector<float> m_MotionSetWeights;
};
