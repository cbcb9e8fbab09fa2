#include "Runtime/Animation/AnimatorOverrideController.h"

#include <vector>

KORVO_IMPLEMENT_CLASS(AnimatorOverrideController, false)

RuntimeAnimatorController* AnimatorOverrideController::GetEffectiveController(RuntimeAnimatorController* controller)
{
    // A chain that comes back to a controller already followed has no plain controller: null, as
    // for a chain ending in a null reference (stored data cannot hold one, but nothing recurses).
    std::vector<const RuntimeAnimatorController*> followed;
    while (controller != nullptr && controller->IsDerivedFrom(kClassID))
    {
        for (const RuntimeAnimatorController* seen : followed)
            if (seen == controller)
                return nullptr;
        followed.push_back(controller);
        controller = static_cast<AnimatorOverrideController*>(controller)->m_BaseController;
    }
    return controller;
}
