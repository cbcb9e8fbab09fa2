#pragma once
// The crash-capture library: once enabled, a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// SIGTRAP) or an uncaught exception writes a report file, the "live report", into the library's
// folder before the process dies; the next run finds it pending, loads its bytes and purges it.
//
// Report format (text): "Crash report\n", "reason: signal <n>" or "reason: uncaught exception
// <name>: <reason>", the process id, the call stack one frame per line, then what the post-crash
// callback writes. The file is written to a fresh owner-only temporary (created exclusively, never
// through an existing name) and renamed when complete, so a report that is pending is always whole.
// Only the first crash of a process writes a report; a crash on another thread meanwhile waits for it
// to be in place (up to ten seconds) before the process dies.

#include <cstdint>
#include <string>
#include <vector>

class RodarOVIreduDavezizo
{
public:
    // The library's folder: "<Caches>/com.korvo.crashcapture" unless set before first use.
    static RodarOVIreduDavezizo& sharedReporter();
    explicit RodarOVIreduDavezizo(const std::string& folder);

    // Installs the signal and uncaught-exception handlers (once per process). False with the reason
    // when the folder cannot be created.
    bool enableCrashReporterAndReturnError(std::string* error);
    bool hasPendingCrashReport() const;
    bool loadPendingCrashReportDataAndReturnError(std::vector<uint8_t>& data, std::string* error) const;
    bool purgePendingCrashReportAndReturnError(std::string* error);

    // Called while a report is written, with the open report's descriptor; it must only use
    // async-signal-safe calls (write).
    typedef void (*PostCrashCallback)(int fd);
    void setPostCrashCallback(PostCrashCallback callback) { m_PostCrash = callback; }

    const std::string& folder() const { return m_Folder; }
    std::string liveReportPath() const { return m_Folder + "/live_report.plcrash"; }

    static void SetSharedFolderForTests(const std::string& folder);

private:
    friend struct CrashCaptureWriter;
    std::string m_Folder;
    PostCrashCallback m_PostCrash = nullptr;
};
