#pragma once
// The tutorial's texts: the keys of the server's command, condition and event dictionaries, the
// command and condition type texts, the target-id forms and the analytics names of the command
// queue.

namespace Game::Protocol::Tutorial
{
// The dictionaries of events, enter objects and commands.
inline constexpr char kEventTypeKey[] = "event"; // an event's kind, and an enter object's condition type
inline constexpr char kSymbolKey[] = "symbol";
inline constexpr char kCommandTypeKey[] = "type"; // a command's class; not the event-type key
inline constexpr char kTargetKey[] = "target";
inline constexpr char kTargetsKey[] = "targets";
inline constexpr char kDelayKey[] = "delay";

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
inline constexpr char kConflictStageCompletedEvent[] = "conflict_stage_completed";
inline constexpr char kCrewObtainedEvent[] = "crew_received";
inline constexpr char kDisputeCompletedEvent[] = "dispute_completed";
inline constexpr char kGameStartedEvent[] = "game_start";
inline constexpr char kQuestStartedEvent[] = "quest_started";
inline constexpr char kQuestCompletedEvent[] = "quest_completed";
inline constexpr char kTutorialSkippedEvent[] = "tutorial_skipped";
inline constexpr const char* kConditionTypes[] = {
    kArrivedAtPlaceEvent,  kBattleStationChangedEvent, kBeholdChoiceEvent,     kCommandQueueEmptiedEvent,
    kConflictStartedEvent, kConflictStageCompletedEvent, kCrewObtainedEvent,   kDisputeCompletedEvent,
    kGameStartedEvent,     kQuestStartedEvent,         kQuestCompletedEvent,   kTutorialSkippedEvent,
};
}
