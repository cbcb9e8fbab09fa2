#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScriptCache.h"
#include "Runtime/arkimo/generic/CRC32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace an = arkimo::animation;
namespace sm = arkimo::statemachine;

namespace
{
constexpr int kBehaviourCloneHideFlags = 61;
constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;
// The memory's blocks stay within 32-bit reach of each other in a range this large.
constexpr size_t kMemoryRangeSize = size_t(16) << 20;

bool IsBoolType(uint32_t type)
{
    return type == arkimo::kValueBool || type == arkimo::kValueTrigger;
}

int32_t InstanceIDOf(const RuntimeAnimatorController* controller)
{
    return controller != nullptr ? controller->GetInstanceID() : 0;
}

bool StateHasId(const sm::StateConstant& state, uint32_t id)
{
    return state.m_NameID == id || state.m_PathID == id || state.m_FullPathID == id;
}

void ReleaseAndDestroy(Playable* owner, int port, arkimo::memory::Allocator& alloc)
{
    auto* input = dynamic_cast<AnimationPlayable*>(owner->GetInput(port));
    if (input == nullptr)
        return;
    AnimationPlayable::DisconnectNoTopologyChange(owner, port);
    input->DeallocateResourcesRecursive();
    input->DestroyRecursive(alloc);
}

bool ValidateValueCounts(const arkimo::ValueArrayConstant& values, const arkimo::ValueArray* defaults)
{
    uint32_t bools = 0, ints = 0, floats = 0;
    for (uint32_t i = 0; i < values.m_Count; i++)
    {
        const arkimo::ValueConstant& v = values.m_ValueArray[i];
        uint32_t& count = IsBoolType(v.m_Type) ? bools : v.m_Type == arkimo::kValueInt ? ints : floats;
        count = std::max(count, v.m_Index + 1);
    }
    return defaults == nullptr ||
           (defaults->m_BoolCount >= bools && defaults->m_IntCount >= ints && defaults->m_FloatCount >= floats);
}
}

bool ValidateControllerConstant(const an::ControllerConstant& constant, uint32_t clipCount)
{
    const char* fault = nullptr;
    if ((constant.m_LayerCount > 0 && constant.m_LayerArray.IsNull()) ||
        (constant.m_StateMachineCount > 0 && constant.m_StateMachineArray.IsNull()) || constant.m_Values.IsNull())
        fault = "a layer, state machine or parameter list is missing";
    for (uint32_t i = 0; fault == nullptr && i < constant.m_StateMachineCount; i++)
    {
        const sm::StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
        if (machine == nullptr ||
            !sm::ValidateStateMachineConstant(*machine, constant.m_Values.Get(), clipCount, arkimo::memory::BlobExtent()))
            fault = "a state machine is invalid";
    }
    for (uint32_t i = 0; fault == nullptr && i < constant.m_LayerCount; i++)
    {
        const an::LayerConstant* layer = constant.m_LayerArray[i].Get();
        if (layer == nullptr)
            fault = "a layer is missing";
        else if (layer->m_StateMachineIndex != kNoStateMachine &&
                 (layer->m_StateMachineIndex >= constant.m_StateMachineCount ||
                  layer->m_StateMachineMotionSetIndex >=
                      constant.m_StateMachineArray[layer->m_StateMachineIndex]->m_MotionSetCount))
            fault = "a layer names a state machine or motion set out of range";
    }
    if (fault == nullptr && !ValidateValueCounts(*constant.m_Values, constant.m_DefaultValues.Get()))
        fault = "the default values do not cover the parameters";
    if (fault == nullptr)
        return true;
    ErrorString(Format("The animator controller data is refused: %s", fault));
    return false;
}

AnimatorControllerPlayable::AnimatorControllerPlayable()
    : m_MemoryAllocator(arkimo::memory::ChainedAllocator::kDefaultBlockSize, kMemoryRangeSize), m_BehaviourPlayer(this)
{
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    ClearMemory();
}

// [SECTION] Controller data

void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    if (controller == m_Controller)
        return;
    m_Controller = controller;
    RebuildMemory();
}

void AnimatorControllerPlayable::SetOverrideController(AnimatorOverrideController* controller)
{
    m_Controller = controller;
    GenerateGraph();
}

void AnimatorControllerPlayable::RunPending()
{
    const Pending pending = m_Pending;
    m_Pending = kPendingNone;
    if (pending == kPendingMemory)
        RebuildMemory();
    else if (pending == kPendingGraph)
        GenerateGraph();
}

void AnimatorControllerPlayable::RebuildMemory()
{
    if (m_Updating)
    {
        m_Pending = kPendingMemory;
        return;
    }
    ClearMemory();
    const an::ControllerConstant* constant = m_Controller != nullptr ? m_Controller->GetAsset() : nullptr;
    if (constant != nullptr)
    {
        const an::AnimationSet* set = GetAnimationSet();
        // Checked once a constant: a refused one keeps the playable empty until the asset changes.
        m_Memory.m_ControllerConstant = constant;
        if (ValidateControllerConstant(*constant, set != nullptr ? set->GetClipCount() : 0xFFFFFFFFu))
        {
            m_Memory.m_ControllerInput = an::CreateControllerInput(constant, m_MemoryAllocator);
            m_Memory.m_ControllerMemory = an::CreateControllerMemory(constant, m_MemoryAllocator);
            m_Memory.m_ControllerWorkspace = an::CreateControllerWorkspace(constant, m_MemoryAllocator);
            if (m_Memory.m_ControllerInput == nullptr || m_Memory.m_ControllerMemory == nullptr ||
                m_Memory.m_ControllerWorkspace == nullptr)
            {
                ErrorStringObjectID("Out of memory for the animator controller's run-time data",
                                    InstanceIDOf(m_Controller));
                ClearMemory();
                m_Memory.m_ControllerConstant = constant;
            }
        }
    }
    GenerateGraph();
}

