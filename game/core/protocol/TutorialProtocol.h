#pragma once
// The tutorial's texts: the keys of the server's command, condition and event dictionaries and of
// the tutorial definitions, the command and condition type texts, the target-id forms and the
// analytics names of the command queue, the requests of the definitions and the saved states, and
// the tutorial's fixed markers and log lines. The event types are the texts the features fire.

#include <cstddef>
#include <iterator>

namespace Game::Protocol::Tutorial
{
// The dictionaries of events, enter objects and commands.
inline constexpr char kEventTypeKey[] = "event"; // an event's kind, and an enter object's condition type
inline constexpr char kSymbolKey[] = "symbol";
inline constexpr char kCommandTypeKey[] = "type"; // a command's class; not the event-type key
inline constexpr char kTargetKey[] = "target";
inline constexpr char kTargetsKey[] = "targets";
inline constexpr char kDelayKey[] = "delay";
// The tooltip commands' fields: the message is also the dialogue's text and an animation's
// subtitle, the position also a map zoom's point.
inline constexpr char kMessageKey[] = "message";
inline constexpr char kInstructionKey[] = "instruction";
inline constexpr char kPositionKey[] = "position";
inline constexpr char kHighlightsKey[] = "highlights";
inline constexpr char kTriggersKey[] = "triggers";
inline constexpr char kMaskKey[] = "mask";
inline constexpr char kShowEarlyKey[] = "showEarly";
inline constexpr char kImmediateKey[] = "immediate";
inline constexpr char kCharacterPortraitKey[] = "characterPortrait";
inline constexpr char kCharacterNameKey[] = "characterName";
inline constexpr char kVoiceOverKey[] = "voiceOver";
// The element commands' fields.
inline constexpr char kAlphaOnlyKey[] = "alphaOnly";
inline constexpr char kDraggableKey[] = "draggable";
// The enter conditions' fields: the conflict stage, the place arrived at.
inline constexpr char kStageKey[] = "stage";
inline constexpr char kPlaceKey[] = "place";
// The map commands' fields (the zoom's point is the position key, the opened point the target key).
inline constexpr char kZoomKey[] = "zoom";
inline constexpr char kTimeKey[] = "time";
inline constexpr char kLockedKey[] = "locked";
inline constexpr char kLockKey[] = "lock";
// The mission, battle and conflict commands' fields (the quest and crew keys are shared).
inline constexpr char kQuestKey[] = "quest";
inline constexpr char kCrewKey[] = "crew";
inline constexpr char kSlotKey[] = "slot";
// The flow commands' fields.
inline constexpr char kPausedKey[] = "paused";
inline constexpr char kSoundKey[] = "sound";
inline constexpr char kChannelKey[] = "channel";
inline constexpr char kBundlesKey[] = "bundles";
inline constexpr char kPanelKey[] = "panel";
inline constexpr char kOperationKey[] = "operation";
inline constexpr char kStateKey[] = "state";
inline constexpr char kEventsKey[] = "events";
inline constexpr char kCinematicBarsKey[] = "cinematicBars";
inline constexpr char kAnimationTag[] = "tutorial"; // the designation of the tutorial's scene animations
// The store commands' fields, and the layout symbol the tutorial's purchase is made under.
inline constexpr char kNameKey[] = "name";
inline constexpr char kBundleKey[] = "bundle";
inline constexpr char kShowResultsKey[] = "showResults";
inline constexpr char kTutorialPurchaseSymbol[] = "npe_purchase";
inline constexpr char kResetStorefrontsPath[] = "/commerce/storefronts/reset";
// The new-player commands' field, and the analytics event of the new-player experience's end.
inline constexpr char kSkipContentKey[] = "skipContent";
inline constexpr char kNPECompleteEventName[] = "npe_complete";
inline constexpr char kNPECompleteCategory[] = "tutorial";
inline constexpr char kNPECompleteSubcategory[] = "npe";

// Target ids: "panel:local", "panel:local:index", or a prefix followed by ":*".
inline constexpr char kIdSeparator[] = ":";
inline constexpr char kWildcard[] = "*";

// Versioned tutorials: the prefix followed by the version number.
inline constexpr char kVersionedPrefix[] = "npe_v";
inline constexpr int kMinimumTutorialVersion = 17;
inline constexpr int kVersionedCaptainLevelLimit = 5; // a captain above it skips versioned tutorials

// Info() and QueueInfo().
inline constexpr char kInfoSeparator[] = " / ";
inline constexpr char kInfoTargetPrefix[] = " [target ";
inline constexpr char kInfoCountSeparator[] = ", ids ";
inline constexpr char kInfoTargetSuffix[] = "]";
inline constexpr char kInfoDetailSeparator[] = " : ";
inline constexpr char kRunningInfoPrefix[] = "> ";
inline constexpr char kInfoLineSeparator[] = "\n";

// The analytics events of a received command batch.
inline constexpr char kBatchReceivedEventName[] = "tutorial_batch_received";
inline constexpr char kBatchQueuedEventName[] = "tutorial_batch_queued";
inline constexpr char kBatchCategory[] = "tutorial";
inline constexpr char kBatchGameplace[] = "tutorial_queue";

// The command type texts, in the factory's table order (index 0 to 40).
inline constexpr const char* kCommandTypes[] = {
    "NoopCommand",
    "ModalTooltipCommand",
    "ModelessTooltipCommand",
    "HideCommand",
    "ShowCommand",
    "EnableCommand",
    "DisableCommand",
    "PurchaseBundleCommand",
    "RemoveAllNPECrewCommand",
    "AcceptMissionCommand",
    "StartQuestCommand",
    "DisableQuestUICommand",
    "BattleStationsCommand",
    "ZoomMapCommand",
    "LockMapCommand",
    "OpenMapCommand",
    "ConflictCrewCommand",
    "ConflictWaitCommand",
    "CueClosePurchaseCommand",
    "MaskUntilNextCommand",
    "InitZoomCommand",
    "ReplaceStorefrontCommand",
    "ResetStorefrontsCommand",
    "ShowStorefrontCommand",
    "SkipRewardsCommand",
    "PreloadAssetBundleCommand",
    "GrantAchievementCommand",
    "WaitForLoadCompleteCommand",
    "StartQuestInMissionCommand",
    "SoundCommand",
    "SendPerformanceDataCommand",
    "WaitForPanelCommand",
    "SetSceneFaderPausedCommand",
    "PlayAnimationCommand",
    "ForceTravelCommand",
    "PauseCommand",
    "WaitForShipBattleActionCommand",
    "SkipDisputeResolutionConfirmCommand",
    "SetDraggableCommand",
    "DoEnterStateCommand",
    "NPECompleteCommand",
};

// The condition (event) type texts, in the factory's table order (index 0 to 11).
inline constexpr char kArrivedAtPlaceEvent[] = "arrived_at_place";
inline constexpr char kBattleStationChangedEvent[] = "battle_station_changed";
inline constexpr char kBeholdChoiceEvent[] = "behold_choice";
inline constexpr char kCommandQueueEmptiedEvent[] = "command_queue_emptied";
inline constexpr char kConflictStartedEvent[] = "conflict_started";
inline constexpr char kConflictStageCompletedEvent[] = "conflict_challenge_chosen"; // the conflict screen's challenge results
inline constexpr char kCrewObtainedEvent[] = "crew_received";
inline constexpr char kDisputeCompletedEvent[] = "dispute_completed";
inline constexpr char kGameStartedEvent[] = "game_start";
inline constexpr char kQuestStartedEvent[] = "quest_resumed"; // a quest resumed
inline constexpr char kQuestCompletedEvent[] = "quest_completed";
inline constexpr char kTutorialSkippedEvent[] = "tutorial_skipped";
inline constexpr const char* kConditionTypes[] = {
    kArrivedAtPlaceEvent,  kBattleStationChangedEvent, kBeholdChoiceEvent,     kCommandQueueEmptiedEvent,
    kConflictStartedEvent, kConflictStageCompletedEvent, kCrewObtainedEvent,   kDisputeCompletedEvent,
    kGameStartedEvent,     kQuestStartedEvent,         kQuestCompletedEvent,   kTutorialSkippedEvent,
};
}

