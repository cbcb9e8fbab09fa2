#pragma once
// The member names of the crew records, shared by the client and the loopback game server.

namespace Game::Protocol::Crew
{
inline constexpr char kId[] = "id";
inline constexpr char kSymbol[] = "symbol";
inline constexpr char kName[] = "name";
inline constexpr char kShortName[] = "short_name";
inline constexpr char kFlavor[] = "flavor";
inline constexpr char kArchetypeId[] = "archetype_id";
inline constexpr char kPortrait[] = "icon";          // the small avatar picture (a crew avatar's too)
inline constexpr char kSecondImage[] = "portrait";    // a crew avatar's too
inline constexpr char kFullBodyImage[] = "full_body";
inline constexpr char kRarity[] = "rarity"; // an item's rarity too
inline constexpr char kFavorite[] = "favorite";
inline constexpr char kLevel[] = "level"; // an equipment slot's required level too
inline constexpr char kMaxLevel[] = "max_level";
inline constexpr char kMaxRarity[] = "max_rarity";
inline constexpr char kXp[] = "xp";
inline constexpr char kFrozen[] = "in_buy_back_state";
inline constexpr char kXpForCurrentLevel[] = "xp_for_current_level";
inline constexpr char kXpForNextLevel[] = "xp_for_next_level";
inline constexpr char kXpCap[] = "xp_cap";
inline constexpr char kSkills[] = "skills";
inline constexpr char kTraits[] = "traits";
inline constexpr char kHiddenTraits[] = "traits_hidden";
inline constexpr char kOverflowTime[] = "expires_in";
inline constexpr char kShipBonus[] = "ship_battle";
inline constexpr char kAction[] = "action"; // also the second voice clip suffix
inline constexpr char kVoicePrefix[] = "voice_over";
inline constexpr char kCrossFuseSymbols[] = "cross_fuse_targets";
inline constexpr char kCapAchievement[] = "cap_achiever";
inline constexpr char kMaxEquipmentRank[] = "max_equipment_rank";
inline constexpr char kEquipmentRank[] = "equipment_rank";
inline constexpr char kEquipmentSlots[] = "equipment_slots";
inline constexpr char kEquipment[] = "equipment";
inline constexpr char kCapDate[] = "date";
// A crew avatar's own flags.
inline constexpr char kListedFirst[] = "always_available";
inline constexpr char kSecondFlag[] = "second_flag";
// The two location references, flat in the crew's object.
inline constexpr char kPassiveStatus[] = "passive_status";
inline constexpr char kPassiveId[] = "passive_id";
inline constexpr char kPassiveIndex[] = "passive_index";
inline constexpr char kActiveStatus[] = "active_status";
inline constexpr char kActiveId[] = "active_id";
inline constexpr char kActiveIndex[] = "active_index";
// A skill value and an equipment slot.
inline constexpr char kCore[] = "core";
inline constexpr char kRangeMin[] = "range_min";
inline constexpr char kRangeMax[] = "range_max";
// The ship bonus.
inline constexpr char kAccuracy[] = "accuracy";
inline constexpr char kEvasion[] = "evasion";
inline constexpr char kCritChance[] = "crit_chance";
inline constexpr char kCritBonus[] = "crit_bonus";
// The voice-over texts: the stored prefix ends with the separator; the first clip's suffix.
inline constexpr char kVoiceSeparator[] = "_";
inline constexpr char kVoiceClipSuffix[] = "intro";
// The ship bonus text.
inline constexpr char kBonusPrefix[] = "Ship bonus: ";
inline constexpr char kBonusSeparator[] = ", ";
inline constexpr char kAccuracyLabel[] = " accuracy";
inline constexpr char kEvasionLabel[] = " evasion";
inline constexpr char kCritChanceLabel[] = " crit chance";
inline constexpr char kCritBonusLabel[] = " crit bonus";
// The key suffix of a skill's variant name.
inline constexpr char kSkillVariantSuffix[] = "_FULL";
}

// The crew requests: paths and parameter keys.
namespace Game::Protocol::CrewRequest
{
inline constexpr char kFavoritePath[] = "/crew/set_favorite";
inline constexpr char kRankUpPath[] = "/crew/rank_up";
inline constexpr char kSellPath[] = "/crew/sell";
inline constexpr char kBuyBackPath[] = "/crew/buy_back";
inline constexpr char kCrewLimitPath[] = "/crew/increase_limit";
inline constexpr char kExperienceTrainingPath[] = "/crew/use_training";
inline constexpr char kFusePath[] = "/crew/fuse";
inline constexpr char kFuseWithItemPath[] = "/crew/fuse_with_item";
inline constexpr char kRemoveTutorialCrewPath[] = "/crew/remove_npe";
inline constexpr char kBorrowablePath[] = "/crew/borrowable";
inline constexpr char kSharePath[] = "/crew/share";
inline constexpr char kUnsharePath[] = "/crew/unshare";
// The crew-id key: SetFavorite, UseExperienceTraining and the cross fusion's answer.
inline constexpr char kCrewIdKey[] = "crew_id";
inline constexpr char kFavoriteKey[] = "favorite";
inline constexpr char kItemIdKey[] = "item_id";
inline constexpr char kPartnerKey[] = "partner_id";
inline constexpr char kReplacedCrewKey[] = "previous_crew_id";
// The booleans as the platform writes them.
inline constexpr char kTrue[] = "True";
inline constexpr char kFalse[] = "False";
// The answers' members.
inline constexpr char kBorrowableCrew[] = "crew";
inline constexpr char kCost[] = "cost";
}
