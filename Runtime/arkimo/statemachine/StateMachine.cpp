#include "Runtime/arkimo/statemachine/StateMachine.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace arkimo
{
namespace statemachine
{
namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <class T>
T* NewOne(memory::Allocator& alloc)
{
    void* p = alloc.Allocate(sizeof(T), alignof(T));
    return p != nullptr ? new (p) T() : nullptr;
}

template <class T>
T* NewArray(memory::Allocator& alloc, uint32_t count)
{
    if (count == 0)
        return nullptr;
    return alloc.ConstructArray<T>(count, alignof(T) < 16 ? 16 : alignof(T));
}

const StateConstant& State(const StateMachineConstant& c, uint32_t index)
{
    return *c.m_StateConstantArray[index];
}

// The value of a parameter of the given kinds, bounded by its block; null when it is missing.
const ValueConstant* FindParameter(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return nullptr;
    const uint32_t index = FindValueIndex(constant, id);
    return index != kNoState ? &constant->m_ValueArray[index] : nullptr;
}

bool ReadFloat(const ValueArrayConstant* constant, const ValueArray* values, uint32_t id, float& out)
{
    const ValueConstant* v = FindParameter(constant, id);
    if (v == nullptr || values == nullptr || v->m_Type != kValueFloat || v->m_Index >= values->m_FloatCount)
        return false;
    out = values->m_FloatValues[v->m_Index];
    return true;
}

bool ReadBool(const ValueArrayConstant* constant, const ValueArray* values, uint32_t id, bool& out)
{
    const ValueConstant* v = FindParameter(constant, id);
    if (v == nullptr || values == nullptr || (v->m_Type != kValueBool && v->m_Type != kValueTrigger) ||
        v->m_Index >= values->m_BoolCount)
        return false;
    out = values->m_BoolValues[v->m_Index] != 0;
    return true;
}

AnimationPlayable* LayerMixer(const StateMachineOutput& output, uint32_t motionSet)
{
    return output.m_MotionSetPlayables != nullptr ? output.m_MotionSetPlayables[motionSet] : nullptr;
}

// The state mixer at input 0 (current) or 1 (next) of a layer mixer, null when there is none.
AnimationPlayable* StateMixer(const StateMachineOutput& output, uint32_t motionSet, bool current)
{
    AnimationPlayable* layer = LayerMixer(output, motionSet);
    return layer != nullptr ? layer->GetInput(current ? 0 : 1) : nullptr;
}

// Disconnects input index of playable, then releases and destroys what was connected there.
void DestroyInput(const StateMachineInput& input, AnimationPlayable* playable, int32_t index)
{
    AnimationPlayable* old = playable->GetInput(index);
    if (old == nullptr)
        return;
    input.m_Graph->DisconnectNoTopologyChange(playable, index);
    old->DeallocateResourcesRecursive();
    old->DestroyRecursive(*input.m_Allocator);
}

uint32_t MotionSetCount(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    return std::min(constant.m_MotionSetCount, memory.m_MotionSetCount);
}

float Fraction(float v)
{
    return v - std::trunc(v);
}
}

// [SECTION] Create and destroy

void StateConstant::InitializeClass()
{
    RegisterAllowNameConversion("StateConstant", "m_ID", "m_PathID");
}

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& alloc)
{
    StateMachineMemory* memory = NewOne<StateMachineMemory>(alloc);
    if (memory == nullptr)
        return nullptr;
    memory->m_MotionSetCount = constant.m_MotionSetCount;
    float* weights = NewArray<float>(alloc, constant.m_MotionSetCount);
    if (constant.m_MotionSetCount > 0 && weights == nullptr)
    {
        alloc.Deallocate(memory);
        return nullptr;
    }
    memory->m_MotionSetAutoWeightArray.Reset(weights);
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    alloc.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    alloc.Deallocate(memory);
}

StateWorkspace* CreateStateWorkspace(const StateMachineConstant& constant, uint32_t outputSize, memory::Allocator& alloc)
{
    uint32_t nodes = 0, leaves = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantCount; s++)
    {
        const StateConstant& state = State(constant, s);
        for (uint32_t t = 0; t < state.m_BlendTreeConstantCount; t++)
        {
            const animation::BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get();
            if (tree == nullptr)
                continue;
            nodes = std::max(nodes, animation::GetBlendTreeWorkspaceCount(*tree));
            leaves = std::max(leaves, animation::GetBlendTreeLeafCount(*tree));
        }
    }
    if (outputSize == 0)
        outputSize = leaves;
    StateWorkspace* w = NewOne<StateWorkspace>(alloc);
    if (w == nullptr)
        return nullptr;
    const uint32_t n = constant.m_MotionSetCount;
    w->m_MotionSetCount = n;
    w->m_BlendTreeInputArray = NewArray<animation::BlendTreeInput*>(alloc, n);
    w->m_BlendTreeOutputArray = NewArray<animation::BlendTreeOutput*>(alloc, n);
    w->m_BlendTreeWorkspaceArray = NewArray<animation::BlendTreeWorkspace*>(alloc, n);
    bool failed = n > 0 && (w->m_BlendTreeInputArray == nullptr || w->m_BlendTreeOutputArray == nullptr ||
                            w->m_BlendTreeWorkspaceArray == nullptr);
    for (uint32_t i = 0; i < n && !failed; i++)
    {
        w->m_BlendTreeInputArray[i] = animation::CreateBlendTreeInput(alloc);
        w->m_BlendTreeOutputArray[i] = animation::CreateBlendTreeOutput(outputSize, alloc);
        w->m_BlendTreeWorkspaceArray[i] = animation::CreateBlendTreeWorkspace(nodes, alloc);
        failed = w->m_BlendTreeInputArray[i] == nullptr || w->m_BlendTreeOutputArray[i] == nullptr ||
                 w->m_BlendTreeWorkspaceArray[i] == nullptr;
    }
    if (failed)
    {
        DestroyStateWorkspace(w, alloc);
        return nullptr;
    }
    return w;
}

