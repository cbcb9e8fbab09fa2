// The messaging client over the in-process broker: replies only from the dispatch, deliveries and
// rising time tokens, bounded history, occupancy and presence by session, and the fault controls.
#include "Platform/Messaging/Messaging.h"
#include "Platform/Messaging/MessagingProtocol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Messaging;

class MessagingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        broker = std::make_shared<Broker>();
        SetTransport(broker);
    }
    void TearDown() override { SetTransport(nullptr); }

    std::unique_ptr<Client> NewClient(const std::string& session)
    {
        auto client = std::make_unique<Client>("", "sub", "", "", true);
        client->set_SessionUUID(session);
        return client;
    }
    ReplyCallback Into(std::vector<std::string>& texts)
    {
        return [&texts](const std::string& text) { texts.push_back(text); };
    }

    std::shared_ptr<Broker> broker;
};

TEST_F(MessagingTest, RepliesRunOnlyFromTheDispatchAndDeliveriesCarryPayloadTokenAndChannel)
{
    auto client = NewClient("42.a");
    std::vector<std::string> messages, connects, errors;
    client->Subscribe("fleet,news", Into(messages), Into(connects), [&](const ErrorRecord& e) { errors.push_back(e.description); });
    EXPECT_TRUE(connects.empty()) << "never inside the call";
    EXPECT_EQ(client->DispatchPending(), 2u);
    EXPECT_EQ(connects, (std::vector<std::string>{R"([1,"Connected","fleet"])", R"([1,"Connected","news"])"}));

    std::vector<int64_t> tokens;
    std::thread publisher([&] {
        for (int i = 0; i < 3; ++i)
            tokens.push_back(broker->Publish("fleet", "\"hi%20" + std::to_string(i) + "\""));
    });
    publisher.join();
    client->DispatchPending();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "[\"hi%200\",\"" + std::to_string(tokens[0]) + "\",\"fleet\"]");
    EXPECT_LT(tokens[0], tokens[1]);
    EXPECT_LT(tokens[1], tokens[2]);
    EXPECT_EQ(std::to_string(tokens[0]).size(), 17u) << "100 ns since 1970";
    EXPECT_TRUE(errors.empty());
}

TEST_F(MessagingTest, HistoryIsBoundedAndReturnsTheLastEntriesWithTheirTokens)
{
    for (size_t i = 0; i < Broker::kHistoryLimit + 5; ++i)
        broker->Publish("fleet", std::to_string(i));
    EXPECT_EQ(broker->HistorySize("fleet"), Broker::kHistoryLimit);
    auto client = NewClient("1.a");
    std::vector<std::string> pages;
    client->DetailedHistory("fleet", 2, true, Into(pages), {});
    client->DispatchPending();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find(R"({"message":103,"timetoken":)"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find(R"({"message":104,"timetoken":)"), std::string::npos);
    EXPECT_EQ(pages[0].find(R"("message":102)"), std::string::npos);
    EXPECT_EQ(pages[0].substr(pages[0].size() - 8), R"("fleet"])");
}

TEST_F(MessagingTest, ASecondSessionOfOnePlayerMakesOccupancyTwoAndAPresenceEvent)
{
    auto first = NewClient("42.device-a");
    std::vector<std::string> events, statuses, where;
    first->Presence("note", Into(events), {}, {});
    first->Subscribe("note", {}, {}, {});
    auto second = NewClient("42.device-b");
    second->Subscribe("note", {}, {}, {});
    first->HereNow("note", true, true, Into(statuses), {});
    first->WhereNow("42.device-b", Into(where), {});
    first->DispatchPending();
    EXPECT_EQ(broker->Occupancy("note"), 2u);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[1].find(R"("uuid":"42.device-b","occupancy":2)"), std::string::npos) << events[1];
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_NE(statuses[0].find(R"("status":200,"occupancy":2,"uuids":[{"uuid":"42.device-a"},{"uuid":"42.device-b"}])"), std::string::npos)
        << statuses[0] << " (with state asked, one object per occupant)";
    EXPECT_EQ(where, (std::vector<std::string>{R"([{"status":200,"payload":{"channels":["note"]}},"42.device-b"])"}));

    second.reset();
    EXPECT_EQ(broker->Occupancy("note"), 1u) << "a client that goes away leaves";
    std::vector<std::string> disconnects;
    first->Unsubscribe("note", {}, {}, Into(disconnects), {});
    first->DispatchPending();
    EXPECT_EQ(disconnects, (std::vector<std::string>{R"([0,"Disconnected","note"])"}));
}

TEST_F(MessagingTest, FaultControlsHoldDropAndFailCallsAndANullTwinNeverConnects)
{
    auto client = NewClient("1.a");
    std::vector<std::string> connects;
    std::vector<ErrorRecord> errors;
    const ErrorCallback onError = [&](const ErrorRecord& e) { errors.push_back(e); };

    broker->HoldConnectReports(true);
    client->Subscribe("a", {}, Into(connects), onError);
    client->DispatchPending();
    EXPECT_TRUE(connects.empty());
    broker->HoldConnectReports(false);
    broker->ReleaseHeldReports();
    client->DispatchPending();
    EXPECT_EQ(connects.size(), 1u);

    broker->DropNextConnectReport();
    client->Subscribe("b", {}, Into(connects), onError);
    client->DispatchPending();
    EXPECT_EQ(connects.size(), 1u);

    broker->FailNextCall({1, ErrorRecord::Source::Subscribe, Protocol::kTimeoutStatus, "timed out", "", "", std::string("socket"), true});
    client->Subscribe("c", {}, Into(connects), onError);
    broker->SetNetworkLost(true);
    client->HereNow("a", true, true, {}, onError);
    client->DispatchPending();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].statusCode, 123);
    EXPECT_EQ(errors[0].channel, "c");
    EXPECT_FALSE(errors[0].errorTimeGmt.empty());
    EXPECT_EQ(errors[1].statusCode, 124);
    EXPECT_TRUE(errors[1].isPlatformException);
    EXPECT_EQ(errors[1].messageSource, ErrorRecord::Source::HereNow);

    SetTransport(nullptr);
    auto twin = NewClient("1.b");
    twin->Subscribe("a", {}, Into(connects), onError);
    EXPECT_EQ(twin->DispatchPending(), 0u);
}

TEST_F(MessagingTest, EndingPendingRequestsDropsWhatHasArrived)
{
    auto client = NewClient("1.a");
    std::vector<std::string> connects;
    client->Subscribe("a", {}, Into(connects), {});
    client->EndPendingRequests();
    EXPECT_EQ(client->DispatchPending(), 0u);
    EXPECT_EQ(SplitChannels("a,,b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(JsonQuote("a\"b\\\n\x01"), "\"a\\\"b\\\\\\n\\u0001\"");
}
}
