#pragma once
// The fixed texts and localisation keys of the crew screens: the crew details panel, dismissal and
// buy back, the training popup and the details' moments.

namespace Game::Protocol::CrewScreens
{
inline constexpr char kTraitsHeaderKey[] = "crew_details_traits";
inline constexpr char kTraitSeparator[] = ", ";
inline constexpr char kMaxDetailsHeaderKey[] = "crew_details_max_reached";
inline constexpr char kMaxDetailsSeparator[] = " - ";
inline constexpr char kFusePreviewKey[] = "crew_details_fuse_preview";
inline constexpr char kFuseMaxedKey[] = "crew_details_fuse_maxed";
// The crew count: the count and the limit.
inline constexpr char kCountFormat[] = "{0}/{1}";
inline constexpr char kCountOverFormat[] = "<color=#D04444>{0}</color>/{1}";
inline constexpr char kUnlockCrewKey[] = "crew_details_unlock_slots";
inline constexpr char kMoreCrewKey[] = "crew_details_more_crew";
inline constexpr char kMoreVeltriumKey[] = "crew_details_more_veltrium";
inline constexpr char kCrewLimitPurchaseKey[] = "crew_details_buy_slots";
inline constexpr char kVeltriumTitleKey[] = "crew_details_veltrium_title";
inline constexpr char kVeltriumMessageKey[] = "crew_details_veltrium_message";
inline constexpr char kOkKey[] = "common_ok";
inline constexpr char kRankMaxTitleKey[] = "crew_details_rank_max_title";
inline constexpr char kRankMaxMessageKey[] = "crew_details_rank_max_message";
inline constexpr char kRankSlotsTitleKey[] = "crew_details_rank_slots_title";
inline constexpr char kRankSlotsMessageKey[] = "crew_details_rank_slots_message";
inline constexpr char kNoFuseTitleKey[] = "crew_details_no_fuse_title";
inline constexpr char kNoFuseMessageKey[] = "crew_details_no_fuse_message";
// The crew store's layout.
inline constexpr char kCrewStoreLayout[] = "crew";

// Dismissal: the refusals, the two confirmations, their confirm texts.
inline constexpr char kDismissTitleKey[] = "crew_dismiss_title";
inline constexpr char kDismissPassiveKey[] = "crew_dismiss_busy_passive";
inline constexpr char kDismissActive3Key[] = "crew_dismiss_busy_voyage";
inline constexpr char kDismissActiveKey[] = "crew_dismiss_busy_active";
inline constexpr char kDismissFavoriteKey[] = "crew_dismiss_favorite";
inline constexpr char kDismissMinimumTitleKey[] = "crew_dismiss_minimum_title";
inline constexpr char kDismissMinimumKey[] = "crew_dismiss_minimum";
inline constexpr char kFreezeTitleKey[] = "crew_freeze_confirm_title";
inline constexpr char kFreezeMessageKey[] = "crew_freeze_confirm_message";
inline constexpr char kFreezeConfirmKey[] = "crew_freeze_confirm";
inline constexpr char kSellTitleKey[] = "crew_sell_confirm_title";
inline constexpr char kSellMessageKey[] = "crew_sell_confirm_message";
inline constexpr char kSellConfirmKey[] = "crew_sell_confirm";
// Buy back and overflow.
inline constexpr char kBuyBackLabelKey[] = "crew_buy_back";
inline constexpr char kBuyBackTitleKey[] = "crew_buy_back_expiry";
inline constexpr char kOverflowTitleKey[] = "crew_overflow_expiry";
inline constexpr char kBuyBackMessageKey[] = "crew_buy_back_confirm";
inline constexpr char kBuyBackEmptyImage[] = "ui/crew/buy_back_empty";
inline constexpr char kHonorTableFault[] = "CrewDetailsPanel: no honor value for max rarity {0} (honor table of {1})";
inline constexpr char kNoCrewLimitCost[] = "CrewDetailsPanel: no crew limit cost; purchase refused";
inline constexpr char kMinimumFault[] = "CrewDetailsPanel: no minimum crew count ({0}); dismissal refused";

// The training popup's confirmation: the count.
inline constexpr char kTrainingTitleKey[] = "crew_training_multi_title";
inline constexpr char kTrainingMessageKey[] = "crew_training_multi_message";
inline constexpr char kTrainingCancel[] = "Cancel";
inline constexpr char kTrainingConfirm[] = "OK";
inline constexpr char kHelperNotInitialized[] = "MultiCrewExperienceItemHelper used before Initalize";

// The moments.
inline constexpr char kFarewellKey[] = "crew_dismiss_farewell";
inline constexpr char kImmortalImage[] = "ui/crew/immortal_moment";
inline constexpr char kStasisVaultPanel[] = "StasisVaultPanel";
inline constexpr char kNoStasisVault[] = "CrewDetailSFX: no stasis vault panel registered";
}
