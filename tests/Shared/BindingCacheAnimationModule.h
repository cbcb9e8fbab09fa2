#pragma once
// An animation module whose binding registrations go to the generic binding cache, as the real
// module's do. The test installs it with SetIAnimation before the handlers' classes initialise.

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Modules/ModuleInterfaces.h"

struct BindingCacheAnimation : IAnimation
{
    void RegisterIAnimationBinding(int classID, int customType, Korvo::Animation::IAnimationBinding* binding) override
    {
        Korvo::Animation::InitializeGenericAnimationBindingCache();
        Korvo::Animation::GetGenericAnimationBindingCache().RegisterIAnimationBinding(classID, customType, binding);
    }
};
