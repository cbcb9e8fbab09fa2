#pragma once
// The arena's screens as the UI scenes hold them.
//   Divisions (root "PvpDivisionsPanel", layer 6): the buttons "Close" and "Back", the labels
//     "Title", "PeriodLabel", "Period"; the groups "MainEvent" and "Ranking"; the division items
//     "DivisionItem.N" (N from 0), each a button that opens its match, with "DivisionItem.N.Name",
//     ".Description", ".Rank", ".Reward", ".Image", ".Lock" and ".Leaderboard".
//   Match (root "PVPMatchPanel", layer 6): the buttons "Close", "Divisions", "BattleStations",
//     "Next"; the top bar "TopBar" with its match ticket counter "TopBar.Tickets"; the labels
//     "DivisionName", "Hint", "Cooldown"; "NoSetup", "Waiting", the overlays "Overlays" with
//     "Closed", "TopRank", "CooldownOverlay"; "Opponents" (a group) with the opponent choices
//     "OpponentChoice.N", each with its fight button "BuyButton".
//   Battle stations (root "PVPBattleStationsPanel", layer 6): the buttons "Close", "Back", "Engage",
//     "NextShip", "PreviousShip"; the labels "DivisionName", "DivisionDescription", "ShipName",
//     "Level", "AdvancedStat"; "Content" holding the editor "Display": the ship's action tiles
//     "ShipAction.N", the station tiles "StationSlot.N" (each its own button) and the crew picker
//     "SelectCrewPanel".

#include "game/ui/screens/ScreenParts.h"

namespace Game::Screens
{
inline constexpr int kArenaDivisionItems = 3;
inline constexpr int kArenaOpponentChoices = 3;
inline constexpr int kArenaShipActions = 3;
inline constexpr int kArenaStationSlots = 4;

BuiltScreen BuildPvpDivisionsPanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
BuiltScreen BuildPVPMatchPanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
BuiltScreen BuildPVPBattleStationsPanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& parent = nullptr);
}
