#include "game/features/arena/ArenaWidgets.h"

#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void ArenaMarker::Setup() { StandInCalls::Record("ArenaMarker.Setup"); }
void GauntletMarker::Setup() { StandInCalls::Record("GauntletMarker.Setup"); }

std::function<void(const ScriptRuntime::Ref<Division>&)>& ArenaScreens::MatchOpener()
{
    static std::function<void(const ScriptRuntime::Ref<Division>&)> opener;
    return opener;
}

void ArenaScreens::OpenMatch(const ScriptRuntime::Ref<Division>& division)
{
    if (MatchOpener())
        MatchOpener()(division);
}

void ArenaScreens::OpenDivisions() { StandInCalls::Record("PvpDivisionsPanel.Goto"); }

void ArenaScreens::OpenBattleStations(const ScriptRuntime::Ref<Division>& division)
{
    StandInCalls::Record("PVPBattleStationsPanel.Open(" + std::to_string(division ? division->id : 0) + ")");
}

void PvpOpponentItem::SetPvp(const ScriptRuntime::Ref<Opponent>& shown)
{
    pvpOpponent = shown;
    opponent = shown;
    get_gameObject()->SetActive(shown != nullptr);
}

ScriptRuntime::Ref<Opponent> PvpOpponentItem::get_Opponent() const
{
    return ScriptRuntime::Ref<Opponent>(static_cast<Opponent*>(pvpOpponent.Get()));
}

void RegisterArenaWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ArenaMarker>("", "ArenaMarker");
    image.Class<GauntletMarker>("", "GauntletMarker").Field("pips", &GauntletMarker::pips);
    image.Class<PvpOpponentItem>("", "PvpOpponentItem").Field("button", &PvpOpponentItem::button);
}
}
