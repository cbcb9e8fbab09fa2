#pragma once
// The crash reporter's breadcrumbs, custom keys and non-fatal exceptions, a layer of our own that
// does the job locally: breadcrumb lines in a bounded ring, the last value of each custom key, and
// every non-fatal exception written as one report file (name, reason, stack, the breadcrumbs and
// the keys at that moment) into the reporter's folder. Each report is written to a temporary file
// and renamed, owner-only, so a reader never sees half of one. SDK debug lines go to the debug
// sink (standard error until the shell installs the system log). Upload is not done here.
// Thread-safe. Links nothing of the engine.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace CrashBreadcrumbs
{
inline constexpr size_t kRingSize = 64;
inline constexpr const char* kReportFolderName = "CrashReports";

// Starts the reporter with its folder under the caches directory (made on the first report).
void Start(const std::string& cachesFolder);
bool IsStarted();
// The report folder ("" before the start).
std::string ReportFolder();

void LogBreadcrumb(const std::string& line);
void SetCustomKey(const std::string& key, const std::string& value);
// Writes the report; false, with the reason, when it could not be (nothing is written before the
// start).
bool RecordCustomException(const std::string& name, const std::string& reason, const std::string& stack,
                           std::string* error = nullptr);
void DebugLog(const std::string& tag, const std::string& text);
// The SDK's test crash, a recording no-op here: it is counted and leaves a breadcrumb, and the
// process goes on (a real fatal crash is the crash-capture library's).
inline constexpr const char* kTestCrashBreadcrumb = "Test crash requested";
void TestCrash();
int TestCrashCount();

using DebugSink = std::function<void(const std::string& line)>;
void SetDebugSink(DebugSink sink);

std::vector<std::string> Breadcrumbs();
std::map<std::string, std::string> CustomKeys();

// A report as written.
struct Report
{
    std::string name, reason, stack;
    std::vector<std::string> breadcrumbs;
    std::map<std::string, std::string> keys;
};
// The reports in the folder, oldest first.
std::vector<std::string> ReportFiles();
bool ReadReport(const std::string& path, Report& report);

// Forgets everything but the sink; the files stay.
void Reset();
}
