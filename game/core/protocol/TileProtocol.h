#pragma once
// The fixed texts and localisation keys of the shared tiles: the item tile, the skill display, the
// equipment slot and the battle action tiles with their preview.

namespace Game::Protocol::Tiles
{
// The item tile: an influence reward's count is the prefix, the bonus and the suffix; a craft count
// formats the held count ({0}) and the needed count ({1}).
inline constexpr char kInfluencePrefixKey[] = "item_tile_influence_prefix";
inline constexpr char kInfluenceSuffixKey[] = "item_tile_influence_suffix";
inline constexpr char kCraftCountKey[] = "item_tile_craft_count";
inline constexpr char kNotTrainingItem[] = "ItemDisplay.SetForCrewTrainingUse needs an experience training item (type 7)";
}

namespace Game::Protocol::ActionTiles
{
// The condensed stats' names (attack, evasion, accuracy) and the text of any other type.
inline constexpr const char* kStatNameKeys[] = {"battle_stat_attack", "battle_stat_evasion", "battle_stat_accuracy"};
inline constexpr char kUnknownStat[] = "?";
// Before a bonus that is not a total.
inline constexpr char kBonusPrefix[] = "+";
// A named raw stat: the key is this prefix and the stat's name; the format takes the localised name
// ({0}) and the number ({1}).
inline constexpr char kRawStatKeyPrefix[] = "ship_stat_";
inline constexpr char kRawStatFormat[] = "{0} {1}";
// Ability texts: the boost takes the stat name and the amount; types 1 to 7 the amount; 8 none.
inline constexpr char kAbilityBoostKey[] = "ability_bonus_boost";
inline constexpr char kAbilityTypeKeyPrefix[] = "ability_type_";
inline constexpr char kAbilityBoardingKey[] = "ability_type_8";
inline constexpr char kUnknownAbility[] = "?";
// The popover's category line: the stat name.
inline constexpr char kPopoverCategoryKey[] = "ability_popover_category";
// The common UI bundle's images: the stat icon table (entries 0 to 9), the ability icons of types
// 2, 5 and any other, and the status icons (statuses 1, 2, 4 and any other).
inline constexpr char kStatIconPrefix[] = "ui/common/stat_icon_";
inline constexpr char kAbilityRepairHullIcon[] = "ui/common/ability_repair_hull";
inline constexpr char kAbilityCritBonusIcon[] = "ui/common/ability_crit_bonus";
inline constexpr char kAbilityOtherIcon[] = "ui/common/ability_other";
inline constexpr const char* kStatusIcons[] = {"ui/common/status_crit_boost", "ui/common/status_cloaked",
                                               "ui/common/status_boarding", "ui/common/status_default"};
// The action's description: the bonus (stat name and amount), statuses 4, 2 and 1, the penalty
// between the two literals (one key per penalty type, the amount as its argument).
inline constexpr char kDescriptionBonusKey[] = "action_description_bonus";
inline constexpr char kDescriptionStatusKeyPrefix[] = "action_description_status_";
inline constexpr char kPenaltyOpen[] = " (";
inline constexpr char kPenaltyClose[] = ")";
inline constexpr char kPenaltyKeyPrefix[] = "action_penalty_";
inline constexpr char kUnknownPenalty[] = "?";
// The preview: timings (initial cooldown and cooldown; duration) joined by the separator.
inline constexpr char kTimingCooldownKey[] = "action_timing_cooldown";
inline constexpr char kTimingDurationKey[] = "action_timing_duration";
inline constexpr char kTimingSeparator[] = " | ";
// Charge phases.
inline constexpr char kChargeLabelKey[] = "action_charge_label";
inline constexpr char kSecondsSuffix[] = "s";
inline constexpr char kPositiveMarker[] = "+";
inline constexpr char kNegativeMarker[] = "";
inline constexpr char kPhaseSeparator[] = " ";
inline constexpr char kPhaseCooldownKey[] = "action_phase_cooldown";
inline constexpr char kPhaseDurationKey[] = "action_phase_duration";
// The crew section.
inline constexpr char kAdvancedIntroKey[] = "action_crew_intro";
inline constexpr char kMissingSkillKey[] = "action_crew_missing_skill";
inline constexpr char kMissingSkillFormatKey[] = "action_crew_missing_skill_name";
inline constexpr char kAdvancedSeparator[] = "\n";
inline constexpr char kCritBonusLabelKey[] = "action_crew_crit_bonus";
inline constexpr char kCritChanceLabelKey[] = "action_crew_crit_chance";
inline constexpr char kBonusOpen[] = "<b>";
inline constexpr char kBonusMiddle[] = "</b> ";
inline constexpr char kBonusClose[] = "\n";
inline constexpr char kNoShipBonusKey[] = "action_crew_no_ship_bonus";
}