void AnimatorControllerPlayable::ReleaseControllerMemory()
{
    if (m_Memory.m_PackedSize != 0 && m_PackedAllocator != nullptr)
        m_PackedAllocator->Deallocate(m_Memory.m_ControllerMemory);
    else
        an::DestroyControllerMemory(m_Memory.m_ControllerMemory, m_MemoryAllocator);
    m_Memory.m_ControllerMemory = nullptr;
    m_Memory.m_PackedSize = 0;
    m_PackedAllocator = nullptr;
}

void AnimatorControllerPlayable::ClearMemory()
{
    an::DestroyControllerInput(m_Memory.m_ControllerInput, m_MemoryAllocator);
    ReleaseControllerMemory();
    an::DestroyControllerWorkspace(m_Memory.m_ControllerWorkspace, m_MemoryAllocator);
    m_Memory = Memory();
    m_MemoryAllocator.Reset();
    m_LayerTransitionMixers.clear();
}

void AnimatorControllerPlayable::SyncControllerConstant()
{
    const an::ControllerConstant* constant = m_Controller != nullptr ? m_Controller->GetAsset() : nullptr;
    if (constant != m_Memory.m_ControllerConstant)
        RebuildMemory();
}

void AnimatorControllerPlayable::ReleaseGraph()
{
    for (int i = Playable::GetInputCount() - 1; i >= 0; --i)
        ReleaseAndDestroy(this, i, m_Allocator);
}

void AnimatorControllerPlayable::GenerateGraph()
{
    if (m_Updating)
    {
        m_Pending = std::max(m_Pending, kPendingGraph);
        return;
    }
    ReleaseGraph();
    const an::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    if (m_Controller == nullptr || constant == nullptr || m_Memory.m_ControllerMemory == nullptr)
        return;
    auto* layerMixer = AnimationPlayable::Create<AnimationLayerMixerPlayable>(m_Allocator);
    if (layerMixer == nullptr)
        return;
    ConnectNoTopologyChange(layerMixer, this, 0, Playable::GetInputCount() == 0 ? -1 : 0);
    if (m_LayerTransitionMixers.empty())
    {
        m_LayerTransitionMixers.resize(constant->m_StateMachineCount);
        for (uint32_t j = 0; j < constant->m_StateMachineCount; j++)
            m_LayerTransitionMixers[j].assign(constant->m_StateMachineArray[j]->m_MotionSetCount, nullptr);
    }
    for (uint32_t i = 0; i < constant->m_LayerCount; i++)
    {
        const an::LayerConstant& layer = *constant->m_LayerArray[i];
        auto* mixer = AnimationPlayable::Create<AnimationMixerPlayable>(m_Allocator);
        if (mixer == nullptr)
            break;
        // Layer mixer input i is layer i, also for a layer without a state machine.
        ConnectNoTopologyChange(mixer, layerMixer, 0, -1);
        ConnectNoTopologyChange(nullptr, mixer, 0, -1);
        ConnectNoTopologyChange(nullptr, mixer, 0, -1);
        mixer->ClearNeedsBindingRebuild();
        if (layer.m_StateMachineIndex != kNoStateMachine)
            m_LayerTransitionMixers[layer.m_StateMachineIndex][layer.m_StateMachineMotionSetIndex] =
                mixer->GetEvaluatorFace();
    }
}

void AnimatorControllerPlayable::ClearFirstEvaluationFlag()
{
    if (m_Controller != nullptr && m_Memory.m_ControllerMemory != nullptr && m_Memory.m_ControllerMemory->m_FirstEval == 1)
        m_Memory.m_ControllerMemory->m_FirstEval = 2;
}

void AnimatorControllerPlayable::DeallocateResources()
{
    if (m_Allocated && m_Controller != nullptr)
    {
        m_Controller = nullptr;
        RebuildMemory();
    }
    AnimationPlayable::DeallocateResources();
}

void AnimatorControllerPlayable::Destroy(arkimo::memory::Allocator& alloc)
{
    m_LayerTransitionMixers.clear();
    AnimationPlayable::Destroy(alloc);
}

const Object* AnimatorControllerPlayable::GetAsset() const
{
    return m_Controller;
}

void AnimatorControllerPlayable::GetAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Controller == nullptr || m_Memory.m_ControllerMemory == nullptr)
        return;
    for (const PPtr<AnimationClip>& clip : m_Controller->GetAnimationClips())
        clips.push_back(clip);
}

void AnimatorControllerPlayable::CollectAnimatorControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectAnimatorControllerPlayables(playables);
}

void AnimatorControllerPlayable::AddObjectUser(UserList& users)
{
    // Controllers keep no user list here: no controller asset changes while the player runs.
    AnimationPlayable::AddObjectUser(users);
}

void AnimatorControllerPlayable::ClearBindings()
{
    SyncControllerConstant();
    AnimationPlayable::ClearBindings();
}

const an::AnimationSet* AnimatorControllerPlayable::GetAnimationSet() const
{
    const Korvo::Animation::AnimationSetBindings* bindings =
        m_Controller != nullptr ? m_Controller->GetAnimationSetBindings() : nullptr;
    return bindings != nullptr ? bindings->animationSet : nullptr;
}

