#pragma once
// The members, paths and texts of the ship arena and the rank rewards of the gauntlet.

#include "game/core/protocol/ShipBattleProtocol.h"

namespace Game::Protocol::RankRewardMember
{
// A gauntlet rank reward bracket; the loot box kind and quantity are the streak rewards' keys too.
inline constexpr char kFirstRank[] = "first_rank";
inline constexpr char kLastRank[] = "last_rank";
inline constexpr char kLootBoxKind[] = "loot_box_kind";
inline constexpr char kQuantity[] = "quantity";
// The rewards of a bracket, as under an arena reward tier.
inline constexpr char kRewards[] = "rewards";
}

// The members of a division and of the arena's records, in their visit order.
namespace Game::Protocol::ArenaMember
{
inline constexpr char kDivisionType[] = "pvp_division"; // the division's server type name
inline constexpr char kTier[] = "tier";
inline constexpr char kName[] = "name";
inline constexpr char kDescription[] = "description";
inline constexpr char kMinShipRarity[] = "min_ship_rarity";
inline constexpr char kMaxShipRarity[] = "max_ship_rarity";
inline constexpr char kMaxCrewRarity[] = "max_crew_rarity";
inline constexpr char kShipSetup[] = "ship_setup";
inline constexpr char kSize[] = "size";
inline constexpr char kRank[] = "rank"; // an opponent's and a leaderboard row's rank too
inline constexpr char kRewardSizeCap[] = "reward_size_cap";
inline constexpr char kRewardTiers[] = "reward_tiers";
// ShipSetup.
inline constexpr char kShipId[] = "ship_id";
inline constexpr char kCrewIds[] = "crew_ids";
// RewardTier.
inline constexpr char kPercent[] = "percent";
inline constexpr const char* kRewards = RankRewardMember::kRewards;
// RewardTimer.
inline constexpr char kActive[] = "active";
inline constexpr char kOpen[] = "open";
inline constexpr char kEndTime[] = "end_time";
// Opponent (after the opponent card's members) and leaderboard rows.
inline constexpr char kAccountId[] = "account_id"; // as in the player records
inline constexpr char kLevel[] = "level";
inline constexpr char kAvatar[] = "avatar";
inline constexpr char kOpponents[] = "opponents";
inline constexpr char kEntries[] = "entries";
// The arena results key: leaderboards under it, and a battle completion's results.
inline constexpr const char* kResults = ShipBattlePanel::kResultsMember;
inline constexpr char kResultsFlag[] = "flag";
inline constexpr const char* kResultsDivisionId = ShipBattlePanel::kDivisionIdMember;
// The defending setup an inspection answers with.
inline constexpr char kDefender[] = "defender";
}

// The arena requests: paths and parameter keys.
namespace Game::Protocol::ArenaRequest
{
inline constexpr char kRewardTimerPath[] = "/pvp/timer";
inline constexpr char kSetShipSetupPath[] = "/pvp/ship_setup";
inline constexpr char kRewardsPath[] = "/pvp/rewards";
inline constexpr char kPlayerRankPath[] = "/pvp/rank";
inline constexpr char kPvpRankingsPath[] = "/pvp/rankings";
inline constexpr char kYourRankingsPath[] = "/pvp/rankings_around";
inline constexpr char kOpponentsPath[] = "/pvp/opponents";
inline constexpr char kFriendRankingsPath[] = "/pvp/rankings_friends";
inline constexpr char kFleetmateRankingsPath[] = "/pvp/rankings_fleet";
inline constexpr char kInspectDefenderPath[] = "/pvp/inspect";
// Every arena request names its division under this key.
inline constexpr char kDivisionParam[] = "division_id";
inline constexpr char kDefenderParam[] = "defender_id";
// A seated station's key: prefix, station index in decimal, suffix ("crew_0_id").
inline constexpr char kSeatPrefix[] = "crew_";
inline constexpr char kSeatSuffix[] = "_id";
}

namespace Game::Protocol::ArenaText
{
// Localisation keys of the rank line: "<label><separator><rank>", or the unranked text.
inline constexpr char kUnrankedKey[] = "PVP_UNRANKED";
inline constexpr char kRankLabelKey[] = "PVP_RANK";
inline constexpr char kRankSeparator[] = ": #";
// The division images: tiers 0 to 2 in one atlas, any other tier the fallback in the atlas of the
// division-unlock icon.
inline constexpr char kDivisionAtlas[] = "pvp_divisions";
inline constexpr const char* kDivisionImages[] = {"division_0", "division_1", "division_2"};
inline constexpr char kFallbackAtlas[] = "icons";
inline constexpr char kFallbackImage[] = "division_unlocked";
// Logged when a setup without a ship is to be saved; nothing is sent.
inline constexpr char kSetupWithoutShip[] = "PvpMessages.SetShipSetup: the setup has no ship; nothing sent";
// Seconds after which a cached leaderboard page counts as reasonably stale.
inline constexpr float kLeaderboardStaleSeconds = 70.0f;
}
