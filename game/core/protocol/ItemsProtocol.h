#pragma once
// The member names of the item, store and platform records other subsystems read.

namespace Game::Protocol::Items
{
inline constexpr char kId[] = "id";
inline constexpr char kType[] = "type";
inline constexpr char kRarity[] = "rarity";
inline constexpr char kArchetypeId[] = "archetype_id";
inline constexpr char kSymbol[] = "symbol";
inline constexpr char kQuantity[] = "quantity";
inline constexpr char kSigmoidK[] = "k";
inline constexpr char kSigmoidX0[] = "x0";
// The item's and the archetype's further members (the level, symbol, rarity and flavor keys are
// shared with the crew and the equipment slot).
inline constexpr char kName[] = "name";
inline constexpr char kShortName[] = "short_name";
inline constexpr char kFlavor[] = "flavor";
inline constexpr char kImage[] = "imageUrl";
inline constexpr char kLevel[] = "level";
inline constexpr char kUnavailableUntil[] = "expires_in";
inline constexpr char kBonuses[] = "bonuses";
inline constexpr char kCraftingBonuses[] = "crafting_bonuses";
// The float and two integers of an item, shared with the event winner reward record.
inline constexpr char kTimeBonus[] = "time_modifier";
inline constexpr char kChallengeModifier[] = "cr_modifier";
inline constexpr char kAuxInt[] = "use_count";
inline constexpr char kSources[] = "item_sources";
// The archetype's recipe, and a recipe tree entry's demands.
inline constexpr char kRecipe[] = "recipe";
inline constexpr char kDemands[] = "demands";
inline constexpr char kCount[] = "count";
inline constexpr char kArchetypes[] = "archetypes";
// The recipe tree.
inline constexpr char kRecipes[] = "recipes";
inline constexpr char kVersion[] = "version";
// Item sources (the kind shares the item's type key).
inline constexpr char kSourceScore[] = "chance_grade";
inline constexpr char kPossibleItems[] = "dispute_item_count";
inline constexpr char kPlace[] = "place";
inline constexpr char kMasteryLevel[] = "mastery";
inline constexpr char kJackpotId[] = "jackpot_id";
inline constexpr char kSkill[] = "skill";
inline constexpr char kJackpotAuxInt[] = "jackpot_aux";
// The crafting jackpot.
inline constexpr char kJackpot[] = "jackpot";
inline constexpr char kJackpotRewards[] = "rewards";
inline constexpr char kSkillGroups[] = "skills";
inline constexpr char kTraitBonuses[] = "trait_bonuses";
}

namespace Game::Protocol::Store
{
inline constexpr char kCurrency[] = "currency";
inline constexpr char kAmount[] = "amount";
}

namespace Game::Protocol::Player
{
inline constexpr char kAccountId[] = "account_id";
inline constexpr char kVipLevel[] = "vip_level";
// The account's language key (launch messages are chosen by it).
inline constexpr char kLanguage[] = "lang";
}

namespace Game::Protocol::Store
{
// A daily activity's members and its one-time progress request.
inline constexpr char kActivityName[] = "name";
inline constexpr char kActivityType[] = "type";
inline constexpr char kProgressOneTimePath[] = "/daily_activity/progress_one_time";
inline constexpr char kActivityIdParameter[] = "id";
}

#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/CrewProtocol.h"

