#pragma once
// The shuttle mission screen's own texts: the localisation keys, the fixed captions and formats,
// the launch button's image and the palette entries of its effects.

#include <cstdint>

namespace Game::Protocol::ShuttleScreen
{
inline constexpr char kLaunchKey[] = "SHUTTLE_LAUNCH";
inline constexpr char kLaunchCostKey[] = "SHUTTLE_LAUNCH_COST";
inline constexpr char kLaunchImage[] = "icons/shuttle_bay";
inline constexpr char kCaptionKey[] = "SHUTTLE_MISSION_CAPTION";
inline constexpr char kStateCaptionKey[] = "SHUTTLE_MISSION_STATE";
inline constexpr char kFinishKey[] = "SHUTTLE_FINISH";
inline constexpr char kSpeedUpKey[] = "SHUTTLE_SPEED_UP";
inline constexpr char kMinLevelKey[] = "SHUTTLE_SEAT_MIN_LEVEL";
inline constexpr char kBaysBusyTitleKey[] = "SHUTTLE_BAYS_BUSY_TITLE";
inline constexpr char kBaysBusyMessageKey[] = "SHUTTLE_BAYS_BUSY_MESSAGE";
inline constexpr char kBuyBayMessageKey[] = "SHUTTLE_BUY_BAY_MESSAGE";
inline constexpr char kNoMoreBaysTitleKey[] = "SHUTTLE_NO_MORE_BAYS_TITLE";
inline constexpr char kNoMoreBaysMessageKey[] = "SHUTTLE_NO_MORE_BAYS_MESSAGE";
inline constexpr char kConfirmCaption[] = "OK";
inline constexpr char kZeroPercent[] = "0%";
inline constexpr char kPercentSuffix[] = "%";
// "{free}/{bays}"
inline constexpr char kBaysSeparator[] = "/";
// Palette entries of the consumable effects.
inline constexpr int32_t kDefaultTextColor = 0, kHighlightColor = 14, kPenaltyColor = 20, kBonusColor = 31;
}

// The shuttle bay: the saved event faction order, the row texts and state images, the header.
namespace Game::Protocol::ShuttleScreen
{
inline constexpr char kOrderEventKey[] = "shuttle_event_id";
inline constexpr char kOrderKey[] = "shuttle_event_faction_order";
inline constexpr char kOpenImage[] = "icons/shuttle_open";
inline constexpr char kInProgressImage[] = "icons/shuttle_in_progress";
inline constexpr char kReturnedImage[] = "icons/shuttle_returned";
inline constexpr char kRowOpenStatusKey[] = "SHUTTLE_ROW_OPEN_STATUS";
inline constexpr char kRowOpenButtonKey[] = "SHUTTLE_ROW_OPEN_BUTTON";
inline constexpr char kRowInProgressStatusKey[] = "SHUTTLE_ROW_IN_PROGRESS_STATUS";
inline constexpr char kRowInProgressHeadlineKey[] = "SHUTTLE_ROW_IN_PROGRESS_HEADLINE";
inline constexpr char kRowInProgressButtonKey[] = "SHUTTLE_ROW_IN_PROGRESS_BUTTON";
inline constexpr char kRowReturnedHeadlineKey[] = "SHUTTLE_ROW_RETURNED_HEADLINE";
inline constexpr char kRowReturnedButtonKey[] = "SHUTTLE_ROW_RETURNED_BUTTON";
inline constexpr char kBuyBayTitleKey[] = "SHUTTLE_BUY_BAY_TITLE";
}

// The bay's hub strip: the travel text.
namespace Game::Protocol::ShuttleScreen
{
inline constexpr char kTravelKey[] = "SHUTTLE_TRAVEL_TO_FACTION";
}
