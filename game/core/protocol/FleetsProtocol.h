#pragma once
// The fleet and squadron records' keys, rank and enrollment texts, the fleet requests' paths and
// parameter keys, and the texts the records and requests show or log.

namespace Game::Protocol::Fleets
{
// [SECTION] BasicFleetInfo (id under the shared id member)
inline constexpr char kName[] = "name";
inline constexpr char kRank[] = "rank"; // shared with the member's rank and other leaderboards' ranks
inline constexpr char kCreated[] = "created";
inline constexpr char kEnrollment[] = "enrollment";
inline constexpr char kIcon[] = "icon_index";
inline constexpr char kMinLevel[] = "min_level";
inline constexpr char kAuxValue[] = "nleaders";
inline constexpr char kStarbaseLevel[] = "starbase_level";
inline constexpr char kDefaultName[] = "Fleet";

// [SECTION] FleetDetails
inline constexpr char kDescription[] = "description"; // also the description update's key
inline constexpr char kMotd[] = "motd";               // the account's message-of-the-day key
inline constexpr char kChannels[] = "chat_channels";
inline constexpr char kSpareCount[] = "nofficers";
inline constexpr char kMemberCount[] = "cursize";
inline constexpr char kMaxMembers[] = "maxsize";
inline constexpr char kCreatedMs[] = "created_at";   // the mail subject's creation time key
inline constexpr char kInvitationId[] = "message_id"; // the mail subject's id key
inline constexpr char kLeaderboardEntry[] = "leader";
inline constexpr char kLeaderboardRank[] = "leaderboard_rank"; // shared with the member's

// [SECTION] FleetChannels and FleetError
inline constexpr char kChannelA[] = "channel_a";
inline constexpr char kChannelB[] = "channel_b";
inline constexpr char kErrorCode[] = "code"; // the store's purchase-failure key

// [SECTION] Fleet activities (id, name, description and points share the starbase's key texts)
inline constexpr char kActivityCategory[] = "category";
inline constexpr char kActivityIcon[] = "icon";
inline constexpr char kActivityExtraText[] = "extra_text";
inline constexpr char kActivityGoal[] = "goal";
inline constexpr char kActivityProgress[] = "progress";
inline constexpr char kActivityClaimableCount[] = "claimable_count";
inline constexpr char kActivityMilestones[] = "milestones";
inline constexpr char kMilestoneThreshold[] = "threshold";
inline constexpr char kMilestoneClaimed[] = "claimed";
inline constexpr char kMilestoneClaimable[] = "claimable";
inline constexpr char kMilestoneRewards[] = "rewards";
inline constexpr char kContributionPlayerName[] = "player_name";
inline constexpr char kContributionAvatar[] = "avatar";
inline constexpr char kContributions[] = "contributions";

// [SECTION] FleetMember (after the player's own fields)
inline constexpr char kSquadRank[] = "squad_rank";
inline constexpr char kCrewAvatar[] = "crew_avatar";
inline constexpr char kExtraValue[] = "event_rank";
inline constexpr char kDailyActivity[] = "daily_activity"; // the daily-activity object type name
inline constexpr char kSquadId[] = "squad_id";             // also the leaderboard request's key

// [SECTION] Replies (fleet and squadron under the account's keys)
inline constexpr char kMembers[] = "members";
inline constexpr char kSquads[] = "squads";
inline constexpr char kFleets[] = "fleets";
inline constexpr char kPlayers[] = "players";

// [SECTION] Ranks and enrollment (compared exactly; the lookup lower-cases its input)
inline constexpr char kLeaderRank[] = "leader";
inline constexpr char kOfficerRank[] = "officer";
inline constexpr char kMemberRank[] = "member";
inline constexpr char kRestricted[] = "invite";
inline constexpr char kOpen[] = "open";
inline constexpr char kClosed[] = "closed";
inline constexpr int kRestrictedState = 0;
inline constexpr int kOpenState = 1;
inline constexpr int kClosedState = 2;
inline constexpr int kMaxFleetSize = 50;
inline constexpr int kMaxSquadSize = 5;

// [SECTION] Texts
inline constexpr char kNoMinimumKey[] = "fleet_no_min_level";
inline constexpr char kMinLevelPrefix[] = "Level ";
inline constexpr char kMinLevelSuffix[] = "+";
inline constexpr char kUnrankedKey[] = "fleet_unranked";
inline constexpr char kLeaderLabelKey[] = "fleet_rank_leader";
inline constexpr char kOfficerLabelKey[] = "fleet_rank_officer";
inline constexpr char kMemberLabelKey[] = "fleet_rank_member";
inline constexpr char kDebugIdLabel[] = "Fleet id: ";
inline constexpr char kDebugNameLabel[] = " name: ";
inline constexpr char kDebugRankLabel[] = " rank: ";
}

