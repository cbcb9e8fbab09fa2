#pragma once
// The shell's glue to the crash-capture library. InitCrashHandling runs once per process, before the
// application starts: it enables the library, saves a report left by an earlier run's crash as
// "<crash reports>/crash-<seconds since 1970>.plcrash" (a second report within the same second gets
// "-1", "-2", ... before the extension rather than replacing the first), and chains a handler that
// logs uncaught platform exceptions before the library's own handler runs. Every failure is printed
// and start-up goes on.

#include <cstdint>
#include <string>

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

// The folder of saved crash reports: "<Caches>/CrashReports".
std::string GetCrashReportsPath();
// Registers the callback that adds the engine's fields to a report being written.
void KorvoInstallPostCrashCallback();

// The whole seconds since 1970 that name a saved report; tests install their own clock (null: the
// system clock).
typedef uint64_t (*CrashReportClock)();
void SetCrashReportClockForTests(CrashReportClock clock);
void SetCrashReportsPathForTests(const std::string& path);
