#pragma once
// The starbase screens' own texts: the viewed-buffs preference key, the counter formats, the
// localisation keys, the icon and background names and the error log lines.

namespace Game::Protocol::StarbaseScreen
{
inline constexpr char kViewedBuffsKey[] = "starbase_viewed_buffs";
inline constexpr char kBackgroundImage[] = "starbase_background";
// "{current}/{total}": the donation counter and the donation rows.
inline constexpr char kCountSeparator[] = "/";
inline constexpr char kNoDonationsLeft[] = "0 left";
inline constexpr char kResetMessageKey[] = "STARBASE_RESET_DONATIONS_MESSAGE";
// The room widget.
inline constexpr char kOfficersOnlyKey[] = "STARBASE_OFFICERS_ONLY";
inline constexpr char kOtherRoomUpgradingKey[] = "STARBASE_OTHER_ROOM_UPGRADING";
inline constexpr char kSpeedUpLabelKey[] = "STARBASE_SPEED_UP";
inline constexpr char kSpeedUpTitleKey[] = "STARBASE_SPEED_UP_TITLE";
inline constexpr char kSpeedUpMessageKey[] = "STARBASE_SPEED_UP_MESSAGE";
inline constexpr char kNowRecommended[] = " is now recommended";
inline constexpr char kNoLongerRecommended[] = " is no longer recommended";
inline constexpr char kRecommendedIcon[] = "icons/starbase_recommended";
inline constexpr char kUnrecommendedIcon[] = "icons/starbase_unrecommended";
// "<color=#{hex}>{current}</color><color=#{hex}>/{total}</color>"
inline constexpr char kProgressOpen[] = "<color=#";
inline constexpr char kProgressClose[] = "</color>";
// The screens' captions.
inline constexpr char kTitleKey[] = "STARBASE_TITLE";
inline constexpr char kCloseLabelKey[] = "STARBASE_CLOSE";
inline constexpr char kBackLabelKey[] = "STARBASE_BACK";
inline constexpr char kFleetHubLabelKey[] = "STARBASE_FLEET_HUB";
inline constexpr char kRoomsLabelKey[] = "STARBASE_ROOMS";
inline constexpr char kBuffsLabelKey[] = "STARBASE_BUFFS";
inline constexpr char kDonationsLabelKey[] = "STARBASE_DONATIONS";
inline constexpr char kResetLabelKey[] = "STARBASE_RESET";
inline constexpr char kDonateLabelKey[] = "STARBASE_DONATE";
inline constexpr char kDoneLabelKey[] = "STARBASE_DONE";
inline constexpr char kUpgradeLabelKey[] = "STARBASE_UPGRADE";
inline constexpr char kMaxLevelLabelKey[] = "STARBASE_MAX_LEVEL";
inline constexpr char kRemainingLabelKey[] = "STARBASE_DONATIONS_LEFT";
inline constexpr char kAmountLabelKey[] = "STARBASE_AMOUNT";
inline constexpr char kMaximumLabelKey[] = "STARBASE_MAXIMUM";
inline constexpr char kUnknownRoomState[] = "StarbaseRoom: unknown room state ";
inline constexpr char kSpeedUpFailed[] = "StarbaseRoom: the speed-up failed";
}
