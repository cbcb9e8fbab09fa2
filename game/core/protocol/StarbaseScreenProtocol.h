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
inline constexpr char kUnknownRoomState[] = "StarbaseRoom: unknown room state ";
inline constexpr char kSpeedUpFailed[] = "StarbaseRoom: the speed-up failed";
}
