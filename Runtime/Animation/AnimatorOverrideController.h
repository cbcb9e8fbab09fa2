#pragma once
// AnimatorOverrideController (class 221): a controller standing for another with clips replaced.
// Only the resolution to the controller that is evaluated is kept here. The class is not registered
// by the player, so no such object is loaded or made there and the resolution returns its argument.

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/PPtr.h"

class AnimatorOverrideController : public RuntimeAnimatorController
{
    KORVO_DECLARE_OBJECT(AnimatorOverrideController, RuntimeAnimatorController, 221)
public:
    AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode)
        : RuntimeAnimatorController(label, mode)
    {
    }

    // The controller whose state machines run: a plain controller itself, an override controller the
    // first plain controller down its base chain; null for null or a chain that ends without one.
    static RuntimeAnimatorController* GetEffectiveController(RuntimeAnimatorController* controller);

    PPtr<RuntimeAnimatorController> m_BaseController;
};

void RegisterClass_AnimatorOverrideController();