// The item requests: paths, keys and fixed values (the loopback server's scenarios use them too).
namespace Game::Protocol::ItemRequest
{
inline constexpr char kSellPath[] = "/item/sell";
inline constexpr char kDescriptionPath[] = "/item/description";
inline constexpr char kEquipPath[] = "/item/equip";
inline constexpr char kExpirePath[] = "/item/expire";
inline constexpr char kCraftPath[] = "/item/craft";
inline constexpr char kReplicatePath[] = "/item/replicate";
inline constexpr char kIdParam[] = "id";
// The archetype list, an array parameter (the mission information request's list key).
inline constexpr const char* kArchetypeListParam = Protocol::CaptainRequest::kIdListParam;
// The crew-id key of the crew requests.
inline constexpr const char* kCrewParam = Protocol::CrewRequest::kCrewIdKey;
// The crew's equipment list key.
inline constexpr const char* kEquipmentParam = Protocol::Crew::kEquipment;
inline constexpr char kSlotIndexParam[] = "slot";
inline constexpr char kTreeVersionParam[] = "recipe_tree";
inline constexpr char kIndirectParam[] = "indirect";
inline constexpr char kIndirectValue[] = "true";
inline constexpr char kBoostParam[] = "boost_item_id";
// One fuel archetype's count: the key with the archetype id in place of {0}.
inline constexpr char kFuelFormat[] = "fuel[{0}]";
}

// The reward payloads' members.
namespace Game::Protocol::RewardMember
{
inline constexpr char kType[] = "type";
inline constexpr char kName[] = "name";
inline constexpr char kFullName[] = "full_name";
inline constexpr char kSymbol[] = "symbol";
inline constexpr char kFlavor[] = "flavor";
inline constexpr char kIcon[] = "icon";
inline constexpr char kPortrait[] = "portrait";
inline constexpr char kRarity[] = "rarity";
inline constexpr char kQuantity[] = "quantity";
inline constexpr char kInfluenceBonus[] = "bonus";
inline constexpr char kInstance[] = "instance";
inline constexpr char kInstanceKind[] = "kind";
inline constexpr char kDetails[] = "details";
inline constexpr char kExtraValue[] = "extra_value";
inline constexpr char kContents[] = "contents";
inline constexpr char kFullBody[] = "full_body";
inline constexpr char kSkills[] = "skills";
inline constexpr char kTraits[] = "traits";
inline constexpr char kAction[] = "action";
inline constexpr char kItemType[] = "item_type";
inline constexpr char kSkillsFromIds[] = "bonuses";
inline constexpr char kExtraInt1[] = "extra_int_1";
inline constexpr char kExtraInt2[] = "extra_int_2";
inline constexpr char kExtraInt3[] = "extra_int_3";
inline constexpr char kExtraInt4[] = "extra_int_4";
inline constexpr char kExtraInt5[] = "extra_int_5";
inline constexpr char kOtherInstance[] = "other_instance";
inline constexpr char kRelatedReward[] = "related_reward";
// Rewards, crew xp and the ephemeral responses.
inline constexpr char kXp[] = "xp";
inline constexpr char kCrewXp[] = "crew_xp";
inline constexpr char kLoot[] = "loot";
inline constexpr char kSecondaryLoot[] = "secondary_loot";
inline constexpr char kTertiaryLoot[] = "tertiary_loot";
inline constexpr char kNote[] = "note";
inline constexpr char kCrewId[] = "crew_id";
inline constexpr char kBonusXp[] = "bonus_xp";
inline constexpr char kRewards[] = "rewards";
inline constexpr char kQuestRewards[] = "quest_rewards";
}

namespace Game::Protocol::ItemRequest
{
// The answer to turning schematics into a ship.
inline constexpr char kShipIdMember[] = "ship_id";
inline constexpr char kUpgradedShipIdMember[] = "upgraded_ship_id";
}

// The localisation keys of the item actions' popups.
namespace Game::Protocol::ItemText
{
inline constexpr char kTrainingSaturatedTitle[] = "item_training_saturated_title";
inline constexpr char kTrainingSaturatedMessage[] = "item_training_saturated_message";
inline constexpr char kTrainingSaturatedConfirm[] = "item_training_saturated_confirm";
inline constexpr char kShipGainedTitle[] = "item_ship_gained_title";
inline constexpr char kShipGainedPrefix[] = "item_ship_gained_prefix";
inline constexpr char kShipGainedSuffix[] = "item_ship_gained_suffix";
}
