#include "Platform/CrashCapture/RodarOVIreduDavezizo.h"

#include "Platform/Foundation/NSException.h"
#include "Platform/UIKit/NSBundle.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
std::string s_SharedFolder;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// What the handlers need, prepared at enable time: no allocation happens while crashing.
struct Armed
{
    char livePath[1024];
    // "<live report>.partial-" and a random suffix drawn at enable time; a name taken already (by
    // anything: the handler creates it exclusively) moves the suffix on.
    char tempPath[1060];
    size_t tempSuffixAt;
    RodarOVIreduCrashCallbacks callbacks;
    NSUncaughtExceptionHandler previousExceptionHandler;
};
Armed s_Armed;
std::atomic<bool> s_Enabled{false};
std::atomic<long> s_WriterThread{0}; // the thread writing the report, 0 before the first crash
std::atomic<bool> s_ReportDone{false};
// How long a crash on another thread waits for the report in progress: bounded, so that a writer
// stuck in its post-crash callback cannot keep a crashed process alive.
const int kWaitSteps = 1000;
const long kWaitStepNanoseconds = 10 * 1000 * 1000;
char s_AltStack[64 * 1024];

void WriteBytes(int fd, const void* bytes, size_t length) { RodarOVIreduDavezizo::WriteAll(fd, bytes, length); }
void WriteVarint(int fd, uint64_t value) { RodarOVIreduDavezizo::WriteVarint(fd, value); }

// Protocol-buffers fields: the key (field number and wire type), then the value.
void WriteTextField(int fd, int field, const char* text, size_t length)
{
    WriteVarint(fd, uint64_t(field) << 3 | 2);
    WriteVarint(fd, length);
    WriteBytes(fd, text, length);
}
void WriteVarintField(int fd, int field, uint64_t value)
{
    WriteVarint(fd, uint64_t(field) << 3);
    WriteVarint(fd, value);
}

// Appends text and a decimal number to a fixed buffer, cut at its end.
size_t AppendText(char* out, size_t at, size_t size, const char* text)
{
    while (*text != '\0' && at + 1 < size)
        out[at++] = *text++;
    out[at] = '\0';
    return at;
}
size_t AppendNumber(char* out, size_t at, size_t size, long value)
{
    char digits[24];
    int i = int(sizeof(digits)) - 1;
    digits[i] = '\0';
    unsigned long v = value < 0 ? 0ul - (unsigned long)value : (unsigned long)value;
    do
    {
        digits[--i] = char('0' + v % 10);
        v /= 10;
    } while (v != 0 && i > 1);
    if (value < 0)
        digits[--i] = '-';
    return AppendText(out, at, size, digits + i);
}

void CopyPath(char* out, size_t size, const std::string& path)
{
    snprintf(out, size, "%s", path.c_str());
}

const char kSuffixLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
const int kSuffixLength = 12;
const int kOpenAttempts = 64;

// Async-signal-safe: creates the temporary exclusively (never through an existing name or link),
// owner-only; on a taken name the suffix counts on.
int OpenTemporary()
{
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt)
    {
        const int fd = open(s_Armed.tempPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        for (size_t i = s_Armed.tempSuffixAt + kSuffixLength; i-- > s_Armed.tempSuffixAt;)
        {
            const char* at = strchr(kSuffixLetters, s_Armed.tempPath[i]);
            const size_t next = at != nullptr ? size_t(at - kSuffixLetters) + 1 : 0;
            s_Armed.tempPath[i] = kSuffixLetters[next % (sizeof(kSuffixLetters) - 1)];
            if (next < sizeof(kSuffixLetters) - 1)
                break;
        }
    }
    return -1;
}

void ArmTemporaryName(const std::string& livePath)
{
    const std::string prefix = livePath + ".partial-";
    CopyPath(s_Armed.tempPath, sizeof(s_Armed.tempPath) - kSuffixLength, prefix);
    s_Armed.tempSuffixAt = strlen(s_Armed.tempPath);
    unsigned char random[kSuffixLength] = {};
    if (getrandom(random, sizeof(random), GRND_NONBLOCK) != ssize_t(sizeof(random)))
    {
        uint64_t seed = uint64_t(getpid()) * 0x9E3779B97F4A7C15ull ^ uint64_t(time(nullptr));
        for (unsigned char& byte : random)
            byte = (unsigned char)((seed = seed * 6364136223846793005ull + 1442695040888963407ull) >> 56);
    }
    for (int i = 0; i < kSuffixLength; ++i)
        s_Armed.tempPath[s_Armed.tempSuffixAt + size_t(i)] = kSuffixLetters[random[i] % (sizeof(kSuffixLetters) - 1)];
    s_Armed.tempPath[s_Armed.tempSuffixAt + kSuffixLength] = '\0';
}

