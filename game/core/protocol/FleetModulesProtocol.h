#pragma once
// The texts of the fleet hub's modules: the squadron list and creation form, the player's own
// squadron, the hub member rows, the fleet settings page and the fleet leaderboard card.

namespace Game::Protocol::FleetSquads
{
// [SECTION] Squadron flows (localization keys)
inline constexpr char kNamePromptKey[] = "squad_name_prompt";
inline constexpr char kNameAvailableKey[] = "squad_name_available";
inline constexpr char kNameTakenKey[] = "squad_name_taken";
inline constexpr char kJoinLabelKey[] = "squad_join";
inline constexpr char kApplyLabelKey[] = "squad_apply";
inline constexpr char kClosedLabelKey[] = "squad_closed";
inline constexpr char kFullLabelKey[] = "squad_full";
inline constexpr char kJoinTitleKey[] = "squad_join_title";
inline constexpr char kJoinMessageKey[] = "squad_join_message"; // {0}: the squadron name
inline constexpr char kJoinRefusedFirstTitleKey[] = "squad_join_refused_first_title";
inline constexpr char kJoinRefusedFirstKey[] = "squad_join_refused_first";
inline constexpr char kJoinRefusedSecondTitleKey[] = "squad_join_refused_second_title";
inline constexpr char kJoinRefusedSecondKey[] = "squad_join_refused_second";
inline constexpr char kOkKey[] = "squad_ok";
inline constexpr char kInviteTitleKey[] = "squad_invite_title";
inline constexpr char kInviteSentKey[] = "squad_invite_sent";
inline constexpr char kInviteRefused205Key[] = "squad_invite_refused_205";
inline constexpr char kInviteRefused210Key[] = "squad_invite_refused_210";
inline constexpr char kInviteRefusedKey[] = "squad_invite_refused";
inline constexpr char kLeaveTitleKey[] = "squad_leave_title";
inline constexpr char kLeaveMessageKey[] = "squad_leave_message";
inline constexpr char kDisbandTitleKey[] = "squad_disband_title";
inline constexpr char kDisbandMessageKey[] = "squad_disband_message";
inline constexpr char kLeaveLabelKey[] = "squad_leave";
inline constexpr char kDisbandLabelKey[] = "squad_disband";
// The management set of option texts (also the fleet-view creation page's).
inline constexpr char kManageRestrictedTitleKey[] = "squad_enrollment_restricted";
inline constexpr char kManageOpenTitleKey[] = "squad_enrollment_open";
inline constexpr char kManageClosedTitleKey[] = "squad_enrollment_closed";
inline constexpr char kManageRestrictedDescriptionKey[] = "squad_enrollment_restricted_description";
inline constexpr char kManageOpenDescriptionKey[] = "squad_enrollment_open_description";
inline constexpr char kManageClosedDescriptionKey[] = "squad_enrollment_closed_description";
// The hub creation form's set.
inline constexpr char kCreateRestrictedTitleKey[] = "squad_create_restricted";
inline constexpr char kCreateOpenTitleKey[] = "squad_create_open";
inline constexpr char kCreateClosedTitleKey[] = "squad_create_closed";
inline constexpr char kCreateRestrictedDescriptionKey[] = "squad_create_restricted_description";
inline constexpr char kCreateOpenDescriptionKey[] = "squad_create_open_description";
inline constexpr char kCreateClosedDescriptionKey[] = "squad_create_closed_description";

// [SECTION] Squadron literals
inline constexpr char kLimitSeparator[] = "/";
inline constexpr char kManageLimitText[] = "/5";
inline constexpr int kJoinRefusedFirst = 220;
inline constexpr int kJoinRefusedSecond = 206;
inline constexpr int kInviteRefusedMember = 205;
inline constexpr int kInviteRefusedFull = 210;
// The squadron types' names as the creation request carries them, by value 0, 1, 2.
inline constexpr const char* kSquadTypeNames[3] = {"restricted", "open", "closed"};
// The join button's colour pairs: palette entries (normal, highlighted).
inline constexpr int kSharedNormalColor = 9;
inline constexpr int kSharedHighlightColor = 10;
inline constexpr int kOpenNormalColor = 45;
inline constexpr int kOpenHighlightColor = 17;
// The name check's status colours.
inline constexpr float kGreen[3] = {0.2f, 0.72f, 0.3f};
inline constexpr float kRed[3] = {0.82f, 0.16f, 0.16f};
}

