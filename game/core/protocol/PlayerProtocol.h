#pragma once
// The member names of the player object, the captain's object and their records, the keys of the
// captain's notification definitions and the texts the player model logs.

namespace Game::Protocol::AccountMember
{
inline constexpr char kPlayerId[] = "account_id"; // the player's database id
inline constexpr char kLanguage[] = "lang";
inline constexpr char kAvatarUrl[] = "avatar_url";       // kept, not read
inline constexpr char kTimezone[] = "timezone";          // kept, not read
inline constexpr char kCharacter[] = "character";
inline constexpr char kFleet[] = "fleet";
inline constexpr char kSquadron[] = "squad";
inline constexpr char kFriendsSummary[] = "friends_summary";
inline constexpr char kMailCounts[] = "mailbox"; // the mailbox list path behind its slash
inline constexpr char kInviteCounts[] = "fleet_invite_counts";
inline constexpr char kEntitlements[] = "entitlements";
inline constexpr char kChatChannels[] = "chats";
inline constexpr char kCommerce[] = "commerce";
inline constexpr char kLocationChannels[] = "location_channels";
inline constexpr char kEnvironment[] = "environment";
inline constexpr char kMotd[] = "motd";
inline constexpr char kAdaptiveOffer[] = "adaptive_offer";
inline constexpr char kFeaturedOffers[] = "featured_offers";
inline constexpr char kMonthlyOffers[] = "monthly_offers"; // kept, not read
inline constexpr char kNpeComplete[] = "npe_complete";
inline constexpr char kCredits[] = "credits";
inline constexpr char kPremium[] = "veltrium";
inline constexpr char kMerits[] = "merits";
inline constexpr char kHonor[] = "honor";
inline constexpr char kExchanges[] = "currency_exchanges";
inline constexpr char kReplicatorLimit[] = "replicator_limit";
inline constexpr char kReplicatorUses[] = "replicator_uses";
inline constexpr char kVipPoints[] = "vip_points";
inline constexpr char kVipLevel[] = "vip_level";

// The feature gates' keys and the administrator entitlement.
inline constexpr char kFleetsFeature[] = "fleets";
inline constexpr char kGauntletFeature[] = "gauntlet";
inline constexpr char kCadetFeature[] = "cadet_challenges";
inline constexpr char kEventsFeature[] = "events";
inline constexpr char kAdminEntitlement[] = "admin";
// The fleet ranks of a leader and an officer.
inline constexpr char kLeaderRank[] = "leader";
inline constexpr char kOfficerRank[] = "officer";
}

// The members of a game event in the captain's list, in their visit order, and of its records.
// Goal ids equal their positions in the phase's goals (0, 1, ...): gather pools name their goal by
// either.
namespace Game::Protocol::EventMember
{
inline constexpr char kInstanceId[] = "instance_id";
inline constexpr char kName[] = "name";
inline constexpr char kDescription[] = "description";
inline constexpr char kRules[] = "rules";
inline constexpr char kAuxText1[] = "bonus_text";
inline constexpr char kIntroText[] = "intro_text";
inline constexpr char kAuxText2[] = "featured_text";
inline constexpr char kFeaturedRewards[] = "featured_rewards";
inline constexpr char kStatus[] = "status";
inline constexpr char kVictoryPoints[] = "victory_points";
inline constexpr char kBonusVictoryPoints[] = "bonus_victory_points";
inline constexpr char kStartsIn[] = "seconds_to_start";
inline constexpr char kPhases[] = "phases";
inline constexpr char kClaimedVictoryPoints[] = "claimed_threshold";
inline constexpr char kUnclaimedRewards[] = "unclaimed_threshold_rewards";
inline constexpr char kLastThreshold[] = "last_threshold_points";
inline constexpr char kNextThreshold[] = "next_threshold_points";
inline constexpr char kNextRewards[] = "next_threshold_rewards";
inline constexpr char kThresholdRewards[] = "threshold_rewards";
inline constexpr char kRankBrackets[] = "ranked_brackets";
inline constexpr char kSquadronRankBrackets[] = "squadron_rank_brackets";
inline constexpr char kOpenedPhaseIndex[] = "opened_phase";
inline constexpr char kContent[] = "content";
inline constexpr char kQuest[] = "quest";
// A response's note that an event started.
inline constexpr char kStartedEventId[] = "event_id";
}

