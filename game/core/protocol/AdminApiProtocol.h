#pragma once
// The game server's admin API: the request paths and parameter keys of AdminMessages, shared by
// the client and the loopback game server. Three pairs of requests share a path and differ only in
// their keys; several keys are shared across requests (the quantity, donated-item and room keys are
// also the starbase donation's).

#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/StarbaseProtocol.h"

#include <cstddef>

namespace Game::Protocol::AdminApi
{
// [SECTION] Paths
inline constexpr char kClearStarbasePath[] = "/admin/starbase/clear";
inline constexpr char kCompleteStarbaseRoomPath[] = "/admin/starbase/complete_room";
inline constexpr char kDonateToRoomPath[] = "/admin/starbase/donate";
inline constexpr char kGrantEntitlementPath[] = "/admin/entitlement/grant";
inline constexpr char kRevokeEntitlementPath[] = "/admin/entitlement/revoke";
inline constexpr char kGiveRandomItemsPath[] = "/admin/item/give_random";
inline constexpr char kGiveItemPath[] = "/admin/item/give"; // GiveItem and GiveItemById
inline constexpr char kGiveBuffPath[] = "/admin/buff/give";
inline constexpr char kRemoveBuffPath[] = "/admin/buff/remove";
inline constexpr char kRemoveItemPath[] = "/admin/item/remove";
inline constexpr char kGiveCrewPath[] = "/admin/crew/give";
inline constexpr char kGiveMoneyPath[] = "/admin/money/give";
inline constexpr char kGiveXpPath[] = "/admin/crew/give_xp";
inline constexpr char kGiveCharacterXpPath[] = "/admin/character/give_xp";
inline constexpr char kAddCadetTicketsPath[] = "/admin/cadet/add_tickets";
inline constexpr char kAddTicketsPath[] = "/admin/tickets/add";
inline constexpr char kResetTicketsPath[] = "/admin/tickets/reset";
inline constexpr char kResetCadetTicketsPath[] = "/admin/cadet/reset_tickets";
inline constexpr char kZelboResetPath[] = "/admin/zelbo/reset";
inline constexpr char kListSystemsPath[] = "/admin/map/systems";
inline constexpr char kListPlacesInSystemPath[] = "/admin/map/places";
inline constexpr char kGivePlacePath[] = "/admin/map/give_place";
inline constexpr char kGiveShipLoadoutPath[] = "/admin/ship/give_loadout";
inline constexpr char kUtcOffsetPath[] = "/admin/clock/utc_offset"; // SetUtcOffset and AddUtcOffset
inline constexpr char kSetEnergyPath[] = "/admin/energy/set";
inline constexpr char kAddVipPointsPath[] = "/admin/vip/add_points";
inline constexpr char kSetVipLevelPath[] = "/admin/vip/set_level";
inline constexpr char kGiveMissionPath[] = "/admin/mission/give";
inline constexpr char kSkipMissionPath[] = "/admin/mission/skip";
inline constexpr char kForceMasteryPath[] = "/admin/mission/force_mastery";
inline constexpr char kResetPath[] = "/admin/reset";
inline constexpr char kResetConflictsPath[] = "/admin/conflict/reset";
inline constexpr char kModifyReputationPath[] = "/admin/faction/reputation";
inline constexpr char kShuttleMissionCountPath[] = "/admin/faction/shuttle_count";
inline constexpr char kStartDisputePath[] = "/admin/dispute/start";
inline constexpr char kGiveDisputePointsPath[] = "/admin/dispute/points";
inline constexpr char kCompleteDisputeMissionsPath[] = "/admin/dispute/complete_missions";
inline constexpr char kDisputeLeaderboardScorePath[] = "/admin/dispute/leaderboard_score";
inline constexpr char kSkipDisputePath[] = "/admin/dispute/skip";
inline constexpr char kStartConflictPath[] = "/admin/conflict/start";
inline constexpr char kConflictsPath[] = "/admin/conflict/list";
inline constexpr char kClearQuestProgressPath[] = "/admin/quest/clear";
inline constexpr char kGeneratePvpTrafficPath[] = "/admin/pvp/traffic";
inline constexpr char kSeedPvpLeaderboardsPath[] = "/admin/pvp/seed";
inline constexpr char kFlushPvpDefsPath[] = "/admin/pvp/flush";
inline constexpr char kGiveDailyActivityProgressPath[] = "/admin/daily/progress";
inline constexpr char kResetDailyActivitiesPath[] = "/admin/daily/reset";
inline constexpr char kScanPath[] = "/admin/scan";
inline constexpr char kScanResetPath[] = "/admin/scan/reset";
inline constexpr char kResetReplicatorPath[] = "/admin/replicator/reset";
inline constexpr char kGetRewardsPath[] = "/admin/rewards";
inline constexpr char kStartFreestandingQuestPath[] = "/admin/quest/start_freestanding";
inline constexpr char kDailyRewardsOverridePath[] = "/admin/daily_rewards/override";
inline constexpr char kDailyRewardsIncrementOverridePath[] = "/admin/daily_rewards/increment";
inline constexpr char kEchoApiResponsePath[] = "/admin/echo";
inline constexpr char kEtPhoneHomePath[] = "/admin/phone_home";
inline constexpr char kResetEnergyBoostPath[] = "/admin/energy/reset_boost";
inline constexpr char kExtendStimpackPath[] = "/admin/stimpack/extend";
inline constexpr char kResetStimpackPath[] = "/admin/stimpack/reset";
inline constexpr char kScheduleEventPath[] = "/admin/event/schedule";
inline constexpr char kStartEventNowPath[] = "/admin/event/start";
inline constexpr char kEndEventNowPath[] = "/admin/event/end";
inline constexpr char kEventVictoryPointsPath[] = "/admin/event/victory_points";
inline constexpr char kEventSquadPointsPath[] = "/admin/event/squad_points";
inline constexpr char kEventCommunalGoalPointsPath[] = "/admin/event/communal_points";
inline constexpr char kEventVotePointsPath[] = "/admin/event/vote_points"; // both vote requests
inline constexpr char kSetCrewDebuffsPath[] = "/admin/event/crew_debuffs";
inline constexpr char kResetVideoAdsPath[] = "/admin/ads/reset";
inline constexpr char kExitGauntletPath[] = "/admin/gauntlet/exit";
inline constexpr char kSeedGauntletPath[] = "/admin/gauntlet/seed";
inline constexpr char kFillDailyGauntletPath[] = "/admin/gauntlet/fill_daily";
inline constexpr char kReplaceDailyGauntletPath[] = "/admin/gauntlet/replace_daily";
inline constexpr char kDestroyDailyGauntletPath[] = "/admin/gauntlet/destroy_daily";
inline constexpr char kCauseErrorPath[] = "/admin/error";
inline constexpr char kEndPlayersGauntletPath[] = "/admin/gauntlet/end_player";
inline constexpr char kGauntletSkipCrewTimerPath[] = "/admin/gauntlet/skip_crew_timer";
inline constexpr char kExpirePlayersGauntletPath[] = "/admin/gauntlet/expire_player";
inline constexpr char kFleetActivityContributionPath[] = "/admin/fleet_activity/contribution";
inline constexpr char kFleetActivityClaimsPath[] = "/admin/fleet_activity/claims";
inline constexpr char kResetFleetActivityPath[] = "/admin/fleet_activity/reset";
inline constexpr char kExpireFactionWinnersPath[] = "/admin/faction/expire_winners";
inline constexpr char kUpdateBossFightPath[] = "/admin/boss_fight/update";
inline constexpr char kCreateBossFightPath[] = "/admin/boss_fight/create";

// [SECTION] Keys shared across requests
inline constexpr const char* kQuantityKey = StarbaseRequest::kAmountKey;
inline constexpr const char* kDonatedItemKey = StarbaseRequest::kItemKey;
inline constexpr const char* kRoomKey = StarbaseRequest::kRoomKey;
inline constexpr char kEntitlementKey[] = "entitlement";
inline constexpr char kSymbolKey[] = "symbol";
inline constexpr char kLevelKey[] = "level";
inline constexpr char kPointsKey[] = "points";
inline constexpr char kValueKey[] = "value";
inline constexpr char kIdKey[] = "id";
inline constexpr char kEventKey[] = "event_id";
inline constexpr char kCrewKey[] = "crew_id";
inline constexpr char kExperienceKey[] = "xp";
inline constexpr char kFactionKey[] = "faction";
inline constexpr char kDisputeKey[] = "dispute";
inline constexpr char kQuestKey[] = "quest";
inline constexpr char kMissionKey[] = "mission";
inline constexpr char kTicketKindKey[] = "ticket_type";
inline constexpr char kNumberOptionKey[] = "number";
inline constexpr char kMultiPurposeKey[] = "arg";
// Not a key: the value that switches an option on.
inline constexpr char kTrueText[] = "True";
inline constexpr char kFalseText[] = "False";

// [SECTION] Keys of one request each
inline constexpr char kFleetKey[] = "fleet_id";
inline constexpr char kArchetypeKey[] = "archetype_id";
inline constexpr char kCrewNumberKey[] = "crew_number";
inline constexpr char kZelboKey[] = "zelbo";
inline constexpr char kSystemKey[] = "system";
inline constexpr char kPlaceKey[] = "place";
inline constexpr char kLoadoutKey[] = "loadout";
inline constexpr char kOffsetDeltaKey[] = "delta";
inline constexpr char kMasteryNumberKey[] = "mastery_number";
inline constexpr char kShuttleCountKey[] = "shuttle_count";
inline constexpr char kScoreKey[] = "score";
inline constexpr char kConflictKey[] = "conflict";
inline constexpr char kTrafficKey[] = "traffic";
// The two switch keys are also the battle command's switch words.
inline constexpr char kFirstSwitchKey[] = "fake";
inline constexpr char kSecondSwitchKey[] = "reset";
inline constexpr char kDailyActivityKey[] = "daily_activity_id";
inline constexpr char kFlagOptionKey[] = "flag";
inline constexpr char kScanKey[] = "scan";
inline constexpr char kRewardXpKey[] = "reward_xp";
inline constexpr char kRewardCrewXpKey[] = "crew_xp";
inline constexpr char kFirstOverrideKey[] = "override1";
inline constexpr char kSecondOverrideKey[] = "override2";
inline constexpr char kThirdOverrideKey[] = "override3";
inline constexpr char kEchoKey[] = "echo";
inline constexpr char kMessageKey[] = "message";
inline constexpr char kPlayerVoteKey[] = "player_vote";
inline constexpr char kDebuffKey[] = "debuffs";
inline constexpr char kFillKey[] = "fill";
inline constexpr char kDestroyKey[] = "destroy";
inline constexpr char kClaimsKey[] = "claims";
inline constexpr char kBossFightStateKey[] = "state";
inline constexpr char kBossFightNameKey[] = "name";

// [SECTION] Currency keys: credits (0) has its own; 1, 2 and 7 are the account record's balance keys.
inline constexpr char kCreditsKey[] = "credit_amount";
inline constexpr const char* kCurrencyKeys[] = {kCreditsKey, AccountMember::kPremium, AccountMember::kMerits};
inline constexpr const char* kHonorKey = AccountMember::kHonor;
inline constexpr int kHonorCurrency = 7;

// [SECTION] The player fetch that follows an account reset
inline constexpr char kPlayerPath[] = "/player";
}