void DestroyStateWorkspace(StateWorkspace* w, memory::Allocator& alloc)
{
    if (w == nullptr)
        return;
    for (uint32_t i = 0; i < w->m_MotionSetCount; i++)
    {
        if (w->m_BlendTreeInputArray != nullptr)
            animation::DestroyBlendTreeInput(w->m_BlendTreeInputArray[i], alloc);
        if (w->m_BlendTreeOutputArray != nullptr)
            animation::DestroyBlendTreeOutput(w->m_BlendTreeOutputArray[i], alloc);
        if (w->m_BlendTreeWorkspaceArray != nullptr)
            animation::DestroyBlendTreeWorkspace(w->m_BlendTreeWorkspaceArray[i], alloc);
    }
    alloc.Deallocate(w->m_BlendTreeInputArray);
    alloc.Deallocate(w->m_BlendTreeOutputArray);
    alloc.Deallocate(w->m_BlendTreeWorkspaceArray);
    alloc.Deallocate(w);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t outputSize,
                                                   memory::Allocator& alloc)
{
    StateMachineWorkspace* w = NewOne<StateMachineWorkspace>(alloc);
    if (w == nullptr)
        return nullptr;
    w->m_StateWorkspace = CreateStateWorkspace(constant, outputSize, alloc);
    if (w->m_StateWorkspace == nullptr)
    {
        alloc.Deallocate(w);
        return nullptr;
    }
    return w;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    DestroyStateWorkspace(workspace->m_StateWorkspace, alloc);
    alloc.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant&, uint32_t, memory::Allocator& alloc)
{
    return NewOne<StateMachineOutput>(alloc);
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& alloc)
{
    alloc.Deallocate(output);
}

namespace
{
template <class T>
void DestroyConditionsOf(T& owner, memory::Allocator& alloc)
{
    for (uint32_t i = 0; i < owner.m_ConditionConstantCount; i++)
        alloc.Deallocate(owner.m_ConditionConstantArray[i].Get());
    alloc.Deallocate(owner.m_ConditionConstantArray.Get());
}

void DestroyTransitions(OffsetPtr<OffsetPtr<TransitionConstant>>& array, uint32_t count, memory::Allocator& alloc)
{
    for (uint32_t i = 0; i < count; i++)
    {
        TransitionConstant* t = array[i].Get();
        if (t == nullptr)
            continue;
        DestroyConditionsOf(*t, alloc);
        alloc.Deallocate(t);
    }
    alloc.Deallocate(array.Get());
}

void DestroyBlendTree(animation::BlendTreeConstant* tree, memory::Allocator& alloc)
{
    if (tree == nullptr)
        return;
    for (uint32_t k = 0; k < tree->m_NodeCount; k++)
    {
        animation::BlendTreeNodeConstant* node = tree->m_NodeArray[k].Get();
        if (node == nullptr)
            continue;
        alloc.Deallocate(node->m_ChildIndices.Get());
        if (animation::Blend1dDataConstant* d = node->m_Blend1dData.Get())
        {
            alloc.Deallocate(d->m_ChildThresholds.Get());
            alloc.Deallocate(d);
        }
        if (animation::Blend2dDataConstant* d = node->m_Blend2dData.Get())
        {
            for (uint32_t i = 0; i < d->m_ChildNeighborListsCount; i++)
                alloc.Deallocate(d->m_ChildNeighborLists[i].m_NeighborArray.Get());
            alloc.Deallocate(d->m_ChildNeighborLists.Get());
            alloc.Deallocate(d->m_ChildPositions.Get());
            alloc.Deallocate(d->m_ChildMagnitudes.Get());
            alloc.Deallocate(d->m_ChildPairVectors.Get());
            alloc.Deallocate(d->m_ChildPairFactors.Get());
            alloc.Deallocate(d);
        }
        if (animation::BlendDirectDataConstant* d = node->m_BlendDirectData.Get())
        {
            alloc.Deallocate(d->m_ChildBlendParameterIDs.Get());
            alloc.Deallocate(d);
        }
        alloc.Deallocate(node);
    }
    alloc.Deallocate(tree->m_NodeArray.Get());
    alloc.Deallocate(tree);
}
}

void DestroyStateConstant(StateConstant* state, memory::Allocator& alloc)
{
    if (state == nullptr)
        return;
    DestroyTransitions(state->m_TransitionConstantArray, state->m_TransitionConstantCount, alloc);
    alloc.Deallocate(state->m_BlendTreeConstantIndexArray.Get());
    for (uint32_t i = 0; i < state->m_BlendTreeConstantCount; i++)
        DestroyBlendTree(state->m_BlendTreeConstantArray[i].Get(), alloc);
    alloc.Deallocate(state->m_BlendTreeConstantArray.Get());
    alloc.Deallocate(state);
}

void DestroyStateMachineConstant(StateMachineConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    for (uint32_t i = 0; i < constant->m_StateConstantCount; i++)
        DestroyStateConstant(constant->m_StateConstantArray[i].Get(), alloc);
    alloc.Deallocate(constant->m_StateConstantArray.Get());
    DestroyTransitions(constant->m_AnyStateTransitionConstantArray, constant->m_AnyStateTransitionConstantCount, alloc);
    for (uint32_t i = 0; i < constant->m_SelectorStateConstantCount; i++)
    {
        SelectorStateConstant* s = constant->m_SelectorStateConstantArray[i].Get();
        if (s == nullptr)
            continue;
        for (uint32_t j = 0; j < s->m_TransitionConstantCount; j++)
        {
            SelectorTransitionConstant* t = s->m_TransitionConstantArray[j].Get();
            if (t == nullptr)
                continue;
            DestroyConditionsOf(*t, alloc);
            alloc.Deallocate(t);
        }
        alloc.Deallocate(s->m_TransitionConstantArray.Get());
        alloc.Deallocate(s);
    }
    alloc.Deallocate(constant->m_SelectorStateConstantArray.Get());
    alloc.Deallocate(constant);
}

// [SECTION] Validation

namespace
{
struct Validator
{
    const StateMachineConstant& constant;
    const ValueArrayConstant* parameters;
    uint32_t clipCount;
    const memory::BlobExtent& extent;
    uint32_t blockCounts[16] = {};

    bool Fail(const std::string& reason) const
    {
        ErrorString("State machine: " + reason);
        return false;
    }

    template <class T>
    bool HoldsOne(const T* p) const
    {
        return p != nullptr && extent.Holds(p, 1, sizeof(T), alignof(T) < 4 ? alignof(T) : 4);
    }

    static bool Flag(const bool& b)
    {
        uint8_t v;
        std::memcpy(&v, &b, 1);
        return v <= 1;
    }

    void CountBlocks()
    {
        if (parameters == nullptr)
            return;
        for (uint32_t i = 0; i < parameters->m_Count; i++)
        {
            uint32_t type = parameters->m_ValueArray[i].m_Type;
            if (type == kValueTrigger)
                type = kValueBool;
            if (type < 16)
                blockCounts[type]++;
        }
    }

