#include "game/features/items/results/ConflictResults.h"

#include "game/features/missions/ConflictModel.h"

namespace Game
{
ScriptRuntime::Ref<Completion> ConflictCompletions::Of(const ScriptRuntime::Ref<ConflictProgress>& progress)
{
    return progress ? progress->completion : nullptr;
}
}
