#pragma once
// What the rewards panel reads of a conflict's progress until the quests land: its completion
// record (done of total). Each lookup is recorded in StandInCalls ("ConflictProgress.Completion(id)").

#include "game/features/missions/MissionsRecords.h"

#include <cstdint>

namespace Game
{
class ConflictProgress;

class ConflictCompletions
{
public:
    // Null for a null progress or one without a known record.
    static ScriptRuntime::Ref<Completion> Of(const ScriptRuntime::Ref<ConflictProgress>& progress);
    static void Set(int32_t conflictId, ScriptRuntime::Ref<Completion> completion);
    static void Clear();
};
}
