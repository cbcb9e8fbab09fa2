#pragma once
// The fixed texts and words of the admin commands that drive the game's features ({0}, {1}... in
// the order each handler fills them).

#include <array>

namespace Game::Protocol::Admin::Fleet
{
inline constexpr char kPanelOpened[] = "Opening the panel.";
inline constexpr char kUsagePrefix[] = "Usage: ";
inline constexpr char kEStateUsagePrefix[] = "Usage (enrollment: open, invite or closed): ";
inline constexpr char kEStateSent[] = "Changing the fleet's enrollment.";
inline constexpr char kEStateNoFleet[] = "You are not in a fleet.";
inline constexpr char kEligibleWord[] = "eligible";
inline constexpr char kEligibilityCleared[] = "Asked for squadron eligibility without the flag.";
inline constexpr char kEligibilitySet[] = "Made the player eligible for squadrons.";
inline constexpr char kBadArgument[] = "Bad argument: ";
inline constexpr char kSeparator[] = "\n";
inline constexpr char kActivityResetWord[] = "reset";
inline constexpr char kActivityClaimsWord[] = "claims";
inline constexpr char kActivityContributionWord[] = "contribution";
inline constexpr char kActivityUsagePrefix[] = "Usage: fleetactivity ACTIVITY <reset|claims N|contribution N>\n";
// The command whose help follows a caught error of the activity commands.
inline constexpr char kActivityHelpName[] = "fleetactivity";

// The squadron sub-operations.
inline constexpr char kCreateWord[] = "create";
inline constexpr char kDisbandWord[] = "disband";
inline constexpr char kLeaveWord[] = "leave";
inline constexpr char kRefreshWord[] = "refresh";
inline constexpr char kLeadWord[] = "lead";
inline constexpr char kSearchWord[] = "search";
inline constexpr char kListWord[] = "list";
inline constexpr char kJoinWord[] = "join";
inline constexpr char kSquadronUsagePrefix[] =
    "Usage: squadron [create NAME ENROLLMENT | disband | leave | refresh | lead | search | list | join ID]\n";
inline constexpr char kSquadronSent[] = "Squadron request sent.";
inline constexpr char kAlreadyInSquadron[] = "You are already in a squadron.";
inline constexpr char kNotInFleet[] = "You are not in a fleet.";
inline constexpr char kNotInSquadron[] = "You are not in a squadron.";
inline constexpr char kNotLeader[] = "You are not the squadron's leader.";
inline constexpr char kLeaderCannotLeave[] = "The squadron's leader cannot leave it; disband it instead.";
inline constexpr char kCreateDescription[] = "Made from the console";
inline constexpr char kShowPrefix[] = "Membership: ";
inline constexpr char kShowSeparator[] = " / squadron ";
inline constexpr char kShowNoFleet[] = "No fleet and no squadron.";
inline constexpr char kSearchFilter[] = "open";
inline constexpr int kPageStart = 0;
inline constexpr int kPageCount = 50;
inline constexpr char kCreated[] = "Squadron created.";
inline constexpr char kCreateFailed[] = "Squadron creation failed.";
inline constexpr char kDisbanded[] = "Squadron disbanded.";
inline constexpr char kDisbandFailed[] = "Squadron disband failed.";
inline constexpr char kLeft[] = "Left the squadron.";
inline constexpr char kLeaveFailed[] = "Leaving the squadron failed.";
inline constexpr char kJoined[] = "Joined the squadron.";
inline constexpr char kJoinFailed[] = "Joining the squadron failed.";
inline constexpr char kLeadFailed[] = "The squadron leader request failed.";
inline constexpr char kSearchFailed[] = "The squadron search failed.";
inline constexpr char kListFailed[] = "The squadron list failed.";
inline constexpr char kLeaderPrefix[] = "Player ";
inline constexpr char kLeaderMiddle[] = " leads squadron ";
inline constexpr char kLeaderNot[] = " leads no squadron.";
inline constexpr char kSearchHeaderPrefix[] = "Search found ";
inline constexpr char kListHeaderPrefix[] = "The fleet has ";
inline constexpr char kHeaderSuffix[] = " squadrons:";
inline constexpr char kSearchEntryPrefix[] = "found ";
inline constexpr char kListEntryPrefix[] = "squadron ";
inline constexpr char kEntrySeparator[] = " | ";
inline constexpr char kSearchNothing[] = "The search found no squadrons.";
inline constexpr char kListNothing[] = "The fleet has no squadrons.";
}

