#pragma once
// The localisation keys and fixed texts of the item screens: the inventory, the replicator and the
// crafting panel.

namespace Game::Protocol::ItemScreens
{
// The inventory's filter entries, in drop-down order (item type names are their own keys).
inline constexpr char kFilterAll[] = "items_filter_all";
inline constexpr char kFilterBoost[] = "items_filter_boost";
inline constexpr char kFilterType9[] = "items_filter_type_9";
inline constexpr char kFilterType12[] = "items_filter_type_12";
// The inventory's count literal without an item list and the separator before the capacity.
inline constexpr char kNoCount[] = "-";
inline constexpr char kCapacitySeparator[] = " / ";
// The special item that opens the hidden mini-game, and its popup.
inline constexpr char kMiniGameSymbol[] = "hidden_game_cartridge";
inline constexpr char kMiniGameTitle[] = "items_minigame_title";
inline constexpr char kMiniGameMessage[] = "items_minigame_message";
}

namespace Game::Protocol::CraftingScreen
{
// A crew quarters crafting context resumed without the crew details panel, or with an unknown
// archetype on its path.
inline constexpr char kNoCrewDetailsToResume[] = "CrewQuartersCraftPanelContext: no crew details panel to return to";
inline constexpr char kUnknownPathArchetype[] = "CrewQuartersCraftPanelContext: archetype {0} of the recipe path is unknown; crafting the slot's item";
inline constexpr char kTitle[] = "crafting_title";
inline constexpr char kCraft[] = "crafting_craft";
inline constexpr char kCraftAll[] = "crafting_craft_all";
inline constexpr char kCannotCraftTitle[] = "crafting_cannot_title";
inline constexpr char kCannotCraftMessage[] = "crafting_cannot_message";
inline constexpr char kGrantConfirm[] = "crafting_grant_confirm";
inline constexpr char kCrewRequiredTitle[] = "crafting_crew_required_title";
inline constexpr char kCrewRequiredMessage[] = "crafting_crew_required_message";
inline constexpr char kCraftAllMessage[] = "crafting_craft_all_message";
inline constexpr char kCancel[] = "crafting_cancel";
// The one-character texts of the craft-all popup.
inline constexpr char kCraftAllMark[] = "?";
inline constexpr char kSeparator[] = " ";
inline constexpr char kJackpotSubtitle[] = "crafting_jackpot_subtitle";
inline constexpr char kNoCraftCost[] = "Crafting: archetype {0} has no crafting cost; the craft of {1} is refused";
}

namespace Game::Protocol::ReplicatorScreen
{
inline constexpr char kTitle[] = "replicator_title";
inline constexpr char kLimit[] = "replicator_limit_message";          // uses, limit
inline constexpr char kLimitAtTopVip[] = "replicator_limit_top_vip"; // uses, limit, VIP level
inline constexpr char kOk[] = "replicator_ok";
inline constexpr char kCancel[] = "replicator_cancel";
inline constexpr char kGoToVip[] = "replicator_go_to_vip";
}

namespace Game::Protocol::SourceList
{
inline constexpr char kReplicate[] = "source_replicate";
inline constexpr char kGo[] = "source_go";
inline constexpr char kShow[] = "source_show";
inline constexpr char kDefaultAction[] = "source_action";
inline constexpr char kTokenText[] = "source_token_text";
inline constexpr char kTokenHint[] = "source_token_hint";
inline constexpr char kTokenTravel[] = "source_token_travel"; // the travel to the token's faction
inline constexpr char kLockedText[] = "source_locked";
inline constexpr char kEpisodeText[] = "source_episode"; // {0}: the dispute history's episode
inline constexpr char kKindPrefix[] = "source_kind_";
// The debug entry's three fixed texts.
inline constexpr char kCheatTitle[] = "Debug";
inline constexpr char kCheatExtra[] = "Grant one item";
inline constexpr char kCheatButton[] = "Give";
}

namespace Game::Protocol::EquipScreen
{
inline constexpr char kLevel[] = "equip_level";
inline constexpr char kEquipped[] = "equip_equipped";
inline constexpr char kEquip[] = "equip_equip";
inline constexpr char kCraft[] = "equip_craft";
inline constexpr char kGet[] = "equip_get";
inline constexpr char kCancel[] = "equip_cancel";
inline constexpr char kConfirmTitle[] = "equip_confirm_title";
inline constexpr char kConfirmMessage[] = "equip_confirm_message"; // the archetype's name
// The count shown when none is held.
inline constexpr char kNoneHeld[] = "0";
inline constexpr char kAnalyticsCategory[] = "equipment";
inline constexpr char kAnalyticsSubcategory[] = "equip_panel";
}

namespace Game::Protocol::ReplicatorScreen
{
inline constexpr char kAllTypes[] = "replicator_all_types";
inline constexpr char kComponentsHeader[] = "replicator_components_header";
inline constexpr char kComponentsSubheader[] = "replicator_components_subheader";
inline constexpr char kTankHeader[] = "replicator_tank_header";
inline constexpr char kTankSubheader[] = "replicator_tank_subheader";
inline constexpr char kAddTitle[] = "replicator_add_title";
inline constexpr char kAddMessage[] = "replicator_add_message";
inline constexpr char kConfirmTitle[] = "replicator_confirm_title";
inline constexpr char kConfirmMessage[] = "replicator_confirm_message";
inline constexpr char kNotFullTitle[] = "replicator_not_full_title";
inline constexpr char kNotFullMessage[] = "replicator_not_full_message";
inline constexpr char kPercentFormat[] = "{0}%";
inline constexpr char kNoCurrencyCost[] = "Replicator: the currency cost table has no entry for rarity {0}; no cost is asked";
}

namespace Game::Protocol::SpecialistScreen
{
inline constexpr char kPercentFormat[] = "{0}%";
inline constexpr char kOwned[] = "specialist_owned";        // the count
inline constexpr char kProgressFormat[] = "{0}/{1}";        // held, demanded
inline constexpr char kAdventure[] = "specialist_adventure"; // the adventure's name
inline constexpr char kTraitsPrefix[] = "specialist_traits";
inline constexpr char kTraitHighlight[] = "<color=#{0}{1}{2}{3}>{4}</color>";
inline constexpr char kTraitSeparator[] = ", ";
}
