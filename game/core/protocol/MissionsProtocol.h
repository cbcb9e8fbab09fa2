#pragma once
// The texts of missions and quests: the members of the mission and quest records, the enumerator
// spellings, the mission and quest requests with their parameters, and the narrative path's
// separator (the same text joins the crew ids of a conflict start).

namespace Game::Protocol::MissionMember
{
inline constexpr char kSymbol[] = "symbol";
inline constexpr char kName[] = "name";
inline constexpr char kText[] = "text";
inline constexpr char kRewards[] = "rewards";
inline constexpr char kDispute[] = "dispute_id";
inline constexpr char kPlace[] = "place";
inline constexpr char kMission[] = "mission";
inline constexpr char kEpisode[] = "episode";
inline constexpr char kMapPosition[] = "map_position";
inline constexpr char kMarkerImage[] = "marker_image";
inline constexpr char kDescription[] = "description";
inline constexpr char kProgress[] = "progress";
inline constexpr char kImage[] = "image";
inline constexpr char kType[] = "type";
inline constexpr char kFlag[] = "flag";
inline constexpr char kIntro[] = "intro";
inline constexpr char kNarrator[] = "narrator";
// The mission's own members.
inline constexpr char kMainStory[] = "main_story";
inline constexpr char kTitle[] = "title";
inline constexpr char kHidden[] = "hidden";
inline constexpr char kProgressValue[] = "progress_value";
inline constexpr char kProgressTotal[] = "progress_total";
inline constexpr char kState[] = "state";
inline constexpr char kIntA[] = "int_a";
inline constexpr char kMissionType[] = "mission_type";
inline constexpr char kEventId[] = "event_id";
inline constexpr char kPhase[] = "phase";
inline constexpr char kContentIndex[] = "content_index";
inline constexpr char kQuests[] = "quests";
inline constexpr char kCurrentQuest[] = "quest";
// Kept from the first captain records: the mission's own place and its completed flag.
inline constexpr char kCompleted[] = "completed";
// The quest's own members.
inline constexpr char kSummary[] = "summary";
inline constexpr char kStatus[] = "status";
inline constexpr char kNarrativePath[] = "narrative_path";
inline constexpr char kScreens[] = "screens";
inline constexpr char kPaths[] = "paths";
inline constexpr char kSequenceNumber[] = "sequence_number";
inline constexpr char kMasteryLevels[] = "mastery_levels";
inline constexpr char kOpponent[] = "opponent"; // a ship battle mastery level's opponent
inline constexpr char kAnimationEvents[] = "animation_events";
inline constexpr char kCinematicBars[] = "cinematic_bars";
inline constexpr char kPortrait[] = "portrait";
inline constexpr char kVoiceOver[] = "voice_over";
inline constexpr char kResponses[] = "responses";
inline constexpr char kParaphrase[] = "paraphrase";
inline constexpr char kOutcome[] = "outcome";
inline constexpr char kPrompt[] = "prompt";
inline constexpr char kEnergyCost[] = "energy_cost";
inline constexpr char kJackpots[] = "jackpots";
inline constexpr char kClaimed[] = "claimed";
inline constexpr char kSecondText[] = "second_text";
inline constexpr char kPercentComplete[] = "percent_complete";
}

// Enumerator spellings on the wire (the member names).
namespace Game::Protocol::MissionEnum
{
inline constexpr char kStandard[] = "Standard";
inline constexpr char kCadetChallenge[] = "CadetChallenge";
inline constexpr char kExpedition[] = "Expedition";
inline constexpr char kInactive[] = "Inactive";
inline constexpr char kActive[] = "Active";
inline constexpr char kComplete[] = "Complete";
inline constexpr char kConflict[] = "Conflict";
inline constexpr char kNarrative[] = "Narrative";
inline constexpr char kShipBattle[] = "ShipBattle";
inline constexpr char kSceneAnimation[] = "SceneAnimation";
inline constexpr char kNotStarted[] = "NotStarted";
inline constexpr char kStarted[] = "Started";
inline constexpr char kCompleted[] = "Completed";
}