    // A parameter the machine names fits when the parameters lack it or its slot lies in its block.
    bool ParameterFits(uint32_t id) const
    {
        if (parameters == nullptr || id == 0)
            return true;
        const ValueConstant* v = FindParameter(parameters, id);
        if (v == nullptr)
            return true;
        const uint32_t type = v->m_Type == kValueTrigger ? uint32_t(kValueBool) : v->m_Type;
        return type < 16 && v->m_Index < blockCounts[type];
    }

    bool Destination(uint32_t d) const
    {
        return d == kNoState || d < constant.m_StateConstantCount ||
               (d >= kSelectorStateEncoding && d - kSelectorStateEncoding < constant.m_SelectorStateConstantCount);
    }

    bool Conditions(const OffsetPtr<OffsetPtr<ConditionConstant>>& array, uint32_t count, const std::string& where) const
    {
        if (!extent.HoldsArray(array.Get(), count, 4))
            return Fail(where + "'s conditions lie outside its data");
        for (uint32_t i = 0; i < count; i++)
        {
            const ConditionConstant* c = array[i].Get();
            if (!HoldsOne(c))
                return Fail(Format("%s's condition %u lies outside its data", where.c_str(), i));
            if (!ParameterFits(c->m_EventID))
                return Fail(Format("%s's condition %u names a parameter outside its block", where.c_str(), i));
        }
        return true;
    }

    bool Transitions(const OffsetPtr<OffsetPtr<TransitionConstant>>& array, uint32_t count, const std::string& where) const
    {
        if (!extent.HoldsArray(array.Get(), count, 4))
            return Fail(where + "'s transitions lie outside its data");
        for (uint32_t i = 0; i < count; i++)
        {
            const TransitionConstant* t = array[i].Get();
            const std::string name = Format("%s's transition %u", where.c_str(), i);
            if (!HoldsOne(t))
                return Fail(name + " lies outside its data");
            if (!Destination(t->m_DestinationState))
                return Fail(Format("%s goes to %u, neither a state, a selector nor none", name.c_str(),
                                   t->m_DestinationState));
            if (!Flag(t->m_HasExitTime) || !Flag(t->m_HasFixedDuration) || !Flag(t->m_OrderedInterruption) ||
                !Flag(t->m_CanTransitionToSelf))
                return Fail(name + " has a flag holding neither 0 nor 1");
            if (!Conditions(t->m_ConditionConstantArray, t->m_ConditionConstantCount, name))
                return false;
        }
        return true;
    }

    bool Run()
    {
        if (!HoldsOne(&constant))
            return Fail("its constant lies outside its data");
        CountBlocks();
        if (!extent.HoldsArray(constant.m_StateConstantArray.Get(), constant.m_StateConstantCount, 4) ||
            !extent.HoldsArray(constant.m_SelectorStateConstantArray.Get(), constant.m_SelectorStateConstantCount, 4))
            return Fail("its states lie outside its data");
        if (constant.m_StateConstantCount > 0 && constant.m_DefaultState >= constant.m_StateConstantCount)
            return Fail(Format("its default state %u is not one of its %u states", constant.m_DefaultState,
                               constant.m_StateConstantCount));
        if (!Transitions(constant.m_AnyStateTransitionConstantArray, constant.m_AnyStateTransitionConstantCount,
                         "the any-state list"))
            return false;
        for (uint32_t s = 0; s < constant.m_StateConstantCount; s++)
        {
            const StateConstant* state = constant.m_StateConstantArray[s].Get();
            const std::string name = Format("state %u", s);
            if (!HoldsOne(state))
                return Fail(name + " lies outside its data");
            if (!Flag(state->m_IKOnFeet) || !Flag(state->m_WriteDefaultValues) || !Flag(state->m_Loop) ||
                !Flag(state->m_Mirror))
                return Fail(name + " has a flag holding neither 0 nor 1");
            if (!ParameterFits(state->m_SpeedParamID) || !ParameterFits(state->m_MirrorParamID) ||
                !ParameterFits(state->m_CycleOffsetParamID))
                return Fail(name + " names a parameter outside its block");
            if (!Transitions(state->m_TransitionConstantArray, state->m_TransitionConstantCount, name))
                return false;
            if (state->m_BlendTreeConstantIndexCount != constant.m_MotionSetCount ||
                !extent.HoldsArray(state->m_BlendTreeConstantIndexArray.Get(), state->m_BlendTreeConstantIndexCount, 4) ||
                !extent.HoldsArray(state->m_BlendTreeConstantArray.Get(), state->m_BlendTreeConstantCount, 4))
                return Fail(Format("%s has %u motions for %u motion sets", name.c_str(),
                                   state->m_BlendTreeConstantIndexCount, constant.m_MotionSetCount));
            for (uint32_t m = 0; m < state->m_BlendTreeConstantIndexCount; m++)
            {
                const int32_t index = state->m_BlendTreeConstantIndexArray[m];
                if (index != -1 && (index < 0 || uint32_t(index) >= state->m_BlendTreeConstantCount))
                    return Fail(Format("%s names blend tree %d of %u", name.c_str(), index,
                                       state->m_BlendTreeConstantCount));
            }
            for (uint32_t t = 0; t < state->m_BlendTreeConstantCount; t++)
            {
                const animation::BlendTreeConstant* tree = state->m_BlendTreeConstantArray[t].Get();
                if (!HoldsOne(tree) || !animation::ValidateBlendTreeConstant(*tree, parameters, clipCount, extent))
                    return Fail(Format("%s's blend tree %u is not valid", name.c_str(), t));
            }
        }
        for (uint32_t s = 0; s < constant.m_SelectorStateConstantCount; s++)
        {
            const SelectorStateConstant* selector = constant.m_SelectorStateConstantArray[s].Get();
            const std::string name = Format("selector %u", s);
            if (!HoldsOne(selector) || !Flag(selector->m_IsEntry) ||
                !extent.HoldsArray(selector->m_TransitionConstantArray.Get(), selector->m_TransitionConstantCount, 4))
                return Fail(name + " lies outside its data");
            for (uint32_t t = 0; t < selector->m_TransitionConstantCount; t++)
            {
                const SelectorTransitionConstant* st = selector->m_TransitionConstantArray[t].Get();
                if (!HoldsOne(st))
                    return Fail(Format("%s's transition %u lies outside its data", name.c_str(), t));
                if (!Destination(st->m_Destination))
                    return Fail(Format("%s's transition %u goes to %u, neither a state, a selector nor none",
                                       name.c_str(), t, st->m_Destination));
                if (!Conditions(st->m_ConditionConstantArray, st->m_ConditionConstantCount,
                                Format("%s's transition %u", name.c_str(), t)))
                    return false;
            }
        }
        return true;
    }
};
}