namespace Game::Protocol::FleetRequest
{
// [SECTION] Paths
inline constexpr char kActivitiesPath[] = "/fleet/activities";
inline constexpr char kContributionsPath[] = "/fleet/activities/contributions";
inline constexpr char kClaimPath[] = "/fleet/activities/claim";
inline constexpr char kCheckNamePath[] = "/fleet/check_name";
inline constexpr char kCreatePath[] = "/fleet/create";
inline constexpr char kJoinPath[] = "/fleet/join";
inline constexpr char kRefreshPath[] = "/fleet/refresh";
inline constexpr char kKickPath[] = "/fleet/kick";
inline constexpr char kSquadLeaderPath[] = "/fleet/squad_leader";
inline constexpr char kPromoteOfficerPath[] = "/fleet/promote";
inline constexpr char kDemoteOfficerPath[] = "/fleet/demote";
inline constexpr char kInvitePath[] = "/fleet/invite";
inline constexpr char kAutoJoinPath[] = "/fleet/auto_join";
inline constexpr char kDetailsPrefix[] = "/fleet/";
inline constexpr char kSetMotdPath[] = "/fleet/set_motd";
inline constexpr char kDisbandPath[] = "/fleet/disband";
inline constexpr char kEnrollmentPath[] = "/fleet/change_enrollment";
inline constexpr char kInviteByEmailPath[] = "/fleet/invite_email";
inline constexpr char kProspectivePath[] = "/fleet/prospective_player";
inline constexpr char kSearchPath[] = "/fleet"; // the replies' fleet key, as a path from the host
inline constexpr char kFindProspectsPath[] = "/fleet/find_players";
inline constexpr char kSearchProspectsPath[] = "/fleet/search_players";
inline constexpr char kLeaderboardPath[] = "/fleet/leaderboard";
inline constexpr char kCompleteMembersPath[] = "/fleet/complete_member_info";
inline constexpr char kMembersWithRankPrefix[] = "/fleet/members_with_rank/";
inline constexpr char kCreateSquadPath[] = "/squad/create";
inline constexpr char kEligiblePath[] = "/squad/eligible";
inline constexpr char kSearchSquadPath[] = "/squad/search";
inline constexpr char kSquadsPath[] = "/squad/list";
inline constexpr char kFleetAndSquadPath[] = "/squad/details";
inline constexpr char kMembersPrefix[] = "/fleet/members/";
inline constexpr char kEligibleMembersPrefix[] = "/squad/eligible_members/";
inline constexpr char kPromoteLeaderPath[] = "/fleet/promote_leader";
inline constexpr char kSettingsPath[] = "/fleet/update_settings";
inline constexpr char kDescriptionPath[] = "/fleet/update_description";

// [SECTION] Parameter keys (the id key is the shared id member)
inline constexpr char kPlayer[] = "pid";
inline constexpr char kRoot[] = "root_guild_id";
inline constexpr char kGuild[] = "guild_id";
inline constexpr char kFleetId[] = "fleet_id";
inline constexpr char kPage[] = "page";
inline constexpr char kStart[] = "start";
inline constexpr char kCount[] = "count"; // also the message-of-the-day key
inline constexpr char kMotd[] = "count";
inline constexpr char kName[] = "name";
inline constexpr char kIcon[] = "icon";
inline constexpr char kMinLevel[] = "min_level";
inline constexpr char kType[] = "type";
inline constexpr char kQuery[] = "query";
inline constexpr char kExtraCreation[] = "referral";
inline constexpr char kSquadDescription[] = "squad_description";
inline constexpr char kSettingsTarget[] = "target_guild_id";
inline constexpr char kEnrollment[] = "enrollment";
inline constexpr char kEmail[] = "email";
inline constexpr char kProspectLevel[] = "level";
inline constexpr char kPlayerSearch[] = "search";
inline constexpr char kEligibility[] = "eligible";
inline constexpr char kEligibleValue[] = "true";

// [SECTION] Pages
inline constexpr int kSearchStart = 0;
inline constexpr int kSearchCount = 40;
inline constexpr int kMembersStart = 0;
inline constexpr int kMembersCount = 50;

// [SECTION] Log lines
inline constexpr char kRefreshFailed[] = "Fleet refresh failed: ";
inline constexpr char kNoGuildId[] = "FleetMessages: no fleet id given";
inline constexpr char kSearchSquadNoFleet[] = "FleetMessages.SearchSquad: no fleet id given";
inline constexpr char kGetSquadsNoFleet[] = "FleetMessages.GetSquads: no fleet id given";
}

