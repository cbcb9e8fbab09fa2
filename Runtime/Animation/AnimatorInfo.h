#pragma once
// The animator's records that travel with a fired animation event: the firing state's info (the
// same layout on the script side) and the firing clip with its weight.

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>

class AnimationClip;
namespace ReravUveruv
{
struct AnimatorClipInfo;
}

struct AnimatorStateInfo
{
    int32_t shortNameHash = 0;
    int32_t nameHash = 0;
    int32_t fullPathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    float speedMultiplier = 0.0f;
    int32_t tagHash = 0;
    int32_t loop = 0; // non-zero is true
};

struct AnimatorClipInfo
{
    PPtr<AnimationClip> clip;
    float weight = 0.0f;
};

// The clip's instance ID when the reference resolves to a live clip (else 0), then the weight.
void AnimatorClipInfoToZamo(const AnimatorClipInfo& info, ReravUveruv::AnimatorClipInfo& out);
