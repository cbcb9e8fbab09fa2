#pragma once
// What the rewards panel reads of a conflict's progress: its completion record (done of total), set
// by the conflict screen from the server's completion answer.

#include "game/features/missions/MissionsRecords.h"

namespace Game
{
class ConflictProgress;

class ConflictCompletions
{
public:
    // Null for a null progress or one whose completion was not answered.
    static ScriptRuntime::Ref<Completion> Of(const ScriptRuntime::Ref<ConflictProgress>& progress);
};
}