namespace Game::Protocol::Admin::Battle
{
// The ship battle keywords, in the order of their sub-operations.
inline constexpr const char* kKeywords[] = {"battle", "boss", "traffic", "seed", "test", "addtickets", "resettickets", "flush"};
inline constexpr char kBattleRequested[] = "Battle requested.";
inline constexpr char kTrafficFormat[] = "Generating PvP traffic: {0}";
inline constexpr char kTrafficMissing[] = "traffic needs its text.";
inline constexpr char kSeeding[] = "Seeding the PvP leaderboards.";
inline constexpr char kTestBattle[] = "Opening the test battle.";
inline constexpr char kTicketsAddedFormat[] = "Adding {0} PvP tickets.";
inline constexpr char kMissingCount[] = "addtickets needs a count.";
inline constexpr char kResetAndFlush[] = "Resetting the PvP state.";
inline constexpr char kBadKeyword[] = "Unknown keyword: ";
inline constexpr char kSeparator[] = "\n";
inline constexpr char kTicketKind[] = "pvp";
inline constexpr char kFleetBossArchetype[] = "fleet_boss";
inline constexpr char kFleetBossRequested[] = "Fleet boss battle requested.";
inline constexpr char kNoUnits[] = "The battle reply lacks a unit or its configuration; no battle opens.";
// The two background battles of the boss battles: scene and setup texts.
inline constexpr char kBackgroundSceneA[] = "BossBattleBackgroundA";
inline constexpr char kBackgroundSetupA[] = "bg_setup_a";
inline constexpr char kBackgroundSceneB[] = "BossBattleBackgroundB";
inline constexpr char kBackgroundSetupB[] = "bg_setup_b";

// The boss fight tools.
inline constexpr char kListWord[] = "list";
inline constexpr char kCreateWord[] = "create";
inline constexpr char kAttemptWord[] = "attempt";
inline constexpr char kUpdateWord[] = "update";
inline constexpr char kHelpName[] = "boss"; // the command's second name
inline constexpr char kListHeader[] = "Boss fights:\n";
inline constexpr char kListSeparator[] = ": ";
inline constexpr char kReady[] = "ready\n";
inline constexpr char kWaiting[] = "ready in ";
inline constexpr char kCreateRequested[] = "Boss fight requested.";
inline constexpr char kAttempting[] = "Attempting the boss fight.";
inline constexpr char kUpdateRequested[] = "Boss fight update requested.";
inline constexpr char kNotFound[] = "No boss fight with that id.";
inline constexpr char kBossBadKeyword[] = "Unknown boss fight keyword: ";
inline constexpr char kDefaultCreateText[] = "console";
}

