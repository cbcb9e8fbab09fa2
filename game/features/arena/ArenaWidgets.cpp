#include "game/features/arena/ArenaWidgets.h"

#include "game/features/arena/ArenaRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void ArenaMarker::Setup() { StandInCalls::Record("ArenaMarker.Setup"); }
void GauntletMarker::Setup() { StandInCalls::Record("GauntletMarker.Setup"); }

void PVPMatchPanel::Open(const ScriptRuntime::Ref<Division>& shown)
{
    const ScriptRuntime::Ref<PVPMatchPanel> panel = UIMgr::get_Instance()->FindPanel<PVPMatchPanel>();
    if (!panel)
        return;
    panel->division = shown;
    panel->UIPanel::Open();
}

void RegisterArenaWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ArenaMarker>("", "ArenaMarker");
    image.Class<GauntletMarker>("", "GauntletMarker").Field("pips", &GauntletMarker::pips);
    image.Class<PvpOpponentItem>("", "PvpOpponentItem").Field("button", &PvpOpponentItem::button);
    image.Class<PVPMatchPanel>("", "PVPMatchPanel");
}
}
