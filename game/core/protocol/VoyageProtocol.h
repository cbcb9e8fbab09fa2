#pragma once
// The voyage texts the client and the game server agree on: the members of the voyage records, the
// names their enumerations travel as, the request paths and parameter keys, and the client's own
// fixed texts of the feature.

// The voyage states: member, value, name text.
#define KORVO_VOYAGE_STATES(X)  \
    X(None, 0, "none")          \
    X(Started, 1, "started")    \
    X(Failed, 2, "failed")      \
    X(Recalled, 3, "recalled")  \
    X(Completed, 4, "completed")

// The dilemma states: member, value, name text (any value but 0 is decided).
#define KORVO_DILEMMA_STATES(X)     \
    X(Unresolved, 0, "unresolved") \
    X(Resolved, 1, "resolved")

// The skill aggregates of a voyage in their visit order: crew skill value, member.
#define KORVO_VOYAGE_AGGREGATES(X)         \
    X(1, "leadership_skill")               \
    X(2, "research_skill")                 \
    X(3, "defense_skill")                  \
    X(4, "engineering_skill")              \
    X(6, "healing_skill")                  \
    X(5, "negotiation_skill")

// The kinds of log line: member, value, the encounter type text of the entries of that kind (the
// dilemma's is the voyage's dilemma member).
#define KORVO_VOYAGE_LINE_KINDS(X)              \
    X(Narrative, 0, "narrative")                \
    X(Hazard, 1, "hazard")                      \
    X(Reward, 2, "reward")                      \
    X(Dilemma, 3, "dilemma")                    \
    X(SkillCheckResult, 4, "skill_check_result") \
    X(Other, 5, "other")

namespace Game::Protocol::Voyage
{
// [SECTION] Members shared by several records
inline constexpr char kId[] = "id";
inline constexpr char kSymbol[] = "symbol"; // also the dilemma symbol of the dilemma-queue request
inline constexpr char kName[] = "name";
inline constexpr char kDetail[] = "description";
inline constexpr char kShipTrait[] = "ship_trait";
inline constexpr char kSkills[] = "skills";
inline constexpr char kCrewSlots[] = "crew_slots";
inline constexpr char kShipId[] = "ship_id";     // also the ship of the start request
inline constexpr char kShipName[] = "ship_name"; // also the ship name of the start request
inline constexpr char kState[] = "state";
inline constexpr char kRewards[] = "rewards";
inline constexpr char kSkill[] = "skill";
inline constexpr char kPassed[] = "passed";
inline constexpr char kTotal[] = "total";
inline constexpr char kCrew[] = "crew";
inline constexpr char kDilemma[] = "dilemma"; // also the encounter type of a dilemma log entry

// [SECTION] Voyage
inline constexpr char kMaxHp[] = "max_hp";
inline constexpr char kHp[] = "hp";
inline constexpr char kServerCount[] = "server_count";
inline constexpr char kDuration[] = "voyage_duration";
inline constexpr char kRecallTimeLeft[] = "recall_time_left";
inline constexpr char kReviveCost[] = "revive_cost";
inline constexpr char kSpeedupCost[] = "speedup_cost";
inline constexpr char kPendingRewards[] = "pending_rewards";
inline constexpr char kGrantedRewards[] = "granted_rewards";
inline constexpr char kSkillAggregates[] = "skill_aggregates";
inline constexpr char kSecondsBetweenDilemmas[] = "seconds_between_dilemmas";
inline constexpr char kSecondsTilDeath[] = "seconds_til_death";
inline constexpr char kSecondsSinceDilemma[] = "seconds_since_dilemma";
inline constexpr char kFirstLeave[] = "first_leave";
inline constexpr char kSecondsTilNextEvent[] = "seconds_til_next_event";

// [SECTION] Seats, skills, dilemmas
inline constexpr char kTrait[] = "trait";
inline constexpr char kPrimarySkill[] = "primary_skill";
inline constexpr char kSecondarySkill[] = "secondary_skill";
inline constexpr char kTitle[] = "title";
inline constexpr char kImageName[] = "image";
inline constexpr char kText[] = "text";
inline constexpr char kResolutions[] = "resolutions";
inline constexpr char kOption[] = "option";
inline constexpr char kOutcome[] = "outcome";
inline constexpr char kLocked[] = "locked";

// [SECTION] The narrative log
inline constexpr char kEvents[] = "narrative_events";
inline constexpr char kIndex[] = "index";
inline constexpr char kValue[] = "value";
inline constexpr char kEncounterType[] = "encounter_type";
inline constexpr char kSkillCheck[] = "skill_check";
inline constexpr char kTime[] = "time";
// EventTime()'s format (strftime), in local time.
inline constexpr char kEventTimeFormat[] = "%Y-%m-%d %H:%M";

// [SECTION] The summary and its flavour lines
inline constexpr char kSkillChecks[] = "skill_checks";
inline constexpr char kDilemmas[] = "dilemmas";
inline constexpr char kFlavorAmount[] = "flavor_amount";
inline constexpr char kSummaries[] = "summaries";
inline constexpr char kMin[] = "min";
inline constexpr char kMax[] = "max";
}