namespace Game::Protocol::Admin::Quest
{
inline constexpr char kListHeader[] = "Open quests:\n";
inline constexpr char kListLineFormat[] = "{0}. {1}: {2}\n";
inline constexpr char kListTrailer[] = "Type startquest NUMBER to resume one.";
inline constexpr char kResuming[] = "Resuming the quest.";
inline constexpr char kResumeFailed[] = "The quest could not be resumed.";
inline constexpr char kNoSuchNumber[] = "No quest number ";
inline constexpr char kSeparator[] = "\n";
inline constexpr int kHiddenStatus = 2; // a quest in this status gets no number
inline constexpr char kForcedFormat[] = "Starting quest {0}.";
inline constexpr char kClearedFormat[] = "Clearing the progress of quest {0}.";
inline constexpr char kChangeRequested[] = "Change requested.";
inline constexpr char kListingRequested[] = "Asking for the conflicts.";
inline constexpr char kConflictStarted[] = "Conflict started.";
inline constexpr char kConflictsHeader[] = "Conflicts:";
inline constexpr char kConflictsLineEnd[] = "\n";
inline constexpr char kConflictsTrailer[] = "\n(end of conflicts)";
inline constexpr char kConflictSeparator[] = " - "; // between a conflict's symbol and name
inline constexpr char kConflictGodOn[] = "Conflict god on: every challenge is won.";
inline constexpr char kConflictGodOff[] = "Conflict god off.";
inline constexpr char kItemGodOff[] = "Item god off.";
inline constexpr char kItemGodOnPrefix[] = "Item god on, mode ";
inline constexpr char kWhereFormat[] = "System {0}, place {1}.";
inline constexpr const char* kListWord = Battle::kListWord; // the boss fight tools' list word
inline constexpr char kSystemsHeader[] = "Systems:";
inline constexpr char kPlacesPrefix[] = "Places in ";
inline constexpr char kPlacesSuffix[] = ":";
inline constexpr char kIndent[] = "  ";
inline constexpr char kTravellingFormat[] = "Travelling to {0}.";
inline constexpr char kArrivedFormat[] = "Arrived at {0}.";
inline constexpr char kScanning[] = "Scanning.";
inline constexpr char kScanReset[] = "Resetting the scans.";
inline constexpr char kScanningPrefix[] = "Scanning ";
}

// The members of the reply fragments the admin commands read.
namespace Game::Protocol::Admin::Replies
{
inline constexpr char kConflicts[] = "conflicts";
inline constexpr char kSymbol[] = "symbol";
inline constexpr char kName[] = "name";
inline constexpr char kQuest[] = "quest";
inline constexpr char kResult[] = "result";
}

namespace Game::Protocol::Admin::GauntletTools
{
inline constexpr char kExitWord[] = "exit";
inline constexpr char kEndWord[] = "end";
inline constexpr char kSkipCrewTimerWord[] = "skipcrew";
inline constexpr char kExpireWord[] = "expire";
inline constexpr char kSeedWord[] = "seed";
inline constexpr char kFillDailyWord[] = "filldaily";
inline constexpr char kReplaceDailyWord[] = "replacedaily";
inline constexpr char kDestroyDailyWord[] = "destroydaily";
// The date of destroy daily: yyyy-MM-dd, digits only.
inline constexpr char kDateFormat[] = "yyyy-MM-dd";
}

namespace Game::Protocol::Admin::Ads
{
inline constexpr char kDebugWord[] = "debug";
inline constexpr char kInfoWord[] = "info";
inline constexpr char kResetWord[] = "reset";
inline constexpr char kGiveWord[] = "give";
inline constexpr char kVideoWord[] = "video";
inline constexpr char kDebugOpened[] = "Opening the ad provider's test screen.";
inline constexpr char kVideoShown[] = "Showing a rewarded video.";
inline constexpr char kReset[] = "Resetting the rewarded video timers.";
}

