#include "game/features/arena/ArenaWidgets.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void ArenaMarker::Setup() { StandInCalls::Record("ArenaMarker.Setup"); }
void GauntletMarker::Setup() { StandInCalls::Record("GauntletMarker.Setup"); }

void RegisterArenaWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ArenaMarker>("", "ArenaMarker");
    image.Class<GauntletMarker>("", "GauntletMarker");
}
}
