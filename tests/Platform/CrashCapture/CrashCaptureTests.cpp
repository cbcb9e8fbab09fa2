// Crashes happen in forked children; the parent reads what they left behind.
#include "Platform/CrashCapture/RodarOVIreduDavezizo.h"
#include "Platform/Foundation/NSException.h"
#include "PlatformDependent/CommonApple/CrashReporter.h"
#include "PlatformDependent/CommonApple/PlatformUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Classes/WebConnection/LoopbackServer.h"
#include "Platform/URLLoading/OperationQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Runs body in a child with the console and standard error sent to files; returns the wait status.
int RunChild(const std::string& consoleFile, const std::function<void()>& body)
{
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        FILE* console = fopen(consoleFile.c_str(), "w");
        setvbuf(console, nullptr, _IONBF, 0);
        SetConsoleFile(console);
        const int err = open((consoleFile + ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

uint64_t FixedClock() { return 1700000000ull; }

// A report as a reader that skips unknown fields sees it: the header, the library's fields and the
// length-delimited fields it does not know, by number.
struct ParsedReport
{
    bool valid = false;
    bool complete = false;
    std::string reason;
    uint64_t pid = 0;
    int frames = 0;
    std::vector<std::pair<uint64_t, std::string>> others;
};

bool ReadVarint(const std::string& bytes, size_t& at, uint64_t& value)
{
    value = 0;
    for (int shift = 0; at < bytes.size() && shift < 64; shift += 7)
    {
        const uint8_t byte = uint8_t(bytes[at++]);
        value |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

ParsedReport ParseReport(const std::string& bytes)
{
    ParsedReport report;
    if (bytes.size() < RodarOVIreduDavezizo::kHeaderSize || bytes.compare(0, 4, "KCRP") != 0 ||
        uint8_t(bytes[4]) != RodarOVIreduDavezizo::kReportVersion)
        return report;
    report.complete = bytes[RodarOVIreduDavezizo::kCompleteOffset] == 1;
    size_t at = RodarOVIreduDavezizo::kHeaderSize;
    while (at < bytes.size())
    {
        uint64_t key = 0, value = 0;
        if (!ReadVarint(bytes, at, key))
            return report;
        if ((key & 7) == 0)
        {
            if (!ReadVarint(bytes, at, value))
                return report;
            if (key >> 3 == 2)
                report.pid = value;
            else if (key >> 3 == 3)
                ++report.frames;
            continue;
        }
        if ((key & 7) != 2 || !ReadVarint(bytes, at, value) || value > bytes.size() - at)
            return report;
        const std::string text = bytes.substr(at, size_t(value));
        at += size_t(value);
        if (key >> 3 == 1)
            report.reason = text;
        else
            report.others.emplace_back(key >> 3, text);
    }
    report.valid = true;
    return report;
}

// The live report the crash callbacks of these tests append to.
char s_LivePath[1024];

void AppendToLiveReport(const char* bytes, size_t length)
{
    const int fd = open(s_LivePath, O_WRONLY | O_APPEND);
    if (fd < 0)
        return;
    (void)!write(fd, bytes, length);
    close(fd);
}

// Appends field 5, "extra: 1".
void AppendExtraField(siginfo_t*, ucontext_t*, void*)
{
    AppendToLiveReport("\x2A\x08" "extra: 1", 10);
}

// The entries of a folder; names starting with "." only when asked ("." and ".." never).
std::vector<std::string> FolderEntries(const std::string& folder, bool hidden = false)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && (hidden || name[0] != '.'))
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// The second thread of a two-thread crash: its id, its signal, and the pipe that sets it off.
std::atomic<long> s_SecondThread{0};
std::atomic<int> s_SecondSignal{0};
int s_CrashSecond[2] = {-1, -1};

// Whether a thread of this process has the signal blocked, as it has while running its handler.
// Only async-signal-safe calls: it runs inside the post-crash callback.
bool ThreadBlocksSignal(long thread, int signalNumber)
{
    char path[64] = "/proc/self/task/";
    char digits[24];
    int n = 0;
    for (long v = thread; v != 0 || n == 0; v /= 10)
        digits[n++] = char('0' + v % 10);
    size_t at = strlen(path);
    while (n > 0)
        path[at++] = digits[--n];
    memcpy(path + at, "/status", 8);
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return false;
    char text[4096];
    const ssize_t length = read(fd, text, sizeof(text) - 1);
    close(fd);
    if (length <= 0)
        return false;
    text[length] = '\0';
    const char* field = strstr(text, "SigBlk:\t");
    if (field == nullptr)
        return false;
    unsigned long long mask = 0;
    for (const char* p = field + 8; (*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'); ++p)
        mask = mask * 16 + unsigned(*p <= '9' ? *p - '0' : *p - 'a' + 10);
    return (mask >> (signalNumber - 1)) & 1u;
}

// While the first crash's report is being written: crashes the second thread and waits until it is
// inside its signal handler, lingers so that a process it ended would end now, then finishes.
void CrashSecondThreadThenFinish(siginfo_t*, ucontext_t*, void*)
{
    (void)!write(s_CrashSecond[1], "c", 1);
    bool seen = false;
    const timespec step = {0, 1000 * 1000};
    for (int i = 0; i < 10000 && !seen; ++i)
    {
        seen = ThreadBlocksSignal(s_SecondThread.load(), s_SecondSignal.load());
        if (!seen)
            nanosleep(&step, nullptr);
    }
    const timespec linger = {0, 100 * 1000 * 1000};
    nanosleep(&linger, nullptr);
    const char* line = seen ? "second crash: in its handler\n" : "second crash: not seen\n";
    AppendToLiveReport(line, strlen(line));
    AppendToLiveReport("end of report\n", 14);
}

class CrashCaptureTest : public ::testing::Test
{
protected:
    std::string m_Root = korvotest::MakeTempDir("crash");
    std::string m_Library = m_Root + "/library";
    std::string m_Reports = m_Root + "/Caches/CrashReports";
    std::string m_Console = m_Root + "/console.txt";

    // A child that enables crash handling and dies of SIGSEGV.
    void CrashOnce()
    {
        const int status = RunChild(m_Console, [&] {
            RodarOVIreduDavezizo::SetSharedFolderForTests(m_Library);
            SetCrashReportsPathForTests(m_Reports);
            InitCrashHandling();
            raise(SIGSEGV);
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    }
    // A child that starts crash handling the next run would, with a fixed clock.
    void StartUp()
    {
        const int status = RunChild(m_Console, [&] {
            RodarOVIreduDavezizo::SetSharedFolderForTests(m_Library);
            SetCrashReportsPathForTests(m_Reports);
            SetCrashReportClockForTests(&FixedClock);
            InitCrashHandling();
        });
        ASSERT_TRUE(WIFEXITED(status));
    }
};
}

TEST_F(CrashCaptureTest, SignalsAndUncaughtExceptionsLeaveOneWholeReport)
{
    RodarOVIreduDavezizo library(m_Library);
    EXPECT_FALSE(library.hasPendingCrashReport());
    std::vector<uint8_t> data;
    EXPECT_FALSE(library.loadPendingCrashReportDataAndReturnError(data, nullptr));
    EXPECT_TRUE(library.purgePendingCrashReportAndReturnError(nullptr)); // nothing to purge

    snprintf(s_LivePath, sizeof(s_LivePath), "%s", library.liveReportPath().c_str());
    int status = RunChild(m_Console, [&] {
        RodarOVIreduDavezizo reporter(m_Library);
        const RodarOVIreduCrashCallbacks callbacks = {0, nullptr, &AppendExtraField};
        reporter.setCrashCallbacks(&callbacks);
        reporter.enableCrashReporterAndReturnError(nullptr);
        raise(SIGSEGV); // as a bad access would (the sanitizer builds stop a real one themselves)
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(library.hasPendingCrashReport());
    ASSERT_TRUE(library.loadPendingCrashReportDataAndReturnError(data, nullptr));
    std::string report(data.begin(), data.end());
    ParsedReport parsed = ParseReport(report);
    ASSERT_TRUE(parsed.valid);
    EXPECT_TRUE(parsed.complete);
    EXPECT_EQ(parsed.reason, "signal 11");
    EXPECT_GT(parsed.pid, 0u);
    EXPECT_GT(parsed.frames, 0);
    ASSERT_EQ(parsed.others.size(), 1u);
    EXPECT_EQ(parsed.others[0], (std::pair<uint64_t, std::string>(5, "extra: 1")));
    EXPECT_FALSE(Exists(library.liveReportPath() + ".partial"));
    EXPECT_TRUE(library.purgePendingCrashReportAndReturnError(nullptr));
    EXPECT_FALSE(library.hasPendingCrashReport());

    status = RunChild(m_Console, [&] {
        RodarOVIreduDavezizo(m_Library).enableCrashReporterAndReturnError(nullptr);
        // Escapes a thread's function, out of reach of the test framework's handlers.
        std::thread([] { throw std::runtime_error("boom"); }).join();
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SIGABRT, WTERMSIG(status));
    ASSERT_TRUE(library.loadPendingCrashReportDataAndReturnError(data, nullptr));
    report.assign(data.begin(), data.end());
    EXPECT_EQ(ParseReport(report).reason, "uncaught exception std::exception: boom");

    // A report whose callbacks did not finish is not complete, and so not pending.
    report[RodarOVIreduDavezizo::kCompleteOffset] = 0;
    FILE* partial = fopen(library.liveReportPath().c_str(), "wb");
    fwrite(report.data(), 1, report.size(), partial);
    fclose(partial);
    EXPECT_FALSE(library.hasPendingCrashReport());

    // A folder that cannot be made: enabling fails with the reason.
    std::string error;
    RodarOVIreduDavezizo blocked(m_Console + "/below");
    FILE* f = fopen(m_Console.c_str(), "w");
    fclose(f);
    EXPECT_FALSE(blocked.enableCrashReporterAndReturnError(&error));
    EXPECT_FALSE(error.empty());
}

TEST_F(CrashCaptureTest, GlueSavesEarlierReportsKeepingBothWithinOneSecond)
{
    StartUp();
    EXPECT_EQ("CrashReporter: initialized\n", korvotest::ReadFileBytes(m_Console)); // nothing pending
    EXPECT_FALSE(Exists(m_Reports));

    CrashOnce();
    const std::string pending = korvotest::ReadFileBytes(m_Library + "/live_report.plcrash");
    ASSERT_FALSE(pending.empty());
    const ParsedReport parsed = ParseReport(pending);
    ASSERT_TRUE(parsed.valid);
    ASSERT_EQ(parsed.others.size(), 1u);
    EXPECT_EQ(parsed.others[0].first, 1000u); // the engine's record
    StartUp();
    EXPECT_EQ("CrashReporter: initialized\nCrashReporter: saved pending crash report.\n", korvotest::ReadFileBytes(m_Console));
    EXPECT_EQ(pending, korvotest::ReadFileBytes(m_Reports + "/crash-1700000000.plcrash"));
    EXPECT_FALSE(Exists(m_Library + "/live_report.plcrash"));

    // A second crash reported within the same second keeps the first report.
    CrashOnce();
    const std::string second = korvotest::ReadFileBytes(m_Library + "/live_report.plcrash");
    StartUp();
    EXPECT_EQ(pending, korvotest::ReadFileBytes(m_Reports + "/crash-1700000000.plcrash"));
    EXPECT_EQ(second, korvotest::ReadFileBytes(m_Reports + "/crash-1700000000-1.plcrash"));

    // A crash-report folder that cannot be created leaves the report pending for the next start.
    CrashOnce();
    m_Reports = m_Console + "/CrashReports"; // below a file
    StartUp();
    const std::string lines = korvotest::ReadFileBytes(m_Console);
    EXPECT_EQ(0u, lines.find("CrashReporter: initialized\nCrashReporter: could not create crash report directory: "));
    EXPECT_TRUE(Exists(m_Library + "/live_report.plcrash"));
}

// Links planted at the temporaries' former fixed names ("<live report>.partial", "<report>.tmp")
// are neither followed nor replaced; reports go through fresh owner-only temporaries.
TEST_F(CrashCaptureTest, ReportsNeverWriteThroughALinkAtAPredictableName)
{
    const std::string victim = m_Root + "/victim";
    FILE* f = fopen(victim.c_str(), "w");
    fputs("untouched", f);
    fclose(f);
    ASSERT_EQ(0, mkdir(m_Library.c_str(), 0755));
    ASSERT_EQ(0, mkdir((m_Root + "/Caches").c_str(), 0755));
    ASSERT_EQ(0, mkdir(m_Reports.c_str(), 0755));
    const std::string links[] = {m_Library + "/live_report.plcrash.partial",
                                 m_Reports + "/crash-1700000000.plcrash.tmp"};
    for (const std::string& link : links)
        ASSERT_EQ(0, symlink(victim.c_str(), link.c_str()));

    CrashOnce();
    const std::string pending = korvotest::ReadFileBytes(m_Library + "/live_report.plcrash");
    EXPECT_EQ(ParseReport(pending).reason, "signal 11");
    StartUp();
    const std::string saved = m_Reports + "/crash-1700000000.plcrash";
    EXPECT_EQ(pending, korvotest::ReadFileBytes(saved));

    EXPECT_EQ("untouched", korvotest::ReadFileBytes(victim));
    for (const std::string& link : links)
    {
        struct stat info;
        ASSERT_EQ(0, lstat(link.c_str(), &info)) << link;
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
    }
    struct stat info;
    ASSERT_EQ(0, stat(saved.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    // No temporary is left behind: only the links and the saved report.
    EXPECT_EQ(std::vector<std::string>{"live_report.plcrash.partial"}, FolderEntries(m_Library, true));
    std::vector<std::string> reports = FolderEntries(m_Reports, true);
    std::sort(reports.begin(), reports.end());
    EXPECT_EQ((std::vector<std::string>{"crash-1700000000.plcrash", "crash-1700000000.plcrash.tmp"}), reports);
}

TEST_F(CrashCaptureTest, UncaughtExceptionsAreLoggedThenReachTheLibrary)
{
    const int status = RunChild(m_Console, [&] {
        RodarOVIreduDavezizo::SetSharedFolderForTests(m_Library);
        SetCrashReportsPathForTests(m_Reports);
        InitCrashHandling();
        NSException exception;
        exception.name = "NSInvalidArgumentException";
        exception.reason = "bad argument";
        exception.callStackSymbols = {"0 frame zero", "1 frame one"};
        RaiseUncaughtException(exception);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SIGABRT, WTERMSIG(status));
    EXPECT_NE(std::string::npos, korvotest::ReadFileBytes(m_Console + ".stderr")
                                     .find("Uncaught exception: NSInvalidArgumentException: bad argument\n0 frame zero\n1 frame one\n"));
    const std::string report = korvotest::ReadFileBytes(m_Library + "/live_report.plcrash");
    EXPECT_EQ(ParseReport(report).reason, "uncaught exception NSInvalidArgumentException: bad argument");
}

// Two threads crash at once: the second waits for the first one's report, so the next launch finds
// one whole report.
TEST_F(CrashCaptureTest, TwoThreadsCrashingAtOnceLeaveOneWholeReport)
{
    for (const int secondSignal : {SIGSEGV, SIGABRT})
    {
        SCOPED_TRACE(secondSignal);
        const int status = RunChild(m_Console, [&] {
            RodarOVIreduDavezizo reporter(m_Library);
            snprintf(s_LivePath, sizeof(s_LivePath), "%s", reporter.liveReportPath().c_str());
            const RodarOVIreduCrashCallbacks callbacks = {0, nullptr, &CrashSecondThreadThenFinish};
            reporter.setCrashCallbacks(&callbacks);
            reporter.enableCrashReporterAndReturnError(nullptr);
            int ready[2];
            if (pipe(ready) != 0 || pipe(s_CrashSecond) != 0)
                _exit(2);
            s_SecondSignal = secondSignal;
            std::thread second([&] {
                s_SecondThread = long(syscall(SYS_gettid));
                (void)!write(ready[1], "r", 1);
                char c;
                (void)!read(s_CrashSecond[0], &c, 1);
                raise(secondSignal);
            });
            char c;
            (void)!read(ready[0], &c, 1);
            raise(SIGSEGV);
            second.join();
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_TRUE(WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == secondSignal) << WTERMSIG(status);
        EXPECT_FALSE(Exists(m_Library + "/live_report.plcrash.partial"));

        StartUp();
        EXPECT_EQ("CrashReporter: initialized\nCrashReporter: saved pending crash report.\n",
                  korvotest::ReadFileBytes(m_Console));
        EXPECT_EQ(std::vector<std::string>{"crash-1700000000.plcrash"}, FolderEntries(m_Reports));
        const std::string report = korvotest::ReadFileBytes(m_Reports + "/crash-1700000000.plcrash");
        EXPECT_EQ(0u, report.find(std::string("KCRP\x01\x01\x0A\x09signal 11", 17))) << report;
        EXPECT_NE(std::string::npos, report.find("second crash: in its handler\nend of report\n")) << report;
        remove((m_Reports + "/crash-1700000000.plcrash").c_str());
    }
}

// [SECTION] The engine's record in the live report
namespace
{
std::string s_BundleName = "A";
bool TestBundleInfo(const char* key, std::string& value)
{
    const std::string k = key;
    if (k == "CFBundleIdentifier")
        value = "a.b";
    else if (k == "CFBundleDisplayName")
        value = s_BundleName;
    else if (k == "CFBundleVersion")
        value = "1";
    else
        return false;
    return true;
}

// C2 3E (field 1000, length-delimited), 24, the application message (0A 03 "a.b" 12 01 "A" 1A 01
// "1"), the engine message (0A 07 "5.3.6p1").
const std::string kGoldenRecord("\xC2\x3E\x18\x0A\x0B\x0A\x03" "a.b" "\x12\x01" "A" "\x1A\x01" "1" "\x12\x09\x0A\x07" "5.3.6p1", 27);

class CrashHookTest : public CrashCaptureTest
{
protected:
    std::string LivePath() const { return RodarOVIreduDavezizo(m_Library).liveReportPath(); }
    // A child that installs the hook (twice) with the test bundle, then runs body.
    int InstallThen(const std::function<void()>& body)
    {
        return RunChild(m_Console, [&] {
            SetBundleInfoQuery(&TestBundleInfo);
            RodarOVIreduDavezizo::SetSharedFolderForTests(m_Library);
            if (std::string(GetInstalledLiveCrashReportPath()) != kPlaceholderLiveReportPath)
                _exit(3);
            KorvoInstallPostCrashCallback();
            KorvoInstallPostCrashCallback();
            if (GetInstalledLiveCrashReportPath() != GetPathToLiveCrashReport())
                _exit(4);
            body();
        });
    }
};
}

TEST_F(CrashHookTest, TheRecordIsAppendedToTheLiveReportAsGoldenBytes)
{
    ASSERT_EQ(0, mkdir(m_Library.c_str(), 0755));
    FILE* f = fopen(LivePath().c_str(), "wb");
    fputs("X", f);
    fclose(f);
    const int status = InstallThen([] { PostCrashCallback(nullptr, nullptr, nullptr); });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ("X" + kGoldenRecord, korvotest::ReadFileBytes(LivePath()));
    const std::string stderrText = korvotest::ReadFileBytes(m_Console + ".stderr");
    const size_t first = stderrText.find("Crash callback already added!");
    EXPECT_NE(std::string::npos, first) << stderrText;
    EXPECT_EQ(std::string::npos, stderrText.find("Crash callback already added!", first + 1));
}

TEST_F(CrashHookTest, ALongTextHasATwoByteLength)
{
    ASSERT_EQ(0, mkdir(m_Library.c_str(), 0755));
    fclose(fopen(LivePath().c_str(), "wb"));
    s_BundleName = std::string(128, 'n');
    const int status = InstallThen([] { PostCrashCallback(nullptr, nullptr, nullptr); });
    s_BundleName = "A";
    ASSERT_TRUE(WIFEXITED(status));
    const std::string bytes = korvotest::ReadFileBytes(LivePath());
    EXPECT_NE(std::string::npos, bytes.find(std::string("\x12\x80\x01", 3) + std::string(128, 'n')));
    EXPECT_EQ(bytes.size(), 27u + 127u + 1u + 2u); // the name grows by 127 bytes, three lengths by one
}

TEST_F(CrashHookTest, AMissingLiveReportGivesTheFailureLineAndNoFile)
{
    const int status = InstallThen([] { PostCrashCallback(nullptr, nullptr, nullptr); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(std::string::npos,
              korvotest::ReadFileBytes(m_Console + ".stderr").find("Could not open the crashlog output file\n"));
    EXPECT_FALSE(Exists(LivePath()));
}

TEST_F(CrashHookTest, ACrashLeavesACompleteReportEndingInTheRecord)
{
    const int status = InstallThen([&] {
        RodarOVIreduDavezizo::sharedReporter().enableCrashReporterAndReturnError(nullptr);
        raise(SIGSEGV);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    RodarOVIreduDavezizo library(m_Library);
    ASSERT_TRUE(library.hasPendingCrashReport());
    std::vector<uint8_t> data;
    ASSERT_TRUE(library.loadPendingCrashReportDataAndReturnError(data, nullptr));
    const std::string report(data.begin(), data.end());
    ASSERT_GT(report.size(), kGoldenRecord.size());
    EXPECT_EQ(kGoldenRecord, report.substr(report.size() - kGoldenRecord.size()));
    const ParsedReport parsed = ParseReport(report);
    ASSERT_TRUE(parsed.valid);
    EXPECT_EQ(parsed.reason, "signal 11");
    ASSERT_EQ(parsed.others.size(), 1u);
    EXPECT_EQ(parsed.others[0].first, 1000u);
    EXPECT_EQ(parsed.others[0].second, kGoldenRecord.substr(3));
}

TEST(CrashHookPathTest, TheLiveReportFolderNamesTheBundleWithoutSlashes)
{
    EXPECT_EQ("/c/com.korvo.crashcapture/a_b_c", RodarOVIreduDavezizo::FolderFor("/c", "a/b/c"));
    EXPECT_EQ("/c/com.korvo.crashcapture/a.b/live_report.plcrash", RodarOVIreduDavezizo("/c/com.korvo.crashcapture/a.b").liveReportPath());
}

// The URL loading layer's asynchronous send the crash reporter unit adds.
TEST(CustomAsynchronousSendTest, TheHandlerGetsResponseDataAndErrorInOrderOnTheQueuesThread)
{
    LoopbackServer& server = LoopbackServer::Shared();
    OperationQueue queue("custom send", 1, "CustomSend");
    struct Outcome
    {
        int status = 0;
        std::string body;
        int errorCode = 0;
        bool hadResponse = false, hadData = false, hadError = false;
        std::thread::id thread;
    };
    const auto send = [&](const std::string& url) {
        std::promise<Outcome> done;
        URLRequest request;
        EXPECT_TRUE(URL::Parse(url, request.url));
        NSURLConnectionExtended::customSendAsynchronousRequest(
            request, queue, [&done](const URLResponse* response, const std::vector<uint8_t>* data, const URLError* error) {
                Outcome out;
                out.hadResponse = response != nullptr;
                out.hadData = data != nullptr;
                out.hadError = error != nullptr;
                out.status = response ? response->statusCode : 0;
                out.body = data ? std::string(data->begin(), data->end()) : "";
                out.errorCode = error ? error->code : 0;
                out.thread = std::this_thread::get_id();
                done.set_value(out);
            });
        std::future<Outcome> result = done.get_future();
        EXPECT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready) << url;
        return result.get();
    };

    const Outcome hello = send(server.HttpURL("/hello"));
    EXPECT_TRUE(hello.hadResponse && hello.hadData && !hello.hadError);
    EXPECT_EQ(hello.status, 200);
    EXPECT_EQ(hello.body, "hello");
    EXPECT_NE(hello.thread, std::this_thread::get_id());

    const Outcome missing = send(server.HttpURL("/status/404"));
    EXPECT_TRUE(missing.hadResponse && !missing.hadError) << "an error status is a response";
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "status 404");

    const Outcome refused = send("http://127.0.0.1:" + std::to_string(LoopbackServer::RefusedPort()) + "/hello");
    EXPECT_TRUE(!refused.hadResponse && !refused.hadData && refused.hadError);
    EXPECT_EQ(refused.errorCode, kURLErrorCannotConnectToHost);
}