namespace Game::Protocol::VoyageRequest
{
inline constexpr char kDescribePath[] = "/voyage/describe";
inline constexpr char kStartPath[] = "/voyage/start"; // Start and ConsoleStart
inline constexpr char kRefreshPath[] = "/voyage/refresh"; // Refresh and RefreshState
inline constexpr char kSummaryPath[] = "/voyage/summary";
inline constexpr char kRevivePath[] = "/voyage/revive";
inline constexpr char kRecallPath[] = "/voyage/recall";
inline constexpr char kSpeedupPath[] = "/voyage/speedup";
inline constexpr char kAbandonPath[] = "/voyage/abandon";
inline constexpr char kCompletePath[] = "/voyage/complete";
inline constexpr char kCompleteAsFailedPath[] = "/voyage/complete_as_failed";
inline constexpr char kRegenerateNarrativePath[] = "/voyage/regenerate_narrative";
inline constexpr char kClaimPath[] = "/voyage/claim";
inline constexpr char kResolveDilemmaPath[] = "/voyage/resolve_dilemma";
inline constexpr char kFastForwardPath[] = "/voyage/fast_forward";
inline constexpr char kQueueDilemmaPath[] = "/voyage/queue_dilemma";
inline constexpr char kChangeHpPath[] = "/voyage/change_hp";
inline constexpr char kFirstLeavePath[] = "/voyage/first_leave";

inline constexpr char kVoyageIdKey[] = "voyage_id";
inline constexpr char kVoyageSymbolKey[] = "voyage_symbol";
inline constexpr char kCrewIdsKey[] = "crew_ids";
inline constexpr char kLatestOnlyKey[] = "new_only";
inline constexpr char kStateFlagKey[] = "with_state";
inline constexpr char kDilemmaIdKey[] = "dilemma_id";
inline constexpr char kOptionIndexKey[] = "option";
inline constexpr char kAmountKey[] = "amount";
inline constexpr char kHpKey[] = "hp";
inline constexpr char kTrue[] = "true";
inline constexpr char kFalse[] = "false";
// Between the crew ids of the start request.
inline constexpr char kCrewIdSeparator = ',';
// The answers: the summary's member; the member of a failed start's body that holds its message.
inline constexpr char kSummaryKey[] = "summary";
inline constexpr char kErrorMessageKey[] = "error";

// The hidden scene object that runs the log polling.
inline constexpr char kLogHandlerObject[] = "VoyageLogHandler";
// The sample dilemma GetDilemma builds: its symbol, title and text, the option format ({0} the
// index), the options' skill and outcome.
inline constexpr char kSampleSymbol[] = "sample_dilemma";
inline constexpr char kSampleTitle[] = "A Choice";
inline constexpr char kSampleText[] = "The crew awaits your decision.";
inline constexpr char kSampleOptionFormat[] = "Option {0}";
inline constexpr char kSampleOutcome[] = "The crew carried out your orders.";

// Log lines.
inline constexpr char kLogFailed[] = "VoyageService: the narrative request failed: ";
inline constexpr char kPollFailed[] = "VoyageService: a narrative poll failed: ";
}

