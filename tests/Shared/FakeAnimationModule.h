#pragma once
// An animation module that records the bindings registered with it, installed by the test.

#include "Runtime/Modules/AnimationBinding.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <vector>

struct FakeAnimation : IAnimation
{
    struct Registration
    {
        int classID;
        int customType;
        Korvo::Animation::IAnimationBinding* binding;
    };
    std::vector<Registration> registrations;
    void RegisterIAnimationBinding(int classID, int customType, Korvo::Animation::IAnimationBinding* binding) override
    {
        registrations.push_back({classID, customType, binding});
    }
};