// [SECTION] Parameters

int AnimatorControllerPlayable::FindParameter(int id, int& index) const
{
    if (m_Memory.m_ControllerMemory == nullptr || m_Memory.m_ControllerConstant == nullptr)
        return kParameterNoDefaults;
    index = int(arkimo::FindValueIndex(m_Memory.m_ControllerConstant->m_Values.Get(), uint32_t(id)));
    return index == -1 ? kParameterNotFound : kParameterOk;
}

namespace
{
const arkimo::ValueConstant& ValueAt(const an::ControllerConstant& constant, int index)
{
    return constant.m_Values->m_ValueArray[index];
}

bool DrivenByCurve(const an::AnimationSet* set, int index)
{
    return set != nullptr && set->parameterIndexMap != nullptr && uint32_t(index) < set->parameterCount &&
           set->parameterIndexMap[index] != -1;
}
}

int AnimatorControllerPlayable::ParameterControlledByCurve(int id) const
{
    int index = -1;
    const int found = FindParameter(id, index);
    if (found != kParameterOk)
        return found;
    return DrivenByCurve(GetAnimationSet(), index) ? kParameterDrivenByCurve : kParameterOk;
}

#define KORVO_PARAMETER_OPERATIONS(Name, T, Block, Matches, Zero)                                              \
    int AnimatorControllerPlayable::Get##Name(int id, T& value) const                                          \
    {                                                                                                          \
        int index = -1;                                                                                        \
        int result = FindParameter(id, index);                                                                 \
        if (result == kParameterOk && !(Matches(ValueAt(*m_Memory.m_ControllerConstant, index).m_Type)))       \
            result = kParameterTypeMismatch;                                                                   \
        if (result != kParameterOk)                                                                            \
        {                                                                                                      \
            value = Zero;                                                                                      \
            return result;                                                                                     \
        }                                                                                                      \
        const arkimo::ValueArray& values = *m_Memory.m_ControllerMemory->m_Values;                             \
        value = T(values.Block[ValueAt(*m_Memory.m_ControllerConstant, index).m_Index]);                       \
        return kParameterOk;                                                                                   \
    }                                                                                                          \
    int AnimatorControllerPlayable::Set##Name(int id, const T& value)                                          \
    {                                                                                                          \
        int index = -1;                                                                                        \
        const int found = FindParameter(id, index);                                                            \
        if (found != kParameterOk)                                                                             \
            return found;                                                                                      \
        if (DrivenByCurve(GetAnimationSet(), index))                                                           \
            return kParameterDrivenByCurve;                                                                    \
        const arkimo::ValueConstant& v = ValueAt(*m_Memory.m_ControllerConstant, index);                       \
        if (!(Matches(v.m_Type)))                                                                              \
            return kParameterTypeMismatch;                                                                     \
        m_Memory.m_ControllerMemory->m_Values->Block[v.m_Index] = value;                                       \
        return kParameterOk;                                                                                   \
    }

#define KORVO_IS_FLOAT(type) ((type) == arkimo::kValueFloat)
#define KORVO_IS_INT(type) ((type) == arkimo::kValueInt)
#define KORVO_IS_BOOL(type) IsBoolType(type)
KORVO_PARAMETER_OPERATIONS(Float, float, m_FloatValues, KORVO_IS_FLOAT, 0.0f)
KORVO_PARAMETER_OPERATIONS(Integer, int, m_IntValues, KORVO_IS_INT, 0)
KORVO_PARAMETER_OPERATIONS(Bool, bool, m_BoolValues, KORVO_IS_BOOL, false)
#undef KORVO_IS_FLOAT
#undef KORVO_IS_INT
#undef KORVO_IS_BOOL
#undef KORVO_PARAMETER_OPERATIONS

int AnimatorControllerPlayable::SetTrigger(int id)
{
    return SetBool(id, true);
}

int AnimatorControllerPlayable::ResetTrigger(int id)
{
    return SetBool(id, false);
}

std::vector<AnimatorControllerParameter> AnimatorControllerPlayable::GetParameters() const
{
    std::vector<AnimatorControllerParameter> parameters;
    if (m_Memory.m_ControllerMemory == nullptr)
        return parameters;
    const an::ControllerConstant& constant = *m_Memory.m_ControllerConstant;
    const arkimo::ValueArray* defaults = constant.m_DefaultValues.Get();
    for (uint32_t i = 0; i < constant.m_Values->m_Count; i++)
    {
        const arkimo::ValueConstant& v = constant.m_Values->m_ValueArray[i];
        AnimatorControllerParameter p;
        p.name = ResolveHash(int(v.m_ID));
        p.type = int32_t(v.m_Type);
        if (defaults != nullptr && v.m_Type == arkimo::kValueFloat)
            p.defaultFloat = defaults->m_FloatValues[v.m_Index];
        else if (defaults != nullptr && v.m_Type == arkimo::kValueInt)
            p.defaultInt = defaults->m_IntValues[v.m_Index];
        else if (defaults != nullptr && v.m_Type == arkimo::kValueBool)
            p.defaultBool = defaults->m_BoolValues[v.m_Index] != 0;
        parameters.push_back(p);
    }
    return parameters;
}

std::string AnimatorControllerPlayable::ResolveHash(int id) const
{
    return m_Controller != nullptr ? m_Controller->StringFromID(uint32_t(id)) : std::string();
}

