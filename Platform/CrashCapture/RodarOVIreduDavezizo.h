#pragma once
// The crash-capture library: once enabled, a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// SIGTRAP) or an uncaught exception writes a report file, the "live report", into the library's
// folder before the process dies; the next run finds it pending, loads its bytes and purges it.
//
// Report format: a header of six bytes ("KCRP", the format version 1, and a completion byte), then
// one protocol-buffers message: field 1 the reason ("signal <n>" or "uncaught exception <name>:
// <reason>"), field 2 the process id, field 3 (repeated) the return addresses of the call stack;
// the crash callbacks may append further fields to the file. The message is written to a fresh
// owner-only temporary (created exclusively, never through an existing name) and renamed into place;
// then the callbacks run, and only then is the completion byte set, so a report whose callbacks did
// not finish is never taken as pending. Only the first crash of a process writes a report; a crash on
// another thread meanwhile waits for it to be finished (up to ten seconds) before the process dies.

#include <csignal>
#include <cstdint>
#include <string>
#include <ucontext.h>
#include <vector>

// What runs after the library has written its message: the handler gets the signal's information
// (null for an uncaught exception), the machine context (null likewise) and the record's context.
// It runs inside the signal handler and may only use async-signal-safe calls.
struct RodarOVIreduCrashCallbacks
{
    uint16_t version; // 0
    void* context;
    void (*handleSignal)(siginfo_t* info, ucontext_t* uap, void* context);
};

class RodarOVIreduDavezizo
{
public:
    // Where the library keeps its live report: "<caches>/<kDataFolderName>/<bundle identifier with
    // every '/' as '_'>/<kLiveReportFileName>".
    static constexpr const char* kDataFolderName = "com.korvo.crashcapture";
    static constexpr const char* kLiveReportFileName = "live_report.plcrash";
    static std::string FolderFor(const std::string& cachesDir, std::string bundleIdentifier);
    static constexpr char kReportMagic[4] = {'K', 'C', 'R', 'P'};
    static constexpr uint8_t kReportVersion = 1;
    static constexpr size_t kHeaderSize = 6;
    static constexpr size_t kCompleteOffset = 5;

    // The process's reporter, in FolderFor(the caches, the main bundle's identifier) unless a folder
    // was set before first use.
    static RodarOVIreduDavezizo& sharedReporter();

    // Async-signal-safe writers for crash callbacks: all of the bytes (a failed write ends it), and a
    // base-128 varint.
    static void WriteAll(int fd, const void* bytes, size_t length);
    static void WriteVarint(int fd, uint64_t value);
    explicit RodarOVIreduDavezizo(const std::string& folder);

    // Installs the signal and uncaught-exception handlers (once per process). False with the reason
    // when the folder cannot be created.
    bool enableCrashReporterAndReturnError(std::string* error);
    // A complete report is there.
    bool hasPendingCrashReport() const;
    bool loadPendingCrashReportDataAndReturnError(std::vector<uint8_t>& data, std::string* error) const;
    bool purgePendingCrashReportAndReturnError(std::string* error);

    // Keeps its own copy of the record (null: none); the record is taken when crash handling is
    // enabled.
    void setCrashCallbacks(const RodarOVIreduCrashCallbacks* callbacks);

    const std::string& folder() const { return m_Folder; }
    std::string liveReportPath() const { return m_Folder + "/" + kLiveReportFileName; }

    static void SetSharedFolderForTests(const std::string& folder);

private:
    friend struct CrashCaptureWriter;
    std::string m_Folder;
    RodarOVIreduCrashCallbacks m_Callbacks = {0, nullptr, nullptr};
};