namespace Game::Protocol::VoyageScreen
{
// The argument error of an unknown encounter type ({0} the text).
inline constexpr char kUnknownEncounterFormat[] = "Unknown voyage encounter type: {0}";
// The caption of a reward revealed by the log playback.
inline constexpr char kRewardCaption[] = "Voyage reward";
// The tween id of the running screen's HP punch.
inline constexpr char kHpPunchId[] = "voyage_hp_punch";
// The log line of a cell's kind in the primary style ({0} the kind's name).
inline constexpr char kLineKindLog[] = "Voyage log line kind {0}";
// The seat's trait bonus on a crew card ({0} the trait's name, {1} the bonus).
inline constexpr char kTraitBonusFormat[] = "{0} +{1}";
// The seat skill's icon ({0} the skill's name).
inline constexpr char kSkillIconFormat[] = "voyage/skill_icon_{0}";
inline constexpr char kSkillIconAtlas[] = "voyage_icons";
// The info screen: the explanation's localisation key and the voyage screens' background image.
inline constexpr char kInfoTextKey[] = "voyage_info_text";
inline constexpr char kBackgroundImage[] = "voyage/background";

// [SECTION] The running-voyage screen
inline constexpr char kUnderWayKey[] = "voyage_recall";
inline constexpr char kFailedKey[] = "voyage_abandon";
inline constexpr char kArrivedKey[] = "voyage_complete";
inline constexpr char kReviveKey[] = "voyage_revive";
inline constexpr char kSpeedupKey[] = "voyage_speedup";
inline constexpr char kLogTabKey[] = "voyage_tab_crew";    // the tab button while the log shows
inline constexpr char kStatusTabKey[] = "voyage_tab_log";  // while the crew shows
inline constexpr char kFirstLeaveTitleKey[] = "voyage_first_leave_title";
inline constexpr char kFirstLeaveMessageKey[] = "voyage_first_leave_message";
inline constexpr char kRecallTitle[] = "Recall";
inline constexpr char kRecallMessageKey[] = "voyage_recall_confirm";
inline constexpr char kAbandonTitle[] = "Abandon";
inline constexpr char kAbandonMessageKey[] = "voyage_abandon_confirm";
inline constexpr char kReviveMessageKey[] = "voyage_revive_confirm";
inline constexpr char kSpeedupMessageKey[] = "voyage_speedup_confirm";
inline constexpr char kInfoPanelClass[] = "VoyageInfoPanel";
// The HUD's registered class: its library lies above the voyages'.
inline constexpr char kHudPanelClass[] = "HUD";

// [SECTION] The dilemma screen
inline constexpr char kDilemmaTitleFormat[] = "{0}";
inline constexpr char kDilemmaImageFormat[] = "voyages/dilemmas/{0}";
inline constexpr char kDilemmaRewardCaption[] = "Dilemma reward";
}

// The fixed texts of the voyage widgets and screens: localisation keys, asset names and labels.
namespace Game::Protocol::VoyageScreen
{
// [SECTION] The fast-forward button's labels (not localised)
inline constexpr char kFastForwardLabel[] = ">>";
inline constexpr char kNormalSpeedLabel[] = ">";

// [SECTION] The HUD voyage button
inline constexpr char kHudNoVoyageTitle[] = "voyage_hud_none_title";
inline constexpr char kHudNoVoyageLine[] = "voyage_hud_none_line";
inline constexpr char kHudDilemmaTitle[] = "voyage_hud_dilemma_title";
inline constexpr char kHudDilemmaLine[] = "voyage_hud_dilemma_line";
inline constexpr char kHudReturningLine[] = "voyage_hud_returning_line";
inline constexpr char kHudFailedTitle[] = "voyage_hud_failed_title";
inline constexpr char kHudCompleteTitle[] = "voyage_hud_complete_title";
inline constexpr char kHudCompleteLine[] = "voyage_hud_complete_line";
// The icon bundle and its pictures; the alert picture by its image reference.
inline constexpr char kHudIconBundle[] = "hud_icons";
inline constexpr char kHudPlusIcon[] = "voyage_plus";
inline constexpr char kHudRecallIcon[] = "voyage_recall";
inline constexpr char kHudDilemmaIcon[] = "voyage_dilemma";
inline constexpr char kHudCompleteIcon[] = "voyage_complete";
inline constexpr char kHudAlertImage[] = "hud_icons/voyage_alert";
inline constexpr char kHudBadgeText[] = "!";
inline constexpr char kHudStateError[] = "VoyageBtn: no look for HUD state ";

// [SECTION] The summary screen (the background is VoyageScreen::kBackgroundImage)
inline constexpr char kClaimFailedLabel[] = "voyage_summary_claim_failed";
// {0} the skill's localised name.
inline constexpr char kSkillRowFormat[] = "{0} checks";
// {0} passed, {1} total.
inline constexpr char kPassedOfTotalFormat[] = "{0}/{1}";

// [SECTION] The start screen
// The picker titles of skills 1 to 6, then the one for any other value.
inline constexpr const char* kPickerTitles[7] = {"voyage_pick_skill_1", "voyage_pick_skill_2", "voyage_pick_skill_3",
                                                 "voyage_pick_skill_4", "voyage_pick_skill_5", "voyage_pick_skill_6",
                                                 "voyage_pick_crew"};
// The seats' skill icons and trait texts are VoyageScreen's; {0} the ship trait's name, {1} the bonus.
inline constexpr char kShipTraitFormat[] = "{0} +{1}";
inline constexpr char kAntimatterPlaceholder[] = "-";
inline constexpr char kDefaultCaptainImage[] = "captain_default";
inline constexpr char kSelectNoDescription[] = "VoyageSelectPanel: no voyage on offer or no ship; closing";

// [SECTION] The prototype screen's content
inline constexpr char kPrototypeSeparator[] = " ";
inline constexpr char kPrototypeFindPrefix[] = "Found ";
inline constexpr char kPrototypeLossPrefix[] = "Lost ";
inline constexpr char kPrototypeLossSuffix[] = " hull";
}