// The event's statuses: member, value, name text (0: not yet opened by the player).
#define KORVO_EVENT_STATUSES(X)    \
    X(Unopened, 0, "unopened")     \
    X(Opened, 1, "opened")         \
    X(Ended, 2, "ended")           \
    X(Resolved, 3, "resolved")

namespace Game::Protocol::PhaseMember
{
inline constexpr char kImage[] = "image";
inline constexpr char kEnd[] = "seconds_to_end";
inline constexpr char kGoals[] = "goals";
}

namespace Game::Protocol::GoalMember
{
inline constexpr char kId[] = "id";
inline constexpr char kFactionId[] = "faction_id";
inline constexpr char kDescription[] = "description";
inline constexpr char kVictoryPoints[] = "victory_points";
inline constexpr char kClaimedVictoryPoints[] = "claimed_threshold";
inline constexpr char kThresholdRewards[] = "threshold_rewards";
inline constexpr char kWinnerRewards[] = "winner_rewards";
// A threshold's and a rank bracket's members.
inline constexpr char kPoints[] = "points";
inline constexpr char kRewards[] = "rewards";
inline constexpr char kFirstRank[] = "first";
inline constexpr char kLastRank[] = "last";
}

// The content's members: its kind first, then each kind's own.
namespace Game::Protocol::EventContentMember
{
inline constexpr char kContentType[] = "content_type";
// gather
inline constexpr char kPools[] = "gather_pools";
inline constexpr char kCrewBonuses[] = "crew_bonuses";
inline constexpr char kCraftBonus[] = "craft_bonus";
inline constexpr char kRefreshCost[] = "refresh_cost";
inline constexpr char kAuxFlag[] = "refresh_enabled";
inline constexpr char kPoolId[] = "id";
inline constexpr char kAdventures[] = "adventures";
inline constexpr char kGoalIndex[] = "goal";
inline constexpr char kRewards[] = "rewards";
inline constexpr char kSpecialRewards[] = "special_rewards";
inline constexpr char kAdventureId[] = "id";
inline constexpr char kAdventureName[] = "name";
inline constexpr char kAdventureDescription[] = "description";
inline constexpr char kDemands[] = "demands";
inline constexpr char kSpecial[] = "special";
inline constexpr char kDemandArchetypeId[] = "archetype_id";
inline constexpr char kDemandCount[] = "count";
// shuttle
inline constexpr char kOverrides[] = "shuttle_overrides";
inline constexpr char kTokenId[] = "token";
inline constexpr char kAllowBorrow[] = "allow_borrow";
// expedition
inline constexpr char kMissionId[] = "mission_id";
inline constexpr char kRules[] = "rules";
inline constexpr char kPanelText[] = "panel_text";
inline constexpr char kDescription[] = "description";
inline constexpr char kImage[] = "image";
inline constexpr char kAttemptEnd[] = "seconds_to_attempt_end";
inline constexpr char kSpecialCrew[] = "special_crew";
inline constexpr char kDebuffPerStack[] = "debuff_per_stack";
inline constexpr char kCrewDebuffs[] = "crew_debuffs";
inline constexpr char kAuxValue[] = "attempts";
inline constexpr char kVoteText[] = "vote";
inline constexpr char kVoteOpen[] = "vote_open";
inline constexpr char kPhaseText[] = "phase_text";
inline constexpr char kFuturePhases[] = "future_phases";
inline constexpr char kCompletedPhases[] = "completed_phases";
inline constexpr char kCrewId[] = "id";
inline constexpr char kStacks[] = "stacks";
inline constexpr char kPhaseIndex[] = "phase_index";
inline constexpr char kHeading[] = "heading";
inline constexpr char kDetail[] = "detail";
inline constexpr char kPhaseAuxValue[] = "missions";
}

// The content kinds: member, value, name text.
#define KORVO_EVENT_CONTENT_KINDS(X) \
    X(ShuttleKind, 0, "ShuttleKind")  \
    X(GatherKind, 1, "GatherKind")    \
    X(ExpeditionKind, 2, "ExpeditionKind")

