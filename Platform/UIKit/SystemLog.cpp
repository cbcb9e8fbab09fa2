#include "Platform/UIKit/SystemLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

void SystemLogv(const char* format, va_list args)
{
    char stackBuffer[1024];
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(stackBuffer, sizeof(stackBuffer), format, copy);
    va_end(copy);
    if (n < 0)
        return;
    std::string line;
    if ((size_t)n < sizeof(stackBuffer))
        line.assign(stackBuffer, (size_t)n);
    else
    {
        line.resize((size_t)n + 1);
        vsnprintf(&line[0], line.size(), format, args);
        line.resize((size_t)n);
    }
    if (line.empty() || line.back() != '\n')
        line.push_back('\n');
    fwrite(line.data(), 1, line.size(), stderr);
    fflush(stderr);
}

void SystemLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SystemLogv(format, args);
    va_end(args);
}

namespace
{
PlatformExitHook s_ExitHook = nullptr;
bool s_ExitRequested = false;
int s_ExitStatus = 0;
}

void SetPlatformExitHook(PlatformExitHook hook) { s_ExitHook = hook; }

void PlatformExit(int status)
{
    if (!s_ExitRequested)
        s_ExitStatus = status;
    s_ExitRequested = true;
    if (!s_ExitHook)
    {
        fflush(stdout);
        exit(status);
    }
    s_ExitHook(status);
}

bool PlatformExitRequested() { return s_ExitRequested; }
int PlatformExitStatus() { return s_ExitStatus; }

void ResetPlatformExitForTests()
{
    s_ExitRequested = false;
    s_ExitStatus = 0;
}

void PlatformAssertionFailure(const char* description)
{
    SystemLog("*** Assertion failure: %s", description);
    abort();
}
