#pragma once
// The fleet activities module's texts: localisation keys, the goal prefix, the log line and its
// palette entries.

namespace Game::Protocol::FleetActivities
{
// [SECTION] Localisation keys
inline constexpr char kLockedLabelKey[] = "fleet_activities_locked";
inline constexpr char kViewRewardsLabelKey[] = "fleet_activities_view_rewards";
inline constexpr char kLockTitleKey[] = "fleet_activities_lock_title";
inline constexpr char kLockMessageKey[] = "fleet_activities_lock_message"; // {0}: the wait hours
inline constexpr char kLockConfirmKey[] = "fleet_activities_lock_confirm";
// The module's fixed labels.
inline constexpr char kActivitiesTabKey[] = "fleet_activities_tab_activities";
inline constexpr char kContributionsTabKey[] = "fleet_activities_tab_contributions";
inline constexpr char kClaimAllKey[] = "fleet_activities_claim_all";
inline constexpr char kCloseKey[] = "fleet_activities_close";

// [SECTION] Literals
inline constexpr char kGoalPrefix[] = "/ ";
inline constexpr char kNoMilestones[] = "FleetActivities: an activity without milestones: ";
inline constexpr int kMilestoneSlots = 3;
inline constexpr float kRevealHoldSeconds = 2.0f;

// [SECTION] Palette entries (UIColor::Get)
inline constexpr int kButtonNormal = 8;       // (97, 138, 182)
inline constexpr int kButtonPressed = 13;     // (255, 235, 192)
inline constexpr int kButtonHighlighted = 7;  // (126, 177, 232)
inline constexpr int kClaimable = 13;         // (255, 235, 192)
inline constexpr int kNotReached = 6;         // (126, 126, 126)
}
