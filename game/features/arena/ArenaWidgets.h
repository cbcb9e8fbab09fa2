#pragma once
// The HUD's arena and gauntlet markers, until the arena screens land (Setup is recorded); the
// opponent card of the battle start screen and the arena's match screen, the least their callers
// need: the card keeps the opponent it shows, the match screen the division it opens on.

#include "game/features/arena/ArenaRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{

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

    void SetQuest(ScriptRuntime::Ref<OpponentInfo> shown) { opponent = std::move(shown); }
    // Clears the card (the arena's own opponents are not shown here).
    void SetPvp(std::nullptr_t) { opponent = nullptr; }
};

// The arena's ship-match screen, opened on a division.
class PVPMatchPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(PVPMatchPanel, UIPanel)
public:
    ScriptRuntime::Ref<Division> division;

    // Nothing without the screen in the scene.
    static void Open(const ScriptRuntime::Ref<Division>& shown);
};

void RegisterArenaWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