namespace Game::Protocol::MissionText
{
// Between the screen ids of a narrative path, and between the crew ids of a conflict start.
inline constexpr char kPathSeparator[] = ",";
// The tutorial event of a quest the server deleted, and its entries.
inline constexpr char kTutorialEventKey[] = "event";
inline constexpr char kQuestCompletedEvent[] = "quest_completed";
inline constexpr char kQuestResumedEvent[] = "quest_resumed";
// The mastery names: the prefix followed by the level number.
inline constexpr char kMasteryNamePrefix[] = "MASTERY_LEVEL_";
inline constexpr char kMasteryLevelLockedKey[] = "MASTERY_LEVEL_LOCKED";     // {0} the level, {1} the captain level
inline constexpr char kMasteryCompletionLockKey[] = "MASTERY_COMPLETION_LOCK"; // {0} the level below
inline constexpr char kMasteryUnlockedKey1[] = "MASTERY_UNLOCKED_1";         // {0} the value
inline constexpr char kMasteryUnlockedKey2[] = "MASTERY_UNLOCKED_2";
inline constexpr char kMasteryFeature1[] = "mastery_advanced";
inline constexpr char kMasteryFeature2[] = "mastery_expert";
inline constexpr char kIconBundle[] = "icons";
inline constexpr char kMasteryIcon0[] = "icons/mastery_standard";
inline constexpr char kMasteryIcon1[] = "icons/mastery_advanced";
inline constexpr char kMasteryIcon2[] = "icons/mastery_expert";
inline constexpr char kMasteryIconFallback[] = "icons/mastery_unknown";
// The designation of an animation quest's clips on the location's director.
inline constexpr char kAnimationDesignation[] = "quest";
}

// The mission and quest requests (the mission info and cadet entry paths are the captain's,
// CaptainProtocol.h); the loopback server's scenarios use the same texts.
namespace Game::Protocol::MissionRequest
{
inline constexpr char kAcceptPath[] = "/mission/accept";
inline constexpr char kStartQuestPath[] = "/quest/start";
inline constexpr char kQuestChoicePath[] = "/quest/choice";
inline constexpr char kArrivePath[] = "/location/arrive";
inline constexpr char kNavigatePath[] = "/location/navigate";
inline constexpr char kStartConflictPath[] = "/conflict/start";
inline constexpr char kChooseChallengePath[] = "/conflict/choose";
inline constexpr char kCompleteConflictPath[] = "/conflict/complete";
inline constexpr char kResignConflictPath[] = "/conflict/resign";
inline constexpr char kCompleteAnimationPath[] = "/quest/complete_animation";
inline constexpr char kConflictInfoPath[] = "/conflict/info";
inline constexpr char kWarpPath[] = "/quest/warp";
inline constexpr char kWarpWithAdPath[] = "/quest/warp_video";
inline constexpr char kIdParam[] = "id";
inline constexpr char kSymbolParam[] = "symbol";
// The list form of the info request: one array parameter.
inline constexpr char kIdsParam[] = "ids";
inline constexpr char kSequenceParam[] = "sequence";
inline constexpr char kScreenParam[] = "screen";
inline constexpr char kChoiceParam[] = "choice";
inline constexpr char kPlaceParam[] = "place";
inline constexpr char kCrewParam[] = "crew";
inline constexpr char kMasteryParam[] = "mastery";
inline constexpr char kCountParam[] = "count";
inline constexpr char kChallengeParam[] = "challenge";
// The pair sent when the captain's second request option is set.
inline constexpr char kSecondOptionParam[] = "fast";
inline constexpr char kSecondOptionValue[] = "true";
}

// The conflict records' members (the id, name, symbol, text, description and intro keys are the
// mission records').
namespace Game::Protocol::ConflictMember
{
inline constexpr char kCrewRequirement[] = "crew_requirement";
inline constexpr char kSuggestedTraits[] = "suggested_traits";
inline constexpr char kCrew[] = "crew";
inline constexpr char kStages[] = "stages";
inline constexpr char kStartingChallenge[] = "starting_challenge";
inline constexpr char kChallenges[] = "challenges";
inline constexpr char kAuxiliaryFlag[] = "aux_flag";
inline constexpr char kStarBackground[] = "star_background";
inline constexpr char kMaterial[] = "material";
inline constexpr char kCadet[] = "cadet";
inline constexpr char kCadetText[] = "cadet_text";
inline constexpr char kMission[] = "mission_id";
inline constexpr char kColumn[] = "column";
inline constexpr char kRow[] = "row";
inline constexpr char kSkill[] = "skill";
inline constexpr char kDifficulty[] = "difficulty";
inline constexpr char kCriticalReward[] = "critical_reward";
inline constexpr char kChildIds[] = "child_ids";
inline constexpr char kLocks[] = "locks";
inline constexpr char kTraitBonuses[] = "trait_bonuses";
inline constexpr char kDifficultyByMastery[] = "difficulty_by_mastery";
inline constexpr char kTrait[] = "trait";
inline constexpr char kFactionId[] = "faction_id";
inline constexpr char kReputation[] = "reputation";
inline constexpr char kPreviousChallenge[] = "previous_challenge_id";
inline constexpr char kBonusByMastery[] = "bonus_by_mastery";
inline constexpr char kClaimed[] = "claimed";
inline constexpr char kIconicRewards[] = "iconic_rewards";
inline constexpr char kThreshold[] = "threshold";
inline constexpr char kMinRarity[] = "min_rarity";
inline constexpr char kMaxRarity[] = "max_rarity";
inline constexpr char kTraits[] = "traits";
// The running conflict and its results.
inline constexpr char kTitle[] = "title";
inline constexpr char kResults[] = "results";
inline constexpr char kTiredCrew[] = "tired_crew_id";
inline constexpr char kModifiers[] = "modifiers";
inline constexpr char kMasteryLevel[] = "mastery_level";
inline constexpr char kCompetency[] = "competency";
inline constexpr char kRoll[] = "roll";
inline constexpr char kRollLow[] = "roll_low";
inline constexpr char kRollHigh[] = "roll_high";
inline constexpr char kBonuses[] = "bonuses";
inline constexpr char kSuccess[] = "success";
inline constexpr char kCritical[] = "critical";
inline constexpr char kSpecialReward[] = "special_reward";
inline constexpr char kValue[] = "value";
// The completion answer's completion of the level played.
inline constexpr char kCompletion[] = "completion";
}

