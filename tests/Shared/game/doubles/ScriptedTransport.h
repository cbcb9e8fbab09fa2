#pragma once
// The scripted transport: the shell side of the engine's web connection (WebConnectionAPI.h) for
// unit tests, so the engine's real WWW and transport run above it. Every request the engine starts
// is recorded; nothing completes until the test answers it, from the main thread between frames,
// with a status, headers and body, or with a transfer error. No sockets, no threads, no sleeps.
//
// A test program links it instead of the shell's connection (its tests are STATIC_ENGINE).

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

    static ScriptedTransport& Get();
    // Starts counting requests anew; older ones stay known to the engine's connections.
    void Clear() { m_Base = m_Requests.size(); }
    size_t Count() const { return m_Requests.size() - m_Base; }
    const Request& At(size_t index) const { return m_Requests.at(m_Base + index); }

    // Answers the request: its status line and headers, the body, the end. A status of 400 or more
    // also reports the status error with the reason phrase, as the shell does.
    void Reply(size_t index, int status, const std::string& body,
               const std::vector<std::pair<std::string, std::string>>& headers = {});
    // Ends the request with a transfer error and no response (a refused connection).
    void Fail(size_t index, int code, const std::string& error);

    // The shell functions' side (called by the engine).
    void* Start(void* udata, const char* method, const std::vector<std::pair<std::string, std::string>>* headers,
                const char* url);
    Request& Of(void* connection) { return *static_cast<Request*>(connection); }

private:
    bool Answerable(size_t index);
    std::deque<Request> m_Requests; // never shrinks: the engine holds connections by address
    size_t m_Base = 0;
};
}