namespace Game::Protocol::Admin::Voyage
{
// The dispatcher's keywords, in the order they are tried; the HP word is the voyage's HP key.
inline constexpr char kDescribeWord[] = "describe";
inline constexpr char kStartWord[] = "start";
inline constexpr char kSummaryWord[] = "summary";
inline constexpr char kRefreshWord[] = "refresh";
inline constexpr char kReviveWord[] = "revive";
inline constexpr char kRecallWord[] = "recall";
inline constexpr char kSpeedupWord[] = "speedup";
inline constexpr char kCompleteWord[] = "complete";
inline constexpr char kPanelWord[] = "panel";
inline constexpr char kFillWord[] = "fill";
inline constexpr char kDilemmaWord[] = "dilemma";
inline constexpr char kHelpName[] = "voyage"; // the dispatcher's help
inline constexpr char kDescribing[] = "Asking for the voyage's description.";
inline constexpr char kNeedsSymbol[] = "voyagedescribe needs a voyage symbol.";
inline constexpr char kStarted[] = "Starting the voyage.";
inline constexpr char kSummarizing[] = "Asking for the voyage's summary.";
inline constexpr char kRefreshing[] = "Refreshing the voyage.";
inline constexpr char kReviving[] = "Reviving the voyage.";
inline constexpr char kRecalling[] = "Recalling the voyage.";
inline constexpr char kSpeeding[] = "Speeding the voyage up.";
inline constexpr char kCompleting[] = "Completing the voyage.";
inline constexpr char kHpFormat[] = "Changing the voyage's HP by {0}.";
inline constexpr char kPanelOpened[] = "Opening the voyage panel.";
inline constexpr char kSelectOpened[] = "Opening the voyage selection.";
inline constexpr char kFilled[] = "Filled the crew slots.";
inline constexpr char kFilledShortFormat[] = "Filled {0} of {1} crew slots: not enough crew.";
inline constexpr char kNoSelection[] = "No voyage selection is open; nothing filled.";
inline constexpr char kFastForwardFormat[] = "Fast-forwarding the voyage by {0}.";
inline constexpr char kFastForwardUsage[] = "Usage: voyageff AMOUNT";
inline constexpr char kDilemmaFormat[] = "Queueing dilemma {0}.";
inline constexpr char kNoActiveVoyage[] = "There is no active voyage.";
// The reply printouts.
inline constexpr char kNameFormat[] = "Voyage: {0}";
inline constexpr char kSkillsHeader[] = "Skills:";
inline constexpr char kPrimaryFormat[] = "  primary: {0}";
inline constexpr char kSecondaryFormat[] = "  secondary: {0}";
inline constexpr char kSlotsHeader[] = "Crew slots:";
inline constexpr char kSlotSymbolFormat[] = "  symbol: {0}";
inline constexpr char kSlotNameFormat[] = "  name: {0}";
inline constexpr char kSlotSkillFormat[] = "  skill: {0}";
inline constexpr char kDescriptionFormat[] = "Description: {0}";
inline constexpr char kStartedFormat[] = "Voyage {0} started.";
inline constexpr char kSummaryLine[] = "Voyage summary received.";
inline constexpr char kRefreshHpFormat[] = "Voyage HP: {0}";
inline constexpr char kEventFormat[] = "  event {0} ({1}): {2}";
inline constexpr char kReviveOfferFormat[] = "The voyage can be revived; HP {0}.";
inline constexpr char kRevived[] = "Voyage revived.";
inline constexpr char kCompletedFirst[] = "Voyage complete.";
inline constexpr char kCompletedSecond[] = "Rewards:";
inline constexpr char kNoRewards[] = "  no rewards";
inline constexpr char kRewardFormat[] = "  {0} x {1}";
inline constexpr int kRevivableState = 2;
}

