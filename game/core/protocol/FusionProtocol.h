#pragma once
// The fusion panel's texts and localisation keys.

namespace Game::Protocol::Fusion
{
inline constexpr char kTitleKey[] = "fusion_title";
inline constexpr char kFuseLabelKey[] = "fusion_fuse";
inline constexpr char kExpectedLevelKey[] = "fusion_expected_level";
inline constexpr char kFuseItemMessageKey[] = "fusion_confirm_item";
inline constexpr char kSameLowMessageKey[] = "fusion_confirm_same";
inline constexpr char kSameHighMessageKey[] = "fusion_confirm_same_high";
inline constexpr char kCrossMessageKey[] = "fusion_confirm_cross";
inline constexpr char kOnShuttleKey[] = "fusion_status_shuttle";
inline constexpr char kOnStationKey[] = "fusion_status_station";
inline constexpr char kAvailableKey[] = "fusion_status_available";
// The fuse item placeholder: its name, its icon (the path and max rarity − 2) and its count text.
inline constexpr char kFuseItemName[] = "Honorable Citation";
inline constexpr char kFuseItemIconPrefix[] = "items_fusion_citation_";
inline constexpr char kFuseItemCostFormat[] = "0/{0}";
// The slot-change clips: forward and back.
inline constexpr char kNextClip[] = "fusion_slot_next";
inline constexpr char kPreviousClip[] = "fusion_slot_previous";
inline constexpr char kUnknownResult[] = "FusionPanel: the fusion of {0} and {1} names no crew member the captain holds";
}
