#include "Runtime/Animation/HumanTrait.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/arkimo/human/Human.h"

std::vector<std::string> HumanTrait::m_BoneName;
std::vector<std::string> HumanTrait::m_MuscleName;

namespace
{
const char* Side(bool left)
{
    return left ? "Left " : "Right ";
}
}

void HumanTrait::InitializeClass()
{
    CleanupClass();
    for (int m = 0; m < kBodyMuscleCount; m++)
        m_MuscleName.push_back(arkimo::human::MuscleName(m));
    for (int m = 0; m < arkimo::hand::s_DoFCount; m++)
        m_MuscleName.push_back(GetFingerMuscleName(m, true));
    for (int m = 0; m < arkimo::hand::s_DoFCount; m++)
        m_MuscleName.push_back(GetFingerMuscleName(m, false));
    for (int b = 0; b < kBodyBoneCount; b++)
        m_BoneName.push_back(arkimo::human::BoneName(b));
    for (int b = 0; b < arkimo::hand::s_BoneCount; b++)
        m_BoneName.push_back(GetFingerName(b, true));
    for (int b = 0; b < arkimo::hand::s_BoneCount; b++)
        m_BoneName.push_back(GetFingerName(b, false));
}

void HumanTrait::CleanupClass()
{
    m_BoneName = {};
    m_MuscleName = {};
}

int HumanTrait::BoneFromMuscle(int muscle)
{
    if (muscle < 0 || muscle >= kMuscleCount)
        return -1;
    if (muscle < kBodyMuscleCount)
        return arkimo::human::BoneFromMuscle(muscle);
    const bool left = muscle < kRightHandMuscleStart;
    const int bone = arkimo::hand::BoneFromMuscle(muscle - (left ? kLeftHandMuscleStart : kRightHandMuscleStart));
    return bone < 0 ? -1 : bone + (left ? kLeftHandBoneStart : kRightHandBoneStart);
}

int HumanTrait::MuscleFromBone(int bone, int dof)
{
    if (bone < 0 || bone >= kBoneCount || dof < 0 || dof > 2)
        return -1;
    if (bone < kBodyBoneCount)
        return arkimo::human::MuscleFromBone(bone, dof);
    const bool left = bone < kRightHandBoneStart;
    const int muscle = arkimo::hand::MuscleFromBone(bone - (left ? kLeftHandBoneStart : kRightHandBoneStart), dof);
    return muscle < 0 ? -1 : muscle + (left ? kLeftHandMuscleStart : kRightHandMuscleStart);
}

int HumanTrait::GetBoneId(const Avatar& avatar, int bone)
{
    if (bone < 0 || bone >= kBoneCount || !avatar.IsHuman())
        return -1;
    const arkimo::human::Human& human = *avatar.GetAsset()->m_Human;
    if (bone < kBodyBoneCount)
        return human.m_HumanBoneIndex[bone];
    const bool left = bone < kRightHandBoneStart;
    const arkimo::hand::Hand* hand = left ? human.m_LeftHand.Get() : human.m_RightHand.Get();
    if (hand == nullptr)
        return -1;
    return hand->m_HandBoneIndex[bone - (left ? kLeftHandBoneStart : kRightHandBoneStart)];
}

std::string HumanTrait::GetFingerName(int bone, bool left)
{
    std::string name = Side(left);
    if (bone >= 0 && bone < arkimo::hand::s_BoneCount)
    {
        name += arkimo::hand::FingerName(bone / arkimo::hand::kLastPhalange);
        name += " ";
        name += arkimo::hand::PhalangeName(bone % arkimo::hand::kLastPhalange);
    }
    return name;
}

std::string HumanTrait::GetFingerMuscleName(int muscle, bool left)
{
    std::string name = Side(left);
    if (muscle >= 0 && muscle < arkimo::hand::s_DoFCount)
    {
        name += arkimo::hand::FingerName(muscle / arkimo::hand::kLastFingerDoF);
        name += " ";
        name += arkimo::hand::FingerDoFName(muscle % arkimo::hand::kLastFingerDoF);
    }
    return name;
}