namespace Game::Protocol::Admin::Notes
{
inline constexpr char kTestWord[] = "test";
inline constexpr char kReceivedWord[] = "received";
inline constexpr char kScheduledWord[] = "scheduled";
inline constexpr char kMailboxWord[] = "mail";
inline constexpr char kSecondWord[] = "gift";
inline constexpr char kDailyWord[] = "daily";
inline constexpr char kFourthWord[] = "event";
inline constexpr char kMailAndGiftWord[] = "mailgift";
inline constexpr char kTimeWord[] = "time";
inline constexpr char kCancelWord[] = "cancel";
inline constexpr char kUsagePrefix[] = "Usage: ";
inline constexpr char kNoteKind[] = "console_note";
inline constexpr char kNoteText[] = "A note from the console.";
inline constexpr char kActionText[] = "Open";
inline constexpr char kScheduled[] = "Scheduled.";
inline constexpr char kBadDelay[] = "The delay is not a whole number.";
inline constexpr char kSecondKind[] = "gift";
inline constexpr char kFourthKind[] = "event";
inline constexpr char kMailboxBody[] = "You have mail.";
inline constexpr char kSecondBody[] = "A gift is waiting.";
inline constexpr char kDailyBody[] = "Your daily reward is ready.";
inline constexpr char kFourthBody[] = "An event has begun.";
inline constexpr double kShortDelaySeconds = 15.0;
// The two extra pairs of the timed local notification.
inline constexpr char kExtraKeyA[] = "source";
inline constexpr char kExtraValueA[] = "console";
inline constexpr char kExtraKeyB[] = "test";
inline constexpr char kExtraValueB[] = "true";
inline constexpr char kReceivedCountFormat[] = "{0} notifications received.";
inline constexpr char kReceivedLineFormat[] = "Notification {0}: {1} \"{2}\"";
inline constexpr char kReceivedDataFormat[] = " {0}={1}";
inline constexpr char kScheduledCountFormat[] = "{0} notifications scheduled.";
inline constexpr char kScheduledLineFormat[] = "Scheduled {0}: {1} at {2}: {3}";
inline constexpr char kCountBeforeFormat[] = "Local notifications: {0}";
inline constexpr char kCountClearedFormat[] = "After clearing: {0}";
inline constexpr char kCountScheduledFormat[] = "After scheduling: {0}";
inline constexpr char kCountSeenFormat[] = "Received; local notifications: {0}";
inline constexpr char kCountCancelledFormat[] = "Cancelled; local notifications: {0}";
inline constexpr char kTestBody[] = "The console's test notification.";
inline constexpr char kTestAction[] = "Test";
inline constexpr char kTestKind[] = "console_test";
inline constexpr int kDisplayLooks = 5;
inline constexpr float kDisplayWaitSeconds = 1.0f;
inline constexpr char kDisplayMethod[] = "DisplayLocalNotification";
// Presence.
inline constexpr char kOnlineWord[] = "online";
inline constexpr char kFleetWord[] = "fleet";
inline constexpr char kFriendWord[] = "friend";
inline constexpr char kChannelWord[] = "channel";
inline constexpr char kOnlineRequested[] = "Asked for the online friends.";
inline constexpr char kNotInFleet[] = "You are not in a fleet.";
inline constexpr char kNoFleetChannel[] = "No fleet channel is subscribed.";
inline constexpr char kStatusRequested[] = "Asked for the channel's status.";
inline constexpr char kFriendRequested[] = "Asked for the friend's status.";
inline constexpr char kSeparator[] = "\n";
inline constexpr char kHistoryRequested[] = "Loading the channel's history.";
inline constexpr char kNoteCancelled[] = "Cancelled the note.";
// Request recording.
inline constexpr char kOnWord[] = "on";
inline constexpr char kOffWord[] = "off";
inline constexpr char kDefaultRecordingPath[] = "requests.txt";
inline constexpr char kRecordingPrefix[] = "Recording requests into ";
inline constexpr char kRecordingOff[] = "Request recording off.";
inline constexpr char kRecordingUsage[] = "Usage: logplay on [PATH] | logplay off";
}

namespace Game::Protocol::Admin::Preview
{
inline constexpr char kUsagePrefix[] = "Usage: ";
inline constexpr char kReplaceWord[] = "replace";
inline constexpr const char* kResetWord = Ads::kResetWord; // the ad dispatcher's reset word
inline constexpr char kReplaced[] = "Storefront replaced.";
inline constexpr char kReset[] = "Resetting the storefronts.";
inline constexpr char kStorefrontFormat[] = "{0} -> {1}";
inline constexpr char kMaskShown[] = "Tutorial mask shown.";
inline constexpr char kMaskHidden[] = "Tutorial mask hidden.";
inline constexpr char kHorizontalWord[] = "h";
inline constexpr char kVerticalWord[] = "v";
inline constexpr char kHorizontalPrefix[] = "Horizontal: ";
inline constexpr char kVerticalPrefix[] = "Vertical: ";
inline constexpr char kScrollSet[] = "scroll sensitivity set to ";
inline constexpr char kScrollUsage1[] = "Usage: scroll SENSITIVITY\n";
inline constexpr char kScrollUsage2[] = "       scroll h SENSITIVITY (horizontal scroll views only)\n";
inline constexpr char kScrollUsage3[] = "       scroll v SENSITIVITY (vertical scroll views only)";
inline constexpr char kButtonHelperLine[] = "Hooking every button.";
inline constexpr char kButtonFormat[] = "{0} ({1}) under {2}";
}