// The auto-player's texts: the names it never presses, the tutorial id fragment of the dialogue's
// continue control, the console argument fragment that switches it on, and its press log line.
namespace Game::Protocol::TutorialRunnerText
{
inline constexpr const char* kExcludedNameFragments[] = {"Reset", "Skip", "Logout"};
inline constexpr char kContinueIdFragment[] = "continue";
inline constexpr char kEnableFragment[] = "on";
inline constexpr char kPressed[] = "Tutorial runner: pressed {0}";
}

// The start-over panel's texts (language keys).
namespace Game::Protocol::TutorialReset
{
inline constexpr char kConfirmMessageKey[] = "tutorial_reset_message";
inline constexpr char kConfirmKey[] = "tutorial_reset_confirm";
inline constexpr char kCancelKey[] = "tutorial_reset_cancel";
inline constexpr char kDoneTitleKey[] = "tutorial_reset_done_title";
inline constexpr char kDoneMessageKey[] = "tutorial_reset_done_message";
}

namespace Game::Protocol::TutorialKey
{
// The kind of an event, and of the condition of a state's enter object (the same key).
inline constexpr auto& kEventType = Tutorial::kEventTypeKey;
// The class of a command object (not the event-type key).
inline constexpr auto& kCommandType = Tutorial::kCommandTypeKey;
// A tutorial's symbol: in a definition, a saved state, an event and a save request.
inline constexpr auto& kSymbol = Tutorial::kSymbolKey;
// A saved state's id, in the captain's records and the save request.
inline constexpr char kState[] = "state";
// A machine's definition.
inline constexpr char kNpe[] = "npe";
inline constexpr char kStates[] = "states";
inline constexpr char kSkipCommands[] = "skip_commands";
// A state's definition.
inline constexpr char kId[] = "id";
inline constexpr char kOrder[] = "order";
inline constexpr char kEnter[] = "enter";
inline constexpr char kFlag[] = "blocking"; // kept, not acted upon
inline constexpr char kCommands[] = "commands";
inline constexpr char kRestoreCommands[] = "restore_commands";
// An event of the fetch response: its dictionary.
inline constexpr char kEventArgs[] = "args";
// The fetch response's lists.
inline constexpr char kTutorials[] = "tutorials";
inline constexpr char kEvents[] = "events";
}

