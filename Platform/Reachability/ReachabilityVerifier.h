#pragma once
// The internet reachability verifier: whether the device reaches the internet for real (not only a
// network link, which may sit behind a captive portal). One shared instance at most; none means
// callers assume the connection works. The check itself is a probe the owner installs (the
// platform's, or a test's); the verifier keeps its answer, raises the change event on a new status
// and keeps the last error text. Main thread only. Links nothing of the engine.

#include <functional>
#include <string>
#include <vector>

namespace Reachability
{
enum class Status : int
{
    Offline = 0,
    PendingVerification = 1,
    Error = 2,
    CaptivePortal = 3,
    Verified = 4,
};

// How the verifier tells a captive portal from the real internet: methods 0 to 7.
inline constexpr int kDetectionMethodCount = 8;

class Verifier
{
public:
    using Listener = std::function<void(Status)>;
    // Answers a verification: the status, and an error text for Error.
    using Probe = std::function<Status(std::string& error)>;

    // The shared instance, or null when none was made.
    static Verifier* Shared();
    // Makes the shared instance (one at a time) with its probe; status pending until verified.
    static Verifier& CreateShared(Probe probe = nullptr);
    static void DestroyShared();

    Status GetStatus() const { return m_Status; }
    const std::string& LastError() const { return m_LastError; }
    // The detection method in use (0 until set) and the name of each.
    int GetDetectionMethod() const { return m_DetectionMethod; }
    void SetDetectionMethod(int method) { m_DetectionMethod = method; }
    // "" outside 0..7.
    static const char* DetectionMethodName(int method);
    // Runs the probe again (nothing without one) and takes its answer.
    void Reverify();
    // Takes a status reported by the platform; listeners hear of a change.
    void SetStatus(Status status, const std::string& error = std::string());

    // Listeners are called in the order they were added; an id removes one.
    int AddStatusChanged(Listener listener);
    void RemoveStatusChanged(int id);

private:
    explicit Verifier(Probe probe) : m_Probe(std::move(probe)) {}

    Probe m_Probe;
    Status m_Status = Status::PendingVerification;
    std::string m_LastError;
    int m_DetectionMethod = 0;
    std::vector<std::pair<int, Listener>> m_Listeners;
    int m_NextId = 1;
};
}
