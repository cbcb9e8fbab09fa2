#include "Runtime/Animation/RuntimeAnimatorController.h"

KORVO_IMPLEMENT_CLASS(RuntimeAnimatorController, true)

void RuntimeAnimatorController::DestroyCustomController(arkimo::animation::ControllerConstant* constant,
                                                        arkimo::memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    // The state machine's destroy frees its states and their blend trees.
    if (constant->m_StateMachineCount > 0 && !constant->m_StateMachineArray.IsNull())
        arkimo::statemachine::DestroyStateMachineConstant(constant->m_StateMachineArray[0].Get(), alloc);
    if (constant->m_LayerCount > 0 && !constant->m_LayerArray.IsNull())
        arkimo::animation::DestroyLayerConstant(constant->m_LayerArray[0].Get(), alloc);
    arkimo::DestroyValueArray(constant->m_DefaultValues.Get(), alloc);
    arkimo::DestroyValueArrayConstant(constant->m_Values.Get(), alloc);
    arkimo::animation::DestroyControllerConstant(constant, alloc);
}
