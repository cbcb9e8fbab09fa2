#include "Runtime/arkimo/animation/MuscleTable.h"

#include "Runtime/arkimo/human/Human.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace arkimo
{
namespace animation
{
namespace
{
const char* const kGoalNames[human::kLastGoal] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
const char* const kTDoFBoneNames[human::kLastTDoF] = {"Spine",        "Chest",         "Neck",
                                                      "LeftUpperLeg", "RightUpperLeg", "LeftShoulder",
                                                      "RightShoulder"};
const char* const kAxes[4] = {".x", ".y", ".z", ".w"};

struct MuscleClipTables
{
    char s_ClipMuscleNameArray[s_ClipMuscleCount][s_ClipMuscleNameSize] = {};
    uint32_t s_ClipMuscleIdArray[s_ClipMuscleCount] = {};
    MuscleIndexId s_ClipMuscleIndexIDArray[s_ClipMuscleCount] = {};

    void Set(int32_t& row, const char* a, const char* b = "", const char* c = "", const char* d = "")
    {
        std::snprintf(s_ClipMuscleNameArray[row], s_ClipMuscleNameSize, "%s%s%s%s", a, b, c, d);
        row++;
    }

    void Transform(int32_t& row, const char* prefix)
    {
        for (int i = 0; i < 3; i++)
            Set(row, prefix, "T", kAxes[i]);
        for (int i = 0; i < 4; i++)
            Set(row, prefix, "Q", kAxes[i]);
    }

    MuscleClipTables()
    {
        int32_t row = 0;
        Transform(row, "Motion");
        Transform(row, "Root");
        for (const char* goal : kGoalNames)
            Transform(row, goal);
        for (int32_t muscle = 0; muscle < human::kLastDoF; muscle++)
            Set(row, human::MuscleName(muscle));
        for (const char* hand : {"LeftHand.", "RightHand."})
            for (int32_t finger = 0; finger < hand::kLastFinger; finger++)
                for (int32_t dof = 0; dof < hand::kLastFingerDoF; dof++)
                    Set(row, hand, hand::FingerName(finger), ".", hand::FingerDoFName(dof));
        for (const char* bone : kTDoFBoneNames)
            for (int i = 0; i < 3; i++)
                Set(row, bone, "TDOF", kAxes[i]);

        for (int32_t i = 0; i < s_ClipMuscleCount; i++)
        {
            s_ClipMuscleIdArray[i] = CRC32(s_ClipMuscleNameArray[i]);
            s_ClipMuscleIndexIDArray[i] = MuscleIndexId{i, s_ClipMuscleIdArray[i]};
        }
        std::sort(s_ClipMuscleIndexIDArray, s_ClipMuscleIndexIDArray + s_ClipMuscleCount, MuscleIndexIdSortFunction);
    }
};

const MuscleClipTables& Tables()
{
    // A function-local static: concurrent first callers wait until one of them has built it.
    static const MuscleClipTables s_Tables;
    return s_Tables;
}
}

bool MuscleIndexIdSortFunction(const MuscleIndexId& a, const MuscleIndexId& b)
{
    return a.id < b.id;
}

void InitializeMuscleClipTables()
{
    Tables();
}

const char* GetMuscleClipName(int32_t index)
{
    return Tables().s_ClipMuscleNameArray[index];
}

uint32_t GetMuscleClipId(int32_t index)
{
    return Tables().s_ClipMuscleIdArray[index];
}

const MuscleIndexId* GetMuscleClipIndexIdTable()
{
    return Tables().s_ClipMuscleIndexIDArray;
}

int32_t FindMuscleIndex(uint32_t id)
{
    const MuscleIndexId* table = Tables().s_ClipMuscleIndexIDArray;
    for (int32_t i = 0; i < s_ClipMuscleCount; i++)
        if (table[i].id == id)
            return table[i].index;
    return -1;
}
}
}
