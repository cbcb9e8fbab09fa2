// NetMsg through the engine's WWW and the shell's libcurl connection against the loopback game
// server.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/features/items/ItemsRecords.h"

#include "Runtime/ScriptApi/WWW.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace GameTests
{
namespace
{
namespace Request = Game::Protocol::Request;
using Pairs_t = std::vector<std::pair<std::string, std::string>>;

class NetMsgLoopbackTest : public LoopbackNetMsgWorld
{
protected:
    // Runs frames until the callbacks saw n events (real transfers: this waits).
    bool WaitForEvents(size_t n)
    {
        for (int i = 0; i < 5000 && events.size() < n; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return events.size() >= n;
    }
};

TEST_F(NetMsgLoopbackTest, TheServerSeesTheQueryTheFormAndTheHeaders)
{
    server->Store("item", 5, R"("name":"pulser")");
    server->Route("GET", "/items", {{200, server->UpdateReply({{"item", 5}}), {}}});
    server->Route("POST", "/buy", {{200, GameServerDouble::PlainReply(R"("paid":12)"), {}}});
    NetMsg::Get(String("/items"), Recorder("get"), Recorder("error"), Pairs({"kind", "a b&c"}));
    ASSERT_TRUE(WaitForEvents(1));
    NetMsg::Post(String("/buy"), Recorder("post"), Recorder("error"), Pairs({"count", "2"}));
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(events, (std::vector<std::string>{"get:0", "post:1"}));
    EXPECT_TRUE(NetMsg::GetInstanceById<Game::Item>(5));

    const std::vector<GameServerDouble::Call> calls = server->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].accepted);
    EXPECT_EQ(calls[0].query, (Pairs_t{{"kind", "a b&c"}, {Request::kClientParameter, "8"}, {Request::kTokenParameter, kToken}}));
    EXPECT_TRUE(calls[1].accepted);
    EXPECT_TRUE(calls[1].query.empty());
    EXPECT_EQ(calls[1].form, (Pairs_t{{"count", "2"}, {Request::kClientParameter, "8"}}));
    EXPECT_EQ(calls[1].headers.at(Request::kPostHeaderName), Request::kPostHeaderValue);
    EXPECT_EQ(calls[1].headers.count(Request::kAuthorizationHeader), 1u);
}

TEST_F(NetMsgLoopbackTest, AServerErrorReachesTheErrorCallbackWithItsBody)
{
    server->Route("GET", "/fail", {{500, R"({"errors":["down"]})", {}}});
    NetMsg::Get(String("/fail"), Recorder("ok"), Recorder("error"), nullptr);
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(events, (std::vector<std::string>{"error:0"}));
    EXPECT_EQ(responses[0]->www->get_error().ToUTF8(), "Internal Server Error");
    EXPECT_EQ(responses[0]->www->get_text().ToUTF8(), R"({"errors":["down"]})");
    String status;
    EXPECT_TRUE(responses[0]->www->get_responseHeaders()->TryGetValue(String("STATUS"), status));
    EXPECT_EQ(status.ToUTF8(), "HTTP/1.1 500 Internal Server Error");

    // A request without the token is refused by the double.
    server->Route("GET", "/open", {{200, "{}", {}}});
    NetMsg::GetWithoutAuth(String("/open"), Recorder("ok"), Recorder("error"), nullptr);
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(events.back(), "error:0");
    EXPECT_FALSE(server->Calls().back().accepted);
}

TEST_F(NetMsgLoopbackTest, NoConnectionReachesTheErrorCallbackWithoutAStatus)
{
    for (int port : {GameServerDouble::RefusedPort(), server->ClosingPort()})
    {
        SCOPED_TRACE(port);
        events.clear();
        responses.clear();
        LoadConfig("http://127.0.0.1:" + std::to_string(port), false);
        NetMsg::Get(String("/x"), Recorder("ok"), Recorder("error"), nullptr);
        ASSERT_TRUE(WaitForEvents(1));
        EXPECT_EQ(events, (std::vector<std::string>{"error:0"}));
        EXPECT_FALSE(responses[0]->www->get_error().IsEmpty());
        String status;
        EXPECT_FALSE(responses[0]->www->get_responseHeaders()->TryGetValue(String("STATUS"), status));
    }
}

TEST_F(NetMsgLoopbackTest, HeldRepliesCanArriveInAnyOrder)
{
    server->Route("GET", "/slow", {{200, GameServerDouble::PlainReply(R"("n":1)"), {}, 0, true},
                                   {200, GameServerDouble::PlainReply(R"("n":2)"), {}, 0, true}});
    NetMsg::Get(String("/slow"), Recorder("first"), nullptr, nullptr);
    NetMsg::Get(String("/slow"), Recorder("second"), nullptr, nullptr);
    for (int i = 0; i < 5000 && server->Held() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server->Held(), 2);
    server->Release(1);
    ASSERT_TRUE(WaitForEvents(1));
    server->Release(0);
    ASSERT_TRUE(WaitForEvents(2));
    // The call that arrived second was answered first.
    EXPECT_EQ(responses[0]->GetObjectByKey("n").AsInt64(), 2);
    EXPECT_EQ(responses[1]->GetObjectByKey("n").AsInt64(), 1);
    EXPECT_NE(events[0], events[1]);
}
}
}
