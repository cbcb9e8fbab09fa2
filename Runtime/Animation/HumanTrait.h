#pragma once
// HumanTrait: the humanoid vocabulary published to scripts and tools. 54 bones (0..23 the body,
// 24..38 the left hand, 39..53 the right) and 92 muscles (0..51 the body, 52..71 the left hand,
// 72..91 the right), their names, the maps between them, and a bone's node in an avatar.

#include <string>
#include <vector>

class Avatar;

class HumanTrait
{
public:
    static constexpr int kBoneCount = 54;
    static constexpr int kMuscleCount = 92;
    static constexpr int kBodyBoneCount = 24;
    static constexpr int kBodyMuscleCount = 52;
    static constexpr int kLeftHandBoneStart = 24;
    static constexpr int kRightHandBoneStart = 39;
    static constexpr int kLeftHandMuscleStart = 52;
    static constexpr int kRightHandMuscleStart = 72;

    // Builds the name tables (muscles, then bones); CleanupClass frees them.
    static void InitializeClass();
    static void CleanupClass();

    // Empty before InitializeClass.
    static const std::vector<std::string>& BoneNames() { return m_BoneName; }
    static const std::vector<std::string>& MuscleNames() { return m_MuscleName; }

    static int BoneFromMuscle(int muscle);
    // dof 0 the twist axis, 1 and 2 the others; -1 for none or out of range.
    static int MuscleFromBone(int bone, int dof);
    // The skeleton node of a bone in the avatar's human, -1 without one.
    static int GetBoneId(const Avatar& avatar, int bone);
    static std::string GetFingerName(int bone, bool left);
    static std::string GetFingerMuscleName(int muscle, bool left);

private:
    static std::vector<std::string> m_BoneName;
    static std::vector<std::string> m_MuscleName;
};