void WaitForReport()
{
    const timespec step = {0, kWaitStepNanoseconds};
    for (int i = 0; i < kWaitSteps && !s_ReportDone.load(); ++i)
        nanosleep(&step, nullptr);
}

// Writes the library's message under the temporary name and renames it into place, runs the crash
// callbacks (which append to the report by its path), then marks the report complete. Only the first
// crash of the process writes one; a crash on another thread meanwhile waits until that report is
// finished, since it would otherwise end the process with the report half written. A crash of the
// writing thread itself (inside the writer or a callback) returns at once.
void WriteReport(const char* reasonPrefix, int signalNumber, const char* detail, siginfo_t* info, ucontext_t* uap)
{
    const long self = long(syscall(SYS_gettid));
    long writer = 0;
    if (!s_WriterThread.compare_exchange_strong(writer, self))
    {
        if (writer != self)
            WaitForReport();
        return;
    }
    const int fd = OpenTemporary();
    if (fd < 0)
    {
        s_ReportDone.store(true);
        return;
    }
    const uint8_t header[RodarOVIreduDavezizo::kHeaderSize] = {
        uint8_t(RodarOVIreduDavezizo::kReportMagic[0]), uint8_t(RodarOVIreduDavezizo::kReportMagic[1]),
        uint8_t(RodarOVIreduDavezizo::kReportMagic[2]), uint8_t(RodarOVIreduDavezizo::kReportMagic[3]),
        RodarOVIreduDavezizo::kReportVersion, 0};
    WriteBytes(fd, header, sizeof(header));
    char reason[512];
    size_t length = AppendText(reason, 0, sizeof(reason), reasonPrefix);
    if (signalNumber != 0)
        length = AppendNumber(reason, length, sizeof(reason), signalNumber);
    if (detail != nullptr)
        length = AppendText(reason, length, sizeof(reason), detail);
    WriteTextField(fd, 1, reason, length);
    WriteVarintField(fd, 2, uint64_t(getpid()));
    void* frames[64];
    const int count = backtrace(frames, 64);
    for (int i = 0; i < count; ++i)
        WriteVarintField(fd, 3, uint64_t(reinterpret_cast<uintptr_t>(frames[i])));
    fsync(fd);
    rename(s_Armed.tempPath, s_Armed.livePath);
    if (s_Armed.callbacks.handleSignal != nullptr)
        s_Armed.callbacks.handleSignal(info, uap, s_Armed.callbacks.context);
    const uint8_t complete = 1;
    (void)!pwrite(fd, &complete, 1, RodarOVIreduDavezizo::kCompleteOffset);
    fsync(fd);
    close(fd);
    s_ReportDone.store(true);
}

void SignalHandler(int signalNumber, siginfo_t* info, void* uap)
{
    WriteReport("signal ", signalNumber, nullptr, info, static_cast<ucontext_t*>(uap));
    // Die of the same signal, with the default action. (The handler stays installed until here, so
    // that a crash on another thread while the report is written also waits for it.)
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

void ExceptionHandler(const NSException& exception)
{
    std::string detail = "uncaught exception " + exception.name + ": " + exception.reason;
    WriteReport("", 0, detail.c_str(), nullptr, nullptr);
    if (s_Armed.previousExceptionHandler != nullptr)
        s_Armed.previousExceptionHandler(exception);
}

bool MakeFolders(const std::string& folder, std::string* error)
{
    for (size_t p = 1; p <= folder.size(); ++p)
    {
        if (p != folder.size() && folder[p] != '/')
            continue;
        const std::string part = folder.substr(0, p);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        {
            if (error != nullptr)
                *error = "could not create '" + part + "': " + strerror(errno);
            return false;
        }
    }
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        if (error != nullptr)
            *error = "'" + folder + "' is not a folder";
        return false;
    }
    return true;
}
}