bool ValidateStateMachineConstant(const StateMachineConstant& constant, const ValueArrayConstant* parameters,
                                  uint32_t clipCount, const memory::BlobExtent& extent)
{
    Validator v{constant, parameters, clipCount, extent};
    return v.Run();
}

// [SECTION] Queries

uint32_t GetStateIndex(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_StateConstantCount; i++)
    {
        const StateConstant& s = State(constant, i);
        if (s.m_FullPathID == id || s.m_PathID == id || s.m_NameID == id)
            return i;
    }
    return kNoState;
}

const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const uint32_t index = uint32_t(memory.m_TransitionIndex);
    if (memory.m_TransitionSourceStateIndex == -1)
        return index < constant.m_AnyStateTransitionConstantCount ? constant.m_AnyStateTransitionConstantArray[index].Get()
                                                                  : nullptr;
    const uint32_t source = uint32_t(memory.m_TransitionSourceStateIndex);
    if (source >= constant.m_StateConstantCount)
        return nullptr;
    const StateConstant& s = State(constant, source);
    return index < s.m_TransitionConstantCount ? s.m_TransitionConstantArray[index].Get() : nullptr;
}

bool IsCurrentTransitionAnyState(const StateMachineMemory& memory)
{
    return memory.m_TransitionSourceStateIndex == -1;
}

int32_t GetTransitionSourceIndex(int32_t interruptionSource, int32_t transitionSource)
{
    if (transitionSource == kTransitionSourceAnyState)
        return 0;
    if (transitionSource == kTransitionSourceState)
    {
        switch (interruptionSource)
        {
            case kInterruptionSource:
            case kInterruptionSourceThenDestination: return 1;
            case kInterruptionDestinationThenSource: return 2;
            default: return -1;
        }
    }
    if (transitionSource == kTransitionSourceDestination)
    {
        switch (interruptionSource)
        {
            case kInterruptionDestination:
            case kInterruptionDestinationThenSource: return 1;
            case kInterruptionSourceThenDestination: return 2;
            default: return -1;
        }
    }
    return -1;
}

const animation::BlendTreeConstant* GetBlendTreeConstant(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeConstantIndexCount)
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    if (index < 0 || uint32_t(index) >= state.m_BlendTreeConstantCount)
        return nullptr;
    return state.m_BlendTreeConstantArray[index].Get();
}

uint32_t GetActiveChildCount(const StateMachineOutput& output, const StateMachineMemory& memory, uint32_t motionSet,
                             bool current)
{
    if (current && memory.m_InInterruptedTransition)
        return 1;
    const AnimationPlayable* mixer = StateMixer(output, motionSet, current);
    if (mixer == nullptr)
        return 0;
    uint32_t count = 0;
    for (int32_t i = 0; i < mixer->GetInputCount(); i++)
        count += mixer->GetInputWeight(i) != 0.0f ? 1u : 0u;
    return count;
}

bool IsDisabled(const StateMachineInput& input)
{
    return input.m_BehaviourPlayer != nullptr && !input.m_BehaviourPlayer->IsSenderEnabled();
}

// [SECTION] Conditions and transitions

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* valuesConstant,
                       const ValueArray* values)
{
    const ValueConstant* v = FindParameter(valuesConstant, condition.m_EventID);
    if (v == nullptr || values == nullptr)
        return false;
    const uint32_t mode = condition.m_ConditionMode;
    const float threshold = condition.m_EventThreshold;
    switch (v->m_Type)
    {
        case kValueBool:
        case kValueTrigger:
        {
            if (v->m_Index >= values->m_BoolCount)
                return false;
            const bool b = values->m_BoolValues[v->m_Index] != 0;
            return mode == kConditionModeIf ? b : mode == kConditionModeIfNot ? !b : false;
        }
        case kValueInt:
        {
            if (v->m_Index >= values->m_IntCount)
                return false;
            const float f = float(values->m_IntValues[v->m_Index]);
            switch (mode)
            {
                case kConditionModeGreater: return f > threshold;
                case kConditionModeLess: return f < threshold;
                case kConditionModeEquals: return f == threshold;
                case kConditionModeNotEqual: return f != threshold && !std::isnan(threshold);
                default: return false;
            }
        }
        case kValueFloat:
        {
            if (v->m_Index >= values->m_FloatCount)
                return false;
            const float f = values->m_FloatValues[v->m_Index];
            return mode == kConditionModeGreater ? f > threshold : mode == kConditionModeLess ? f < threshold : false;
        }
        default:
            return false;
    }
}

void EvaluateTransition(const TransitionConstant& transition, const TransitionInput& input, TransitionOutput& output,
                        const TransitionMemory& memory)
{
    output.m_DoTransition = transition.m_ConditionConstantCount > 0;
    output.m_ExitTimeOvershoot = 0.0f;
    if (transition.m_HasExitTime)
    {
        output.m_DoTransition = false;
        const float e = transition.m_ExitTime;
        const float p = input.m_PreviousTime, c = input.m_CurrentTime;
        bool passed = false;
        float overshoot = 0.0f;
        if (e > 1.0f)
        {
            passed = p < e && e <= c;
            overshoot = c - e;
        }
        else
        {
            const float pf = Fraction(p), cf = Fraction(c);
            const bool wrapped = pf > cf;
            const float pLow = wrapped ? pf - 1.0f : pf;
            const float cHigh = wrapped ? cf + 1.0f : cf;
            if (pLow < e && e <= cf)
            {
                passed = true;
                overshoot = cf - e;
            }
            else if (pf < e && e <= cHigh)
            {
                passed = true;
                overshoot = cHigh - e;
            }
        }
        if (!passed)
            return;
        output.m_DoTransition = true;
        output.m_ExitTimeOvershoot = overshoot;
    }
    for (uint32_t i = 0; i < transition.m_ConditionConstantCount && output.m_DoTransition; i++)
        if (!EvaluateCondition(*transition.m_ConditionConstantArray[i], memory.m_ValuesConstant, input.m_Values))
            output.m_DoTransition = false;
}

void ResetTriggerConditions(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                            const ValueArrayConstant* valuesConstant, const ValueArray* values,
                            StateMachineWorkspace& workspace)
{
    if (workspace.m_ResetTriggers == nullptr || values == nullptr)
        return;
    for (uint32_t i = 0; i < count; i++)
    {
        const ConditionConstant& c = *conditions[i];
        if (c.m_ConditionMode != kConditionModeIf)
            continue;
        const ValueConstant* v = FindParameter(valuesConstant, c.m_EventID);
        if (v != nullptr && v->m_Type == kValueTrigger && v->m_Index < values->m_BoolCount)
            workspace.m_ResetTriggers[v->m_Index] = 1;
    }
}

