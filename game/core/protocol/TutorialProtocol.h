#pragma once
// The tutorial's texts: the keys of the server's tutorial definitions and of their events, the
// command and condition type texts, the requests of the definitions and the saved states, and the
// tutorial's fixed markers and log lines.

#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/core/protocol/StartupProtocol.h"

#include <cstddef>

namespace Game::Protocol::TutorialKey
{
// The kind of an event, and of the condition of a state's enter object (the same key).
inline constexpr auto& kEventType = CharacterMember::kTutorialEventKey;
// The class of a command object (not the event-type key).
inline constexpr char kCommandType[] = "type";
// A tutorial's symbol: in a definition, a saved state, an event and a save request.
inline constexpr auto& kSymbol = CharacterMember::kTutorialSymbolKey;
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
// The event types, which are the condition type texts (index order of the condition table).
inline constexpr char kArrivedAtPlace[] = "arrived_at_place";
inline constexpr auto& kBattleStationChanged = BattleStationsRequest::kEventName;
inline constexpr char kBeholdChoice[] = "behold_choice";
inline constexpr char kCommandQueueEmptied[] = "command_queue_emptied";
inline constexpr auto& kConflictStarted = ConflictText::kConflictStartedEvent;
inline constexpr char kConflictStageCompleted[] = "conflict_challenge_chosen"; // the conflict screen's challenge results
inline constexpr auto& kCrewObtained = CharacterMember::kTutorialCrewReceived;
inline constexpr auto& kDisputeCompleted = DisputeText::kCompletedEvent;
inline constexpr auto& kGameStarted = Startup::SignIn::kTutorialStartValue;
inline constexpr auto& kQuestStarted = MissionText::kQuestResumedEvent;
inline constexpr auto& kQuestCompleted = MissionText::kQuestCompletedEvent;
inline constexpr char kTutorialSkipped[] = "tutorial_skipped";

inline constexpr size_t kConditionCount = 12;
inline constexpr const char* kConditions[kConditionCount] = {
    kArrivedAtPlace, kBattleStationChanged, kBeholdChoice, kCommandQueueEmptied, kConflictStarted, kConflictStageCompleted,
    kCrewObtained,   kDisputeCompleted,     kGameStarted,  kQuestStarted,        kQuestCompleted,  kTutorialSkipped};
// The condition classes, in the same order.
inline constexpr const char* kConditionClasses[kConditionCount] = {
    "ArrivedAtPlaceCondition",   "BattleStationChangedCondition", "BeholdChoiceCondition",     "CommandQueueEmptiedCondition",
    "ConflictStartedCondition",  "ConflictStageCompletedCondition", "CrewObtainedCondition",   "DisputeCompletedCondition",
    "GameStartedCondition",      "QuestStartedCondition",         "QuestCompletedCondition",   "TutorialSkippedCondition"};

// The command type texts: the class names, in the order of the command table.
inline constexpr size_t kCommandCount = 41;
inline constexpr const char* kCommands[kCommandCount] = {
    "NoopCommand",                 "ModalTooltipCommand",        "ModelessTooltipCommand",      "HideCommand",
    "ShowCommand",                 "EnableCommand",              "DisableCommand",              "PurchaseBundleCommand",
    "RemoveAllNPECrewCommand",     "AcceptMissionCommand",       "StartQuestCommand",           "DisableQuestUICommand",
    "BattleStationsCommand",       "ZoomMapCommand",             "LockMapCommand",              "OpenMapCommand",
    "ConflictCrewCommand",         "ConflictWaitCommand",        "CueClosePurchaseCommand",     "MaskUntilNextCommand",
    "InitZoomCommand",             "ReplaceStorefrontCommand",   "ResetStorefrontsCommand",     "ShowStorefrontCommand",
    "SkipRewardsCommand",          "PreloadAssetBundleCommand",  "GrantAchievementCommand",     "WaitForLoadCompleteCommand",
    "StartQuestInMissionCommand",  "SoundCommand",               "SendPerformanceDataCommand",  "WaitForPanelCommand",
    "SetSceneFaderPausedCommand",  "PlayAnimationCommand",       "ForceTravelCommand",          "PauseCommand",
    "WaitForShipBattleActionCommand", "SkipDisputeResolutionConfirmCommand", "SetDraggableCommand", "DoEnterStateCommand",
    "NPECompleteCommand"};
inline constexpr size_t kNoopCommand = 0;
inline constexpr size_t kSendPerformanceDataCommand = 30;
inline constexpr size_t kDoEnterStateCommand = 39;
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
}