// [SECTION] Layers

bool AnimatorControllerPlayable::ValidateLayerIndex(int layer) const
{
    if (m_Memory.m_ControllerMemory == nullptr)
        return false;
    if (layer < 0 || uint32_t(layer) >= m_Memory.m_ControllerConstant->m_LayerCount)
    {
        ErrorStringObjectID(Format("Invalid Layer Index '%d'", layer), InstanceIDOf(m_Controller));
        return false;
    }
    return true;
}

int AnimatorControllerPlayable::GetLayerCount() const
{
    return m_Memory.m_ControllerMemory != nullptr ? int(m_Memory.m_ControllerConstant->m_LayerCount) : 0;
}

std::string AnimatorControllerPlayable::GetLayerName(int layer) const
{
    if (!ValidateLayerIndex(layer))
        return std::string();
    return ResolveHash(int(m_Memory.m_ControllerConstant->m_LayerArray[layer]->m_Binding));
}

int AnimatorControllerPlayable::GetLayerIndex(const std::string& name) const
{
    if (m_Memory.m_ControllerMemory == nullptr)
        return -1;
    const uint32_t hash = arkimo::CRC32(name.c_str(), std::min<size_t>(name.size(), 127));
    const an::ControllerConstant& constant = *m_Memory.m_ControllerConstant;
    for (uint32_t i = 0; i < constant.m_LayerCount; i++)
        if (constant.m_LayerArray[i]->m_Binding == hash)
            return int(i);
    return -1;
}

float AnimatorControllerPlayable::GetLayerWeight(int layer) const
{
    if (!ValidateLayerIndex(layer))
        return layer == 0 ? 1.0f : 0.0f;
    return m_Memory.m_ControllerMemory->m_LayerWeights[layer];
}

void AnimatorControllerPlayable::SetLayerWeight(int layer, float weight)
{
    if (ValidateLayerIndex(layer))
        m_Memory.m_ControllerMemory->m_LayerWeights[layer] = weight;
}

// [SECTION] States and transitions

const sm::StateMachineConstant* AnimatorControllerPlayable::LayerMachine(int layer) const
{
    const uint32_t machine = m_Memory.m_ControllerConstant->m_LayerArray[layer]->m_StateMachineIndex;
    return machine < m_Memory.m_ControllerConstant->m_StateMachineCount
               ? m_Memory.m_ControllerConstant->m_StateMachineArray[machine].Get()
               : nullptr;
}

sm::StateMachineMemory* AnimatorControllerPlayable::LayerMachineMemory(int layer) const
{
    const uint32_t machine = m_Memory.m_ControllerConstant->m_LayerArray[layer]->m_StateMachineIndex;
    return machine < m_Memory.m_ControllerMemory->m_StateMachineCount
               ? m_Memory.m_ControllerMemory->m_StateMachineMemory[machine].Get()
               : nullptr;
}

bool AnimatorControllerPlayable::IsInTransition(int layer) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const sm::StateMachineMemory* memory = LayerMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

bool AnimatorControllerPlayable::GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const sm::StateMachineMemory* memory = LayerMachineMemory(layer);
    if (memory == nullptr)
        return false;
    uint32_t index = memory->m_ExitStateIndex;
    if (which == kCurrentState)
        index = memory->m_CurrentStateIndex;
    else if (which == kNextState)
        index = memory->m_InTransition ? memory->m_NextStateIndex : sm::kNoState;
    return GetAnimatorStateInfoFromStateIndex(layer, index, info);
}

bool AnimatorControllerPlayable::GetAnimatorStateInfoFromStateIndex(int layer, uint32_t index,
                                                                    AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const sm::StateMachineConstant* machine = LayerMachine(layer);
    const sm::StateMachineMemory* memory = LayerMachineMemory(layer);
    if (machine == nullptr || memory == nullptr || index >= machine->m_StateConstantCount)
        return false;
    const sm::StateConstant& state = *machine->m_StateConstantArray[index];
    info.shortNameHash = int32_t(state.m_NameID);
    info.nameHash = int32_t(state.m_PathID);
    info.fullPathHash = int32_t(state.m_FullPathID);
    info.tagHash = int32_t(state.m_TagID);
    info.loop = state.m_Loop ? 1 : 0;
    info.speed = state.m_Speed;
    if (index == memory->m_CurrentStateIndex)
    {
        info.normalizedTime = memory->m_CurrentStatePreviousTime;
        info.length = memory->m_CurrentStateDuration;
        info.speedMultiplier = memory->m_CurrentStateSpeedModifier;
    }
    else if (index == memory->m_NextStateIndex)
    {
        info.normalizedTime = memory->m_NextStatePreviousTime;
        info.length = memory->m_NextStateDuration;
        info.speedMultiplier = memory->m_NextStateSpeedModifier;
    }
    else
    {
        info.normalizedTime = 1.0f;
        info.length = memory->m_ExitStateDuration;
        info.speedMultiplier = memory->m_ExitStateSpeedModifier;
    }
    return true;
}

bool AnimatorControllerPlayable::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const sm::StateMachineConstant* machine = LayerMachine(layer);
    const sm::StateMachineMemory* memory = LayerMachineMemory(layer);
    if (machine == nullptr || memory == nullptr || !memory->m_InTransition)
        return false;
    info = AnimatorTransitionInfo();
    if (const sm::TransitionConstant* transition = sm::GetTransitionConstant(*machine, *memory))
    {
        info.fullPathHash = int32_t(transition->m_FullPathID);
        info.userNameHash = int32_t(transition->m_UserNameID);
        info.nameHash = int32_t(transition->m_NameID);
        info.anyState = sm::IsCurrentTransitionAnyState(*memory) ? 1 : 0;
        info.transitionType = int32_t(memory->m_TransitionType);
    }
    else
        info.anyState = 1;
    info.normalizedTime = memory->m_TransitionTime;
    return true;
}