uint32_t EvaluateSelectors(const StateMachineConstant& constant, uint32_t destination, const StateMachineInput& input,
                           StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    // Each selector passed once at most: a chain that comes back to a selector goes nowhere.
    for (uint32_t step = 0; step <= constant.m_SelectorStateConstantCount; step++)
    {
        if (IsDisabled(input) || destination == kNoState)
            return 0;
        if (destination < kSelectorStateEncoding)
            return destination;
        const uint32_t index = destination - kSelectorStateEncoding;
        if (index >= constant.m_SelectorStateConstantCount)
            return 0;
        const SelectorStateConstant& selector = *constant.m_SelectorStateConstantArray[index];
        memory.m_TransitionType |= selector.m_IsEntry ? 2u : 4u;
        StateMachineBehaviourPlayer* player = input.m_BehaviourPlayer;
        if (player != nullptr && player->SenderWantsStateMachineMessages())
        {
            player->FireStateMachineBehaviour(selector.m_FullPathID, input.m_LayerIndex,
                                              selector.m_IsEntry ? kStateMachineEnter : kStateMachineExit);
            if (IsDisabled(input))
                return 0;
        }
        bool taken = false;
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount && !taken; t++)
        {
            const SelectorTransitionConstant& st = *selector.m_TransitionConstantArray[t];
            bool holds = true;
            for (uint32_t c = 0; c < st.m_ConditionConstantCount && holds; c++)
                holds = EvaluateCondition(*st.m_ConditionConstantArray[c], workspace.m_ValuesConstant, input.m_Values);
            if (!holds)
                continue;
            ResetTriggerConditions(st.m_ConditionConstantArray.Get(), st.m_ConditionConstantCount,
                                   workspace.m_ValuesConstant, input.m_Values, workspace);
            destination = st.m_Destination;
            taken = true;
        }
        if (!taken)
            return 0;
    }
    return 0;
}

namespace
{
// One list's candidates in order; true when one started.
bool EvaluateTransitions(const OffsetPtr<TransitionConstant>* list, uint32_t count, const TransitionInput& tin,
                         TransitionOutput& tout, TransitionMemory& tmem, const StateMachineConstant& constant,
                         const StateMachineInput& input, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                         int32_t sourceStateIndex)
{
    for (uint32_t i = 0; i < count; i++)
    {
        const TransitionConstant& t = *list[i];
        tmem.m_InTransition = memory.m_InTransition;
        EvaluateTransition(t, tin, tout, tmem);
        if (!tout.m_DoTransition)
            continue;
        if (t.m_DestinationState == memory.m_CurrentStateIndex && !t.m_CanTransitionToSelf && !memory.m_InTransition)
        {
            tout.m_DoTransition = false;
            continue;
        }
        ResetTriggerConditions(t.m_ConditionConstantArray.Get(), t.m_ConditionConstantCount, workspace.m_ValuesConstant,
                               input.m_Values, workspace);
        memory.m_InInterruptedTransition = memory.m_InTransition;
        memory.m_InTransition = true;
        memory.m_TransitionType = 1;
        memory.m_NextStateIndex = EvaluateSelectors(constant, t.m_DestinationState, input, memory, workspace);
        if (IsDisabled(input))
        {
            tout.m_DoTransition = false;
            return false;
        }
        memory.m_TransitionIndex = int32_t(i);
        memory.m_TransitionSourceStateIndex = sourceStateIndex;
        memory.m_TransitionDuration = t.m_TransitionDuration;
        memory.m_TransitionOffset = t.m_TransitionOffset;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionStartTime = t.m_HasExitTime ? t.m_ExitTime : tin.m_CurrentTime;
        memory.m_FixedTransition = t.m_HasFixedDuration;
        memory.m_ActiveGotoState = true;
        if (input.m_GotoStateInfo != nullptr)
        {
            GotoStateInfo& go = *input.m_GotoStateInfo;
            go.m_StateID = 0;
            go.m_NormalizedTime = memory.m_TransitionOffset;
            const float duration = std::isinf(memory.m_CurrentStateDuration) ? 0.0f : memory.m_CurrentStateDuration;
            go.m_TimeOffset = tout.m_ExitTimeOvershoot * duration;
        }
        return true;
    }
    return false;
}

// [SECTION] Playables

AnimationPlayable* CreateStateMixer(const StateConstant& state, const StateMachineInput& input, uint32_t motionSet)
{
    AnimationPlayable* mixer = input.m_Graph->CreateMixerPlayable(*input.m_Allocator);
    const animation::BlendTreeConstant* tree = GetBlendTreeConstant(state, motionSet);
    if (mixer == nullptr || tree == nullptr)
        return mixer;
    for (uint32_t k = 0; k < tree->m_NodeCount; k++)
    {
        const animation::BlendTreeNodeConstant& node = *tree->m_NodeArray[k];
        if (node.m_ClipIndex == -1)
            continue;
        const PlayableAsset* clip = input.m_AnimationSet != nullptr ? input.m_AnimationSet->GetClip(node.m_ClipIndex) : nullptr;
        if (clip != nullptr && input.m_ClipOverrides != nullptr)
            for (uint32_t o = 0; o < input.m_ClipOverrideCount; o++)
            {
                const AnimationClipOverride& entry = input.m_ClipOverrides[o];
                if (entry.m_OriginalClip != clip->GetInstanceID())
                    continue;
                if (IsAnimationClip(entry.m_OverrideClip))
                    clip = entry.m_OverrideClip;
                break;
            }
        AnimationClipPlayable* player = input.m_Graph->CreateClipPlayable(*input.m_Allocator);
        if (player == nullptr)
            continue;
        player->SetClip(clip);
        player->SetPlayState(0);
        input.m_Graph->ConnectNoTopologyChange(player, mixer, 0, -1);
    }
    return mixer;
}

void StartState(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                const StateMachineMemory& memory, bool current)
{
    const StateConstant& state = State(constant, current ? memory.m_CurrentStateIndex : memory.m_NextStateIndex);
    for (uint32_t m = 0; m < MotionSetCount(constant, memory); m++)
    {
        AnimationPlayable* layer = LayerMixer(output, m);
        if (layer == nullptr)
            continue;
        AnimationPlayable* mixer = CreateStateMixer(state, input, m);
        if (!current)
            DestroyInput(input, layer, 1);
        if (mixer != nullptr)
            input.m_Graph->ConnectNoTopologyChange(mixer, layer, 0, current ? 0 : 1);
    }
}

void EndTransition(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                   StateMachineMemory& memory)
{
    for (uint32_t m = 0; m < MotionSetCount(constant, memory); m++)
    {
        AnimationPlayable* layer = LayerMixer(output, m);
        if (layer == nullptr || layer->GetInputCount() < 2 || layer->GetInput(1) == nullptr)
            continue;
        DestroyInput(input, layer, 0);
        AnimationPlayable* next = layer->GetInput(1);
        input.m_Graph->DisconnectNoTopologyChange(layer, 1);
        input.m_Graph->ConnectNoTopologyChange(next, layer, 0, 0);
    }
    memory.m_PendingEndTransition = false;
}

void SetMessageOnChildStates(StateMachineMessage message, const StateMachineConstant& constant,
                             const StateMachineMemory& memory, const StateMachineOutput& output, bool current)
{
    for (uint32_t m = 0; m < MotionSetCount(constant, memory); m++)
    {
        AnimationPlayable* mixer = StateMixer(output, m, current);
        if (mixer == nullptr)
            return;
        for (int32_t i = 0; i < mixer->GetInputCount(); i++)
            if (AnimationPlayable* child = mixer->GetInput(i))
                child->SetStateMachineMessage(mixer->GetInputWeight(i) > 0.0f ? message : kNoMessage);
    }
}

// [SECTION] States

float DoBlendTreeEvaluation(const StateConstant& state, StateMachineOutput& output, StateMachineWorkspace& workspace,
                            const StateMachineInput& input, const StateMachineMemory& memory, uint32_t motionSets,
                            bool current)
{
    bool mirror = state.m_Mirror;
    ReadBool(workspace.m_ValuesConstant, input.m_Values, state.m_MirrorParamID, mirror);
    float cycleOffset = state.m_CycleOffset;
    ReadFloat(workspace.m_ValuesConstant, input.m_Values, state.m_CycleOffsetParamID, cycleOffset);
    cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);