namespace Game::Protocol::TutorialPath
{
inline constexpr char kFetch[] = "/tutorials";
inline constexpr char kSave[] = "/tutorials/state";
}

namespace Game::Protocol::TutorialType
{
inline constexpr size_t kConditionCount = std::size(Tutorial::kConditionTypes);
inline constexpr size_t kCommandCount = std::size(Tutorial::kCommandTypes);
inline constexpr const auto& kConditions = Tutorial::kConditionTypes;
inline constexpr const auto& kCommands = Tutorial::kCommandTypes;
inline constexpr auto& kArrivedAtPlace = Tutorial::kArrivedAtPlaceEvent;
inline constexpr auto& kTutorialSkipped = Tutorial::kTutorialSkippedEvent;
// The condition classes, in the order of the condition table.
inline constexpr const char* kConditionClasses[kConditionCount] = {
    "ArrivedAtPlaceCondition",   "BattleStationChangedCondition",   "BeholdChoiceCondition", "CommandQueueEmptiedCondition",
    "ConflictStartedCondition",  "ConflictStageCompletedCondition", "CrewObtainedCondition", "DisputeCompletedCondition",
    "GameStartedCondition",      "QuestStartedCondition",           "QuestCompletedCondition", "TutorialSkippedCondition"};
inline constexpr size_t kNoopCommand = 0;
inline constexpr size_t kSendPerformanceDataCommand = 30;
inline constexpr size_t kDoEnterStateCommand = 39;
inline constexpr size_t kQuestStartedCondition = 9;
inline constexpr size_t kQuestCompletedCondition = 10;
inline constexpr size_t kTutorialSkippedCondition = 11;
static_assert(kConditionCount == 12 && kCommandCount == 41);
}

