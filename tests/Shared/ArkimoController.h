#pragma once
// Controller constants for the evaluator's and the controller playable's tests: built state
// machines, one layer a weight (layer i runs machine i modulo the machine count), the parameters'
// layout and defaults, every part in one allocator.

#include "Runtime/arkimo/animation/Controller.h"
#include "tests/Shared/ArkimoStateMachine.h"

#include <algorithm>
#include <vector>

namespace korvotest
{
inline arkimo::animation::ControllerConstant* BuildController(const std::vector<StateMachineRecipe>& machines,
                                                              Parameters& params,
                                                              const std::vector<float>& layerWeights,
                                                              arkimo::memory::Allocator& alloc)
{
    using namespace arkimo::animation;
    ControllerConstant* c = alloc.Construct<ControllerConstant>();
    auto* layers = alloc.ConstructArray<OffsetPtr<LayerConstant>>(layerWeights.size());
    for (size_t i = 0; i < layerWeights.size(); i++)
    {
        LayerConstant* layer = alloc.Construct<LayerConstant>();
        layer->m_StateMachineIndex = uint32_t(i % std::max<size_t>(machines.size(), 1));
        layer->m_DefaultWeight = layerWeights[i];
        layers[i].Reset(layer);
    }
    c->m_LayerCount = uint32_t(layerWeights.size());
    c->m_LayerArray.Reset(layerWeights.empty() ? nullptr : layers);
    auto* array = alloc.ConstructArray<OffsetPtr<arkimo::statemachine::StateMachineConstant>>(machines.size());
    for (size_t i = 0; i < machines.size(); i++)
        array[i].Reset(machines[i].Build(alloc));
    c->m_StateMachineCount = uint32_t(machines.size());
    c->m_StateMachineArray.Reset(machines.empty() ? nullptr : array);
    c->m_Values.Reset(params.constant);
    c->m_DefaultValues.Reset(params.values);
    return c;
}
}
