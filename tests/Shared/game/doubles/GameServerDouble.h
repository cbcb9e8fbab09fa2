#pragma once
// A loopback game server for integration tests and replayable runs, on cpp-httplib at 127.0.0.1
// with a port of its own (0: any free port). It checks what every request must carry (the client
// parameter; the token in a GET's query or a POST's authorization header, unless the route is
// open), answers from scenarios, builds action replies from a small store of server objects, and
// logs every call.
//
// Controls: a reply may be delayed, or held until the test releases it (so replies can be sent in
// any order); bodies may be anything (an HTML page, nothing). ClosingPort() accepts connections and
// closes them before any header; RefusedPort() has nothing listening.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class GameServerDouble
{
public:
    struct Reply
    {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers = {};
        int delayMs = 0;
        bool hold = false; // wait for Release()
        bool cut = false;  // the status line and headers go out, then the connection closes mid-body
    };
    struct Call
    {
        std::string method, path;
        std::vector<std::pair<std::string, std::string>> query; // in order
        std::vector<std::pair<std::string, std::string>> form;  // in order
        std::map<std::string, std::string> headers;             // names as sent
        std::string body;
        // A multipart POST's parts in the order sent; their values also go in form.
        struct Part
        {
            std::string name, content, contentType, fileName;
        };
        std::vector<Part> parts;
        bool accepted = false; // carried what the route asks
    };

    explicit GameServerDouble(int port = 0);
    ~GameServerDouble();
    GameServerDouble(const GameServerDouble&) = delete;
    GameServerDouble& operator=(const GameServerDouble&) = delete;

    std::string BaseUrl() const; // "http://127.0.0.1:<port>"
    // One request handed straight to the routes, without a socket: checked, logged and answered as
    // if it had come over the port (target is the path and its query; a held reply waits here).
    Reply Dispatch(const std::string& method, const std::string& target, std::string body = {},
                   std::map<std::string, std::string> headers = {});
    int Port() const;

    // The token requests must carry.
    void SetToken(const std::string& token);
    // The replies of a route (method and path), one per call; the last one repeats. An open route
    // asks for no token.
    void Route(const std::string& method, const std::string& path, std::vector<Reply> replies, bool open = false);
    // Every call of the route (method and path) refused with the status (0: answered again), after
    // the client parameter and token checks; a refused call is logged as not accepted.
    void Refuse(const std::string& method, const std::string& path, int status);
    // A plain download of the path (GET), asking for neither the client parameter nor a token.
    void Content(const std::string& path, std::vector<Reply> replies);
    // Answers every call of the route (method and path) with what the function returns, on the
    // server's thread: a service of its own on this server, which asks for neither the client
    // parameter nor a token and checks what it needs itself.
    void Answer(const std::string& method, const std::string& path, std::function<Reply(const Call&)> answer);
    // The function that answers the route (method and path) now; empty when none does. A later
    // Answer of the same route can hand it the calls it does not answer itself.
    std::function<Reply(const Call&)> AnswerOf(const std::string& method, const std::string& path) const;
    // Runs for every accepted call of the route (method and path), on the server's thread, before
    // the call is answered.
    void OnCall(const std::string& method, const std::string& path, std::function<void(const Call&)> hook);
    // The server objects it knows, by type name and id (members as JSON text without the braces,
    // the id member added).
    void Store(const std::string& type, int id, const std::string& members = "");
    void Forget(const std::string& type, int id);
    // {"action":"update","<type>":{"id":<id>,...}} and the like, from the store.
    std::string UpdateReply(const std::vector<std::pair<std::string, int>>& objects) const;
    std::string CreateReply(const std::vector<std::pair<std::string, int>>& objects) const;
    static std::string DeleteReply(const std::string& type, int id);
    static std::string PlainReply(const std::string& members);
    // A reply of the status and body.
    static Reply MakeReply(int status, std::string body);
    // The answer to a call whose token the server does not take: 401 with the token error.
    static Reply TokenRefusal();

    // Releases the oldest held reply (or the held reply of that call, counted from 0).
    void Release();
    void Release(size_t call);
    // Held replies waiting for Release.
    int Held() const;

    std::vector<Call> Calls() const;
    // The calls of the path, in order.
    std::vector<Call> CallsTo(const std::string& path) const;
    void ClearCalls();

    static int RefusedPort();
    // A port whose connections are closed before any response.
    int ClosingPort();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
}