RodarOVIreduDavezizo::RodarOVIreduDavezizo(const std::string& folder) : m_Folder(folder) {}

void RodarOVIreduDavezizo::WriteAll(int fd, const void* bytes, size_t length)
{
    const char* at = static_cast<const char*>(bytes);
    while (length > 0)
    {
        const ssize_t n = write(fd, at, length);
        if (n <= 0)
            return;
        at += n;
        length -= size_t(n);
    }
}

void RodarOVIreduDavezizo::WriteVarint(int fd, uint64_t value)
{
    uint8_t bytes[10];
    size_t n = 0;
    for (; value >= 0x80; value >>= 7)
        bytes[n++] = uint8_t(value | 0x80);
    bytes[n++] = uint8_t(value);
    WriteAll(fd, bytes, n);
}

RodarOVIreduDavezizo& RodarOVIreduDavezizo::sharedReporter()
{
    static RodarOVIreduDavezizo* s_Reporter = new RodarOVIreduDavezizo(
        !s_SharedFolder.empty() ? s_SharedFolder : FolderFor(KorvoCachesDir(), NSBundleMain::infoString("CFBundleIdentifier")));
    return *s_Reporter;
}

std::string RodarOVIreduDavezizo::FolderFor(const std::string& cachesDir, std::string bundleIdentifier)
{
    for (char& c : bundleIdentifier)
        if (c == '/')
            c = '_';
    return cachesDir + "/" + kDataFolderName + "/" + bundleIdentifier;
}

void RodarOVIreduDavezizo::setCrashCallbacks(const RodarOVIreduCrashCallbacks* callbacks)
{
    m_Callbacks = callbacks != nullptr ? *callbacks : RodarOVIreduCrashCallbacks{0, nullptr, nullptr};
}

void RodarOVIreduDavezizo::SetSharedFolderForTests(const std::string& folder)
{
    s_SharedFolder = folder;
}

bool RodarOVIreduDavezizo::enableCrashReporterAndReturnError(std::string* error)
{
    if (!MakeFolders(m_Folder, error))
        return false;
    CopyPath(s_Armed.livePath, sizeof(s_Armed.livePath), liveReportPath());
    ArmTemporaryName(liveReportPath());
    s_Armed.callbacks = m_Callbacks;
    if (s_Enabled.exchange(true))
        return true;

    // Loads the unwinder now: backtrace allocates on its first call, which must not happen in a handler.
    void* warm[1];
    backtrace(warm, 1);
    stack_t stack = {};
    stack.ss_sp = s_AltStack;
    stack.ss_size = sizeof(s_AltStack);
    sigaltstack(&stack, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = &SignalHandler;
    action.sa_flags = SA_ONSTACK | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kSignals)
        sigaction(signalNumber, &action, nullptr);

    s_Armed.previousExceptionHandler = NSGetUncaughtExceptionHandler();
    NSSetUncaughtExceptionHandler(&ExceptionHandler);
    InstallUncaughtExceptionTerminateHandler();
    return true;
}

bool RodarOVIreduDavezizo::hasPendingCrashReport() const
{
    struct stat info;
    if (stat(liveReportPath().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    FILE* file = fopen(liveReportPath().c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t header[kHeaderSize] = {};
    const bool whole = fread(header, 1, sizeof(header), file) == sizeof(header);
    fclose(file);
    return whole && memcmp(header, kReportMagic, sizeof(kReportMagic)) == 0 && header[kCompleteOffset] == 1;
}

bool RodarOVIreduDavezizo::loadPendingCrashReportDataAndReturnError(std::vector<uint8_t>& data,
                                                                      std::string* error) const
{
    data.clear();
    FILE* file = fopen(liveReportPath().c_str(), "rb");
    if (file == nullptr)
    {
        if (error != nullptr)
            *error = std::string("no pending report: ") + strerror(errno);
        return false;
    }
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed && error != nullptr)
        *error = "could not read the pending report";
    return !failed;
}

bool RodarOVIreduDavezizo::purgePendingCrashReportAndReturnError(std::string* error)
{
    if (unlink(liveReportPath().c_str()) != 0 && errno != ENOENT)
    {
        if (error != nullptr)
            *error = std::string("could not remove the pending report: ") + strerror(errno);
        return false;
    }
    return true;
}
