#pragma once
// The gauntlet's texts: the members of the gauntlet, its opponents and its crew contest, the
// request paths and parameter keys, the loot box images and keys, and the lines it logs. The
// state travels as the member name of GauntletState ("Open" ... "Closed").

#include "game/core/protocol/ArenaProtocol.h"

#include <cstdint>

namespace Game::Protocol::GauntletMember
{
// The gauntlet, in its visit order; the id is the key every gauntlet request sends it under.
inline constexpr char kDescriptor[] = "descriptor";
inline constexpr char kGauntletId[] = "gauntlet_id";
inline constexpr char kRank[] = "rank";
inline constexpr char kScore[] = "score";
inline constexpr char kState[] = "state";
inline constexpr char kAuxTime[] = "seconds_to_aux";
inline constexpr char kCrewRefreshTime[] = "seconds_to_crew_refresh";
inline constexpr char kEndTime[] = "seconds_to_end";
inline constexpr char kOpenTime[] = "seconds_to_open";
inline constexpr char kRefreshCost[] = "refresh_cost";
inline constexpr char kReviveCost[] = "revive_cost";
inline constexpr char kPreserveStreakCost[] = "preserve_streak_cost";
inline constexpr char kContest[] = "contest_data";
inline constexpr char kWinStreak[] = "win_streak";
inline constexpr char kJackpotCrew[] = "jackpot_crew";
inline constexpr char kOpponents[] = "opponents";
// An opponent; its rank is under kRank.
inline constexpr char kOpponentId[] = "player_id";
inline constexpr char kCaption[] = "caption";
inline constexpr char kExtraText[] = "extra_text";
inline constexpr char kPoints[] = "points"; // an opponent's points for a win, a contest's points gained
inline constexpr char kLevel[] = "level";    // an opponent's and a contest crew member's
inline constexpr char kName[] = "name";
inline constexpr char kAvatarImage[] = "avatar";
inline constexpr char kOpponentContestData[] = "crew_contest_data";
// The leaderboard page.
inline constexpr char kLeaderboard[] = "leaderboard";
// The bracket a claim of rank rewards paid from, beside its loot.
inline constexpr char kRankBracket[] = "rank_bracket";
}

namespace Game::Protocol::ContestMember
{
// The contest data, in its visit order.
inline constexpr char kFeaturedSkill[] = "featured_skill";
inline constexpr char kPrimarySkill[] = "primary_skill";
inline constexpr char kSecondarySkill[] = "secondary_skill";
inline constexpr char kCrew[] = "contest_crew";
inline constexpr char kBonusTraits[] = "traits";
inline constexpr char kRankRewards[] = "rank_rewards";
inline constexpr char kStreakRewards[] = "streak_rewards";
inline constexpr char kCritBonusPerTrait[] = "crit_bonus_per_trait";
inline constexpr int32_t kDefaultCritBonusPerTrait = 20;
inline constexpr int32_t kBaseCritChance = 5;
// A contest crew member; its id is the crew key of the contest request, its level the opponent's.
inline constexpr char kCrewId[] = "crew_id";
inline constexpr char kSymbol[] = "symbol";
inline constexpr char kSkills[] = "skills";
inline constexpr char kDebuff[] = "debuff";
inline constexpr char kAuxValue[] = "aux_value";
inline constexpr char kDisabled[] = "disabled";
inline constexpr char kCritChance[] = "crit_chance";
inline constexpr char kSelected[] = "selected";
// A skill with its proficiency range.
inline constexpr char kSkill[] = "skill";
inline constexpr char kMinProficiency[] = "min";
inline constexpr char kMaxProficiency[] = "max";
// A streak tier; its loot box kind and quantity are the rank rewards' keys.
inline constexpr char kStreakThreshold[] = "streak";
inline constexpr char kRepeatEvery[] = "repeat_every";
// The results of one contest (the object under kResults in the contest's answer); the points are
// GauntletMember::kPoints, the loot box kind the rank rewards' key.
inline constexpr char kResults[] = "crew_contest_results";
inline constexpr char kPlayerRolls[] = "player_rolls";
inline constexpr char kOpponentRolls[] = "opponent_rolls";
inline constexpr char kPlayerCrits[] = "player_crits";
inline constexpr char kOpponentCrits[] = "opponent_crits";
inline constexpr char kOutcomeFlag[] = "win";
inline constexpr char kResultNumberA[] = "result_a";
inline constexpr char kResultNumberB[] = "result_b";
inline constexpr char kLoot[] = "loot";
// Rolls each side makes in a contest.
inline constexpr int32_t kRollCount = 6;
}

