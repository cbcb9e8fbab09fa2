#pragma once
// The fixed texts of the automation runner: the console and its log capture, the assertions, the
// launch commands, the ordering and the life of one test. Formats take their values at "{0}",
// "{1}", ... and insert them as data. The automation server's double uses the same names.

namespace Game::Protocol::AutomationRun
{
// [SECTION] Console and log capture
namespace Console
{
// An engine exception whose message holds both markers ends the run.
inline constexpr char kFatalMarker[] = "FATAL";
inline constexpr char kFatalSecondMarker[] = "[Automation]";
inline constexpr char kFatalNotice[] = "A fatal exception stopped the automation run";
// message, stack trace
inline constexpr char kFatalDetailFormat[] = "Fatal exception: {0}\nStack trace: {1}";
// One engine log entry in ReturnLatestLogs: message, stack trace, log type name.
inline constexpr char kLogLineFormat[] = "[{2}] {0} {1}\n";
inline constexpr char kPersistenceFormat[] = "{0}{1}{2}";
inline constexpr char kPersistenceExtension[] = ".log";
inline constexpr int kEngineLogCapacity = 24;
inline constexpr int kLatestLogsLimit = 2000;
inline constexpr int kFatalDetailLimit = 4000;
inline constexpr int kFatalDetailCut = 3950;
}

// [SECTION] Assertions
namespace Assertions
{
inline constexpr char kWarningFormat[] = "{0}{1}";
inline constexpr char kWarningPrefix[] = "WARNING: ";
// test name
inline constexpr char kAlreadyCompleted[] = "Test \"{0}\" has completed already and cannot be marked for automatic failure";
// message
inline constexpr char kSkipNote[] = "Skipped: {0}";
// test name, pass or fail word, message
inline constexpr char kResultLineFormat[] = "{0} {1}: {2}";
inline constexpr char kPassWord[] = "PASS";
inline constexpr char kFailWord[] = "FAIL";
// failure line, failure frame
inline constexpr char kLocationFormat[] = "line {0} at {1}";
// message, location, details
inline constexpr char kErrorDetailsFormat[] = "\n{0} ({1}) {2}";
inline constexpr char kPassedStatus[] = "Passed";
inline constexpr char kFailedStatus[] = "Failed";
inline constexpr char kClassKind[] = "class";
inline constexpr char kTestKind[] = "test";
// Substrings of the lower-cased coroutine type names, tested in this order.
inline constexpr char kSetUpClassMarker[] = "setupclass";
inline constexpr char kSetUpMarker[] = "setup";
inline constexpr char kTearDownClassMarker[] = "teardownclass";
inline constexpr char kTearDownMarker[] = "teardown";
inline constexpr char kSourceExtension[] = ".cpp";
inline constexpr char kNotProvided[] = "IsDirty is not provided";
// The body of a test raised (the exception's text).
inline constexpr char kBodyRaised[] = "The test raised an exception: {0}";
// The body or a fixture was dropped before it ran out while it waited for a coroutine that was stopped.
inline constexpr char kBodyCutOff[] = "The test's routine ended before it ran out: a coroutine it waited for was stopped";
inline constexpr int kScreenshotGraceTenths = 25;
inline constexpr int kConcurrentFailureLimit = 6;
}

// [SECTION] Launch commands and discovery
namespace Launch
{
inline constexpr char kAllTests[] = "all";
inline constexpr char kMethodMarker[] = "*";
inline constexpr char kExactMarker[] = "^";
inline constexpr char kListSeparator[] = ",";
inline constexpr char kAlternativeSeparator[] = ";";
inline constexpr char kNestingSeparator[] = "/";
inline constexpr char kLaunchWithoutBlank[] = "The launch value has no blank between its word and its command.";
// Removed from a method list before it is split.
inline constexpr char kMethodListRemoved[] = " ";
// command
inline constexpr char kAmbiguous[] = "More than one test is named \"{0}\"; launch it with its list form";
inline constexpr char kNoSuchTest[] = "No test is named \"{0}\"";
// requested, found, command
inline constexpr char kListMismatch[] = "{0} tests were requested but {1} were found for \"{2}\"";
// names
inline constexpr char kExplicitDropped[] = "Tests that run only when named were left out: {0}";
inline constexpr char kDroppedSeparator[] = ", ";
}

// [SECTION] Ordering
namespace Ordering
{
inline constexpr char kUnordered[] = "u";
// order key, test key
inline constexpr char kMissingKey[] = "No test holds the order key {0} ({1}); an empty entry stands in its place";
inline constexpr char kOrderingError[] = "The dependency order does not hold every test: each class order needs test orders 1 to n once each";
}

// [SECTION] One test
namespace SingleTest
{
// reason
inline constexpr char kIgnoredFormat[] = "Ignored: {0}";
// dependency, test
inline constexpr char kDependencyFailedNote[] = "Dependency {0} of {1} failed; its dependants run regardless";
inline constexpr char kDependencyFailed[] = "Dependency {0} of {1} failed";
inline constexpr char kDependencyIgnored[] = "Dependency {0} of {1} was ignored or skipped";
// test
inline constexpr char kMissingFloating[] = "A floating dependency of {0} names no test";
inline constexpr char kDispositionIgnored[] = "The buddy system ignored this test";
// failure context, class, test
inline constexpr char kSetUpFailure[] = "{0} of {1} failed before {2} could run";
// class, reason
inline constexpr char kClassAutoFailure[] = "Automatic failure of class {0}: {1}";
// test, reason
inline constexpr char kTestAutoFailure[] = "Automatic failure of test {0}: {1}";
// test
inline constexpr char kStarting[] = "Starting test {0}";
inline constexpr char kEnded[] = "Ended test {0}";
// The fixture kinds and their lines (class or test name).
inline constexpr char kClassSetUpKind[] = "setupclass";
inline constexpr char kSetUpKind[] = "setup";
inline constexpr char kClassTearDownKind[] = "teardownclass";
inline constexpr char kTearDownKind[] = "teardown";
inline constexpr char kClassSetUpLine[] = "Class set-up of {0}";
inline constexpr char kSetUpLine[] = "Set-up of {0}";
inline constexpr char kClassTearDownLine[] = "Class tear-down of {0}";
inline constexpr char kTearDownLine[] = "Tear-down of {0}";
inline constexpr char kUnknownKind[] = "No fixture kind is named \"{0}\"";
// Error popups: message; prefix and message; prefix, which text, message.
inline constexpr char kPopupSkip[] = "An error popup stopped the test: {0}\n";
inline constexpr char kPopupContinue[] = "{0}{1}\n";
inline constexpr char kPopupPrefix[] = "Error popup, the test goes on: ";
inline constexpr char kPopupScreenshot[] = "{0}_error_popup";
inline constexpr char kUnexpectedFormat[] = "{0}{1}{2}\n";
inline constexpr char kUnexpectedPrefix[] = "Unexpected error: ";
inline constexpr char kUnexpectedBefore[] = "before the test execution could begin: ";
inline constexpr char kUnexpectedDuring[] = "during the session: ";
// Screenshots: name, frame rate; test.
inline constexpr char kIntervalLabel[] = "interval";
inline constexpr char kScreenshotRequest[] = "Screenshot requested: {0} at {1} fps";
// How the automation server knows the request line.
inline constexpr char kScreenshotRequestPrefix[] = "Screenshot requested: ";
inline constexpr char kScreenshotTaken[] = "Screenshot taken for {0}";
inline constexpr char kScreenshotTimedOut[] = "Screenshot timed out for {0}";
inline constexpr int kScreenshotPolls = 20;
// End-of-test line: test, outcome word, detail.
inline constexpr char kReportFormat[] = "{0} {1}{2}";
inline constexpr char kSuccessWord[] = "passed";
inline constexpr char kFailureWord[] = "failed";
// the last assertion
inline constexpr char kReportDetail[] = ": {0}";
}
// [SECTION] The launch loop and its monitor
namespace LaunchLoop
{
inline constexpr char kLaunchDisplayMessage[] = "Automation launch starting";
inline constexpr char kRunDisplayMessage[] = "Automation run in progress";
inline constexpr int kDisplaySeconds = 5;
// A launch command holding this word (in lower case) is a validation run.
inline constexpr char kValidationKeyword[] = "validation";
inline constexpr char kValidationNoticeOne[] = "Validation run requested";
inline constexpr char kValidationNoticeTwo[] = "The framework checks itself before and after its demonstration tests";
inline constexpr char kValidationStarting[] = "Validation passed its first phase; the demonstration tests run";
inline constexpr char kPhase1Failed[] = "The framework check failed: no test runs until its errors are mended";
inline constexpr char kPhase2Failed[] = "The validation run's results do not match the expectations of its tests";
// Pair values of the run's start and end (keys in the link vocabulary).
inline constexpr char kRunStartValue[] = "started";
inline constexpr char kRunEndValue[] = "ended";
// test count
inline constexpr char kRunStartLine[] = "Automation run started: {0} tests";
inline constexpr char kRunEndLine[] = "Automation run ended";
// seconds
inline constexpr char kLaunchTimeFormat[] = "{0}";
inline constexpr char kLaunchTimeWarning[] = "The game never reported its launch as complete; no launch time is sent";
inline constexpr double kPauseBetweenTests = 0.5;
inline constexpr char kEndMemoryLabel[] = "Run end";
// The end-of-run lines: tag line; minimum, average, maximum; JSON report.
inline constexpr char kTagLineFormat[] = "Report: {0}";
inline constexpr char kGcSummaryFormat[] = "Collector memory MB: min {0}, average {1}, max {2}";
inline constexpr char kHeapSummaryFormat[] = "Heap size MB: min {0}, average {1}, max {2}";
inline constexpr char kFpsSummaryFormat[] = "Frame rate: min {0}, average {1}, max {2}";
inline constexpr char kHeapJsonFormat[] = "Heap size samples: {0}";
inline constexpr char kGcJsonFormat[] = "Collector memory samples: {0}";
inline constexpr char kFpsJsonFormat[] = "Frame rate samples: {0}";
inline constexpr double kEndLineWait = 1.0;
inline constexpr double kResetWait = 2.5;
// The monitor: its period, the server's silence after which it ends, its memory label (the time).
inline constexpr double kMonitorPeriod = 10.0;
inline constexpr int kServerSilenceMinutes = 10;
inline constexpr char kMonitorMemoryLabel[] = "Monitor {0}";
// Heartbeat pair: the key holds the index.
inline constexpr char kHeartbeatKeyFormat[] = "heartbeat_{0}";
inline constexpr char kHeartbeatKeyPrefix[] = "heartbeat_";
inline constexpr char kHeartbeatValue[] = "alive";
}

// [SECTION] Partial runs and dependency checks
namespace PartialRuns
{
// name, test
inline constexpr char kUnknownName[] = "{0}, named by {1}, is no test; it is left out of the run";
// class, missing orders, the orders that run
inline constexpr char kOrderGap[] = "Class {0} has no pending masterless test of order {1}; its orders run ascending: {2}";
inline constexpr char kCircularNotice[] = "Circular dependency: the deferred tests can never run";
// class part, method part
inline constexpr char kDisplayFormat[] = "{0}.{1}";
inline constexpr char kListSeparator[] = ", ";
// cause, summary
inline constexpr char kFailureFormat[] = "{0}: {1}";
inline constexpr char kCause[] = "These tests depend on each other in a circle and never ran";
// first test, last test, advice
inline constexpr char kDetailsFormat[] = "The circle begins at {0} and ends at {1}. {2}";
inline constexpr char kAdvice[] = "Check the dependency webs of these tests.";
inline constexpr double kReportWait = 0.25;
}
}

