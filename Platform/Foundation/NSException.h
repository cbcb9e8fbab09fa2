#pragma once
// Platform exceptions and the process's uncaught-exception handler. An exception that reaches the
// top of the process goes to the installed handler, then the process aborts. C++ exceptions that
// escape are reported the same way once InstallUncaughtExceptionTerminateHandler has run: their
// name is "std::exception" (or "unknown") and their reason is what() (or empty).

#include <string>
#include <vector>

struct NSException
{
    std::string name;
    std::string reason;
    std::vector<std::string> callStackSymbols;
};

typedef void (*NSUncaughtExceptionHandler)(const NSException& exception);

NSUncaughtExceptionHandler NSGetUncaughtExceptionHandler();
void NSSetUncaughtExceptionHandler(NSUncaughtExceptionHandler handler);

// Hands the exception to the installed handler (if any), then aborts.
[[noreturn]] void RaiseUncaughtException(const NSException& exception);
// Makes std::terminate report an escaping C++ exception through RaiseUncaughtException.
void InstallUncaughtExceptionTerminateHandler();
// The current call stack, one symbolised line per frame.
std::vector<std::string> CurrentCallStackSymbols();