// The event answer records' members.
namespace Game::Protocol::EventAnswerMember
{
inline constexpr char kEntries[] = "leaderboard";
inline constexpr char kRank[] = "rank";
inline constexpr char kScore[] = "score";
inline constexpr char kAuxCount[] = "total";
inline constexpr char kSquadronId[] = "squad_id";
inline constexpr char kName[] = "name";
inline constexpr char kSquadronRank[] = "squad_rank";
inline constexpr char kSquadronText[] = "squad_text";
inline constexpr char kFactionId[] = "faction_id";
}

namespace Game::Protocol::CharacterMember
{
inline constexpr char kItemLimit[] = "item_limit";
inline constexpr char kCrewLimitIncrement[] = "crew_limit_increment";
inline constexpr char kCrewLimit[] = "crew_limit";
inline constexpr char kNextCrewLimitCost[] = "next_crew_limit_increase_cost";
inline constexpr char kCrewLimitPurchasable[] = "can_purchase_crew_limit_increase";
inline constexpr char kShuttleBays[] = "shuttle_bays";
inline constexpr char kNextShuttleBayCost[] = "next_shuttle_bay_cost";
inline constexpr char kShuttleBayPurchasable[] = "can_purchase_shuttle_bay";
inline constexpr char kGauntlets[] = "gauntlets";
inline constexpr char kNeedsName[] = "using_default_name";
inline constexpr char kDisplayName[] = "display_name";
inline constexpr char kLevel[] = "level";
inline constexpr char kMaxLevel[] = "max_level"; // kept, not read
inline constexpr char kXpLevelStart[] = "xp_for_current_level";
inline constexpr char kXpNextLevel[] = "xp_for_next_level";
inline constexpr char kXp[] = "xp";
inline constexpr char kLocation[] = "location";
inline constexpr char kDestination[] = "destination";
inline constexpr char kShips[] = "ships";
inline constexpr char kNavMap[] = "navmap";
inline constexpr char kCrew[] = "crew";
inline constexpr char kBorrowedCrew[] = "borrowed_crew";
inline constexpr char kCrewShares[] = "crew_shares";
inline constexpr char kCrewSellValues[] = "crew_sell_values";
inline constexpr char kItems[] = "items";
inline constexpr char kEvents[] = "events";
inline constexpr char kFactions[] = "factions";
inline constexpr char kMissions[] = "accepted_missions";
inline constexpr char kFreestandingQuests[] = "freestanding_quests";
inline constexpr char kShuttleAdventures[] = "shuttle_adventures";
inline constexpr char kDisputes[] = "disputes";
inline constexpr char kCurrentShipId[] = "current_ship_id";
inline constexpr char kOpenPacks[] = "open_packs";
inline constexpr char kCadetTickets[] = "cadet_tickets";
inline constexpr char kPvpTickets[] = "pvp_tickets";
inline constexpr char kThirdTickets[] = "event_tickets";
inline constexpr char kStoredImmortals[] = "stored_immortals";
inline constexpr char kScanCooldown[] = "seconds_to_scan_cooldown";
inline constexpr char kScansToday[] = "scan_speedups_today"; // kept, not read
inline constexpr char kConflictProgress[] = "cadet_progress";
inline constexpr char kHiddenGameLevel[] = "hidden_game_level";
inline constexpr char kDailyActivitiesRefresh[] = "next_daily_activity_reset";
inline constexpr char kNextStarbaseDonationReset[] = "next_starbase_donation_reset"; // kept, not read
inline constexpr char kDailyActivities[] = "daily_activities";
inline constexpr char kStarbases[] = "fleet_starbases";
inline constexpr char kStarbaseRooms[] = "starbase_rooms";
inline constexpr char kVoyageDescriptions[] = "voyage_descriptions";
inline constexpr char kVoyages[] = "voyage";
inline constexpr char kVoyageSummaryFlavor[] = "voyage_summaries";
inline constexpr char kFleetActivitiesRefresh[] = "next_fleet_activity_reset";
inline constexpr char kFleetActivities[] = "fleet_activities";
inline constexpr char kCrewAvatar[] = "crew_avatar";
inline constexpr char kDailyRewardsState[] = "daily_rewards_state";
inline constexpr char kPvpDivisions[] = "pvp_divisions";
inline constexpr char kPvpRewardTimer[] = "pvp_timer";
inline constexpr char kDisputeHistories[] = "dispute_histories";
inline constexpr char kCadetSchedule[] = "cadet_schedule";
inline constexpr char kZelboWheel[] = "zelbo_wheel";
inline constexpr char kStimPack[] = "stimpack";
inline constexpr char kStimpackNotice[] = "stimpack_notice"; // the login queue shows the stimpack notice
inline constexpr char kBossFights[] = "boss_fights";
inline constexpr char kTutorialProgress[] = "tutorials";
inline constexpr char kLocationChannel[] = "location_channel";

// The tutorial event of a crew member received.
inline constexpr char kTutorialEventKey[] = "event";
inline constexpr char kTutorialCrewReceived[] = "crew_received";
inline constexpr char kTutorialSymbolKey[] = "symbol";
}