bool AnimatorControllerPlayable::GetAnimatorClipInfo(int layer, bool next,
                                                     std::vector<AnimatorControllerClipInfo>& clips) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    AnimationMixerPlayable* transition = GetLayerTransitionMixer(layer);
    if (transition == nullptr)
        return false;
    // The state machine keeps the current state at input 0 and the next one at input 1.
    const int side = next ? 1 : 0;
    const float factor = transition->Playable::GetInputWeight(side);
    auto* state = dynamic_cast<AnimationPlayable*>(transition->Playable::GetInput(side));
    if (state == nullptr)
        return false;
    for (int i = 0; i < state->GetInputCount(); ++i)
    {
        auto* input = dynamic_cast<AnimationPlayable*>(state->Playable::GetInput(i));
        const float weight = state->Playable::GetInputWeight(i);
        const sm::PlayableAsset* asset = GetEvaluatorAsset(input);
        if (input == nullptr || !sm::IsAnimationClip(asset) || weight == 0.0f)
            continue;
        clips.push_back({asset->GetInstanceID(), factor * weight});
    }
    return true;
}

bool AnimatorControllerPlayable::HasState(int layer, int stateId) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const sm::StateMachineConstant* machine = LayerMachine(layer);
    if (machine == nullptr)
        return false;
    for (uint32_t s = 0; s < machine->m_StateConstantCount; s++)
        if (StateHasId(*machine->m_StateConstantArray[s], uint32_t(stateId)))
            return true;
    return false;
}

bool AnimatorControllerPlayable::ValidateGoToState(int& layer, int& stateId) const
{
    if (m_Memory.m_ControllerMemory == nullptr)
        return false;
    const an::ControllerConstant& constant = *m_Memory.m_ControllerConstant;
    if (layer == -1)
    {
        if (stateId == 0)
            layer = 0;
        for (uint32_t i = 0; layer == -1 && i < constant.m_LayerCount; i++)
        {
            const an::LayerConstant& l = *constant.m_LayerArray[i];
            if (l.m_StateMachineMotionSetIndex != 0 || l.m_StateMachineIndex >= constant.m_StateMachineCount)
                continue;
            const uint32_t index = sm::GetStateIndex(*constant.m_StateMachineArray[l.m_StateMachineIndex], uint32_t(stateId));
            if (index != sm::kNoState)
                layer = int(i);
        }
        if (layer == -1)
            ErrorStringObjectID("Animator.GotoState: State could not be found", InstanceIDOf(m_Controller));
    }
    if (!ValidateLayerIndex(layer))
        return false;
    const an::LayerConstant& l = *constant.m_LayerArray[layer];
    if (l.m_StateMachineIndex == kNoStateMachine)
        return false;
    if (l.m_StateMachineIndex >= constant.m_StateMachineCount)
    {
        ErrorStringObjectID("Animator.GotoState: Cannot find statemachine", InstanceIDOf(m_Controller));
        return false;
    }
    if (l.m_StateMachineMotionSetIndex != 0)
    {
        ErrorStringObjectID("Calling Animator.GotoState on Synchronize layer", InstanceIDOf(m_Controller));
        return false;
    }
    return true;
}

void AnimatorControllerPlayable::GotoState(int layer, int stateId, float normalizedTime, float transitionDuration,
                                           float transitionTime)
{
    if (!ValidateGoToState(layer, stateId))
        return;
    sm::StateMachineMemory* memory = LayerMachineMemory(layer);
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f)
    {
        const sm::StateMachineConstant& machine = *LayerMachine(layer);
        if (memory->m_CurrentStateIndex < machine.m_StateConstantCount &&
            StateHasId(*machine.m_StateConstantArray[memory->m_CurrentStateIndex], uint32_t(stateId)))
            return;
        normalizedTime = 0.0f;
    }
    memory->m_ActiveGotoState = true;
    sm::GotoStateInfo& request = m_Memory.m_ControllerInput->m_GotoStateInfos[layer];
    request.m_StateID = uint32_t(stateId);
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
}

void AnimatorControllerPlayable::GotoStateInFixedTime(int layer, int stateId, float fixedTime,
                                                      float transitionDuration, float transitionTime)
{
    if (!ValidateGoToState(layer, stateId))
        return;
    LayerMachineMemory(layer)->m_ActiveGotoState = true;
    sm::GotoStateInfo& request = m_Memory.m_ControllerInput->m_GotoStateInfos[layer];
    request.m_StateID = uint32_t(stateId);
    request.m_NormalizedTime = 0.0f;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
    request.m_TimeOffset = std::isinf(fixedTime) && fixedTime < 0.0f ? 0.0f : fixedTime;
    request.m_FixedDuration = true;
}

// [SECTION] Behaviours

namespace
{
bool SharedBetweenAnimators(const ViroZizuvadez& behaviour)
{
    const ZamoScriptCache* cache = behaviour.GetScriptCache();
    return cache != nullptr && cache->sharedBetweenAnimators;
}
}