namespace Game::Protocol::Admin::RewardPreview
{
inline constexpr int kCurrencyQuantity = 5500;
inline constexpr char kLevelUpShown[] = "Showing the level-up rewards.";
inline constexpr char kPurchaseMessage[] = "A purchase from the console.";
inline constexpr char kPurchaseShown[] = "Showing the purchase popup.";
inline constexpr char kPurchaseCompleted[] = "The purchase popup completed.";
// The sample bundle of ShowRewards.
inline constexpr int kBundleXp = 120;
inline constexpr int kCrewXp = 35;
inline constexpr int kMaxCrew = 6;
inline constexpr int kSampleLootCount = 5;
inline constexpr char kSampleImage[] = "icons/sample_reward";
inline constexpr char kSampleShown[] = "Showing the sample rewards.";
inline constexpr char kNarrativeCrew[] = "The crew return with their rewards.";
inline constexpr char kNarrativeNoCrew[] = "The rewards arrive without the crew.";
inline constexpr char kNarrativeFailure[] = "The mission failed.";
inline constexpr int kFailureQuestType = 2;
inline constexpr char kServerRewardsRequested[] = "Asking the server for rewards.";
inline constexpr char kNoRewardsPanel[] = "The rewards screen is not available: nothing shown.";
}

namespace Game::Protocol::Admin::Misc
{
inline constexpr const char* kStimResetWord = Ads::kResetWord;
inline constexpr const char* kStimInfoWord = Ads::kInfoWord;
inline constexpr char kStimExtendWord[] = "extend";
inline constexpr char kStimReset[] = "Resetting the stim pack.";
inline constexpr char kStimNeedsAmount[] = "stim extend needs an amount.";
inline constexpr char kStimExtendedFormat[] = "Extending the stim pack by {0} seconds.";
inline constexpr char kStimTooLong[] = "That duration does not fit in 32 bits.\n";
inline constexpr char kNoActiveStim[] = "No stim pack is active.";
inline constexpr char kStimUnknownPrefix[] = "Unknown stim keyword: ";
// The duration units of stim extend, in seconds.
inline constexpr char kDayWord[] = "day";
inline constexpr char kHourWord[] = "hour";
inline constexpr char kMinuteWord[] = "minute";
inline constexpr char kSecondWord[] = "second";
inline constexpr char kVersionFormat[] = "Build version: {0}";
inline constexpr char kVersionNotFound[] = "The build version resource was not found.";
inline constexpr char kUsagePrefix[] = "Usage: ";
// The language: {0} the account's language.
inline constexpr char kLanguageFormat[] = "Language: {0}";
inline constexpr char kLanguageSetWord[] = "set";
inline constexpr char kLanguageRequested[] = "Asking the server to change the language.";
// The players at a location: one line per entry ({0} id, {1} its icon text), then the count.
inline constexpr char kLocationListWord[] = "list";
inline constexpr char kLocationFetchWord[] = "fetch";
inline constexpr char kLocationEntryFormat[] = "{0}: {1}";
inline constexpr char kLocationCountFormat[] = "{0} players at the location.";
inline constexpr char kLocationRequested[] = "Asking for the players at the location.";
}

namespace Game::Protocol::Admin::Assets
{
// The variant keywords: the first gives the default level back (-1), the others levels 0 to 3.
inline constexpr const char* kVariantWords[] = {"default", "sd", "hd", "uhd", "full"};
inline constexpr int32_t kVariantValues[] = {-1, 0, 1, 2, 3};
inline constexpr const char* kLevelTexts[] = {"Asset variant: low (0)", "Asset variant: medium (1)", "Asset variant: high (2)",
                                              "Asset variant: full (3)"};
inline constexpr char kVariantSetPrefix[] = "Asset variant set to ";
inline constexpr char kLiveCloneServer[] = "https://liveclone.internal";
inline constexpr char kLiveClonePrefix[] = "The next connection goes to ";
inline constexpr char kLiveCloneFailed[] = "Could not switch the environment: ";
// The asset-server report: the asset host, the asset path and the download base.
inline constexpr char kServerHostLabel[] = "Asset host: ";
inline constexpr char kServerPathLabel[] = "\nAsset path: ";
inline constexpr char kServerBaseLabel[] = "\nDownload base: ";
}

