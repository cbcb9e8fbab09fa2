// The mailbox requests as the loopback game server receives them, and the count refreshes.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/player/Account.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/social/mail/Mailbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::MailRequest;

class MailboxRequestsTest : public LoopbackNetMsgWorld
{
protected:
    // Frames until the server has seen the calls and a few more have run.
    void Settle(size_t calls)
    {
        for (int i = 0; i < 5000 && server->Calls().size() < calls; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 30; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(MailboxRequestsTest, EveryOperationSendsItsVerbPathAndOrderedParameters)
{
    const Ref<Array<String>> three = Pairs({"7", "8", "900000000000"});
    ExpectEachSent({
        {"GET", Path::kListPath, [](auto ok, auto error) { MailboxMessages::List(String("inbox"), String("all"), 0, 100, ok, error); },
         {{Path::kFirstKey, "0"}, {Path::kCountKey, "100"}, {Path::kCategoryKey, "inbox"}, {Path::kTypeKey, "all"}}},
        {"GET", Path::kListPath,
         [](auto ok, auto error) { MailboxMessages::ListWithBody(String("friends"), String("requests"), 0, 50, ok, error); },
         {{Path::kFirstKey, "0"}, {Path::kCountKey, "50"}, {Path::kCategoryKey, "friends"}, {Path::kTypeKey, "requests"},
          {Path::kBodyKey, Path::kWithBodyValue}}},
        {"GET", std::string(Path::kGetPathPrefix) + "42", [](auto ok, auto error) { MailboxMessages::Get(42, ok, error); }, {}},
        {"POST", Path::kAcceptPath, [](auto ok, auto error) { MailboxMessages::Accept(5000000000, ok, error); }, {{Path::kIdKey, "5000000000"}}},
        {"POST", Path::kDenyPath, [](auto ok, auto error) { MailboxMessages::Deny(-1, ok, error); }, {{Path::kIdKey, "-1"}}},
        {"POST", Path::kDenyPath, [three](auto ok, auto error) { MailboxMessages::DenyList(three, ok, error); },
         {{Path::kIdKey, std::string("7") + Path::kListSeparator + "8" + Path::kListSeparator + "900000000000"}}},
        {"GET", Path::kFleetInvitesPath, [](auto ok, auto error) { MailboxMessages::FleetInvites(ok, error); }, {}},
    });
    // The four actions on messages name them in an information line.
    for (const char* line : {"Mailbox get 42", "Mailbox accept 5000000000", "Mailbox deny -1", "Mailbox deny list 7,8,900000000000"})
        EXPECT_TRUE(log->Take(3, line)) << line;
}

TEST_F(MailboxRequestsTest, TheCountRefreshesFillTheAccountAndTheirFailuresKeepTheCounters)
{
    const Ref<Account> account = FileAccount();
    namespace Key = Protocol::Mail;
    const auto counts = [](const char* member, const char* reason, int count) {
        return std::string(R"({"action":"update",")") + Protocol::ObjectType::kAccount + R"(":{"id":1,")" + member + R"(":{")" +
               Key::kReasonCounts + R"(":{")" + reason + R"(":)" + std::to_string(count) + "}}}}";
    };
    server->Route("GET", Path::kCountsPath, {{200, counts(Protocol::AccountMember::kMailCounts, Key::kReason1, 4), {}}});
    server->Route("GET", Path::kFleetInviteCountPath, {{200, counts(Protocol::AccountMember::kInviteCounts, Key::kReason4, 2), {}}});
    MailboxMessages::RefreshCounts();
    MailboxMessages::FleetInviteCount();
    Settle(2);
    EXPECT_EQ(account->mailCounts->get_received(), 4);
    EXPECT_EQ(account->inviteCounts->get_received(), 2);
    for (const GameServerDouble::Call& call : server->Calls())
        EXPECT_TRUE(Own(call.query).empty()) << call.path;

    server->ClearCalls();
    server->Refuse("GET", Path::kCountsPath, 503);
    server->Refuse("GET", Path::kFleetInviteCountPath, 503);
    MailboxMessages::RefreshCounts();
    MailboxMessages::FleetInviteCount();
    Settle(2);
    EXPECT_EQ(account->mailCounts->get_received(), 4) << "the counters keep their values";
    EXPECT_EQ(account->inviteCounts->get_received(), 2);
    EXPECT_TRUE(log->Take(0, "Mailbox counts refresh failed: ")) << "the count refresh logs its failure";
    EXPECT_FALSE(log->Take(0, "Mailbox counts refresh failed: ")) << "the invitation count's failure logs nothing of its own";
    log->TakeAll(0);
}
}
}
