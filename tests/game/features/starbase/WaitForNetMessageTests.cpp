// The coroutine wait of one request, against the loopback game server: it ends after whichever
// callback the request ends with, the caller's own first.
#include "tests/game/core/net/NetMsgTestSupport.h"

#include "game/features/starbase/WaitForNetMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;

class WaitForNetMessageTest : public LoopbackNetMsgWorld
{
protected:
    static constexpr const char* kPath = "/starbase/wait_probe";

    static WaitForNetMessage::SendAction Get()
    {
        return [](CallbackDelegate ok, CallbackDelegate error) { NetMsg::Get(String(kPath), ok, error, nullptr); };
    }
    // Frames until the wait ends (a few seconds at most); whether it ended.
    bool Ends(const Ref<WaitForNetMessage>& wait)
    {
        for (int i = 0; i < 5000 && wait->keepWaiting(); ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !wait->keepWaiting();
    }
};

TEST_F(WaitForNetMessageTest, EndsAfterTheCallerSeesTheAnswerOnEitherRoad)
{
    struct Case
    {
        int status;
        bool withErrorCallback;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {200, true, {"ok:waiting"}},
        {500, true, {"error:waiting"}},
        {500, false, {}}, // no error callback: the wait still ends
    };
    for (const Case& c : cases)
    {
        server->Route("GET", kPath, {{c.status, GameServerDouble::PlainReply(""), {}}});
        std::vector<std::string> seen;
        Ref<WaitForNetMessage> wait;
        const auto note = [&](const std::string& name) {
            return CallbackDelegate::From([&seen, &wait, name](Ref<NetMsg::Response>) {
                seen.push_back(name + (wait && wait->keepWaiting() ? ":waiting" : ":ended"));
            });
        };
        wait = WaitForNetMessage::New(Get(), note("ok"), c.withErrorCallback ? note("error") : CallbackDelegate());
        EXPECT_TRUE(wait->keepWaiting()) << "sent at once, answered later";
        ASSERT_TRUE(Ends(wait)) << c.status;
        EXPECT_EQ(seen, c.seen) << c.status;
        server->ClearCalls();
    }
}

TEST_F(WaitForNetMessageTest, PlainActionsRunWithoutTheResponseAndMayBeAbsent)
{
    server->Route("GET", kPath, {{200, GameServerDouble::PlainReply(""), {}}});
    int succeeded = 0;
    const Ref<WaitForNetMessage> wait =
        WaitForNetMessage::NewWithActions(Get(), WaitForNetMessage::Action::From([&] { ++succeeded; }), WaitForNetMessage::Action());
    ASSERT_TRUE(Ends(wait));
    EXPECT_EQ(succeeded, 1);

    server->Route("GET", kPath, {{404, GameServerDouble::PlainReply(""), {}}});
    int failed = 0;
    const Ref<WaitForNetMessage> refused =
        WaitForNetMessage::NewWithActions(Get(), WaitForNetMessage::Action(), WaitForNetMessage::Action::From([&] { ++failed; }));
    ASSERT_TRUE(Ends(refused));
    EXPECT_EQ(failed, 1);
}

TEST_F(WaitForNetMessageTest, ARequestThatNeverAnswersKeepsWaitingAndNoSendNeverEnds)
{
    bool sent = false;
    CallbackDelegate kept;
    const Ref<WaitForNetMessage> wait = WaitForNetMessage::New(
        [&](CallbackDelegate ok, CallbackDelegate) {
            sent = true;
            kept = ok;
        },
        nullptr, nullptr);
    EXPECT_TRUE(sent);
    for (int i = 0; i < 5; ++i)
        loop->Frame();
    EXPECT_TRUE(wait->keepWaiting());
    kept(nullptr);
    EXPECT_FALSE(wait->keepWaiting());
    EXPECT_FALSE(wait->MoveNext()) << "the coroutine goes on";
}
}
}
