#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/doubles/DoubleText.h"

#include "game/core/protocol/Protocol.h"
#include "tests/Classes/WebConnection/LoopbackServer.h"

#include <httplib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace GameTests
{
namespace Request = Game::Protocol::Request;
namespace Response = Game::Protocol::Response;

struct GameServerDouble::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable released;
    std::string token;
    struct RouteState
    {
        std::vector<Reply> replies;
        size_t next = 0;
        bool open = false;
        bool content = false; // a plain download: neither the client parameter nor a token
        int refusal = 0;      // when set, every call is refused with this status
        std::function<Reply(const Call&)> answer; // a service route: it makes each reply
    };
    std::map<std::string, RouteState> routes; // "METHOD path"
    std::map<std::string, std::function<void(const Call&)>> hooks; // "METHOD path"
    std::map<std::pair<std::string, int>, std::string> store;
    std::vector<Call> calls;
    std::vector<size_t> heldCalls;   // calls waiting, oldest first
    std::vector<size_t> releasedCalls;
    std::atomic<bool> stopping{false};
    // The closing port.
    int closingSocket = -1;
    std::thread closingThread;

    // A POST's body arrives through `body` (plain) or `parts` (multipart, in the order sent).
    void Handle(const httplib::Request& req, httplib::Response& res, std::string body = {}, std::vector<Call::Part> parts = {})
    {
        Call call;
        call.method = req.method;
        call.path = req.path;
        const size_t question = req.target.find('?');
        if (question != std::string::npos)
            call.query = DecodePairs(req.target.substr(question + 1));
        for (const auto& [name, value] : req.headers)
            call.headers[name] = value;
        call.body = req.method == "POST" ? std::move(body) : req.body;
        call.parts = std::move(parts);
        const Reply reply = Serve(std::move(call));
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            res.set_header(name, value);
        if (reply.cut)
        {
            // Twice the body is announced and half of it sent before the provider gives up.
            const std::string half = reply.body.substr(0, reply.body.size() / 2);
            res.set_content_provider(reply.body.size() * 2 + 2, "application/json", [half](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 0 && !half.empty())
                    sink.write(half.data(), half.size());
                return offset == 0 && !half.empty();
            });
            return;
        }
        res.set_content(reply.body, "application/json");
    }

    // The first header of that name, in any letter case.
    static std::string Header(const Call& call, const char* name)
    {
        for (const auto& [key, value] : call.headers)
            if (strcasecmp(key.c_str(), name) == 0)
                return value;
        return {};
    }

    // Checks, logs and answers one call; a POST's form comes from its body and parts.
    Reply Serve(Call call)
    {
        if (call.method == "POST" && Header(call, "Content-Type") == "application/x-www-form-urlencoded")
            call.form = DecodePairs(call.body);
        for (const Call::Part& part : call.parts)
            call.form.emplace_back(part.name, part.content);

        std::unique_lock<std::mutex> lock(mutex);
        auto route = routes.find(call.method + " " + call.path);
        bool clientFound = false;
        const auto& parameters = call.method == "POST" ? call.form : call.query;
        const bool content = route != routes.end() && (route->second.content || route->second.answer);
        const bool clientOk =
            content || FindPair(parameters, Request::kClientParameter, &clientFound) == Request::kClientValue;
        bool tokenFound = false;
        bool authOk = true;
        if (route == routes.end() || !(route->second.open || route->second.answer))
        {
            if (call.method == "POST")
            {
                // The protocol's pattern around Base64 of the token.
                std::string expected = Request::kAuthorizationPattern;
                expected.replace(expected.find("{0}"), 3, DoubleBase64(token));
                authOk = Header(call, Request::kAuthorizationHeader) == expected;
            }
            else
                authOk = FindPair(call.query, Request::kTokenParameter, &tokenFound) == token && tokenFound;
        }
        const int refusal = route != routes.end() ? route->second.refusal : 0;
        call.accepted = clientOk && authOk && refusal == 0;
        const size_t index = calls.size();
        calls.push_back(call);
        if (!clientOk)
            return MakeReply(400, R"({"error":"client"})");
        if (!authOk)
            return TokenRefusal();
        if (refusal != 0)
            return MakeReply(refusal, R"({"error":"refused"})");
        if (route == routes.end())
            return MakeReply(404, R"({"error":"route"})");
        RouteState& state = route->second;
        Reply reply = state.replies.empty() ? Reply() : state.replies[std::min(state.next, state.replies.size() - 1)];
        ++state.next;
        if (state.answer)
        {
            const std::function<Reply(const Call&)> answer = state.answer;
            lock.unlock();
            reply = answer(call);
            lock.lock();
        }
        if (const auto hook = hooks.find(call.method + " " + call.path); hook != hooks.end())
        {
            const std::function<void(const Call&)> run = hook->second;
            lock.unlock();
            run(call);
            lock.lock();
        }
        if (reply.hold)
        {
            heldCalls.push_back(index);
            released.wait_for(lock, std::chrono::seconds(10), [&] {
                return stopping || std::find(releasedCalls.begin(), releasedCalls.end(), index) != releasedCalls.end();
            });
            std::erase(heldCalls, index);
        }
        lock.unlock();
        if (reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        return reply;
    }
};

