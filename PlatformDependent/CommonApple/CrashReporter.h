#pragma once
// The shell's glue to the crash-capture library. InitCrashHandling runs once per process, before the
// application starts: it enables the library, saves a report left by an earlier run's crash as
// "<crash reports>/crash-<seconds since 1970>.plcrash" (a second report within the same second gets
// "-1", "-2", ... before the extension rather than replacing the first), and chains a handler that
// logs uncaught platform exceptions before the library's own handler runs. Every failure is printed
// and start-up goes on.

#include "Platform/URLLoading/URLError.h"
#include "Platform/URLLoading/URLRequest.h"
#include "Platform/URLLoading/URLResponse.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <ucontext.h>
#include <vector>

class OperationQueue;

struct NSException;

void InitCrashHandling();
// Logs "Uncaught exception: <name>: <reason>\n<call stack>" to the system log, then calls the
// handler that was installed before InitCrashHandling (gsCrashReporterUEHandler), when there was one.
void UncaughtExceptionHandler(const NSException& exception);
// Ends the process at once with an abnormal termination that the crash-capture library records.
[[noreturn]] void CrashedCheckBellowForHintsWhy();

// What the scripts' unhandled-exception handler runs on the main thread: it must end the process.
// The default aborts; the shell installs its crash exit and tests a recorder. Set returns the
// previous one (null puts the default back).
using NativeUnhandledExceptionExit = void (*)();
NativeUnhandledExceptionExit SetNativeUnhandledExceptionExit(NativeUnhandledExceptionExit exit);
NativeUnhandledExceptionExit GetNativeUnhandledExceptionExit();

// The folder of saved crash reports: "<last caches folder>/CrashReports", returned, not created.
std::string GetCrashReportsPath();
// The crash-capture library's live report: "<first caches folder>/<its data folder>/<bundle
// identifier, '/' as '_'>/<its live report file>".
std::string GetPathToLiveCrashReport();

// Installs, once, the callback that appends the engine's record to the live report after a crash;
// it captures the bundle's identifier, display name and version and the live report's path now. A
// second call logs "Crash callback already added!" and changes nothing.
void KorvoInstallPostCrashCallback();
// The live report's path as the callback has it: kPlaceholderLiveReportPath until installation.
const char* GetInstalledLiveCrashReportPath();
// The post-crash callback: appends the record to the live report, or, when that file cannot be
// opened, writes "Could not open the crashlog output file" to standard error. open, write, fsync and
// close only; it allocates nothing.
void PostCrashCallback(siginfo_t* info, ucontext_t* uap, void* context);
// The record: field 1000 (length-delimited) holding the application message (identifier, name,
// version) and the engine message (its version), in protocol-buffers form.
void WriteKorvoCrashRecord(int fd);

inline constexpr char kKorvoEngineVersion[] = "5.3.6p1";
inline constexpr char kPlaceholderLiveReportPath[] = "/tmp/dummy.log";
inline constexpr unsigned kKorvoCrashRecordKey = 1000u << 3 | 2; // 8002: the bytes C2 3E

// The whole seconds since 1970 that name a saved report; tests install their own clock (null: the
// system clock).
typedef uint64_t (*CrashReportClock)();
void SetCrashReportClockForTests(CrashReportClock clock);
void SetCrashReportsPathForTests(const std::string& path);

// The class operation this unit adds to the URL loading layer: queues on queue one operation that
// sends the request synchronously, then calls handler with the response, the data and the error,
// in that order, on the queue's thread. A request that gets a response (any status) hands the
// response and its body and no error; one that fails hands the error and neither of the others.
namespace NSURLConnectionExtended
{
using CompletionHandler = std::function<void(const URLResponse* response, const std::vector<uint8_t>* data, const URLError* error)>;
void customSendAsynchronousRequest(URLRequest request, OperationQueue& queue, CompletionHandler handler);
}