namespace Game::Protocol::FleetMemberRows
{
// [SECTION] Hub member rows (localization keys)
inline constexpr char kAltLeaderLabelKey[] = "fleet_rank_leader_alt";
inline constexpr char kAltOfficerLabelKey[] = "fleet_rank_officer_alt";
inline constexpr char kAltMemberLabelKey[] = "fleet_rank_member_alt";
inline constexpr char kKickTitleKey[] = "fleet_kick_title";
inline constexpr char kKickTitleSuffixKey[] = "fleet_kick_title_suffix";
inline constexpr char kKickMessagePrefixKey[] = "fleet_kick_message_prefix";
inline constexpr char kKickMessageSuffixKey[] = "fleet_kick_message_suffix";
inline constexpr char kSquadLeaderWarningKey[] = "fleet_kick_squad_leader_warning";
inline constexpr char kSquadKickTitleKey[] = "squad_kick_title";
inline constexpr char kSquadKickMessageKey[] = "squad_kick_message"; // {0}: the member's name
inline constexpr char kSeparator[] = " ";
// The reply's leader entry of the squadron-leader request.
inline constexpr char kLeaderMember[] = "leader";
// The rank icons: one bundle, three assets.
inline constexpr char kRankIconBundle[] = "fleet_rank_icons";
inline constexpr char kLeaderIconAsset[] = "rank_leader";
inline constexpr char kOfficerIconAsset[] = "rank_officer";
inline constexpr char kMemberIconAsset[] = "rank_member";
inline constexpr float kDimmedAlpha = 0.3f;
}

namespace Game::Protocol::FleetSettings
{
// [SECTION] The leaderboard reply's keys
inline constexpr char kTitle[] = "title";
inline constexpr char kRankA[] = "rank_a";
inline constexpr char kRankB[] = "rank_b";
inline constexpr char kRankC[] = "rank_c";
inline constexpr char kPage[] = "page";
inline constexpr char kImage[] = "image";
inline constexpr char kPageCount[] = "page_count";
inline constexpr char kUnrankedKey[] = "fleet_leaderboard_unranked";
}

namespace Game::Protocol::SquadronPages
{
// [SECTION] The fleet view's squadron pages and the hub's squadron popups (localization keys)
inline constexpr char kMemberCountKey[] = "squad_page_member_count";
inline constexpr char kMemberCountResetKey[] = "squad_page_member_count_reset";
inline constexpr char kNoEligibleKey[] = "squad_page_no_eligible";
inline constexpr char kNameTooShortKey[] = "squad_page_name_too_short"; // {0}: the minimum length
inline constexpr char kCreateConfirmKey[] = "squad_page_create_confirm";
inline constexpr char kCreateTitleKey[] = "squad_page_create_title";
inline constexpr char kCreateMessageKey[] = "squad_page_create_message";
inline constexpr char kRemoveTitleKey[] = "squad_page_remove_title";     // {0}: the member's name
inline constexpr char kRemoveMessageKey[] = "squad_page_remove_message"; // {0}: the member's name

// [SECTION] Literals
inline constexpr char kCountSeparator[] = ": ";
inline constexpr char kLimitSeparator[] = " / ";
// The creation page's fixed threshold; the too-short text shows the panel's own value.
inline constexpr int kMinNameLength = 3;
}

namespace Game::Protocol::MemberActivity
{
// [SECTION] The hub's member activity page (localization keys)
inline constexpr char kNoSquadronKey[] = "member_activity_no_squadron";
// The orderings' option texts, by index.
inline constexpr const char* kOrderingTexts[4] = {"Activity", "Squadron rank", "Daily activity", "Last active"};
}

namespace Game::Protocol::MemberActivityCells
{
// [SECTION] The member activity cells (localization keys)
inline constexpr char kSquadLeaderLabelKey[] = "member_activity_squad_leader";
// Palette entries: own row or group, the others, and the score number.
inline constexpr int kOwnNameColor = 17;
inline constexpr int kOtherNameColor = 9;
inline constexpr int kScoreColor = 10;
}

namespace Game::Protocol::SquadronEvent
{
// [SECTION] The events panel's squadron module (localization keys)
inline constexpr char kBonusKey[] = "squad_event_bonus"; // {0}: the bonus victory points
inline constexpr char kCrewAvailableTitleKey[] = "squad_event_crew_available_title";
inline constexpr char kCrewAvailableKey[] = "squad_event_crew_available";
inline constexpr char kNoCrewTitleKey[] = "squad_event_no_crew_title";
inline constexpr char kNoCrewKey[] = "squad_event_no_crew";
// The content type of the events the module applies to.
inline constexpr int kContentType = 0;
}