GameServerDouble::GameServerDouble(int port) : m_Impl(new Impl())
{
    m_Impl->server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { m_Impl->Handle(req, res); };
    m_Impl->server.Get(".*", handler);
    // POSTs read their own body so that multipart parts keep the order they were sent in.
    m_Impl->server.Post(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
        std::string body;
        std::vector<Call::Part> parts;
        if (req.is_multipart_form_data())
            read(
                [&](const httplib::MultipartFormData& file) {
                    parts.push_back({file.name, std::string(), file.content_type, file.filename});
                    return true;
                },
                [&](const char* data, size_t size) {
                    parts.back().content.append(data, size);
                    return true;
                });
        else
            read([&](const char* data, size_t size) {
                body.append(data, size);
                return true;
            });
        m_Impl->Handle(req, res, std::move(body), std::move(parts));
    });
    m_Impl->server.set_keep_alive_max_count(1); // one request per connection: stopping never waits
    if (port == 0)
        m_Impl->port = m_Impl->server.bind_to_any_port("127.0.0.1");
    else
        m_Impl->port = m_Impl->server.bind_to_port("127.0.0.1", port) ? port : -1;
    m_Impl->thread = std::thread([this] { m_Impl->server.listen_after_bind(); });
    while (!m_Impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

GameServerDouble::~GameServerDouble()
{
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        m_Impl->stopping = true;
    }
    m_Impl->released.notify_all();
    m_Impl->server.stop();
    m_Impl->thread.join();
    if (m_Impl->closingSocket >= 0)
    {
        shutdown(m_Impl->closingSocket, SHUT_RDWR);
        close(m_Impl->closingSocket);
        m_Impl->closingThread.join();
    }
}

GameServerDouble::Reply GameServerDouble::Dispatch(const std::string& method, const std::string& target, std::string body,
                                                   std::map<std::string, std::string> headers)
{
    Call call;
    call.method = method;
    const size_t question = target.find('?');
    call.path = target.substr(0, question);
    if (question != std::string::npos)
        call.query = DecodePairs(target.substr(question + 1));
    call.headers = std::move(headers);
    call.body = std::move(body);
    return m_Impl->Serve(std::move(call));
}

std::string GameServerDouble::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Impl->port); }
int GameServerDouble::Port() const { return m_Impl->port; }

void GameServerDouble::SetToken(const std::string& token)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->token = token;
}

void GameServerDouble::OnCall(const std::string& method, const std::string& path, std::function<void(const Call&)> hook)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->hooks[method + " " + path] = std::move(hook);
}

void GameServerDouble::Route(const std::string& method, const std::string& path, std::vector<Reply> replies, bool open)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    Impl::RouteState& state = m_Impl->routes[method + " " + path];
    state = Impl::RouteState{std::move(replies), 0, open, false, state.refusal, {}};
}

void GameServerDouble::Answer(const std::string& method, const std::string& path, std::function<Reply(const Call&)> answer)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    Impl::RouteState& state = m_Impl->routes[method + " " + path];
    state = Impl::RouteState{{}, 0, false, false, state.refusal, std::move(answer)};
}

std::function<GameServerDouble::Reply(const GameServerDouble::Call&)> GameServerDouble::AnswerOf(const std::string& method, const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    const auto found = m_Impl->routes.find(method + " " + path);
    return found == m_Impl->routes.end() ? nullptr : found->second.answer;
}