namespace Game::Protocol::TutorialText
{
// A machine's symbol until its definition is read.
inline constexpr char kUnloadedSymbol[] = "unloaded";
// The state id a skipped tutorial is saved under.
inline constexpr char kSkippedState[] = "skipped";
// The state label of the commands a skip queues.
inline constexpr char kSkipStateLabel[] = "skip";
// Log lines ({0}, {1}: the arguments).
inline constexpr char kUnknownCommandType[] = "Tutorial: no command class for type {0}";
inline constexpr char kMissingType[] = "Tutorial: an element without a text under the type key {0}";
inline constexpr char kUnknownSavedState[] = "Tutorial: saved state {0} of {1} is none of its states; it starts again";
inline constexpr char kEventWithoutType[] = "Tutorial: an event without a text under the type key {0} is abandoned";
// The diagnostic of a state's enter parameters against an event.
inline constexpr char kSpewHeading[] = "Tutorial state {0} of {1}";
inline constexpr char kSpewEnter[] = "enter parameters:";
inline constexpr char kSpewEvent[] = "event:";
inline constexpr char kSpewPair[] = "  {0} = {1}";
inline constexpr char kSpewSeparator[] = "--";
// The class names of the mask and tooltip panels, which a skip closes.
inline constexpr char kMaskPanelClass[] = "TutorialMaskPanel";
inline constexpr char kTooltipPanelClass[] = "TutorialTooltipPanel";
// The mask's target warnings.
inline constexpr char kMaskTargetMissing[] = "Tutorial mask: no object is registered under {0} yet; retrying every frame";
inline constexpr char kMaskTargetSeveral[] = "Tutorial mask: {0} names {1} objects; the first is the hole";
// The tooltip command's target warnings.
inline constexpr char kTargetMissing[] = "Tutorial tooltip: no object is registered under {0}";
inline constexpr char kTargetSeveral[] = "Tutorial tooltip: {0} names {1} objects; the first is used";
inline constexpr char kTriggerWithoutControl[] = "Tutorial tooltip: the trigger {0} has neither a button nor a toggle";
// The element commands' warnings ({0}: the command's target, {1}: the object).
inline constexpr char kNothingToEnable[] = "Tutorial: {1} of target {0} has neither a canvas group nor a control to enable or disable";
inline constexpr char kNothingToDrag[] = "Tutorial: {1} of target {0} has no drag source";
// The flow commands' warnings and errors.
inline constexpr char kUnknownBundle[] = "Tutorial: no asset bundle {0} to preload";
inline constexpr char kUnknownPanel[] = "Tutorial: no panel {0} to wait for";
inline constexpr char kLockWithoutMap[] = "Tutorial: no sector map to take the lock of {0}";
inline constexpr char kMissionWithoutQuest[] = "Tutorial: the mission of {0} has no current quest to start";
inline constexpr char kQuestNotABattle[] = "Tutorial: the quest of {0} is not a ship battle";
inline constexpr char kNoConflictPanel[] = "Tutorial: no conflict screen for {0} to wait on";
inline constexpr char kUnreplacedEnterState[] = "Tutorial: {0} was queued without being replaced by its state's commands; it completes";
}
