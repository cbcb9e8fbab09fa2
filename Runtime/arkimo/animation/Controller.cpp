#include "Runtime/arkimo/animation/Controller.h"

#include "Runtime/arkimo/animation/BlendTree.h"
#include "Runtime/arkimo/animation/ClipMuscle.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

#include <algorithm>
#include <cstring>

namespace arkimo
{
namespace animation
{
namespace
{
template <class T>
T* NewZeroed(size_t count, memory::Allocator& alloc, size_t align = alignof(T))
{
    if (count == 0)
        return nullptr;
    return alloc.ConstructArray<T>(count, align);
}

template <class T>
void DestroyRecord(T* p, memory::Allocator& alloc)
{
    if (p == nullptr)
        return;
    p->~T();
    alloc.Deallocate(p);
}
}

void ControllerConstant::InitializeClass()
{
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}

void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    alloc.Deallocate(constant->m_LayerArray.Get());
    alloc.Deallocate(constant->m_StateMachineArray.Get());
    alloc.Deallocate(constant);
}

void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& alloc)
{
    alloc.Deallocate(layer);
}

// [SECTION] Input, memory and workspace

ControllerInput* CreateControllerInput(const ControllerConstant* constant, memory::Allocator& alloc)
{
    ControllerInput* input = alloc.Construct<ControllerInput>();
    if (input == nullptr)
        return nullptr;
    const uint32_t layers = constant != nullptr ? constant->m_LayerCount : 0;
    if (layers > 0)
    {
        input->m_GotoStateInfos = NewZeroed<statemachine::GotoStateInfo>(layers, alloc);
        if (input->m_GotoStateInfos == nullptr)
        {
            DestroyControllerInput(input, alloc);
            return nullptr;
        }
        input->m_LayerCount = layers;
    }
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& alloc)
{
    if (input == nullptr)
        return;
    alloc.Deallocate(input->m_GotoStateInfos);
    DestroyRecord(input, alloc);
}

ControllerMemory* CreateControllerMemory(const ControllerConstant* constant, memory::Allocator& alloc)
{
    ControllerMemory* memory = alloc.Construct<ControllerMemory>();
    if (memory == nullptr)
        return nullptr;
    memory->m_FirstEval = 0;
    bool ok = true;
    const uint32_t machines = constant->m_StateMachineCount;
    const uint32_t layers = constant->m_LayerCount;
    if (machines > 0)
    {
        auto* array = NewZeroed<OffsetPtr<statemachine::StateMachineMemory>>(machines, alloc);
        ok = array != nullptr && memory->m_StateMachineMemory.Reset(array);
        if (ok)
            memory->m_StateMachineCount = machines;
        else
            alloc.Deallocate(array);
        for (uint32_t i = 0; ok && i < machines; i++)
        {
            statemachine::StateMachineMemory* m =
                statemachine::CreateStateMachineMemory(*constant->m_StateMachineArray[i], alloc);
            ok = m != nullptr && array[i].Reset(m);
            if (!ok)
                statemachine::DestroyStateMachineMemory(m, alloc);
        }
    }
    if (ok && layers > 0)
    {
        float* weights = NewZeroed<float>(layers, alloc);
        ok = weights != nullptr && memory->m_LayerWeights.Reset(weights);
        if (!ok)
            alloc.Deallocate(weights);
        if (ok)
        {
            memory->m_LayerCount = layers;
            for (uint32_t i = 0; i < layers; i++)
                weights[i] = constant->m_LayerArray[i]->m_DefaultWeight;
        }
    }
    if (ok)
    {
        ValueArray* values = CreateValueArray(constant->m_Values.Get(), alloc);
        ok = values != nullptr && memory->m_Values.Reset(values);
        if (!ok)
            DestroyValueArray(values, alloc);
        if (ok && !constant->m_DefaultValues.IsNull())
            ValueArrayCopy(constant->m_DefaultValues.Get(), values);
    }
    if (!ok)
    {
        DestroyControllerMemory(memory, alloc);
        return nullptr;
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; i < memory->m_StateMachineCount; i++)
        statemachine::DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), alloc);
    DestroyValueArray(memory->m_Values.Get(), alloc);
    alloc.Deallocate(memory->m_StateMachineMemory.Get());
    alloc.Deallocate(memory->m_LayerWeights.Get());
    DestroyRecord(memory, alloc);
}