void AnimatorControllerPlayable::SetupStateMachineBehaviours(Object* owner)
{
    if (m_Controller != nullptr && m_StateMachineBehaviours.empty() && m_Controller->GetAsset() != nullptr)
    {
        m_BehaviourPlayer.SetOwner(owner);
        for (const PPtr<ViroZizuvadez>& entry : m_Controller->GetBehaviours())
        {
            ViroZizuvadez* behaviour = entry;
            if (behaviour == nullptr || SharedBetweenAnimators(*behaviour))
            {
                m_StateMachineBehaviours.push_back(entry);
                continue;
            }
            Object* clone = CloneObject(*behaviour);
            auto* script = dynamic_cast<ViroZizuvadez*>(clone);
            m_StateMachineBehaviours.push_back(PPtr<ViroZizuvadez>(script));
            if (clone != nullptr)
                clone->SetHideFlags(kBehaviourCloneHideFlags);
        }
    }
    AnimationPlayable::SetupStateMachineBehaviours(owner);
}

void AnimatorControllerPlayable::CleanupStateMachineBehaviours()
{
    // A destroyed behaviour's script may reach this list, so it is emptied first.
    std::vector<PPtr<ViroZizuvadez>> behaviours;
    behaviours.swap(m_StateMachineBehaviours);
    for (const PPtr<ViroZizuvadez>& entry : behaviours)
        if (ViroZizuvadez* behaviour = entry; behaviour != nullptr && !SharedBetweenAnimators(*behaviour))
            DestroyObjectHighLevel(behaviour);
    AnimationPlayable::CleanupStateMachineBehaviours();
}

ViroZizuvadez* AnimatorControllerPlayable::GetBehaviour(ScriptingClass* klass) const
{
    for (const PPtr<ViroZizuvadez>& entry : m_StateMachineBehaviours)
        if (ViroZizuvadez* behaviour = entry)
            if (ScriptingClass* own = behaviour->GetClass();
                own != nullptr && klass != nullptr && (own == klass || scripting_class_is_subclass_of(own, klass)))
                return behaviour;
    return nullptr;
}

std::vector<ViroZizuvadez*> AnimatorControllerPlayable::GetBehaviours(ScriptingClass* klass) const
{
    std::vector<ViroZizuvadez*> found;
    for (const PPtr<ViroZizuvadez>& entry : m_StateMachineBehaviours)
        if (ViroZizuvadez* behaviour = entry)
            if (ScriptingClass* own = behaviour->GetClass();
                own != nullptr && klass != nullptr && (own == klass || scripting_class_is_subclass_of(own, klass)))
                found.push_back(behaviour);
    return found;
}

const StateMachineBehaviourVectorDescription& AnimatorControllerPlayable::GetStateMachineBehaviourVectorDescription() const
{
    static const StateMachineBehaviourVectorDescription s_None;
    const StateMachineBehaviourVectorDescription* description =
        m_Controller != nullptr ? m_Controller->GetStateMachineBehaviourVectorDescription() : nullptr;
    return description != nullptr ? *description : s_None;
}

bool AnimatorControllerPlayable::FireBehaviours(uint32_t message)
{
    if (m_Memory.m_ControllerMemory == nullptr || m_Memory.m_ControllerMemory->m_FirstEval == 0)
        return false;
    bool ran = false;
    const an::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    for (uint32_t j = 0; j < constant->m_StateMachineCount; j++)
        for (uint32_t l = 0; l < constant->m_LayerCount; l++)
        {
            // A behaviour may replace the controller: its data is then gone.
            if (!IsInitialized() || m_Memory.m_ControllerConstant != constant)
                return ran;
            if (constant->m_LayerArray[l]->m_StateMachineIndex != j)
                continue;
            const sm::StateMachineOutput& output = *m_Memory.m_ControllerWorkspace->m_StateMachineOutput[j];
            const sm::StateMachineMemory& memory = *m_Memory.m_ControllerMemory->m_StateMachineMemory[j];
            const uint32_t first = output.m_CurrentStateMessage, second = output.m_NextStateMessage;
            const bool exiting = (first & sm::kStateExit) != 0;
            const uint32_t firstState = exiting ? memory.m_ExitStateIndex : memory.m_CurrentStateIndex;
            const uint32_t secondState = exiting ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
            const uint32_t bits[2] = {first & message, second & message};
            const uint32_t states[2] = {firstState, secondState};
            for (int step = 0; step < 2; step++)
            {
                if (bits[step] == 0 || !IsInitialized() || m_Memory.m_ControllerConstant != constant)
                    continue;
                AnimatorStateInfo info;
                if (GetAnimatorStateInfoFromStateIndex(int(l), states[step], info))
                    ran |= m_BehaviourPlayer.FireStateBehaviour(info, int(l), sm::StateMachineMessage(bits[step]));
            }
        }
    return ran;
}

// [SECTION] Frame

void AnimatorControllerPlayable::PrepareFrame(const FrameData& data, Playable* parent)
{
    PrepareFrame(data, parent, false);
}

void AnimatorControllerPlayable::PrepareFrame(const FrameData& data, Playable*, bool force)
{
    if (m_Controller == nullptr || Playable::GetInputCount() == 0 || Playable::GetInput(0) == nullptr ||
        m_Memory.m_ControllerMemory == nullptr)
        return;
    SyncControllerConstant();
    if (m_Memory.m_ControllerMemory == nullptr || (!force && m_Memory.m_ControllerMemory->m_InPlayback))
        return;
    const float dt = float(data.m_Time - data.m_LastTime);
    if (m_Memory.m_ControllerMemory->m_FirstEval == 0 && dt != 0.0f)
        m_Memory.m_ControllerMemory->m_FirstEval = 1;
    UpdateGraph(dt);
}