namespace Game::Protocol::GauntletRequest
{
inline constexpr char kStatusPath[] = "/gauntlet/status";
inline constexpr char kYourRankingsPath[] = "/gauntlet/your_rankings";
inline constexpr char kTopRankingsPath[] = "/gauntlet/top_rankings";
inline constexpr char kEnterCrewContestPath[] = "/gauntlet/enter_crew_contest";
inline constexpr char kExecuteCrewContestPath[] = "/gauntlet/execute_crew_contest";
inline constexpr char kRefreshOpponentPoolPath[] = "/gauntlet/refresh_opp_pool_and_revive_crew";
inline constexpr char kReviveAfterLossPath[] = "/gauntlet/revive_after_crew_contest_loss";
inline constexpr char kClaimRankRewardsPath[] = "/gauntlet/claim_rank_rewards";
// The status request always asks about the current gauntlet.
inline constexpr int32_t kCurrentGauntletId = -1;
// Parameter keys: the gauntlet id is GauntletMember::kGauntletId, the contest crew id
// ContestMember::kCrewId.
inline constexpr const char* kEnterCrewKeys[] = {"crew1_id", "crew2_id", "crew3_id", "crew4_id", "crew5_id"};
inline constexpr char kOpponentId[] = "opponent_id";
inline constexpr char kOpponentCrewId[] = "opponent_crew_id";
inline constexpr char kContestFlag[] = "boost";
inline constexpr char kPaid[] = "pay";
inline constexpr char kPreserveStreak[] = "save_streak";
inline constexpr char kTrue[] = "True";
inline constexpr char kFalse[] = "False";
}

namespace Game::Protocol::GauntletText
{
// The loot box images of kinds 1 to 5, and of every other kind.
inline constexpr const char* kLootBoxImages[] = {"gauntlet_lootbox_1", "gauntlet_lootbox_2", "gauntlet_lootbox_3", "gauntlet_lootbox_4",
                                                 "gauntlet_lootbox_5"};
inline constexpr char kLootBoxDefaultImage[] = "gauntlet_lootbox_default";
inline constexpr char kLootBoxAtlas[] = "gauntlet";
// The loot box name's key: the prefix and the kind in decimal.
inline constexpr char kLootBoxNamePrefix[] = "GAUNTLET_LOOTBOX_NAME_";
// The jackpot crew member when the gauntlet names none.
inline constexpr char kDefaultJackpotSymbol[] = "gauntlet_jackpot_crew";
// The streak label's suffix after the wins to go.
inline constexpr char kWinsToGoSuffix[] = " wins to go";
// Logged lines ({0}: the symbol).
inline constexpr char kNoJackpotAvatar[] = "Gauntlet: no crew avatar for the jackpot symbol {0}";
inline constexpr char kNoContestCrewAvatar[] = "ContestCrew: no crew avatar for the symbol {0}; the first is shown";
inline constexpr char kNoSelectedCrew[] = "CrewContestOpponentData: no crew member is selected";
inline constexpr char kNoOpponentCrew[] = "CrewContestOpponentData: the opponent has no crew";
inline constexpr char kShortResults[] = "CrewContestResults: the answer has fewer than six rolls or critical flags a side";
}