    // Later motion sets override earlier ones: Σ d_i w_i Π_{j>i} (1 − w_j), accumulated in order.
    StateWorkspace& sw = *workspace.m_StateWorkspace;
    float duration = 0.0f;
    const uint32_t n = std::min(motionSets, sw.m_MotionSetCount);
    for (uint32_t m = 0; m < n; m++)
    {
        const animation::BlendTreeConstant* tree = GetBlendTreeConstant(state, m);
        if (tree == nullptr)
            continue;
        const float weight = input.m_MotionSetWeights != nullptr ? input.m_MotionSetWeights[m] : 1.0f;
        AnimationPlayable* mixer = StateMixer(output, m, current);
        if (mixer != nullptr)
            for (int32_t i = 0; i < mixer->GetInputCount(); i++)
                mixer->SetInputWeight(i, 0.0f);
        animation::BlendTreeInput& tin = *sw.m_BlendTreeInputArray[m];
        tin.m_ParameterConstant = workspace.m_ValuesConstant;
        tin.m_ParameterValues = input.m_Values;
        animation::BlendTreeOutput& tout = *sw.m_BlendTreeOutputArray[m];
        animation::EvaluateBlendTree(*tree, tin, tout, *sw.m_BlendTreeWorkspaceArray[m], input.m_AnimationSet);
        duration = duration * (1.0f - weight) + tout.m_Duration * weight;
        if (mixer == nullptr)
            continue;
        for (uint32_t l = 0; l < tout.m_LeafCapacity && tout.m_LeafArray[l].m_ClipIndex != -1; l++)
        {
            const animation::BlendTreeLeafOutput& leaf = tout.m_LeafArray[l];
            const int32_t at = int32_t(leaf.m_LeafOrdinal);
            mixer->SetInputWeight(at, leaf.m_Weight);
            AnimationPlayable* child = mixer->GetInput(at);
            AnimationClipPlayable* clip = child != nullptr ? child->AsClipPlayable() : nullptr;
            if (clip == nullptr)
                continue;
            ClipPlayableState& s = clip->m_State;
            s.m_Speed = state.m_Speed * leaf.m_SpeedScale;
            s.m_Mirror = leaf.m_Mirror != mirror;
            s.m_CycleOffset = cycleOffset + leaf.m_CycleOffset + (mirror ? 0.5f : 0.0f);
            s.m_StateNameID = state.m_NameID;
            s.m_StatePathID = state.m_PathID;
            s.m_StateFullPathID = state.m_FullPathID;
            s.m_StateTagID = state.m_TagID;
            s.m_Loop = state.m_Loop;
        }
    }
    return duration;
}

