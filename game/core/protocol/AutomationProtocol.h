#pragma once
// The texts the device's automation link, the automation server and the test-case server agree on.
// No key or word holds ':' or any of kRemovedPunctuation, which the message reader strips.

#include <array>
#include <cstddef>

namespace Game::Protocol::Automation
{
// [SECTION] The automation server's messages
// A message: opening, the identity field, the source field, the run, device, run-time and extension
// fields, the pairs (pair format each, then the terminator) and the closing piece.
inline constexpr char kOpening[] = "{";
inline constexpr char kIdentityField[] = "\"identity\":\"{0}\",";
inline constexpr char kSourceField[] = "\"source\":\"device\",";
inline constexpr char kRunField[] = "\"run_id\":\"{0}\",";
inline constexpr char kDeviceField[] = "\"udid\":\"{0}\",";
inline constexpr char kRunTimeField[] = "\"run_time\":\"{0}\",";
inline constexpr char kRunTimeIdleField[] = "\"run_time\":\"none\",";
inline constexpr char kExtensionField[] = "\"extension\":\"{0}\",";
inline constexpr char kExtensionValue[] = "korvo";
inline constexpr char kPairFormat[] = "\"{0}\":\"{1}\",";
inline constexpr char kPairTerminator[] = "\"end\":\"end\"";
inline constexpr char kClosing[] = "}";
// A value's colon would end it early: it travels escaped, and the reader turns it back.
inline constexpr char kValueReplaced[] = ":";
inline constexpr char kValueReplacement[] = "&#58;";

// The reader: pieces at kPieceSeparator, key and value at kKeyValueSeparator; the punctuation is
// removed from both, then an escaped colon becomes a colon.
inline constexpr char kPieceSeparator[] = "\",\"";
inline constexpr char kKeyValueSeparator = ':';
inline constexpr std::array<const char*, 6> kRemovedPunctuation = {"{", "}", "\"", "[", "]", "\\"};
inline constexpr char kEscapedColon[] = "&#58;";
inline constexpr char kColon[] = ":";

// The POST: its body is one JSON member under kBodyKey; the two fixed headers, then the two the
// server configuration fills (the realm id in decimal, the realm name).
inline constexpr char kBodyKey[] = "payload";
inline constexpr char kContentTypeHeader[] = "Content-Type";
inline constexpr char kContentType[] = "application/json";
inline constexpr char kClientHeader[] = "X-Automation-Client";
inline constexpr char kClientValue[] = "korvo-device";
inline constexpr char kRealmIdHeader[] = "X-Automation-Realm-Id";
inline constexpr char kRealmNameHeader[] = "X-Automation-Realm";
// The game configuration key of the server's address, and the path after it.
inline constexpr char kServerAddressKey[] = "automation_server";
inline constexpr char kServerAddressFormat[] = "{0}{1}";
inline constexpr char kServerPath[] = "/automation/device";

// Keys (lower case).
inline constexpr char kSourceKey[] = "source";
inline constexpr char kIdentityKey[] = "identity";
inline constexpr char kBuddyKey[] = "buddy";
inline constexpr char kRelayKey[] = "relay";
inline constexpr char kMessageKey[] = "message";
inline constexpr char kChannelKey[] = "channel";
inline constexpr char kPlayerKey[] = "player";
inline constexpr char kStatusKey[] = "status";
inline constexpr char kReadyAcknowledgementKey[] = "buddy_ready_ack";
// The sequence pair the server double makes every push unique with.
inline constexpr char kSequenceKey[] = "seq";

// Words.
inline constexpr char kDeviceSource[] = "device";
inline constexpr char kServerSource[] = "server";
inline constexpr char kListeningMarker[] = "server_listening";
inline constexpr char kPrimaryWord[] = "primary";
inline constexpr char kSecondaryWord[] = "secondary";
inline constexpr char kScreenshotComplete[] = "complete";
inline constexpr char kBusyWord[] = "busy";
inline constexpr char kAvailableWord[] = "available";
inline constexpr char kIdleWord[] = "idle";

// The 25 commands, by index.
inline constexpr std::array<const char*, 25> kCommands = {
    "no_interval_screenshots", // 0
    "ignore_memory_tracking",  // 1
    "heartbeat",               // 2
    "ignore_buddy_tests",      // 3
    "buddy_ready",             // 4
    "buddy_acknowledged",      // 5
    "buddy_switched_roles",    // 6
    "become_secondary",        // 7
    "primary_test",            // 8
    "pre_test_command",        // 9
    "buddy_commands_done",     // 10
    "buddy_command_failed",    // 11
    "buddy_reactions_done",    // 12
    "primary_details",         // 13
    "secondary_details",       // 14
    "primary_failed",          // 15
    "primary_actions_done",    // 16
    "screenshot",              // 17
    "reserved",                // 18
    "test_run_id",             // 19
    "buddy_is_secondary",      // 20
    "buddy_is_primary",        // 21
    "no_test_case_reporting",  // 22
    "server_heartbeat",        // 23
    "launch",                  // 24
};
inline constexpr size_t kHeartbeatCommand = 2;
inline constexpr size_t kScreenshotCommand = 17;
inline constexpr size_t kServerHeartbeatCommand = 23;
inline constexpr size_t kLaunchCommand = 24;
// The screenshot reply table's one key.
inline constexpr char kScreenshotReplyKey[] = "screenshot";

// The run's start and end, sent by the launch.
inline constexpr char kRunStartKey[] = "run_start";
inline constexpr char kRunEndKey[] = "run_end";
inline constexpr char kLaunchTimeKey[] = "launch_time";
// A console line of a test's result entry begins so.
inline constexpr char kResultLinePrefix[] = "result ";

// Replies and formats.
inline constexpr char kHeartbeatReplyFormat[] = "heartbeat {0} {1}";
inline constexpr char kHeartbeatReplyText[] = "alive";
inline constexpr char kPlayerFormat[] = "{0}";
inline constexpr char kDetailsFormat[] =
    "identity={0}; buddy={1}; udid={2}; run={3}; server={4}; realm={5}; state={6}";
inline constexpr char kBuddyPairFormat[] = "{0}-{1}";
// The admin console's trusted launch of one test method by name (the runner's method marker).
inline constexpr char kRunTestFormat[] = "{\"launch\":\"run *{0}\"}";
// An error that ended the receiving or the launch coroutine.
inline constexpr char kLinkErrorFormat[] = "Automation link error: {0}";

// [SECTION] The buddy system
// A generic buddy message: the console-message pair whose value is the command's key and its
// value in this format; the server hands it to the buddy as that command with that value.
inline constexpr char kGenericBuddyFormat[] = "buddy> {0} {1}";
inline constexpr char kGenericBuddyPrefix[] = "buddy> ";
// The value of the commands-done and reaction-tests-done pairs, which the receiver ignores.
inline constexpr char kBuddyPlaceholder[] = "done";
// Details texts: parts at kDetailsPartSeparator, key and value at kDetailsValueSeparator.
inline constexpr char kDetailsPartSeparator = '|';
inline constexpr char kDetailsValueSeparator = '=';
inline constexpr char kCommandSeparator = '|';
// Why the buddy tests were recorded without running.
inline constexpr char kNoBuddyReason[] = "No buddy device is paired with this device.";
inline constexpr char kNoDetailsReason[] = "The buddy hand-shake did not complete, or the secondary buddy sent no details.";
inline constexpr char kPrimarySwitchReason[] = "The buddy did not confirm the role switch; this device could not become secondary.";
inline constexpr char kSecondarySwitchReason[] = "The buddy did not confirm the role switch; this device could not become primary.";
inline constexpr char kPreTestTimeoutReason[] = "The buddy did not finish its pre-test commands in time.";
inline constexpr char kNoCommandTableReason[] = "The buddy holds no command table; its pre-test commands did not run.";
inline constexpr char kRecordedWithoutRunFormat[] = "Buddy tests recorded without running: {0}";
inline constexpr char kCommandFailureFormat[] = "The buddy's pre-test commands failed ({0}) for: {1}";
inline constexpr char kPrimaryFailedFormat[] = "The buddy's action test {0} failed; its reactions did not run.";
inline constexpr char kUnparsedDetailsFormat[] = "Buddy details: {0} part(s) without '=' skipped, the first: {1}";
inline constexpr char kUnknownBuddyTestFormat[] = "The buddy named the action test {0}, which this device does not hold; ignored.";
// The one buddy command.
inline constexpr char kLeaveAnyEnrolledFleet[] = "LEAVE_ANY_ENROLLED_FLEET";

// [SECTION] The channel name
inline constexpr char kChannelFormat[] = "{0}{1}-{2}";
inline constexpr char kChannelPrefix[] = "device_";
inline constexpr char kFallbackChannel[] = "device_unknown";
// The first platform's description carries its version in parentheses.
inline constexpr char kFirstPlatformMarker[] = "android";
// The second platform's model and description lose the filler; its version ends at the first '/'.
inline constexpr char kFillerText[] = " ";
inline constexpr char kSecondPlatformMarker[] = "iphoneos";
inline constexpr char kChannelReplaced[] = "..";
inline constexpr char kChannelReplacement[] = ".";
// Other systems: the version follows either separator.
inline constexpr std::array<const char*, 2> kVersionSeparators = {" version ", " release "};

// [SECTION] The test report
inline constexpr size_t kChunkLength = 4000;
inline constexpr char kChunkCountKey[] = "report_chunks";
inline constexpr char kChunkCountFormat[] = "{0}";
inline constexpr char kChunkKeyFormat[] = "report_chunk_{0}";
inline constexpr char kChunkValueFormat[] = "{0}";
inline constexpr char kReportCompleteKey[] = "report_complete";
inline constexpr char kReportCompleteValue[] = "done";

// Status words and the test-case server's ids of them.
inline constexpr char kPassedWord[] = "Passed";
inline constexpr char kFailedWord[] = "Failed";
inline constexpr char kIgnoredWord[] = "Ignored";
inline constexpr char kSkippedWord[] = "Skipped";
inline constexpr int kPassedId = 1, kFailedId = 5, kIgnoredId = 7, kSkippedId = 8;
inline constexpr char kMissingStatusId[] = "The status word has no test-case status id.";
// Result rows (class, test, run time) and reason lines.
inline constexpr char kPassRowFormat[] = "PASS {0}.{1} ({2} s)\n";
inline constexpr char kFailRowFormat[] = "FAIL {0}.{1} ({2} s)\n";
inline constexpr char kSkipRowFormat[] = "SKIP {0}.{1} ({2} s)\n";
inline constexpr char kIgnoredRowFormat[] = "IGNORED {0}.{1} ({2} s)\n";
inline constexpr char kReasonFormat[] = "    reason: {0}\n";
inline constexpr char kNoAssertionText[] = "the test recorded no assertion";
inline constexpr char kStatusLineFormat[] = "{0}: {1}";
// One test's entry: number, status, test, class, categories, details, assertions. Its members
// are apart by ", ", so a console line of it never holds the message reader's piece separator.
inline constexpr char kEntryFormat[] =
    "{\"number\": \"{0}\", \"status\": \"{1}\", \"test\": \"{2}\", \"class\": \"{3}\", \"categories\": \"{4}\", \"details\": \"{5}\", \"assertions\": [{6}]},";
inline constexpr char kAssertionFormat[] = "\"{0}\"{1}";
inline constexpr char kAssertionSeparator[] = ", ";
inline constexpr char kJoinSeparator[] = ", ";
inline constexpr char kResultLineFormat[] = "result {0}"; // kResultLinePrefix, then the entry
inline constexpr char kOversizeFormat[] = "The entry of {0} is {1} characters long; it is shortened";
inline constexpr char kAssertionsCutText[] = "\"assertions shortened\"";
inline constexpr size_t kEntryLimit = 4000;
inline constexpr size_t kDetailsKeptWhenCut = 2000;
// The run summary: two openings, the counts (failed, all, ignored, run time), the rows, two closings.
inline constexpr std::array<const char*, 2> kSummaryOpenings = {"Automation run summary\n", "======================\n"};
inline constexpr char kSummaryFormat[] = "failed {0} of {1}, ignored {2}, run time {3} s\n";
inline constexpr std::array<const char*, 2> kSummaryClosings = {"======================\n", "end of summary\n"};
inline constexpr char kExceptionListOpening[] = "[";
inline constexpr char kExceptionFormat[] =
    "{\"test\": \"{0}\", \"time\": \"{1}\", \"run_time\": \"{2}\", \"error\": \"{3}\", \"details\": \"{4}\"}";
inline constexpr char kExceptionListClosing[] = "]";
// Test-case marks.
inline constexpr char kMissingTestRailsFormat[] = "The test {0} has no TestRails attribute and cannot mark test cases.";
// The running test's assertion when a fatal exception ended the run: the message.
inline constexpr char kFatalExceptionFormat[] = "Unhandled fatal exception: {0}";
inline constexpr char kFailCommentFormat[] = "{0} failed: {1} on {2}";
inline constexpr char kResultCommentFormat[] = "{0} {1} on {2}";
inline constexpr char kCaseLinkFormat[] = "Test case: {0}{1}{2} {3}";

// [SECTION] The test-case server
inline constexpr char kApiSeparator[] = "/";
inline constexpr char kApiPath[] = "api/v2/";
inline constexpr char kCaseViewPath[] = "cases/view/";
inline constexpr char kAddResultsPathFormat[] = "add_results_for_cases/{0}";
inline constexpr char kGetCasePathFormat[] = "get_case/{0}";
inline constexpr char kReadMethod[] = "GET";
inline constexpr char kPostMethod[] = "POST";
inline constexpr char kAuthorizationHeader[] = "Authorization";
inline constexpr char kBasicScheme[] = "Basic ";
inline constexpr char kCredentialsFormat[] = "{0}:{1}";
inline constexpr char kTitleMarker[] = "\"title\":\"";
inline constexpr char kTitleEndMarker[] = "\",\"";
inline constexpr char kTitleRemoved[] = "\\";
inline constexpr char kMissingTitleFormat[] = "({0})";
inline constexpr char kMissingTitleWord[] = "title unavailable";
// A failed request: its status code and the body in quotes, or the empty-body text.
inline constexpr char kRequestErrorFormat[] = "Test-case server error {0}: \"{1}\"";
inline constexpr char kEmptyBodyFormat[] = "Test-case server error {0}: the answer has no body";
// The settings the client's credentials come from (injected at run time, never shipped).
inline constexpr char kUserSetting[] = "KORVO_TESTCASE_USER";
inline constexpr char kPasswordSetting[] = "KORVO_TESTCASE_PASSWORD";
inline constexpr char kServerSetting[] = "KORVO_TESTCASE_SERVER";
// The results body.
inline constexpr char kResultsOpening[] = "{";
inline constexpr char kResultsListOpening[] = "\"results\":[";
inline constexpr char kResultEntryOpening[] = "{";
inline constexpr char kResultLineBreak[] = "\n";
inline constexpr char kCaseField[] = "\"case_id\":{0},";
inline constexpr char kStatusField[] = "\"status_id\":{0},";
inline constexpr char kCommentField[] = "\"comment\":\"{0}\"";
inline constexpr char kResultEntryClosing[] = "}";
inline constexpr char kResultsClosing[] = "]}";
inline constexpr char kCaseIdKey[] = "case_id";
inline constexpr char kStatusIdKey[] = "status_id";
inline constexpr char kCommentKey[] = "comment";
inline constexpr char kResultsKey[] = "results";
}
