#include "Platform/Foundation/NSException.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <execinfo.h>

namespace
{
std::atomic<NSUncaughtExceptionHandler> s_Handler{nullptr};

void TerminateWithException()
{
    NSException exception;
    exception.name = "unknown";
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            exception.name = "std::exception";
            exception.reason = e.what();
        }
        catch (...)
        {
        }
    }
    exception.callStackSymbols = CurrentCallStackSymbols();
    RaiseUncaughtException(exception);
}
}

NSUncaughtExceptionHandler NSGetUncaughtExceptionHandler()
{
    return s_Handler.load();
}

void NSSetUncaughtExceptionHandler(NSUncaughtExceptionHandler handler)
{
    s_Handler.store(handler);
}

void RaiseUncaughtException(const NSException& exception)
{
    if (NSUncaughtExceptionHandler handler = s_Handler.load())
        handler(exception);
    abort();
}

void InstallUncaughtExceptionTerminateHandler()
{
    std::set_terminate(&TerminateWithException);
}

std::vector<std::string> CurrentCallStackSymbols()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::vector<std::string> lines;
    char** symbols = backtrace_symbols(frames, count);
    for (int i = 0; i < count; ++i)
        lines.push_back(symbols != nullptr ? symbols[i] : "?");
    free(symbols);
    return lines;
}
