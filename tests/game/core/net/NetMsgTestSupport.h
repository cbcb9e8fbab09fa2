#pragma once
// The requests' fixture: the game world with a configuration naming the game server, a current
// token, and helpers to send, answer and count what the callbacks saw.

#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/account/AccessToken.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
using Game::CallbackDelegate;
using Game::NetMsg;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// A kvp array of the texts.
inline Ref<ScriptRuntime::Array<String>> Pairs(std::initializer_list<const char*> texts)
{
    Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(texts.size());
    size_t i = 0;
    for (const char* text : texts)
        (*kvp)[i++] = String(text);
    return kvp;
}

class NetMsgWorld : public GameWorld
{
protected:
    static constexpr const char* kHost = "http://game.test";
    static constexpr const char* kToken = "t0k/en+=";

    void SetUp() override;
    void TearDown() override;

    // A configuration with the game server, recording as asked, loaded as the default.
    void LoadConfig(const std::string& host, bool record, const std::string& recordFile = "");
    // Callbacks that record "<name>:<data objects>" into events.
    CallbackDelegate Recorder(const std::string& name);

    std::vector<std::string> events;
    std::vector<Ref<NetMsg::Response>> responses;
};

// The same world against the loopback game server: the server asks for the test token, and the
// configuration points at it.
class LoopbackNetMsgWorld : public NetMsgWorld
{
protected:
    void SetUp() override
    {
        NetMsgWorld::SetUp();
        server.reset(new GameServerDouble());
        server->SetToken(kToken);
        LoadConfig(server->BaseUrl(), false);
    }
    void TearDown() override
    {
        NetMsgWorld::TearDown();
        server.reset();
    }
    using KeyValues = std::vector<std::pair<std::string, std::string>>;
    // Routes the path to an empty answer, sends the request and waits for its callback; the call
    // the server saw.
    GameServerDouble::Call Sent(const std::string& method, const std::string& path, const std::function<void()>& send)
    {
        server->Route(method, path, {{200, GameServerDouble::PlainReply(""), {}}});
        server->ClearCalls();
        const size_t before = events.size();
        send();
        for (int i = 0; i < 5000 && events.size() == before; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_GT(events.size(), before) << path;
        // A request the callback sent may have arrived after it.
        const std::vector<GameServerDouble::Call> calls = server->Calls();
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->path == path)
                return *call;
        return calls.empty() ? GameServerDouble::Call{} : calls.back();
    }
    // How many calls of the route (method and path) the server has seen.
    size_t CallsOf(const std::string& method, const std::string& path) const
    {
        size_t count = 0;
        for (const GameServerDouble::Call& call : server->Calls())
            count += call.method == method && call.path == path;
        return count;
    }
    // Frames with a little wall time until the server has seen the route called count times; how
    // many calls it saw, a few frames later (so a surplus call shows).
    size_t AwaitCalls(const std::string& method, const std::string& path, size_t count)
    {
        for (int i = 0; i < 3000 && CallsOf(method, path) < count; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 10; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return CallsOf(method, path);
    }
    // The request's own parameters: without the client parameter and the token.
    static KeyValues Own(const KeyValues& all)
    {
        KeyValues own;
        for (const auto& pair : all)
            if (pair.first != Game::Protocol::Request::kClientParameter && pair.first != Game::Protocol::Request::kTokenParameter)
                own.push_back(pair);
        return own;
    }

    // One request of a messages class: its verb, path and own parameters in order, sent with
    // recording callbacks.
    struct RequestCase
    {
        const char* method;
        std::string path;
        std::function<void(CallbackDelegate, CallbackDelegate)> send;
        KeyValues parameters;
    };
    // Each request reaches the server as its case says and calls the caller's success callback.
    void ExpectEachSent(const std::vector<RequestCase>& cases)
    {
        for (const RequestCase& c : cases)
        {
            const GameServerDouble::Call call = Sent(c.method, c.path, [&] { c.send(Recorder("ok"), Recorder("error")); });
            EXPECT_EQ(call.method, c.method) << c.path;
            EXPECT_EQ(call.path, c.path);
            EXPECT_EQ(Own(std::string(c.method) == "GET" ? call.query : call.form), c.parameters) << c.path;
            EXPECT_EQ(events.back().rfind("ok:", 0), 0u) << c.path;
        }
    }

    std::unique_ptr<GameServerDouble> server;
};
}
