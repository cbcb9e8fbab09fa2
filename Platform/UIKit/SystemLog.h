#pragma once
// The system log, the process exit and the platform assertion failure of the headless platform.

#include <cstdarg>

// Writes one line to the system log (standard error), adding the newline when missing.
void SystemLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SystemLogv(const char* format, va_list args);

// Every "end the process" of the shell and the engine goes through PlatformExit. Without a hook it
// flushes and exits. An installed hook sees the status instead (in-process tests); when the hook
// returns, the exit counts as requested: the caller returns at once and the run loop and
// UIApplicationMain unwind, returning the status.
typedef void (*PlatformExitHook)(int status);
void SetPlatformExitHook(PlatformExitHook hook);
void PlatformExit(int status);
bool PlatformExitRequested();
int PlatformExitStatus();
void ResetPlatformExitForTests();

// A programming error of the shell: logs "*** Assertion failure: <description>" and aborts.
[[noreturn]] void PlatformAssertionFailure(const char* description);
#define PlatformAssert(cond, description)           \
    do                                              \
    {                                               \
        if (!(cond))                                \
            PlatformAssertionFailure(description); \
    } while (0)
