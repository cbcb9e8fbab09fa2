#pragma once
// The gather screen's texts: localisation keys, the needed-count format and the debug grant's
// fixed confirmation.

namespace Game::Protocol::GatherScreen
{
inline constexpr char kPhaseEndedTitleKey[] = "EVENT_PHASE_ENDED_TITLE";
inline constexpr char kPhaseEndedMessageKey[] = "EVENT_PHASE_ENDED_MESSAGE";
inline constexpr char kFreeRefreshMessageKey[] = "GATHER_FREE_REFRESH_MESSAGE";
inline constexpr char kPaidRefreshMessageKey[] = "GATHER_PAID_REFRESH_MESSAGE";
inline constexpr char kCoveredTitleKey[] = "GATHER_DEMAND_COVERED_TITLE";
inline constexpr char kCoveredMessageKey[] = "GATHER_DEMAND_COVERED_MESSAGE";
inline constexpr char kSpecialTitleKey[] = "GATHER_SPECIAL_ITEM_TITLE";
inline constexpr char kSpecialMessageKey[] = "GATHER_SPECIAL_ITEM_MESSAGE";
// "/{count}"
inline constexpr char kNeededPrefix[] = "/";
inline constexpr char kGrantTitle[] = "Debug";
inline constexpr char kGrantMessage[] = "Grant this item?";
inline constexpr char kGrantConfirm[] = "Grant";
}
