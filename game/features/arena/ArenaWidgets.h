#pragma once
// The HUD's arena and gauntlet markers, until the arena screens land (Setup is recorded); the
// opponent card of the battle start screen and the match screen; and the entries of the arena
// screens for the screens below them, which the arena screens install when they register.

#include "game/features/arena/ArenaRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <functional>

namespace Game
{
class Opponent;

namespace ArenaScreens
{
// PVPMatchPanel::Open once the match screen registered; nothing before.
std::function<void(const ScriptRuntime::Ref<Division>&)>& MatchOpener();
void OpenMatch(const ScriptRuntime::Ref<Division>& division);
// The divisions panel and the battle stations, until they land (recorded).
void OpenDivisions();
void OpenBattleStations(const ScriptRuntime::Ref<Division>& division);
}

class ArenaMarker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ArenaMarker, ReravUveruv::ViroZizuvadez)
public:
    void Setup();
};

class GauntletMarker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GauntletMarker, ReravUveruv::ViroZizuvadez)
public:
    int32_t pips = 0; // the badge's count; 0 or less hides it

    void Setup();
    // The gauntlet's pip count, kept current by every load of the gauntlet.
    void UpdatePips(int32_t count) { pips = count; }
};

// One opponent's card with its button: a quest's opponent, or cleared.
class PvpOpponentItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PvpOpponentItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<OpponentInfo> opponent;
    ScriptRuntime::Ref<OpponentInfo> pvpOpponent; // the arena opponent shown, or none

    void SetQuest(ScriptRuntime::Ref<OpponentInfo> shown)
    {
        pvpOpponent = nullptr;
        opponent = std::move(shown);
    }
    // Clears the card.
    void SetPvp(std::nullptr_t)
    {
        pvpOpponent = nullptr;
        opponent = nullptr;
    }
    // Shows an arena opponent; the entry is active exactly while it shows one.
    void SetPvp(const ScriptRuntime::Ref<Opponent>& shown);
    ScriptRuntime::Ref<Opponent> get_Opponent() const;
};

void RegisterArenaWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