uint32_t GetMaxBlendTreeNodeCount(const statemachine::StateMachineConstant& constant)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantCount; s++)
    {
        const statemachine::StateConstant& state = *constant.m_StateConstantArray[s];
        for (uint32_t m = 0; m < constant.m_MotionSetCount; m++)
            if (const BlendTreeConstant* tree = statemachine::GetBlendTreeConstant(state, m))
                largest = std::max(largest, tree->m_NodeCount);
    }
    return largest;
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* constant, memory::Allocator& alloc)
{
    ControllerWorkspace* w = alloc.Construct<ControllerWorkspace>();
    if (w == nullptr)
        return nullptr;
    bool ok = true;
    const uint32_t machines = constant->m_StateMachineCount;
    if (machines > 0)
    {
        w->m_StateMachineWorkspace = NewZeroed<statemachine::StateMachineWorkspace*>(machines, alloc);
        w->m_StateMachineOutput = NewZeroed<statemachine::StateMachineOutput*>(machines, alloc);
        ok = w->m_StateMachineWorkspace != nullptr && w->m_StateMachineOutput != nullptr;
        if (ok)
            w->m_StateMachineCount = machines;
    }
    uint32_t motionSets = 0;
    for (uint32_t i = 0; ok && i < machines; i++)
    {
        const statemachine::StateMachineConstant& machine = *constant->m_StateMachineArray[i];
        const uint32_t nodes = GetMaxBlendTreeNodeCount(machine);
        w->m_StateMachineOutput[i] = statemachine::CreateStateMachineOutput(machine, nodes, alloc);
        w->m_StateMachineWorkspace[i] = statemachine::CreateStateMachineWorkspace(machine, nodes, alloc);
        ok = w->m_StateMachineOutput[i] != nullptr && w->m_StateMachineWorkspace[i] != nullptr;
        motionSets = std::max(motionSets, machine.m_MotionSetCount);
    }
    if (ok && motionSets > 0)
    {
        w->m_MotionSetScratch = NewZeroed<int32_t>(motionSets, alloc);
        ok = w->m_MotionSetScratch != nullptr;
        if (ok)
            w->m_MotionSetScratchCount = motionSets;
    }
    uint32_t flags = 0;
    if (const ValueArrayConstant* values = constant->m_Values.Get())
        for (uint32_t i = 0; i < values->m_Count; i++)
            if (values->m_ValueArray[i].m_Type == kValueBool || values->m_ValueArray[i].m_Type == kValueTrigger)
                flags++;
    if (ok && flags > 0)
    {
        w->m_BoolTriggerFlags = NewZeroed<uint8_t>(flags, alloc);
        ok = w->m_BoolTriggerFlags != nullptr;
        if (ok)
            w->m_BoolTriggerCount = flags;
    }
    if (!ok)
    {
        DestroyControllerWorkspace(w, alloc);
        return nullptr;
    }
    return w;
}

void DestroyControllerWorkspace(ControllerWorkspace* w, memory::Allocator& alloc)
{
    if (w == nullptr)
        return;
    for (uint32_t i = 0; i < w->m_StateMachineCount; i++)
    {
        statemachine::DestroyStateMachineOutput(w->m_StateMachineOutput[i], alloc);
        statemachine::DestroyStateMachineWorkspace(w->m_StateMachineWorkspace[i], alloc);
    }
    alloc.Deallocate(w->m_StateMachineOutput);
    alloc.Deallocate(w->m_StateMachineWorkspace);
    alloc.Deallocate(w->m_BoolTriggerFlags);
    alloc.Deallocate(w->m_MotionSetScratch);
    DestroyRecord(w, alloc);
}

