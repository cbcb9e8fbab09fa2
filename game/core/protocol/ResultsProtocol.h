#pragma once
// The localisation keys and fixed texts of the result screens: the special reward reveal, the
// reward rows and tally, the level-up panel, the rewards panel, the single reward panels and the
// milestone notice.

namespace Game::Protocol::Results
{
// The special reward reveal's subtitles.
inline constexpr char kNewCrewKey[] = "special_reward_new_crew";
inline constexpr char kNewShipKey[] = "special_reward_new_ship";
inline constexpr char kShipUpgradeKey[] = "special_reward_ship_upgrade";

// The tally's three texts after Reset.
inline constexpr char kTallyZero[] = "0";

// The level-up title (shared by the level-up panel and the rewards panel), the shuttle button and
// a locked feature's name: the unlock level, the separator and the localised name.
inline constexpr char kLevelUpTitleKey[] = "level_up_title";
inline constexpr char kGoToShuttlesKey[] = "level_up_go_to_shuttles";
inline constexpr char kLockedFeatureSeparator[] = " - ";
// The feature of the shuttles.
inline constexpr char kShuttlesFeature[] = "shuttles";

// The rewards panel: headers, the failure hints (quest type 2 and any other), the XP tile, the
// mastery captions (prefix, quest part, count), the conflict progress format ({0} the done count,
// {1} the total), the unlocked mastery's button, the arena labels and the statistics' suffix.
inline constexpr char kSuccessTitleKey[] = "rewards_success_title";
inline constexpr char kFailureHintShipKey[] = "rewards_failure_hint_ship";
inline constexpr char kFailureHintKey[] = "rewards_failure_hint";
inline constexpr char kXpNameKey[] = "rewards_xp";
inline constexpr char kXpIcon[] = "ui/common/icon_xp";
inline constexpr char kMasteryCaptionPrefix[] = "rewards_mastery_caption_";
inline constexpr char kMasteryCaptionAwayTeam[] = "away_";
inline constexpr char kMasteryCaptionShip[] = "ship_";
inline constexpr char kConflictProgressFormat[] = "/ {1}";
inline constexpr char kPlayUnlockedKey[] = "rewards_play_unlocked_mastery";
inline constexpr char kRankUpKey[] = "rewards_pvp_rank_up";
inline constexpr char kRankSameKey[] = "rewards_pvp_rank_same";
inline constexpr char kRankChangedKey[] = "rewards_pvp_rank_changed";
inline constexpr char kPvpHeaderKey[] = "rewards_pvp_header";
inline constexpr char kPvpSubheaderKey[] = "rewards_pvp_subheader";
inline constexpr char kPercentSuffix[] = "%";
// The store section both failure hint buttons open.
inline constexpr char kFailureStoreSection[] = "crew_upgrades";
// The feature whose unlock level gates a lone level-gated item.
inline constexpr char kLevelGatedFeature[] = "level_gated_items";

// The milestone headers of types 0 to 3.
inline constexpr const char* kMilestoneHeaderKeys[] = {"milestone_header_0", "milestone_header_1", "milestone_header_2",
                                                       "milestone_header_3"};

// The item info popup: a rarity's text (the key is the prefix and the rarity; {0} the item type's
// name, whose key is its prefix and the enumerator's name), the status on the card of a crew member
// who can equip later ({0} the level), the trait separator, the opponent's stat lines (opening,
// label, separator, value, closing; the label's key is the prefix and the stat's name), and the
// loot boxes' images.
inline constexpr char kRarityKeyPrefix[] = "item_rarity_";
inline constexpr char kItemTypeKeyPrefix[] = "item_type_";
inline constexpr char kEquipAtLevelKey[] = "item_info_equip_at_level";
inline constexpr char kTraitSeparator[] = ", ";
inline constexpr char kStatLineOpen[] = "";
inline constexpr char kStatLabelPrefix[] = "ship_stat_";
inline constexpr char kStatLineSeparator[] = ": ";
inline constexpr char kStatLineClose[] = "\n";
inline constexpr const char* kLootBoxImages[] = {"ui/gauntlet/loot_box_1", "ui/gauntlet/loot_box_2", "ui/gauntlet/loot_box_3",
                                                 "ui/gauntlet/loot_box_4", "ui/gauntlet/loot_box_jackpot"};

// Log lines.
inline constexpr char kNestedLoot[] = "ItemInfoPopup: a loot reward is never shown inside a loot view";
inline constexpr char kUnknownRewardKind[] = "RewardScrollView: a reward of an unknown kind shows an empty tile";
}
