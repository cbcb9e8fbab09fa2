#pragma once
// The members, paths and texts of the ship arena and the rank rewards of the gauntlet.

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