// [SECTION] Animation set

AnimationSet* CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t parameterCount,
                                 memory::Allocator& alloc)
{
    AnimationSet* set = alloc.Construct<AnimationSet>();
    if (set == nullptr)
        return nullptr;
    set->clips = NewZeroed<AnimationSet::Clip>(clipCount, alloc);
    set->parameterIndexMap = NewZeroed<int32_t>(parameterCount, alloc);
    set->layerValueMasks = NewZeroed<ValueArrayMask*>(layerCount, alloc);
    if ((clipCount > 0 && set->clips == nullptr) || (parameterCount > 0 && set->parameterIndexMap == nullptr) ||
        (layerCount > 0 && set->layerValueMasks == nullptr))
    {
        DestroyAnimationSet(set, alloc);
        return nullptr;
    }
    set->clipCount = clipCount;
    set->layerCount = layerCount;
    set->parameterCount = parameterCount;
    std::fill(set->parameterIndexMap, set->parameterIndexMap + parameterCount, -1);
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& alloc)
{
    if (set == nullptr)
        return;
    for (uint32_t i = 0; i < set->layerCount; i++)
        DestroyValueArrayMask(set->layerValueMasks[i], alloc);
    for (uint32_t i = 0; i < set->clipCount; i++)
    {
        AnimationSet::Clip& c = set->clips[i];
        int16_t* arrays[] = {c.positionCurveIndices, c.rotationCurveIndices, c.eulerCurveIndices, c.scaleCurveIndices,
                             c.floatCurveIndices,    c.objectCurveIndices,   c.eulerRotationOrders};
        for (int16_t* a : arrays)
            alloc.Deallocate(a);
    }
    alloc.Deallocate(set->clips);
    alloc.Deallocate(set->parameterIndexMap);
    alloc.Deallocate(set->layerValueMasks);
    DestroyValueArrayConstant(set->valueArrayConstant, alloc);
    DestroyRecord(set, alloc);
}

AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet* set, bool useBindingCurveCounts,
                                             memory::Allocator& alloc)
{
    AnimationSetMemory* memory = alloc.Construct<AnimationSetMemory>();
    if (memory == nullptr)
        return nullptr;
    bool ok = true;
    if (set->clipCount > 0)
    {
        memory->clipMemories = NewZeroed<ClipMemory*>(set->clipCount, alloc);
        ok = memory->clipMemories != nullptr;
        if (ok)
            memory->clipCount = set->clipCount;
    }
    int32_t largest = 0;
    for (uint32_t i = 0; ok && i < set->clipCount; i++)
    {
        const AnimationSet::Clip& record = set->clips[i];
        const ClipMuscleConstant* muscle = record.clip != nullptr ? record.muscleConstant : nullptr;
        if (muscle == nullptr || muscle->m_Clip.IsNull())
            continue;
        const int32_t count = int32_t(useBindingCurveCounts ? record.usedCurveCount : GetClipCurveCount(*muscle));
        memory->clipMemories[i] = CreateClipMemory(muscle->m_Clip.Get(), count, alloc);
        ok = memory->clipMemories[i] != nullptr;
        largest = std::max(largest, count);
    }
    if (ok)
    {
        memory->clipOutput = CreateClipOutput(largest, alloc);
        ok = memory->clipOutput != nullptr;
    }
    if (!ok)
    {
        DestroyAnimationSetMemory(memory, alloc);
        return nullptr;
    }
    return memory;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; i < memory->clipCount; i++)
        DestroyClipMemory(memory->clipMemories[i], alloc);
    alloc.Deallocate(memory->clipMemories);
    DestroyClipOutput(memory->clipOutput, alloc);
    DestroyRecord(memory, alloc);
}
}
}
