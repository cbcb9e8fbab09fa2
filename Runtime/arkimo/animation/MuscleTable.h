#pragma once
// The 155 well-known channels of a muscle clip and their binding ids. Rows: 0–6 motion, 7–13 body
// root, 14–41 the four goals (seven rows each), 42–93 body muscles, 94–133 fingers (left hand
// first) and 134–154 translation degrees of freedom. All the clip asset needs of the evaluator.

#include "Runtime/arkimo/generic/CRC32.h"
#include "Runtime/arkimo/human/HumanPose.h"

#include <cstdint>

namespace arkimo
{
namespace animation
{
enum
{
    s_ClipMuscleCount = 155,
    s_ClipMuscleNameSize = 128,
    kClipMotionStart = 0,
    kClipRootStart = 7,
    kClipGoalStart = 14,
    kClipGoalRows = 7,
    kClipDoFStart = 42,
    kClipLeftHandStart = 94,
    kClipRightHandStart = 114,
    kClipTDoFStart = 134,
};

struct MuscleIndexId
{
    int32_t index;
    uint32_t id;
};

bool MuscleIndexIdSortFunction(const MuscleIndexId& a, const MuscleIndexId& b);

// Builds the name and id tables. Any first use builds them too (thread-safe); calling it at start-up
// keeps that cost out of the first evaluation.
void InitializeMuscleClipTables();
// The channel's name and id; index lies in 0 to 154.
const char* GetMuscleClipName(int32_t index);
uint32_t GetMuscleClipId(int32_t index);
// The sorted id table, s_ClipMuscleCount entries.
const MuscleIndexId* GetMuscleClipIndexIdTable();
// The channel of a binding id, −1 when no channel has it.
int32_t FindMuscleIndex(uint32_t id);
}
}