namespace Game::Protocol::ConflictText
{
inline constexpr char kPreviousChallengeLockKey[] = "CONFLICT_LOCK_PREVIOUS"; // {0} the challenge
inline constexpr char kListSeparatorKey[] = "LIST_SEPARATOR";
// How two lock texts and the separator between them are put together.
inline constexpr char kListFormat[] = "{0}{1}{2}";
// The tutorial event of a conflict that started.
inline constexpr char kConflictStartedEvent[] = "conflict_started";
}

// The dispute, faction entry, milestone and history members (the id, type, symbol, name,
// description, episode, map position, marker image, intro, image, text, narrator, rewards,
// hidden and progress keys are the mission records').
namespace Game::Protocol::DisputeMember
{
inline constexpr char kDescId[] = "description_id";
inline constexpr char kStarted[] = "started";
inline constexpr char kSecondImage[] = "second_image";
inline constexpr char kThirdImage[] = "third_image";
inline constexpr char kMaxInfluence[] = "max_influence";
inline constexpr char kExpiresAt[] = "expires_in"; // seconds from now, as other server types send it
inline constexpr char kFirstMissionId[] = "first_mission_id";
inline constexpr char kFactions[] = "factions"; // the character's faction list too
inline constexpr char kDetail[] = "detail";
inline constexpr char kMilestones[] = "milestones";
inline constexpr char kPoints[] = "points"; // also the admin dispute-points request's parameter
inline constexpr char kIcon[] = "icon";
inline constexpr char kMissionCount[] = "mission_count";
inline constexpr char kResolutionMissionId[] = "resolution_mission_id";
inline constexpr char kReward[] = "reward";
inline constexpr auto& kEvent = MissionText::kTutorialEventKey; // the tutorial event's name entry
inline constexpr char kMissionId[] = "mission_id"; // also the start-resolution request's parameter
inline constexpr char kQuestId[] = "quest_id";
inline constexpr char kFactionId[] = "faction_id"; // a milestone's faction and a history's winner
inline constexpr char kPercent[] = "percent";
inline constexpr auto& kCompleted = MissionMember::kCompleted; // the tutorial's completed flag too
inline constexpr char kMissionIds[] = "mission_ids";
inline constexpr char kNumberA[] = "number_a";
inline constexpr char kNumberB[] = "number_b";
}

// The dispute requests: accepting, starting a faction's resolution (its mission under the
// milestone's mission key) and the leaderboard.
namespace Game::Protocol::DisputeRequest
{
inline constexpr char kAcceptPath[] = "/dispute/accept";
inline constexpr char kStartResolutionPath[] = "/dispute/start_resolution";
inline constexpr char kLeaderboardPath[] = "/dispute/leaderboard";
inline constexpr char kIdParam[] = "id";
inline constexpr auto& kMissionParam = DisputeMember::kMissionId;
inline constexpr char kSecondParam[] = "page";
}

// The enumerator spellings of the dispute types and the milestone event types.
namespace Game::Protocol::DisputeEnum
{
inline constexpr char kStandard[] = "Standard";
inline constexpr char kStory[] = "Story";
inline constexpr char kMissionComplete[] = "MissionComplete";
inline constexpr char kQuestComplete[] = "QuestComplete";
inline constexpr char kFactionLeader[] = "FactionLeader";
inline constexpr char kFactionInfluencePercent[] = "FactionInfluencePercent";
}

namespace Game::Protocol::DisputeText
{
// The tutorial event of a finished dispute: its name, under the event key, and the symbol.
inline constexpr char kCompletedEvent[] = "dispute_completed";
// The faction a disputed star system shows.
inline constexpr char kDisputedFaction[] = "disputed";
// Deleted from a history's symbol, in this order, to form its achievement id.
inline constexpr char kAchievementCut1[] = "dispute_";
inline constexpr char kAchievementCut2[] = "_history";
inline constexpr char kAchievementCut3[] = "_complete";
}