void GameServerDouble::Content(const std::string& path, std::vector<Reply> replies)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->routes["GET " + path] = Impl::RouteState{std::move(replies), 0, true, true, 0, {}};
}

void GameServerDouble::Refuse(const std::string& method, const std::string& path, int status)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->routes[method + " " + path].refusal = status;
}

void GameServerDouble::Store(const std::string& type, int id, const std::string& members)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->store[{type, id}] = members;
}

void GameServerDouble::Forget(const std::string& type, int id)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->store.erase({type, id});
}

namespace
{
std::string ObjectText(int id, const std::string& members)
{
    return std::string("{\"") + Response::kIdMember + "\":" + std::to_string(id) + (members.empty() ? "" : ",") + members + "}";
}
}

std::string GameServerDouble::UpdateReply(const std::vector<std::pair<std::string, int>>& objects) const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    std::string reply = std::string("{\"") + Response::kActionMember + "\":\"" + Response::kUpdateAction + "\"";
    for (const auto& [type, id] : objects)
    {
        auto it = m_Impl->store.find({type, id});
        reply += ",\"" + type + "\":" + ObjectText(id, it == m_Impl->store.end() ? std::string() : it->second);
    }
    return reply + "}";
}

std::string GameServerDouble::CreateReply(const std::vector<std::pair<std::string, int>>& objects) const
{
    std::string reply = UpdateReply(objects);
    const std::string update = std::string("\"") + Response::kUpdateAction + "\"";
    reply.replace(reply.find(update), update.size(), std::string("\"") + Response::kCreateAction + "\"");
    return reply;
}

std::string GameServerDouble::DeleteReply(const std::string& type, int id)
{
    return std::string("{\"") + Response::kActionMember + "\":\"" + Response::kDeleteAction + "\",\"" + type +
           "\":" + ObjectText(id, "") + "}";
}

std::string GameServerDouble::PlainReply(const std::string& members)
{
    return std::string("{\"") + Response::kActionMember + "\":\"" + Response::kPlainAction + "\"" +
           (members.empty() ? "" : ",") + members + "}";
}

GameServerDouble::Reply GameServerDouble::TokenRefusal() { return MakeReply(401, R"({"error":"token"})"); }

GameServerDouble::Reply GameServerDouble::MakeReply(int status, std::string body)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

void GameServerDouble::Release()
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    for (size_t call : m_Impl->heldCalls)
        if (std::find(m_Impl->releasedCalls.begin(), m_Impl->releasedCalls.end(), call) == m_Impl->releasedCalls.end())
        {
            m_Impl->releasedCalls.push_back(call);
            break;
        }
    m_Impl->released.notify_all();
}

void GameServerDouble::Release(size_t call)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->releasedCalls.push_back(call);
    m_Impl->released.notify_all();
}

int GameServerDouble::Held() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return int(m_Impl->heldCalls.size());
}

std::vector<GameServerDouble::Call> GameServerDouble::Calls() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->calls;
}

std::vector<GameServerDouble::Call> GameServerDouble::CallsTo(const std::string& path) const
{
    std::vector<Call> calls;
    for (const Call& call : Calls())
        if (call.path == path)
            calls.push_back(call);
    return calls;
}

void GameServerDouble::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->calls.clear();
    m_Impl->heldCalls.clear();
    m_Impl->releasedCalls.clear();
}

int GameServerDouble::RefusedPort() { return LoopbackServer::RefusedPort(); }

int GameServerDouble::ClosingPort()
{
    if (m_Impl->closingSocket < 0)
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        listen(fd, 8);
        m_Impl->closingSocket = fd;
        m_Impl->closingThread = std::thread([fd] {
            for (;;)
            {
                const int client = accept(fd, nullptr, nullptr);
                if (client < 0)
                    return; // the listening socket was shut down
                char buffer[4096];
                (void)recv(client, buffer, sizeof(buffer), 0); // the request, unanswered
                close(client);
            }
        });
    }
    sockaddr_in addr = {};
    socklen_t length = sizeof(addr);
    getsockname(m_Impl->closingSocket, reinterpret_cast<sockaddr*>(&addr), &length);
    return ntohs(addr.sin_port);
}
}
