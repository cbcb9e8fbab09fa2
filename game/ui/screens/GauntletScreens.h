#pragma once
// The gauntlet's three screens, with the object names the gauntlet page objects find.
//   Gauntlet (root "GauntletPanel", layer 6): "Close", "Info" and the header "Header"; "MainFrame"
//     with "Status" (the countdowns "OpenCountdown", "EndCountdown"); the views "Selection" (the
//     slots "GauntletSlot.N" from 0 to 4, each a button holding its crew card "GauntletSlot.N.card",
//     "GauntletSlot.N.empty", "GauntletSlot.N.crew", "GauntletSlot.N.crit" and the bonus texts
//     "GauntletSlot.N.bonus.M"; "Join", "NotFull", the skill counters "SkillCount.N" and the crew
//     picker "SelectCrewPanel", whose cards are "GauntletCrewCard"), "JoinMoment" ("Engage"),
//     "Running" ("Rank", "Trophies", "WinStreak", "FindOpponents", the leaderboard "Leaderboard"
//     of "RankItem" rows), "Entered", "Closed", "DefendInfo" ("DefendInfoClose"), the rules view
//     "InfoState" ("InfoBack", the traits "Trait.N", "Jackpot", "JackpotName", "Rules"), the
//     reward state "RewardState" ("Claim" with "ClaimButton", "Loot" with "OpenBoxButton"). The
//     leaderboard's row template lies outside the screen, under "GauntletTemplates".
//   Opponents (root "GauntletOpponentsPanel", layer 6): "Close", "Back", the buy button "Refresh",
//     "Rank", the contest skills "Skill.N", "TopBar" and "Content" with the rows "OpponentCard.N"
//     (each with its button "OpponentCard.N.OpponentButton").
//   Contest (root "ContestPanel", layer 6): "CrewList" with the rows "ContestCrew.N" (a button with
//     its crew card and three skill widgets), the contest skills "ContestSkills", the sides
//     "Player" and "Opponent", the buttons "Engage", "Deselect", "Continue", "Back" (to the
//     opponents), "Heal", "Revive" and "ToGauntlet", and the views "Rolling", "Points" (with
//     "TrophiesContinue"), "Claim" ("AcceptReward"), "Debuff", "Loss" and "Result".

#include "game/ui/screens/ScreenParts.h"

#include <cstddef>
#include <vector>

namespace Game::Screens
{
// The names the gauntlet page objects find.
namespace GauntletScreenNames
{
inline constexpr char kSlot[] = "GauntletSlot";
inline constexpr char kPickerCard[] = "GauntletCrewCard";
inline constexpr char kClaim[] = "ClaimButton";
inline constexpr char kOpenBox[] = "OpenBoxButton";
inline constexpr char kTrait[] = "Trait";
inline constexpr size_t kTraits = 3;
inline constexpr char kRankRow[] = "RankItem";
inline constexpr char kOpponentRow[] = "OpponentCard";
inline constexpr char kOpponentButton[] = "OpponentButton";
inline constexpr char kContestRow[] = "ContestCrew";
inline constexpr char kContestSkills[] = "ContestSkills";
inline constexpr char kTrophiesContinue[] = "TrophiesContinue";
}

inline constexpr int kGauntletOpponentRows = 3;
inline constexpr int kGauntletLeaderboardRow = 20;

BuiltScreen BuildGauntletPanel(const ScreenStyle& style, const Ref<ReravUveruv::GameObject>& templates);
BuiltScreen BuildGauntletOpponentsPanel(const ScreenStyle& style, int rows = kGauntletOpponentRows);
BuiltScreen BuildContestPanel(const ScreenStyle& style);
// The three screens and the holder of their templates (kept out of the screens' own finds), in
// this order.
std::vector<BuiltScreen> BuildGauntletScreens(const ScreenStyle& style);
}