void EvaluateState(const StateConstant& state, const StateMachineInput& input, StateMachineOutput& output,
                   StateMachineMemory& memory, StateMachineMessage& message, StateMachineWorkspace& workspace,
                   uint32_t motionSets, bool current, bool dynamic)
{
    float d = DoBlendTreeEvaluation(state, output, workspace, input, memory, motionSets, current);
    if (d == 0.0f)
        d = 1.0f;
    float m = 1.0f;
    ReadFloat(workspace.m_ValuesConstant, input.m_Values, state.m_SpeedParamID, m);
    (current ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier) = m;
    const float s = m * std::fabs(state.m_Speed) * input.m_Speed;
    const float duration = s != 0.0f ? d / std::fabs(s) : kInfinity;
    (current ? memory.m_CurrentStateDuration : memory.m_NextStateDuration) = duration;
    const float a = s * input.m_DeltaTime / d;

    float& stored = current ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
    float previous = stored;
    float t;
    GotoStateInfo* go = input.m_GotoStateInfo;
    if (memory.m_ActiveGotoState && go != nullptr && go->m_StateID == 0)
    {
        t = go->m_NormalizedTime + go->m_TimeOffset / duration;
        memory.m_ActiveGotoState = false;
        go->m_TimeOffset = 0.0f;
        previous = t - a;
    }
    else if (dynamic && go != nullptr)
    {
        t = memory.m_NextStatePreviousTime + go->m_TimeOffset / duration;
        go->m_TimeOffset = 0.0f;
        previous = t - a;
    }
    else
        t = stored + a;
    stored = t;

    const StateMachineMessage fresh = input.m_FirstEval == 1 ? kEnterMessages : kUpdateMessages;
    const StateWorkspace& sw = *workspace.m_StateWorkspace;
    const uint32_t n = std::min(motionSets, sw.m_MotionSetCount);
    for (uint32_t ms = 0; ms < n; ms++)
    {
        AnimationPlayable* mixer = StateMixer(output, ms, current);
        if (mixer == nullptr)
            continue;
        if (mixer->GetInputCount() == 0)
        {
            if (!state.m_WriteDefaultValues)
            {
                AnimationPosePlayable* pose = input.m_Graph->CreatePosePlayable(*input.m_Allocator);
                if (pose != nullptr)
                {
                    // Held at full weight: the state keeps the pose it starts from.
                    input.m_Graph->ConnectNoTopologyChange(pose, mixer, 0, -1);
                    mixer->SetInputWeight(mixer->GetInputCount() - 1, 1.0f);
                    pose->SetMustCapturePose(true);
                }
            }
            continue;
        }
        if (GetBlendTreeConstant(state, ms) == nullptr)
            continue;
        for (int32_t i = 0; i < mixer->GetInputCount(); i++)
        {
            AnimationPlayable* child = mixer->GetInput(i);
            if (child == nullptr || !IsAnimationClip(child->GetAsset()))
                continue;
            AnimationClipPlayable* clip = child->AsClipPlayable();
            if (message == kNoMessage && mixer->GetInputWeight(i) > 0.0f)
                child->SetStateMachineMessage(fresh);
            if (clip == nullptr)
                continue;
            const float length = child->GetAsset()->GetAverageDuration();
            ClipPlayableState& cs = clip->m_State;
            cs.m_LocalTime = t * length;
            cs.m_PreviousLocalTime = previous * length;
            cs.m_FirstEvaluation = input.m_FirstEval;
            cs.m_WriteDefaultValues = state.m_WriteDefaultValues;
            cs.m_NormalizedTime = t;
            cs.m_EffectiveDuration = duration;
            cs.m_StateSpeed = state.m_Speed;
            cs.m_SpeedModifier = m;
            cs.m_StateMachineMemory = &memory;
        }
    }
    if (message == kNoMessage)
        message = fresh;
}

// Replaces each layer's source side by a pose playable that holds the pose evaluated so far.
void FreezeSource(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                  StateMachineMemory& memory)
{
    for (uint32_t m = 0; m < MotionSetCount(constant, memory); m++)
    {
        AnimationPlayable* layer = LayerMixer(output, m);
        if (layer == nullptr)
            continue;
        DestroyInput(input, layer, 0);
        AnimationPosePlayable* pose = input.m_Graph->CreatePosePlayable(*input.m_Allocator);
        if (pose == nullptr)
            continue;
        input.m_Graph->ConnectNoTopologyChange(pose, layer, 0, 0);
        pose->SetMustCapturePose(true);
    }
    memory.m_InInterruptedTransition = true;
}
}

