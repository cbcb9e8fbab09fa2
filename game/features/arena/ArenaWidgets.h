#pragma once
// The opponent card of the battle start screen and the match screen; and the entries of the arena
// screens for the screens below them, which the arena screens install when they register.

#include "game/features/arena/ArenaRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <array>
#include <functional>
#include <vector>

namespace Game
{
class BattleStat;
class Opponent;
class RarityDisplay;
class ShipBattleActionDisplay;
class WebSprite;

// Shows the five battle stats in the order of types 1, 2, 3, 5, 4: hull and shields plain, the
// others condensed and labelled.
void ShowArenaBattleStats(const std::array<ScriptRuntime::Ref<BattleStat>, 5>& stats, int32_t hull, int32_t shields, int32_t attack,
                          int32_t evasion, int32_t accuracy);

namespace ArenaScreens
{
// PVPMatchPanel::Open once the match screen registered; nothing before.
std::function<void(const ScriptRuntime::Ref<Division>&)>& MatchOpener();
void OpenMatch(const ScriptRuntime::Ref<Division>& division);
// PVPBattleStationsPanel::Open once the battle stations registered; a warning naming it before.
std::function<void(const ScriptRuntime::Ref<Division>&)>& StationsOpener();
void OpenBattleStations(const ScriptRuntime::Ref<Division>& division);
// Enters the divisions panel once it registered; a warning naming it before.
std::function<void()>& DivisionsOpener();
void OpenDivisions();
// ItemInfoPopup::ShowOpponent once the arena screens registered; a warning naming it before.
std::function<void(const ScriptRuntime::Ref<OpponentInfo>&, bool)>& OpponentInspector();
void InspectOpponent(const ScriptRuntime::Ref<OpponentInfo>& opponent, bool showActions);
inline constexpr char kNoStations[] = "ArenaScreens: no PVPBattleStationsPanel is registered; the battle stations stay closed";
inline constexpr char kNoDivisions[] = "ArenaScreens: no PvpDivisionsPanel is registered; the divisions stay closed";
inline constexpr char kNoInspector[] = "ArenaScreens: no ItemInfoPopup is registered; the opponent is not shown";
}

// One opponent's card with its button: an arena opponent, a quest's opponent, or cleared.
class PvpOpponentItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PvpOpponentItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    // The portrait and level; the optional ship image, texts and info button; the rarity and the
    // five stats.
    ScriptRuntime::Ref<WebSprite> portraitImage, shipImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> captainNameText, levelText, shipNameText, rankText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> infoButton;
    ScriptRuntime::Ref<RarityDisplay> rarityDisplay;
    std::array<ScriptRuntime::Ref<BattleStat>, 5> stats;
    std::vector<ScriptRuntime::Ref<ShipBattleActionDisplay>> actionTiles;
    ScriptRuntime::Ref<OpponentInfo> opponent;
    ScriptRuntime::Ref<OpponentInfo> pvpOpponent; // the arena opponent shown, or none

    // A quest's opponent, without a rank.
    void SetQuest(const ScriptRuntime::Ref<OpponentInfo>& shown);
    // Clears the card.
    void SetPvp(std::nullptr_t)
    {
        pvpOpponent = nullptr;
        SetInternal(nullptr);
    }
    // Shows an arena opponent with its rank (the unranked text below 1); the entry is active
    // exactly while it shows one.
    void SetPvp(const ScriptRuntime::Ref<Opponent>& shown);
    // The entry is active exactly while it shows an opponent: portrait, names, level, rarity,
    // stats, action tiles and the info button's popup; cleared images without one.
    void SetInternal(const ScriptRuntime::Ref<OpponentInfo>& shown);
    ScriptRuntime::Ref<Opponent> get_Opponent() const;
};

void RegisterArenaWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
