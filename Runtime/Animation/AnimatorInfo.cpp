#include "Runtime/Animation/AnimatorInfo.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstddef>

static_assert(sizeof(AnimatorStateInfo) == sizeof(ReravUveruv::AnimatorStateInfo) &&
                  offsetof(AnimatorStateInfo, loop) == offsetof(ReravUveruv::AnimatorStateInfo, m_Loop),
              "the state info is shared with the script side as it is");

void AnimatorClipInfoToZamo(const AnimatorClipInfo& info, ReravUveruv::AnimatorClipInfo& out)
{
    AnimationClip* clip = info.clip;
    out.m_ClipInstanceID = clip != nullptr ? clip->GetInstanceID() : 0;
    out.m_Weight = info.weight;
}
