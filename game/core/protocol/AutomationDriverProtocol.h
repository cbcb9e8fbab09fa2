#pragma once
// The fixed texts of the automation driver: its failures, the waits' formats and the unsupported
// search and condition errors. Formats take their arguments as composite placeholders ("{0}"); the
// arguments are the callers' texts and never a format.

namespace Game::Protocol::AutomationDriver
{
// [SECTION] Finding objects
inline constexpr char kMissingParent[] = "The object to search below does not exist.";
inline constexpr char kEmptyParentListForFind[] = "The list of objects to search below is empty, so nothing can be found in it.";
inline constexpr char kEmptyParentListForFindAll[] = "The list of objects to search below is empty, so it has no matches.";
// By members with no search behind them.
inline constexpr char kSearchNotImplemented[] = "This search type is not implemented.";

// [SECTION] Waits
inline constexpr char kMissingWaitObject[] = "The object to wait on does not exist.";
inline constexpr char kMissingWaitComponent[] = "The component to wait on does not exist.";
// {0}: the expected text or search value.
inline constexpr char kConditionNotMetFormat[] = "The condition was not met in time for \"{0}\".";
// {0}: the type, {1}: the member name.
inline constexpr char kMissingMemberFormat[] = "The type {0} has no public static member named {1}.";
inline constexpr char kUnsupportedCondition[] = "This condition is not supported by this form of the wait.";
// {0}: the error's message.
inline constexpr char kPopupCheckRaisedFormat[] = "The error popup check before this step raised an error: {0}";

// Seconds: between two polls, added to a wait's clock per unmet poll, and the settling pause.
inline constexpr float kPollIntervalSeconds = 2.0f;
inline constexpr float kClockStepPerPoll = 2.0f;
inline constexpr float kSettleSeconds = 1.0f;

// [SECTION] Actions
// {0}: the caller's description of the step.
inline constexpr char kMissingTargetFormat[] = "The object to act on does not exist: {0}";
// {0}: the field's object name, or the placeholder for a missing field.
inline constexpr char kInputFieldFormat[] = "The input field {0} is missing or not active and enabled, so nothing was typed.";
inline constexpr char kMissingInputFieldName[] = "(no input field)";
inline constexpr char kSendKeysClickMessage[] = "Click the input field (or its parent) to type into it.";
inline constexpr float kSendKeysClickTimeoutSeconds = 20.0f;
inline constexpr char kMissingScrollView[] = "The object to scroll has no scroll view with a vertical scrollbar.";
inline constexpr float kAfterClickSeconds = 2.0f;

// [SECTION] Screenshots
// {0}: the running test's name, {1}: the caller's name with every kScreenshotNameReplaced as
// kScreenshotNameReplacement.
inline constexpr char kTestScreenshotFormat[] = "{0}_{1}";
inline constexpr char kScreenshotNameReplaced[] = " ";
inline constexpr char kScreenshotNameReplacement[] = "_";
}