namespace Game::Protocol::FleetHub
{
// [SECTION] Hub texts (localization keys)
inline constexpr char kJoinTitleKey[] = "fleet_hub_join_title";
inline constexpr char kJoinIntroKey[] = "fleet_hub_join_intro";
inline constexpr char kMotdHeadingKey[] = "fleet_hub_motd_heading";
inline constexpr char kStarbaseLevelKey[] = "fleet_hub_starbase_level"; // {0}: the level
inline constexpr char kDisbandLabelKey[] = "fleet_hub_disband";
inline constexpr char kLeaveLabelKey[] = "fleet_hub_leave";
inline constexpr char kAutoJoinTitleKey[] = "fleet_hub_auto_join_title";
inline constexpr char kAutoJoinMessageKey[] = "fleet_hub_auto_join_message";
inline constexpr char kNameRefusedKey[] = "fleet_hub_name_refused";
inline constexpr char kInviteSentKey[] = "fleet_hub_invite_sent";
inline constexpr char kInviteInvalidKey[] = "fleet_hub_invite_invalid";
inline constexpr char kInviteRefused210Key[] = "fleet_hub_invite_refused_210";
inline constexpr char kInviteRefused205Key[] = "fleet_hub_invite_refused_205";
inline constexpr char kInviteRefusedKey[] = "fleet_hub_invite_refused";
inline constexpr char kLeaveTitleKey[] = "fleet_hub_leave_title";
inline constexpr char kLeaveMessageKey[] = "fleet_hub_leave_message";
inline constexpr char kDisbandTitleKey[] = "fleet_hub_disband_title";
inline constexpr char kDisbandMessageKey[] = "fleet_hub_disband_message";
inline constexpr char kDisbandSecondMessageKey[] = "fleet_hub_disband_second_message";
inline constexpr char kRestrictedNameKey[] = "fleet_enrollment_restricted";
inline constexpr char kOpenNameKey[] = "fleet_enrollment_open";
inline constexpr char kClosedNameKey[] = "fleet_enrollment_closed";
inline constexpr char kRestrictedDescriptionKey[] = "fleet_enrollment_restricted_description";
inline constexpr char kOpenDescriptionKey[] = "fleet_enrollment_open_description";
inline constexpr char kClosedDescriptionKey[] = "fleet_enrollment_closed_description";

// [SECTION] Hub literals
inline constexpr char kNoMinimumOption[] = "-";
inline constexpr char kEmailMarker[] = "@";
inline constexpr char kStarbasePanelClass[] = "StarbaseMainPanel";
inline constexpr int kInviteRefusedFull = 210;
inline constexpr int kInviteRefusedMember = 205;
inline constexpr int kLevelStep = 10;
// The status texts' colours: red for a refusal or bad entry, green for a sent invitation.
inline constexpr float kRed[3] = {0.82f, 0.16f, 0.16f};
inline constexpr float kGreen[3] = {0.2f, 0.72f, 0.3f};

// [SECTION] Lists (localization keys)
inline constexpr char kListHeadingKey[] = "fleet_hub_list_heading";
inline constexpr char kListSubLabelKey[] = "fleet_hub_list_sub_label";
inline constexpr char kHeaderJoinKey[] = "fleet_hub_header_join";
inline constexpr char kHeaderTitleKey[] = "fleet_hub_header_title";
inline constexpr char kInviteStateTitleKey[] = "fleet_hub_invite_state_title";
inline constexpr char kPlayerListKey[] = "fleet_hub_player_list";
inline constexpr char kDeclineTitleKey[] = "fleet_hub_decline_title";
inline constexpr char kDeclineMessageKey[] = "fleet_hub_decline_message";
inline constexpr char kJoinLabelKey[] = "fleet_hub_join";
inline constexpr char kRequestLabelKey[] = "fleet_hub_request";
inline constexpr char kJoinConfirmTitleKey[] = "fleet_hub_join_confirm_title";
inline constexpr char kJoinConfirmMessageKey[] = "fleet_hub_join_confirm_message"; // {0}: the fleet name
inline constexpr char kJoinRefusedTitleKey[] = "fleet_hub_join_refused_title";
inline constexpr char kJoinRefusedFirstKey[] = "fleet_hub_join_refused_first";
inline constexpr char kJoinRefusedSecondKey[] = "fleet_hub_join_refused_second";
inline constexpr char kJoinRefusedConfirmKey[] = "fleet_hub_join_refused_confirm";
inline constexpr char kInviteConfirmTitleKey[] = "fleet_hub_invite_confirm_title";
inline constexpr char kInviteConfirmMessageKey[] = "fleet_hub_invite_confirm_message";

// [SECTION] List literals
inline constexpr char kSearchFilter[] = "open";
inline constexpr char kPlayerSearchTitle[] = "Search";
inline constexpr char kPlayerSearchQuery[] = "a";
inline constexpr char kMemberSeparator[] = "/";
inline constexpr char kStarbasePrefix[] = "SB ";
inline constexpr char kInviteSeparator[] = " ";
inline constexpr int kJoinRefusedFirstA = 206;
inline constexpr int kJoinRefusedFirstB = 400;
inline constexpr int kJoinRefusedSecond = 220;
}