// The platform-service test commands.
namespace Game::Protocol::Admin::Services
{
// The advertising identifier: {0} the provider, {1} the value.
inline constexpr char kAdvertisingIdFormat[] = "Advertising identifier from {0}: {1}";
inline constexpr char kNoAdvertisingId[] = "(none)";
// The share test's scene object and reply.
inline constexpr char kShareObjectName[] = "NativeShare";
inline constexpr char kSharing[] = "Sharing a screenshot.";
// The support ticket.
inline constexpr char kSupportUsage[] = "Usage: support EMAIL MESSAGE...";
inline constexpr char kSupportSending[] = "Sending the support ticket.";
inline constexpr char kSupportSubject[] = "Support ticket from the console";
inline constexpr char kTicketSucceeded[] = "The support ticket was sent.";
inline constexpr char kTicketFailed[] = "The support ticket could not be sent.";
// The common reply of the payment and feedback commands.
inline constexpr char kCommonReply[] = "Nothing to do: see the command's usage.";
inline constexpr char kFinishWord[] = "finish";
inline constexpr char kFinishingPrefix[] = "Finishing the pending purchases of player ";
// The analytics test events.
inline constexpr char kSampleWord[] = "sample";
inline constexpr char kTutorialWord[] = "tutorial";
inline constexpr char kCustomWord[] = "custom";
inline constexpr char kSamplePrefix[] = "console_sample_";
inline constexpr char kSampleSuffix[] = "_second";
inline constexpr int kSampleNumberBase = 123;
inline constexpr int kSampleRequestNumber = 123;
inline constexpr char kTutorialName[] = "console_tutorial";
inline constexpr char kTutorialId[] = "console";
inline constexpr char kTutorialStatePrefix[] = "console_state_";
inline constexpr int kTutorialNumberBase = 456;
inline constexpr int kTutorialRequestNumber = 0;
inline constexpr char kCustomCategory[] = "console";
inline constexpr char kCustomSubcategory[] = "test";
inline constexpr char kCustomValue[] = "emitted";
// The feedback kit; the initialised keyword is the crash test's too.
inline constexpr char kInitializedWord[] = "initialized";
inline constexpr char kEngageWord[] = "engage";
inline constexpr char kMessageCenterWord[] = "messages";
inline constexpr char kFeedbackInitializedLabel[] = "Feedback kit initialised: ";
inline constexpr char kYes[] = "yes";
inline constexpr char kNo[] = "no";
inline constexpr char kMessageCenterLabel[] = "Message centre: ";
inline constexpr char kShown[] = "shown";
inline constexpr char kNotShown[] = "not shown";
// The crash reporter's test.
inline constexpr char kCrashTestLine[] = "Crash reporter test.";
inline constexpr char kCrashWord[] = "crash";
inline constexpr char kExceptionWord[] = "exception";
inline constexpr char kCrashLine[] = "Requesting the test crash.";
inline constexpr char kExceptionLine[] = "Raising the test exception.";
inline constexpr char kTestExceptionMessage[] = "Test exception from the console";
inline constexpr char kCrashInitializedFormat[] = "Crash reporter initialised: {0}";
// The desktop store's debug purchase.
inline constexpr char kSteamDebugPurchase[] = "The desktop store has no debug purchase in this build.";
}

namespace Game::Protocol::Admin::AutomationLink
{
inline constexpr char kNoAutomation[] = "Automation is not running.";
inline constexpr char kUsagePrefix[] = "Usage: ";
inline constexpr char kStarted[] = "Automation test requested.";
inline constexpr std::array<const char*, 2> kLogKeywords = {"logs", "log"};
inline constexpr std::array<const char*, 2> kDetailsKeywords = {"details", "info"};
inline constexpr std::array<const char*, 6> kResultsKeywords = {"results", "result", "status", "tests", "completed", "summary"};
inline constexpr char kNeedsCount[] = "The log query needs a line count.";
inline constexpr char kNoSuchQuery[] = "No such automation query.";
inline constexpr char kResultLineFormat[] = "{0}: {1}\n";
inline constexpr char kPassedText[] = "passed";
inline constexpr char kSkippedText[] = "skipped";
inline constexpr char kIgnoredText[] = "ignored";
inline constexpr char kFailedText[] = "failed";
}
