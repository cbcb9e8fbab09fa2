#include "PlatformDependent/CommonApple/CrashReporter.h"

#include "Platform/CrashCapture/RodarOVIreduDavezizo.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

NSUncaughtExceptionHandler gsCrashReporterUEHandler = nullptr;

namespace
{
void AbortProcess() { std::abort(); }
std::atomic<NativeUnhandledExceptionExit> s_UnhandledExit{&AbortProcess};

CrashReportClock s_Clock = nullptr;
std::string s_ReportsPathOverride;

uint64_t SecondsSince1970()
{
    return s_Clock != nullptr ? s_Clock() : uint64_t(time(nullptr));
}

bool CreateFolderWithIntermediates(const std::string& folder, std::string& error)
{
    for (size_t p = 1; p <= folder.size(); ++p)
    {
        if (p != folder.size() && folder[p] != '/')
            continue;
        if (mkdir(folder.substr(0, p).c_str(), 0755) != 0 && errno != EEXIST)
        {
            error = strerror(errno);
            return false;
        }
    }
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        error = "'" + folder + "' is not a directory";
        return false;
    }
    return true;
}

// Any entry counts, a dangling link among them: an existing name is never written through.
bool FileExists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Writes a fresh temporary of the folder (mkostemp: a new name, owner-only) and renames it into place,
// so nothing placed at a predictable name beforehand is followed or overwritten.
bool WriteAtomically(const std::string& folder, const std::string& path, const std::vector<uint8_t>& data)
{
    std::string temporary = folder + "/.crash-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < data.size())
    {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += size_t(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

void WriteEngineFields(int fd)
{
    static const char kFields[] = "engine: korvo player\n";
    (void)!write(fd, kFields, sizeof(kFields) - 1);
}
}

std::string GetCrashReportsPath()
{
    if (!s_ReportsPathOverride.empty())
        return s_ReportsPathOverride;
    return std::string(KorvoCachesDir()) + "/CrashReports";
}

void KorvoInstallPostCrashCallback()
{
    RodarOVIreduDavezizo::sharedReporter().setPostCrashCallback(&WriteEngineFields);
}

void SetCrashReportClockForTests(CrashReportClock clock)
{
    s_Clock = clock;
}

void SetCrashReportsPathForTests(const std::string& path)
{
    s_ReportsPathOverride = path;
}

void InitCrashHandling()
{
    KorvoInstallPostCrashCallback();
    RodarOVIreduDavezizo& reporter = RodarOVIreduDavezizo::sharedReporter();
    std::string error;
    if (reporter.enableCrashReporterAndReturnError(&error))
        printf_console("CrashReporter: initialized\n");
    else
        SystemLog("CrashReporter: could not enable crash reporter: %s", error.c_str());

    if (reporter.hasPendingCrashReport())
    {
        const std::string folder = GetCrashReportsPath();
        std::vector<uint8_t> data;
        if (!CreateFolderWithIntermediates(folder, error))
            printf_console("CrashReporter: could not create crash report directory: %s\n", error.c_str());
        else if (!reporter.loadPendingCrashReportDataAndReturnError(data, &error))
            printf_console("CrashReporter: failed to load crash report data: %s\n", error.c_str());
        else
        {
            const unsigned long long seconds = SecondsSince1970();
            std::string path = folder + "/" + Format("crash-%llu.plcrash", seconds);
            // Two reports within one second would share the name: later ones take a suffix.
            for (int suffix = 1; FileExists(path); ++suffix)
                path = folder + "/" + Format("crash-%llu-%d.plcrash", seconds, suffix);
            if (WriteAtomically(folder, path, data))
            {
                printf_console("CrashReporter: saved pending crash report.\n");
                if (!reporter.purgePendingCrashReportAndReturnError(&error))
                    printf_console("CrashReporter: couldn't remove pending report: %s\n", error.c_str());
            }
            else
                printf_console("CrashReporter: couldn't save crash report.\n");
        }
    }

    gsCrashReporterUEHandler = NSGetUncaughtExceptionHandler();
    NSSetUncaughtExceptionHandler(&UncaughtExceptionHandler);
}

void UncaughtExceptionHandler(const NSException& exception)
{
    std::string stack;
    for (const std::string& line : exception.callStackSymbols)
        stack += line + "\n";
    SystemLog("Uncaught exception: %s: %s\n%s", exception.name.c_str(), exception.reason.c_str(), stack.c_str());
    if (gsCrashReporterUEHandler != nullptr)
        gsCrashReporterUEHandler(exception);
}

__attribute__((noinline)) void CrashedCheckBellowForHintsWhy()
{
    abort();
}

NativeUnhandledExceptionExit SetNativeUnhandledExceptionExit(NativeUnhandledExceptionExit exit)
{
    return s_UnhandledExit.exchange(exit ? exit : &AbortProcess);
}

NativeUnhandledExceptionExit GetNativeUnhandledExceptionExit() { return s_UnhandledExit.load(); }
