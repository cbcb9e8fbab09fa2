#include "PlatformDependent/CommonApple/CrashReporter.h"

#include "Platform/CrashCapture/RodarOVIreduDavezizo.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/URLLoading/OperationQueue.h"
#include "Platform/URLLoading/URLConnection.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/CommonApple/PlatformUtility.h"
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

// The texts the crash record names, captured at installation; each stays valid for the process.
struct UProtoKorvoData
{
    const char* applicationIdentifier;
    const char* applicationName;
    const char* applicationVersion;
    const char* engineVersion;
};
UProtoKorvoData s_KorvoData = {"", "", "", kKorvoEngineVersion};
const char* s_LiveReportPath = kPlaceholderLiveReportPath;
std::atomic<bool> s_CallbackInstalled{false};

// The record's writing, async-signal-safe: lengths from a dry run, varints in a buffer on the stack.
size_t VarintSize(size_t value)
{
    size_t size = 1;
    for (; value >= 0x80; value >>= 7)
        ++size;
    return size;
}

void WriteAll(int fd, const void* bytes, size_t length) { RodarOVIreduDavezizo::WriteAll(fd, bytes, length); }
void WriteVarint(int fd, size_t value) { RodarOVIreduDavezizo::WriteVarint(fd, value); }

size_t TextFieldSize(const char* text)
{
    const size_t length = strlen(text);
    return 1 + VarintSize(length) + length;
}

void WriteTextField(int fd, uint8_t tag, const char* text)
{
    const size_t length = strlen(text);
    WriteAll(fd, &tag, 1);
    WriteVarint(fd, length);
    WriteAll(fd, text, length);
}

void WriteMessageHeader(int fd, uint8_t tag, size_t length)
{
    WriteAll(fd, &tag, 1);
    WriteVarint(fd, length);
}

// A crash-time line to the system log, which is standard error here: write(2) only.
void SignalSafeSystemLog(const char* line)
{
    WriteAll(2, line, strlen(line));
    WriteAll(2, "\n", 1);
}

// A copy that stays valid for the process (made once, at installation).
const char* KeepText(const std::string& text)
{
    return strdup(text.c_str());
}
}

void WriteKorvoCrashRecord(int fd)
{
    const UProtoKorvoData& data = s_KorvoData;
    const size_t application = TextFieldSize(data.applicationIdentifier) + TextFieldSize(data.applicationName) +
                               TextFieldSize(data.applicationVersion);
    const size_t engine = TextFieldSize(data.engineVersion);
    const size_t payload = 1 + VarintSize(application) + application + 1 + VarintSize(engine) + engine;
    WriteVarint(fd, kKorvoCrashRecordKey);
    WriteVarint(fd, payload);
    WriteMessageHeader(fd, 0x0A, application);
    WriteTextField(fd, 0x0A, data.applicationIdentifier);
    WriteTextField(fd, 0x12, data.applicationName);
    WriteTextField(fd, 0x1A, data.applicationVersion);
    WriteMessageHeader(fd, 0x12, engine);
    WriteTextField(fd, 0x0A, data.engineVersion);
}

void PostCrashCallback(siginfo_t*, ucontext_t*, void*)
{
    if (!s_CallbackInstalled.load())
        return;
    const int fd = open(s_LiveReportPath, O_WRONLY | O_APPEND);
    if (fd < 0)
    {
        SignalSafeSystemLog("Could not open the crashlog output file");
        return;
    }
    WriteKorvoCrashRecord(fd);
    fsync(fd);
    close(fd);
}

const char* GetInstalledLiveCrashReportPath() { return s_LiveReportPath; }

std::string GetPathToLiveCrashReport()
{
    return RodarOVIreduDavezizo::sharedReporter().liveReportPath();
}

std::string GetCrashReportsPath()
{
    if (!s_ReportsPathOverride.empty())
        return s_ReportsPathOverride;
    return std::string(KorvoCachesDir()) + "/CrashReports";
}

void KorvoInstallPostCrashCallback()
{
    if (s_CallbackInstalled.exchange(true))
    {
        SystemLog("Crash callback already added!");
        return;
    }
    s_LiveReportPath = KeepText(GetPathToLiveCrashReport());
    // The library copies the record: it may live on this stack.
    const RodarOVIreduCrashCallbacks callbacks = {0, &s_KorvoData, &PostCrashCallback};
    RodarOVIreduDavezizo::sharedReporter().setCrashCallbacks(&callbacks);
    std::string identifier, name, version;
    QueryBundleInfo("CFBundleIdentifier", identifier);
    QueryBundleInfo("CFBundleDisplayName", name);
    QueryBundleInfo("CFBundleVersion", version);
    s_KorvoData.applicationIdentifier = KeepText(identifier);
    s_KorvoData.applicationName = KeepText(name);
    s_KorvoData.applicationVersion = KeepText(version);
    s_KorvoData.engineVersion = kKorvoEngineVersion;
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

namespace NSURLConnectionExtended
{
namespace
{
// What one synchronous send collects.
struct SynchronousSend final : URLConnectionDelegate
{
    std::optional<URLResponse> response;
    std::vector<uint8_t> data;
    std::optional<URLError> error;

    void DidReceiveResponse(URLConnection&, const URLResponse& received) override
    {
        response = received;
        data.clear(); // a new response starts its body again
    }
    void DidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override { data.insert(data.end(), bytes, bytes + length); }
    void DidFailWithError(URLConnection&, const URLError& failure) override { error = failure; }
};
}

void customSendAsynchronousRequest(URLRequest request, OperationQueue& queue, CompletionHandler handler)
{
    URLConnection::InitializeLibrary(); // on the queueing thread, before any worker needs it
    queue.AddOperation([request = std::move(request), handler = std::move(handler)] {
        SynchronousSend send;
        URLConnection connection(request, send);
        connection.Run();
        if (!handler)
            return;
        if (send.error)
            handler(nullptr, nullptr, &*send.error);
        else
            handler(send.response ? &*send.response : nullptr, &send.data, nullptr);
    });
}
}
