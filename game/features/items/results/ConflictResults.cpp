#include "game/features/items/results/ConflictResults.h"

#include "game/features/missions/ConflictModel.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>
#include <unordered_map>

namespace Game
{
namespace
{
std::unordered_map<int32_t, ScriptRuntime::Ref<Completion>>& Records()
{
    static std::unordered_map<int32_t, ScriptRuntime::Ref<Completion>> s_Records;
    return s_Records;
}
[[maybe_unused]] const bool s_RecordsReset = (ScriptRuntime::RegisterResetHook("ConflictCompletions", [] { Records().clear(); }), true);
}

ScriptRuntime::Ref<Completion> ConflictCompletions::Of(const ScriptRuntime::Ref<ConflictProgress>& progress)
{
    if (!progress)
        return nullptr;
    StandInCalls::Record("ConflictProgress.Completion(" + std::to_string(progress->id) + ")");
    const auto found = Records().find(progress->id);
    return found == Records().end() ? nullptr : found->second;
}

void ConflictCompletions::Set(int32_t conflictId, ScriptRuntime::Ref<Completion> completion) { Records()[conflictId] = std::move(completion); }
void ConflictCompletions::Clear() { Records().clear(); }
}