namespace Game::Protocol::EnergyMember
{
inline constexpr char kBoostReward[] = "replay_energy_boost_reward";
inline constexpr char kCap[] = "replay_energy_max";
inline constexpr char kSecondsPerUnit[] = "replay_energy_rate";
inline constexpr char kSecondsFromBasis[] = "seconds_from_replay_energy_basis";
inline constexpr char kOverflow[] = "replay_energy_overflow";
inline constexpr char kBoostWindows[] = "replay_energy_boost_windows";
inline constexpr char kSecondsFromLastBoost[] = "seconds_from_last_boost_claim";
// A boost window, tickets and a vault entry.
inline constexpr char kWindowTimes[] = "times";
inline constexpr char kWindowReward[] = "reward";
inline constexpr char kTicketCount[] = "current";
inline constexpr char kTicketRefillAmount[] = "max";
inline constexpr char kTicketSpentAt[] = "spend_in"; // kept, not read
inline constexpr char kTicketRefillTime[] = "reset_in";
inline constexpr char kImmortalQuantity[] = "quantity";
// The id of the client-side boost activity.
inline constexpr int kBoostActivityId = -1;
// The localisation keys of the timer texts.
inline constexpr char kEnergyTimerKey[] = "ENERGY_TIMER";     // {0} next unit, {1} full
inline constexpr char kEnergyFullKey[] = "ENERGY_FULL";
inline constexpr char kTicketsRefillKey[] = "TICKETS_REFILL"; // {0} the refill
}

// The captain's notification families and definitions: a cancel key, then the definitions.
namespace Game::Protocol::CaptainNotification
{
inline constexpr char kBoostBoundary[] = "boost_boundary"; // the in-game timer of the boost windows
inline constexpr char kLevelFamily[] = "level";
inline constexpr char kLevel2[] = "level_2";
inline constexpr char kLevel3[] = "level_3";
inline constexpr char kEnergyFamily[] = "energy";
inline constexpr char kEnergyFull[] = "energy_full";
inline constexpr char kEnergyFullInGame[] = "energy_full_ingame";
inline constexpr char kBoostFamily[] = "energy_boost";
inline constexpr char kBoost[] = "energy_boost_window";
inline constexpr char kBoostInGame[] = "energy_boost_window_ingame";
inline constexpr char kScanFamily[] = "scan";
inline constexpr char kScan[] = "scan_ready";
inline constexpr char kScanInGame[] = "scan_ready_ingame";
inline constexpr char kVoyageDyingFamily[] = "voyage_dying";
inline constexpr char kVoyageDying[] = "voyage_crew_dying";
inline constexpr char kVoyageDilemmaFamily[] = "voyage_dilemma";
inline constexpr char kVoyageDilemma[] = "voyage_dilemma_waiting";
inline constexpr char kVoyageRecalledFamily[] = "voyage_recalled";
inline constexpr char kVoyageRecalled[] = "voyage_recall_complete";
}

namespace Game::Protocol::PlayerLog
{
inline constexpr char kEnergyRateNotPositive[] = "Energy: seconds per unit is {0}; the energy counts as full";
inline constexpr char kVipLevelOutOfRange[] = "Account: VIP level {0} is beyond the VIP table of {1} entries; its last entry is used";
inline constexpr char kNoAccount[] = "Account: {0} asked before the account, its captain or the server configuration exists";
inline constexpr char kHandlerFailed[] = "An event handler of {0} failed; the others still run";
}