void AnimatorControllerPlayable::UpdateGraph(float deltaTime)
{
    if (m_Updating || !IsInitialized() || m_LayerTransitionMixers.empty())
        return;
    m_Updating = true;
    UpdateStateMachines(deltaTime);
    m_Updating = false;
    RunPending();
}

void AnimatorControllerPlayable::UpdateStateMachines(float deltaTime)
{
    const an::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    an::ControllerWorkspace& workspace = *m_Memory.m_ControllerWorkspace;
    an::ControllerMemory& memory = *m_Memory.m_ControllerMemory;
    if (workspace.m_BoolTriggerFlags != nullptr)
        std::memset(workspace.m_BoolTriggerFlags, 0, workspace.m_BoolTriggerCount);
    m_ClipOverrides = m_Controller->GetAnimationClipOverrides();
    const an::AnimationSet* set = GetAnimationSet();

    for (uint32_t i = 0; i < constant->m_StateMachineCount; i++)
    {
        const sm::StateMachineConstant& machine = *constant->m_StateMachineArray[i];
        sm::StateMachineInput input;
        input.m_DeltaTime = deltaTime;
        input.m_ClipOverrides = m_ClipOverrides.empty() ? nullptr : m_ClipOverrides.data();
        input.m_ClipOverrideCount = uint32_t(m_ClipOverrides.size());
        input.m_AnimationSet = set;
        input.m_Speed = m_Memory.m_ControllerInput->m_Speed;
        input.m_Values = memory.m_Values.Get();
        m_MotionSetWeights.assign(machine.m_MotionSetCount, 0.0f);
        for (uint32_t l = 0; l < constant->m_LayerCount; l++)
        {
            const an::LayerConstant& layer = *constant->m_LayerArray[l];
            if (layer.m_StateMachineIndex != i)
                continue;
            if (layer.m_StateMachineMotionSetIndex == 0)
            {
                // The layer that owns the machine: its request is passed, and it is the master layer.
                m_MotionSetWeights[0] = 1.0f;
                input.m_GotoStateInfo = &m_Memory.m_ControllerInput->m_GotoStateInfos[l];
                input.m_LayerIndex = int32_t(l);
            }
            else
                m_MotionSetWeights[layer.m_StateMachineMotionSetIndex] =
                    layer.m_SyncedLayerAffectsTiming ? memory.m_LayerWeights[l] : 0.0f;
        }
        input.m_MotionSetWeights = m_MotionSetWeights.data();
        input.m_FirstEval = memory.m_FirstEval;
        input.m_BehaviourPlayer = &m_BehaviourPlayer;
        input.m_Allocator = &m_Allocator;
        input.m_Graph = &m_Graph;
        sm::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[i];
        machineWorkspace.m_ValuesConstant = constant->m_Values.Get();
        machineWorkspace.m_ResetTriggers = workspace.m_BoolTriggerFlags;
        sm::StateMachineOutput& output = *workspace.m_StateMachineOutput[i];
        output.m_MotionSetPlayables = m_LayerTransitionMixers[i].data();

        sm::EvaluateStateMachine(machine, input, output, *memory.m_StateMachineMemory[i], machineWorkspace);
        // A behaviour replaced or released the controller: its rebuild waits for the return.
        if (sm::IsDisabled(input))
            return;
    }

    // Triggers consumed by transitions reset once every machine has run.
    for (uint32_t b = 0; b < workspace.m_BoolTriggerCount && b < memory.m_Values->m_BoolCount; b++)
        if (workspace.m_BoolTriggerFlags[b] != 0)
            memory.m_Values->m_BoolValues[b] = 0;

    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (layerMixer == nullptr)
        return;
    ApplyStateMachineClipStates(layerMixer);
    for (uint32_t l = 0; l < constant->m_LayerCount; l++)
    {
        const an::LayerConstant& layer = *constant->m_LayerArray[l];
        if (LayerParameters* parameters = layerMixer->GetParameters(l))
            parameters->m_Additive = layer.m_LayerBlendingMode == an::kLayerBlendingModeAdditive;
        float weight = 1.0f;
        if (l > 0)
        {
            const sm::StateMachineMemory* machine = LayerMachineMemory(int(l));
            const float autoWeight = machine != nullptr && layer.m_StateMachineMotionSetIndex < machine->m_MotionSetCount
                                         ? machine->m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex]
                                         : 0.0f;
            weight = memory.m_LayerWeights[l] * autoWeight;
        }
        layerMixer->Playable::SetInputWeight(int(l), weight);
    }
}

// [SECTION] Recording

namespace
{
bool WriteMemoryBlob(const an::ControllerMemory& memory, BlobWrite::container& blob)
{
    BlobWrite write(blob, 0, kBuildNoTargetPlatform);
    write.Transfer(const_cast<an::ControllerMemory&>(memory), "Base");
    return !write.HasError() && !blob.empty();
}
}

void AnimatorControllerPlayable::PrepareForPlayback(arkimo::memory::Allocator& alloc)
{
    if (m_Memory.m_ControllerMemory == nullptr || m_Memory.m_PackedSize != 0)
        return;
    BlobWrite::container blob;
    if (!WriteMemoryBlob(*m_Memory.m_ControllerMemory, blob))
        return;
    void* block = alloc.Allocate(blob.size(), 16);
    if (block == nullptr)
        return;
    std::memcpy(block, blob.data(), blob.size());
    ReleaseControllerMemory();
    m_Memory.m_ControllerMemory = static_cast<an::ControllerMemory*>(block);
    m_Memory.m_PackedSize = blob.size();
    m_PackedAllocator = &alloc;
}

