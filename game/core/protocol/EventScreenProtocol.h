#pragma once
// The event screens' own texts: the goal target's prefix, the localisation keys, the fixed images
// and the few layout values the screens preset.

#include <cstdint>

namespace Game::Protocol::EventScreen
{
// "/ 1,000": the goal's next threshold after its points.
inline constexpr char kGoalTargetPrefix[] = "/ ";
inline constexpr char kThousandsSeparator = ',';
// Shown for a squadron without a rank when the results carry no message of their own.
inline constexpr char kNoSquadronRankKey[] = "EVENT_RESULTS_NO_SQUADRON_RANK";
}

// The HUD button and the header.
namespace Game::Protocol::EventScreen
{
inline constexpr char kBeginsInKey[] = "EVENT_BEGINS_IN";     // the HUD's countdown format and the header's label
inline constexpr char kEndedKey[] = "EVENT_ENDED";
inline constexpr char kClaimRewardsKey[] = "EVENT_CLAIM_REWARDS";
inline constexpr char kNextRewardKey[] = "EVENT_NEXT_REWARD";
inline constexpr char kEndsInKey[] = "EVENT_ENDS_IN";
inline constexpr char kPhaseFormatKey[] = "EVENT_PHASE_OF";  // {0}: the phase's number, {1}: the phases
inline constexpr char kRankingTitleKey[] = "EVENT_RANKING_TITLE";
inline constexpr char kRewardsTitleKey[] = "EVENT_REWARDS_TITLE";
inline constexpr char kLockedTitleKey[] = "EVENT_LOCKED_TITLE";
inline constexpr char kLockedMessageKey[] = "EVENT_LOCKED_MESSAGE"; // {0}: the unlock level
// The screens' fixed labels.
inline constexpr char kRankingButtonKey[] = "EVENT_BUTTON_RANKING";
inline constexpr char kRewardsButtonKey[] = "EVENT_BUTTON_REWARDS";
inline constexpr char kContinueButtonKey[] = "EVENT_BUTTON_CONTINUE";
inline constexpr char kFactionWinnerKey[] = "EVENT_BUTTON_FACTION_WINNER";
inline constexpr char kFooterClaimButtonKey[] = "EVENT_BUTTON_CLAIM";
inline constexpr char kSquadronJoinKey[] = "EVENT_SQUADRON_JOIN";
inline constexpr char kSquadronJoinTextKey[] = "EVENT_SQUADRON_JOIN_TEXT";
inline constexpr char kSquadronChangeCrewKey[] = "EVENT_SQUADRON_CHANGE_CREW";
// The fixed HUD icons, by EventHUDIcon.
inline constexpr char kHudIconBundle[] = "event_icons";
inline constexpr const char* kHudIconNames[] = {"hud_event_ended", "hud_event_running", "hud_event_default"};
// The intro panel's store insert.
inline constexpr float kIntroStoreCellWidth = 160.0f;
inline constexpr float kIntroStoreCellHeight = 200.0f;
inline constexpr int32_t kIntroStoreSpacing = 8;

// The threshold footer, its rows and the rewards page.
inline constexpr char kFooterClaimKey[] = "EVENT_FOOTER_CLAIM";
inline constexpr char kFooterNextKey[] = "EVENT_FOOTER_NEXT";
inline constexpr char kFooterAllClaimedKey[] = "EVENT_FOOTER_ALL_CLAIMED";
inline constexpr char kPointsSeparator[] = " /";
inline constexpr char kThresholdInProgressKey[] = "EVENT_THRESHOLD_IN_PROGRESS";
inline constexpr char kThresholdCompleteKey[] = "EVENT_THRESHOLD_COMPLETE";
inline constexpr char kThresholdClaimedKey[] = "EVENT_THRESHOLD_CLAIMED";
inline constexpr char kStatusImageBundle[] = "event_icons";
inline constexpr char kStatusClaimedImage[] = "threshold_claimed";
inline constexpr char kStatusCompleteImage[] = "threshold_complete";
inline constexpr char kGoalCaptionKey[] = "EVENT_GOAL_REWARDS_PHASE"; // {0}: the opened phase's number, {1}: the phases
inline constexpr char kSingleRankKey[] = "EVENT_RANK_SINGLE";        // {0}
inline constexpr char kRankRangeKey[] = "EVENT_RANK_RANGE";          // {0} - {1}
inline constexpr char kOpenRankRangeKey[] = "EVENT_RANK_OPEN_RANGE"; // {0}+
// The pages' tabs: solo or squadron ranks, the points' or the goals' thresholds; the leaderboard's
// way to the player's own rows.
inline constexpr char kSoloTabKey[] = "EVENT_TAB_SOLO";
inline constexpr char kSquadronTabKey[] = "EVENT_TAB_SQUADRON";
inline constexpr char kPointsTabKey[] = "EVENT_TAB_POINTS";
inline constexpr char kGoalTabKey[] = "EVENT_TAB_GOAL";
inline constexpr char kYourRankKey[] = "EVENT_BUTTON_YOUR_RANK";

// The leaderboard rows.
inline constexpr char kZeroScore[] = "0";
inline constexpr int32_t kLeaderboardPageRows = 50;
inline constexpr float kBackgroundFadeSeconds = 0.5f;

// The expedition rows and panel.
inline constexpr char kExpeditionPhaseKey[] = "EXPEDITION_PHASE"; // {0}: the phase's number
inline constexpr char kExpeditionAttemptKey[] = "EXPEDITION_ATTEMPT_ENDS";
inline constexpr char kExpeditionBeginKey[] = "EXPEDITION_BEGIN";
}