namespace Game::Protocol::FleetPanel
{
// [SECTION] Entry panel (localization keys)
inline constexpr char kTitleKey[] = "fleet_panel_title";
inline constexpr char kTitleSquadronsKey[] = "fleet_panel_title_squadrons";
inline constexpr char kFleetLabelKey[] = "fleet_panel_fleet_label";
inline constexpr char kNameAvailableKey[] = "fleet_panel_name_available";
inline constexpr char kNameTakenKey[] = "fleet_panel_name_taken";
inline constexpr char kCreateConfirmKey[] = "fleet_panel_create_confirm";
inline constexpr char kCreateTitleKey[] = "fleet_panel_create_title";
inline constexpr char kCreateMessageLeadKey[] = "fleet_panel_create_message_lead";
inline constexpr char kCreateMessageTrailKey[] = "fleet_panel_create_message_trail";
inline constexpr char kJoinTitleKey[] = "fleet_panel_join_title";
inline constexpr char kJoinQuestionKey[] = "fleet_panel_join_question"; // {0}: the fleet name
inline constexpr char kJoinFullTitleKey[] = "fleet_panel_join_full_title";
inline constexpr char kJoinFullMessageKey[] = "fleet_panel_join_full_message";
inline constexpr char kJoinFullOkKey[] = "fleet_panel_join_full_ok";
inline constexpr char kNothingFoundKey[] = "fleet_panel_nothing_found";
inline constexpr char kSquadronsHeadingKey[] = "fleet_panel_squadrons_heading";

// [SECTION] Entry panel literals
inline constexpr char kJoinTabName[] = "JoinTab";
inline constexpr char kCreateTabName[] = "CreateTab";
inline constexpr char kFoundingEntitlement[] = "fleet_founder";
inline constexpr char kCreateIcon[] = "0";
inline constexpr char kCreateMinLevel[] = "0";
inline constexpr char kJoinFilter[] = "all";
inline constexpr char kRowLimitText[] = "/50";
inline constexpr int kJoinRefusedFull = 206;
// The tabs' palette entries (UIColor::Get indices): gold selected, blue not.
inline constexpr int kActiveTabColor = 44;
inline constexpr int kInactiveTabColor = 8;

// [SECTION] View panel (localization keys)
inline constexpr char kSquadRestrictedNameKey[] = "squad_enrollment_restricted";
inline constexpr char kSquadOpenNameKey[] = "squad_enrollment_open";
inline constexpr char kSquadClosedNameKey[] = "squad_enrollment_closed";
inline constexpr char kSquadRestrictedDescriptionKey[] = "squad_enrollment_restricted_description";
inline constexpr char kSquadOpenDescriptionKey[] = "squad_enrollment_open_description";
inline constexpr char kSquadClosedDescriptionKey[] = "squad_enrollment_closed_description";
inline constexpr char kInviteInvalidKey[] = "fleet_view_invite_invalid";
inline constexpr char kInviteSentKey[] = "fleet_view_invite_sent";
inline constexpr char kInviteRefused210Key[] = "fleet_view_invite_refused_210";
inline constexpr char kInviteRefused205Key[] = "fleet_view_invite_refused_205";
inline constexpr char kInviteRefusedKey[] = "fleet_view_invite_refused";
inline constexpr char kLeaveTitleKey[] = "fleet_view_leave_title";
inline constexpr char kLeaveMessageKey[] = "fleet_view_leave_message";
inline constexpr char kDisbandTitleKey[] = "fleet_view_disband_title";
inline constexpr char kDisbandMessageKey[] = "fleet_view_disband_message";
inline constexpr char kDisbandSquadronsKey[] = "fleet_view_disband_squadrons";

// [SECTION] View panel literals
inline constexpr char kCountSeparator[] = ": ";
inline constexpr char kLimitSeparator[] = "/";
// The squadron types by index, as the server names them.
inline constexpr const char* kSquadTypeNames[3] = {"restricted", "open", "closed"};
}