void AnimatorControllerPlayable::SetRecorderData(const an::ControllerMemory& memory, arkimo::memory::Allocator& alloc)
{
    const an::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    if (constant == nullptr || m_Memory.m_ControllerMemory == nullptr)
        return;
    // Only a memory of this constant's shape is taken: the machines index it by the constant.
    const an::ControllerMemory& own = *m_Memory.m_ControllerMemory;
    bool fits = memory.m_StateMachineCount == own.m_StateMachineCount && memory.m_LayerCount == own.m_LayerCount &&
                !memory.m_Values.IsNull() && memory.m_Values->m_BoolCount == own.m_Values->m_BoolCount &&
                memory.m_Values->m_IntCount == own.m_Values->m_IntCount &&
                memory.m_Values->m_FloatCount == own.m_Values->m_FloatCount;
    for (uint32_t i = 0; fits && i < memory.m_StateMachineCount; i++)
    {
        const sm::StateMachineMemory* m = memory.m_StateMachineMemory[i].Get();
        const sm::StateMachineConstant& machine = *constant->m_StateMachineArray[i];
        fits = m != nullptr && m->m_MotionSetCount == own.m_StateMachineMemory[i]->m_MotionSetCount &&
               m->m_CurrentStateIndex < machine.m_StateConstantCount &&
               (m->m_ExitStateIndex < machine.m_StateConstantCount || m->m_ExitStateIndex == sm::kNoState) &&
               (!m->m_InTransition || m->m_NextStateIndex < machine.m_StateConstantCount);
    }
    if (!fits)
    {
        ErrorStringObjectID("The recorded animator controller memory does not match the controller",
                            InstanceIDOf(m_Controller));
        return;
    }
    BlobWrite::container blob;
    if (!WriteMemoryBlob(memory, blob))
        return;
    if (m_Memory.m_ControllerMemory == nullptr || m_Memory.m_PackedSize == 0 || blob.size() > m_Memory.m_PackedSize)
    {
        void* block = alloc.Allocate(blob.size(), 16);
        if (block == nullptr)
            return;
        ReleaseControllerMemory();
        m_Memory.m_ControllerMemory = static_cast<an::ControllerMemory*>(block);
        m_PackedAllocator = &alloc;
    }
    std::memcpy(m_Memory.m_ControllerMemory, blob.data(), blob.size());
    m_Memory.m_PackedSize = blob.size();
    m_Memory.m_ControllerMemory->m_InPlayback = true;
    // The state mixers belong to the states before the restore: the machines rebuild them.
    for (const auto& machine : m_LayerTransitionMixers)
        for (sm::AnimationPlayable* face : machine)
            if (AnimationPlayable* transition = AnimationPlayable::FromEvaluatorFace(face))
                for (int slot = transition->GetInputCount() - 1; slot >= 0; --slot)
                    ReleaseAndDestroy(transition, slot, m_Allocator);
}

AnimationLayerMixerPlayable* AnimatorControllerPlayable::GetLayerMixer() const
{
    return dynamic_cast<AnimationLayerMixerPlayable*>(Playable::GetInput(0));
}

AnimationMixerPlayable* AnimatorControllerPlayable::GetLayerTransitionMixer(int layer) const
{
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    return layerMixer != nullptr ? dynamic_cast<AnimationMixerPlayable*>(layerMixer->Playable::GetInput(layer)) : nullptr;
}

void AnimatorControllerPlayable::PreProcessAnimation(const Constant* constant, const an::AnimationNodeState* state)
{
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (m_Controller == nullptr || layerMixer == nullptr || m_Memory.m_ControllerConstant == nullptr)
        return;
    m_NeedsBindingRebuild = false;
    layerMixer->ClearNeedsBindingRebuild();
    const an::ControllerConstant& controller = *m_Memory.m_ControllerConstant;
    for (uint32_t l = 0; l < controller.m_LayerCount; l++)
    {
        if (AnimationMixerPlayable* transition = GetLayerTransitionMixer(int(l)))
        {
            const an::AnimationNodeState* layerState = layerMixer->GetLayerState(l);
            transition->PreProcessAnimation(constant, layerState != nullptr ? layerState : state);
        }
        if (LayerParameters* parameters = layerMixer->GetParameters(l))
            parameters->m_HumanMask = &controller.m_LayerArray[l]->m_BodyMask;
    }
}

void AnimatorControllerPlayable::ProcessAnimation(const Constant& constant, const Input& input, Output& output)
{
    AnimationPlayable::ProcessAnimation(constant, input, output);
    const an::AnimationSet* set = GetAnimationSet();
    if (m_Controller == nullptr || m_Memory.m_ControllerMemory == nullptr || set == nullptr ||
        set->parameterIndexMap == nullptr || output.m_NodeState == nullptr || constant.m_ValueArrayConstant == nullptr ||
        set->parameterCount < m_Memory.m_ControllerConstant->m_Values->m_Count)
        return;
    arkimo::ValueArrayCopy(constant.m_ValueArrayConstant, output.m_NodeState->m_Values,
                           m_Memory.m_ControllerConstant->m_Values.Get(), m_Memory.m_ControllerMemory->m_Values.Get(),
                           set->parameterIndexMap);
}
