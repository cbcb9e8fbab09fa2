#pragma once
// The scripted transport: the shell side of the engine's web connection (WebConnectionAPI.h) for
// unit tests, so the engine's real WWW and transport run above it. Every request the engine starts
// is recorded; nothing completes until the test answers it, from the main thread between frames,
// with a status, headers and body, or with a transfer error. No sockets, no threads, no sleeps.
//
// A test program links it instead of the shell's connection (its tests are STATIC_ENGINE).

#include "Runtime/Interfaces/IClock.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class ScriptedTransport
{
public:
    struct Request
    {
        void* udata = nullptr;
        std::string method, url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool sent = false, cancelled = false, destroyed = false, answered = false;

        // The value of the request header (names compared ignoring case), or "<absent>".
        std::string Header(const std::string& name) const;
    };

    // A request decoded: its method, the path behind the host, the full URL and the query's pairs
    // in order (decoded), then a posted form's, without the client parameter and the token that
    // every request carries.
    struct Captured
    {
        std::string method, path, url;
        std::vector<std::pair<std::string, std::string>> pairs;
    };

    static ScriptedTransport& Get();
    // Starts counting requests anew; older ones stay known to the engine's connections until the
    // engine destroys them, when their records are freed.
    void Clear();
    size_t Count() const { return m_Requests.size() + m_Dropped - m_Base; }
    const Request& At(size_t index) const { return m_Requests.at(m_Base + index - m_Dropped); }
    Captured Capture(size_t index) const;
    // Every request since the last Clear, decoded.
    std::vector<Captured> Captures() const;

    // Answers the request: its status line and headers, the body, the end. A status of 400 or more
    // also reports the status error with the reason phrase, as the shell does.
    void Reply(size_t index, int status, const std::string& body,
               const std::vector<std::pair<std::string, std::string>>& headers = {});
    // Answers with the header lines as given ("Name: value\n" each, no status line added) and the body.
    void ReplyRaw(size_t index, const std::string& headerLines, const std::string& body);
    // Ends the request with a transfer error and no response (a refused connection).
    void Fail(size_t index, int code, const std::string& error);
    // Answers the request once the clock has reached the moment (see DeliverDue).
    void ReplyAt(size_t index, double seconds, int status, const std::string& body);
    // Answers every scheduled reply whose moment is not after now, in the order they were asked.
    void DeliverDue(double now);

    // The shell functions' side (called by the engine).
    void* Start(void* udata, const char* method, const std::vector<std::pair<std::string, std::string>>* headers,
                const char* url);
    Request& Of(void* connection) { return *static_cast<Request*>(connection); }

private:
    bool Answerable(size_t index);
    struct Scheduled
    {
        size_t index;
        double seconds;
        int status;
        std::string body;
    };
    Request& Slot(size_t index) { return m_Requests[m_Base + index - m_Dropped]; }
    // The engine holds connections by address: a deque keeps them in place; only destroyed ones
    // at its front are dropped, so request numbers (from m_Base) count the dropped ones too.
    std::deque<Request> m_Requests;
    size_t m_Base = 0;
    size_t m_Dropped = 0;
    std::vector<Scheduled> m_Scheduled;
};

// For code that waits on the main thread without frames (spinning on a request): every reading of
// this clock moves the inner clock on by the step and delivers the transport's replies that are
// due, so the wait runs in virtual time. Install it with SetClock for the wait, then put the inner
// clock back.
class PollingClock : public IClock
{
public:
    PollingClock(VirtualClock& inner, double step) : m_Inner(inner), m_Step(step) {}
    double Now() override
    {
        m_Inner.Advance(m_Step);
        ++m_Readings;
        ScriptedTransport::Get().DeliverDue(m_Inner.Now());
        return m_Inner.Now();
    }
    void WaitUntil(double seconds) override { m_Inner.WaitUntil(seconds); }
    WallTime GetWallTime() override { return m_Inner.GetWallTime(); }
    int Readings() const { return m_Readings; }

private:
    VirtualClock& m_Inner;
    double m_Step;
    int m_Readings = 0;
};
}