// The members of a faction in the captain's list, in their visit order (the id first, under the
// server object's id member), then the two unlock flags of the captain's faction toast.
namespace Game::Protocol::FactionMember
{
inline constexpr char kName[] = "name";
inline constexpr char kReputation[] = "reputation";
inline constexpr char kIcon[] = "icon";
inline constexpr char kEmblem[] = "emblem";
inline constexpr char kBanner[] = "banner";
inline constexpr char kReputationIcon[] = "reputation_icon";
inline constexpr char kExtraImage[] = "hub_icon";
inline constexpr char kHomeSystem[] = "home_system";
inline constexpr char kStorefront[] = "storefront";
inline constexpr char kShuttleTokenArchetypeId[] = "shuttle_token_id";
inline constexpr char kShuttleRewards[] = "shuttle_mission_rewards";
inline constexpr char kDiscovered[] = "discovered";
inline constexpr char kShuttleToken[] = "shuttle_token";
inline constexpr char kEventWinnerRewards[] = "event_winner_rewards";
inline constexpr char kShuttlesUnlocked[] = "shuttle_mission_unlocked";
inline constexpr char kStoreUnlocked[] = "store_unlocked";
// What a faction's label says when no reputation bucket holds its reputation.
inline constexpr char kReputationFallback[] = "-";
}

// The members of a faction's or a goal's winner rewards, in their visit order (the rewards under
// the goal's rewards member). Skill bonuses arrive keyed by stat id in decimal.
namespace Game::Protocol::WinnerRewardsMember
{
inline constexpr char kExpiration[] = "seconds_to_expiration";
inline constexpr char kSkillBonuses[] = "skill_bonuses";
inline constexpr char kAuxFloat[] = "bonus_multiplier";
inline constexpr char kAuxInt1[] = "bonus_value";
inline constexpr char kAuxInt2[] = "bonus_duration";
}

// The shuttle and shuttle adventure objects, their seats and the completion results.
namespace Game::Protocol::ShuttleMember
{
inline constexpr char kFactionId[] = "faction_id";
inline constexpr char kName[] = "name";
inline constexpr char kDescription[] = "description";
inline constexpr char kState[] = "state";
inline constexpr char kSecondsRemaining[] = "expires_in";
inline constexpr char kSlots[] = "slots";
inline constexpr char kRewards[] = "rewards";
inline constexpr char kLevel[] = "level";
inline constexpr char kRequiredTrait[] = "required_trait";
inline constexpr char kTraitBonuses[] = "trait_bonuses";
inline constexpr char kSkills[] = "skills";
inline constexpr char kSkillSeparator = ',';
inline constexpr char kSymbol[] = "symbol";
inline constexpr char kTokenArchetypeId[] = "token_archetype_id";
inline constexpr char kChallenge[] = "challenge_rating";
inline constexpr char kDurationSeconds[] = "shuttle_mission_duration";
inline constexpr char kShuttles[] = "shuttles";
inline constexpr char kSuccess[] = "success";
inline constexpr char kNarrative[] = "narrative";
inline constexpr char kCrew[] = "crew";
inline constexpr char kResults[] = "results";
inline constexpr char kShuttleId[] = "shuttle_id";
// Shuttle::State by name.
inline constexpr char kOpened[] = "Opened";
inline constexpr char kInProgress[] = "InProgress";
inline constexpr char kComplete[] = "Complete";
inline constexpr char kExpired[] = "Expired";
}

// The shuttle-return notifications: the tag of one shuttle, the two definitions, the map position
// parameters and the speed-up popup's message.
namespace Game::Protocol::ShuttleNotice
{
inline constexpr char kTagFormat[] = "shuttle_{0}";
inline constexpr char kReturnLocal[] = "shuttle_return";
inline constexpr char kReturnInGame[] = "shuttle_return_ingame";
inline constexpr char kMapX[] = "map_x";
inline constexpr char kMapY[] = "map_y";
inline constexpr char kSpeedupMessageKey[] = "shuttle_speedup_confirm";
inline constexpr char kUnknownSkill[] = "Shuttle seat: \"{0}\" names no crew skill; it counts 0";
}