// [SECTION] The evaluation

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    output.m_Interrupted = false;
    const uint32_t motionSets = MotionSetCount(constant, memory);
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    if (constant.m_StateConstantCount == 0)
    {
        for (uint32_t m = 0; m < memory.m_MotionSetCount; m++)
            autoWeights[m] = 0.0f;
        return;
    }
    if (input.m_Graph == nullptr || input.m_Allocator == nullptr || output.m_MotionSetPlayables == nullptr ||
        workspace.m_StateWorkspace == nullptr)
        return;
    // Indices a previous evaluation left beyond the states go back to the first.
    if (memory.m_CurrentStateIndex >= constant.m_StateConstantCount)
        memory.m_CurrentStateIndex = 0;
    if (memory.m_NextStateIndex >= constant.m_StateConstantCount)
        memory.m_NextStateIndex = 0;

    output.m_CurrentStateMessage = kNoMessage;
    output.m_NextStateMessage = kNoMessage;
    SetMessageOnChildStates(kNoMessage, constant, memory, output, true);
    SetMessageOnChildStates(kNoMessage, constant, memory, output, false);
    if (memory.m_PendingEndTransition)
        EndTransition(constant, input, output, memory);
    if (motionSets > 0 && StateMixer(output, 0, true) == nullptr)
        StartState(constant, input, output, memory, true);
    for (uint32_t m = 0; m < motionSets; m++)
        if (AnimationPlayable* layer = LayerMixer(output, m))
            layer->SetInputWeight(0, 1.0f);

    const float currentBefore = memory.m_CurrentStatePreviousTime;
    if (!memory.m_InInterruptedTransition)
    {
        const StateConstant& current = State(constant, memory.m_CurrentStateIndex);
        EvaluateState(current, input, output, memory, output.m_CurrentStateMessage, workspace, motionSets, true, false);
        output.m_IKOnFeet = current.m_IKOnFeet;
    }
    const float currentAfter = memory.m_CurrentStatePreviousTime;

    for (uint32_t m = 0; m < motionSets; m++)
        autoWeights[m] = GetActiveChildCount(output, memory, m, true) > 0 ? 1.0f : 0.0f;

    const bool ranAtStart = memory.m_InTransition;
    bool found = false, gotoStarted = false;
    GotoStateInfo* go = input.m_GotoStateInfo;
    if (memory.m_ActiveGotoState && go != nullptr)
    {
        const uint32_t target = GetStateIndex(constant, go->m_StateID);
        if (target != kNoState)
        {
            memory.m_ActiveGotoState = false;
            output.m_Interrupted = memory.m_InTransition;
            memory.m_InTransition = true;
            memory.m_InDynamicTransition = true;
            memory.m_NextStateIndex = target;
            memory.m_TransitionIndex = -1;
            memory.m_TransitionSourceStateIndex = -1;
            memory.m_TransitionDuration = go->m_TransitionDuration;
            memory.m_TransitionOffset = go->m_NormalizedTime;
            memory.m_TransitionTime = go->m_TransitionTime;
            memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
            memory.m_NextStatePreviousTime = go->m_NormalizedTime + go->m_TransitionTime;
            memory.m_FixedTransition = go->m_FixedDuration;
            output.m_NextStateMessage = kEnterMessages;
            found = gotoStarted = true;
        }
    }

    if (input.m_BehaviourPlayer == nullptr)
        return;

    float overshoot = 0.0f;
    if (!gotoStarted)
    {
        const TransitionConstant* running = memory.m_InTransition ? GetTransitionConstant(constant, memory) : nullptr;
        int32_t sources[3] = {kTransitionSourceAnyState, kTransitionSourceState, -1};
        int32_t passCount = 2;
        if (memory.m_InTransition && running != nullptr)
        {
            switch (running->m_InterruptionSource)
            {
                case kInterruptionSource: passCount = 2; break;
                case kInterruptionDestination:
                    sources[1] = kTransitionSourceDestination;
                    passCount = 2;
                    break;
                case kInterruptionSourceThenDestination:
                    sources[2] = kTransitionSourceDestination;
                    passCount = 3;
                    break;
                case kInterruptionDestinationThenSource:
                    sources[1] = kTransitionSourceDestination;
                    sources[2] = kTransitionSourceState;
                    passCount = 3;
                    break;
                default: passCount = 0; break;
            }
        }
        // Ordered interruption: only what comes before the running transition may interrupt it.
        int32_t runningPass = -1, runningSource = -1;
        if (running != nullptr && running->m_OrderedInterruption && ranAtStart)
        {
            runningSource = memory.m_TransitionSourceStateIndex == -1 ? kTransitionSourceAnyState
                            : uint32_t(memory.m_TransitionSourceStateIndex) == memory.m_CurrentStateIndex
                                ? kTransitionSourceState
                                : kTransitionSourceDestination;
            runningPass = GetTransitionSourceIndex(running->m_InterruptionSource, runningSource);
        }
        const int32_t runningIndex = memory.m_TransitionIndex;
        TransitionMemory tmem;
        tmem.m_ValuesConstant = workspace.m_ValuesConstant;
        TransitionOutput tout;
        for (int32_t pass = 0; pass < passCount && !found && !memory.m_InDynamicTransition; pass++)
        {
            if (runningPass >= 0 && pass > runningPass)
                break;
            const int32_t source = sources[pass];
            TransitionInput tin;
            tin.m_Values = input.m_Values;
            const OffsetPtr<TransitionConstant>* list = nullptr;
            uint32_t count = 0;
            int32_t sourceState = -1;
            if (source == kTransitionSourceAnyState)
            {
                list = constant.m_AnyStateTransitionConstantArray.Get();
                count = constant.m_AnyStateTransitionConstantCount;
                tin.m_PreviousTime = currentBefore;
                tin.m_CurrentTime = currentAfter;
            }
            else if (source == kTransitionSourceState)
            {
                const StateConstant& s = State(constant, memory.m_CurrentStateIndex);
                list = s.m_TransitionConstantArray.Get();
                count = s.m_TransitionConstantCount;
                sourceState = int32_t(memory.m_CurrentStateIndex);
                tin.m_PreviousTime = currentBefore;
                tin.m_CurrentTime = currentAfter;
            }
            else
            {
                const StateConstant& s = State(constant, memory.m_NextStateIndex);
                list = s.m_TransitionConstantArray.Get();
                count = s.m_TransitionConstantCount;
                sourceState = int32_t(memory.m_NextStateIndex);
                tin.m_CurrentTime = memory.m_NextStatePreviousTime;
                tin.m_PreviousTime =
                    memory.m_NextStatePreviousTime - (input.m_DeltaTime * input.m_Speed) / memory.m_NextStateDuration;
            }
            if (pass == runningPass && runningSource != kTransitionSourceDestination && runningIndex >= 0)
                count = std::min(count, uint32_t(runningIndex));
            found = EvaluateTransitions(list, count, tin, tout, tmem, constant, input, memory, workspace, sourceState);
            if (IsDisabled(input))
                return;
        }
        // Only the overshoot of a transition that started now moves the progress.
        overshoot = found ? tout.m_ExitTimeOvershoot : 0.0f;
        if (found)
            output.m_NextStateMessage = kEnterMessages;
        output.m_Interrupted = ranAtStart && found;
    }

    if (output.m_Interrupted)
        FreezeSource(constant, input, output, memory);

    if (!memory.m_InTransition)
        return;
    if (found || StateMixer(output, 0, false) == nullptr)
        StartState(constant, input, output, memory, false);

    const TransitionConstant* running = GetTransitionConstant(constant, memory);
    const bool fixed = memory.m_FixedTransition || (running != nullptr && running->m_HasFixedDuration);
    float a = 0.0f;
    if (!(found && !gotoStarted))
    {
        const float d = memory.m_CurrentStateDuration == 0.0f ? 1.0f : memory.m_CurrentStateDuration;
        a = input.m_DeltaTime * input.m_Speed / (fixed ? 1.0f : d);
    }
    float increment = 1.0f;
    if (memory.m_TransitionDuration != 0.0f)
    {
        const float scale = fixed ? (std::isinf(memory.m_CurrentStateDuration) ? 1.0f : memory.m_CurrentStateDuration) : 1.0f;
        increment = (a + overshoot * scale) / memory.m_TransitionDuration;
    }
    memory.m_TransitionTime += increment;

    const StateConstant& next = State(constant, memory.m_NextStateIndex);
    EvaluateState(next, input, output, memory, output.m_NextStateMessage, workspace, motionSets, false, gotoStarted);
    output.m_IKOnFeet = output.m_IKOnFeet || next.m_IKOnFeet;
    if (found)
        SetMessageOnChildStates(kEnterMessages, constant, memory, output, false);

    const float w = std::min(1.0f, std::max(0.0f, memory.m_TransitionTime));
    for (uint32_t m = 0; m < motionSets; m++)
    {
        AnimationPlayable* layer = LayerMixer(output, m);
        if (layer == nullptr)
            continue;
        const bool currentActive = GetActiveChildCount(output, memory, m, true) > 0;
        const bool nextActive = GetActiveChildCount(output, memory, m, false) > 0;
        if (nextActive && !currentActive)
        {
            layer->SetInputWeight(0, 0.0f);
            layer->SetInputWeight(1, 1.0f);
            autoWeights[m] = w;
        }
        else if (currentActive && !nextActive)
        {
            layer->SetInputWeight(0, 1.0f);
            layer->SetInputWeight(1, 0.0f);
            autoWeights[m] = 1.0f - w;
        }
        else
        {
            layer->SetInputWeight(0, 1.0f - w);
            layer->SetInputWeight(1, w);
        }
    }

    if (memory.m_TransitionTime >= 1.0f)
    {
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
        output.m_CurrentStateMessage = kExitMessages;
        SetMessageOnChildStates(kExitMessages, constant, memory, output, true);
        memory.m_InTransition = false;
        memory.m_InInterruptedTransition = false;
        memory.m_InDynamicTransition = false;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionOffset = 0.0f;
        memory.m_TransitionIndex = -1;
        memory.m_TransitionSourceStateIndex = -1;
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
        memory.m_PendingEndTransition = true;
    }
}
}
}
