// The broker served over a socket: its frames are read in any chunks and a malformed one (or a
// publish that is no JSON value) ends the stream; two client processes chat, see each other's
// presence and read the history through it, one invites the other on its player channel; a link
// the broker drops is reported once per subscribed channel as a lost network, and the next call
// connects again.
#include "Platform/Messaging/BrokerWire.h"
#include "Platform/Messaging/MessagingProtocol.h"
#include "Platform/Messaging/SocketBroker.h"
#include "tests/Shared/ChildRoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Messaging;

// Dispatches until the condition holds or ten seconds pass.
template <class F>
bool DispatchUntil(Client* client, F met)
{
    for (int i = 0; i < 10000 && !met(); ++i)
    {
        if (client)
            client->DispatchPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return met();
}

std::string U32(uint32_t value)
{
    return {char(value >> 24), char((value >> 16) & 0xff), char((value >> 8) & 0xff), char(value & 0xff)};
}

// A body of the kind byte, the field count and the fields, behind its length.
std::string Framed(uint8_t kind, uint16_t count, const std::string& fields)
{
    const std::string body = std::string{char(kind), char(count >> 8), char(count & 0xff)} + fields;
    return U32(uint32_t(body.size())) + body;
}

std::string Field(const std::string& text) { return U32(uint32_t(text.size())) + text; }

TEST(BrokerWire, FramesReadBackWholeFromChunksOfAnySize)
{
    const Wire::Frame sent{Wire::Kind::Subscribe, {"1", "42-device", "3", "4", "0", "5", "chat.a", std::string("\0\xff", 2), ""}};
    const std::string bytes = Wire::Encode(sent) + Wire::Encode({Wire::Kind::Forget, {"1"}});
    for (const size_t chunk : {size_t(1), size_t(3), bytes.size()})
    {
        Wire::FrameReader reader;
        std::vector<Wire::Frame> read;
        for (size_t at = 0; at < bytes.size(); at += chunk)
        {
            reader.Feed(bytes.data() + at, std::min(chunk, bytes.size() - at));
            Wire::Frame frame;
            while (reader.Next(frame) == Wire::FrameReader::Result::Frame)
                read.push_back(frame);
        }
        ASSERT_EQ(read.size(), 2u) << chunk;
        EXPECT_EQ(read[0].kind, Wire::Kind::Subscribe);
        EXPECT_EQ(read[0].fields, sent.fields);
        EXPECT_EQ(read[1].kind, Wire::Kind::Forget);
        EXPECT_EQ(reader.Buffered(), 0u);
    }
    EXPECT_TRUE(Wire::Encode({Wire::Kind::Publish, {"c", std::string(Wire::kMaxFrameBytes, 'x')}}).empty()) << "too big to send";
}

TEST(BrokerWire, AMalformedFrameIsRefusedAndTheReaderStaysRefusing)
{
    const std::string forget = Field("1");
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a length past the bound", U32(uint32_t(Wire::kMaxFrameBytes + 1))},
        {"a length shorter than a body's header", U32(2) + "ab"},
        {"an unknown kind", Framed(0, 1, forget)},
        {"a kind past the last", Framed(200, 1, forget)},
        {"fewer fields than the kind takes", Framed(uint8_t(Wire::Kind::Publish), 1, Field("c"))},
        {"more fields than the bound", Framed(uint8_t(Wire::Kind::Forget), uint16_t(Wire::kMaxFields + 1), forget)},
        {"a field running past the body", Framed(uint8_t(Wire::Kind::Forget), 1, U32(100) + "1")},
        {"a field count past the body", Framed(uint8_t(Wire::Kind::Forget), 2, forget)},
        {"bytes left after the fields", Framed(uint8_t(Wire::Kind::Forget), 1, forget + "x")},
    };
    for (const Case& c : cases)
    {
        Wire::FrameReader reader;
        reader.Feed(c.bytes.data(), c.bytes.size());
        Wire::Frame frame;
        EXPECT_EQ(reader.Next(frame), Wire::FrameReader::Result::Malformed) << c.what;
        const std::string good = Wire::Encode({Wire::Kind::Forget, {"1"}});
        reader.Feed(good.data(), good.size());
        EXPECT_EQ(reader.Next(frame), Wire::FrameReader::Result::Malformed) << c.what;
    }
    int64_t value = 0;
    for (const char* bad : {"", "-", "12a", "99999999999999999999", "9223372036854775808"})
        EXPECT_FALSE(Wire::ParseNumber(bad, value)) << bad;
    ASSERT_TRUE(Wire::ParseNumber("-9223372036854775808", value));
    EXPECT_EQ(value, INT64_MIN);
}

// A raw connection to the broker's port.
int Dial(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ? socket : (::close(socket), -1);
}

// True when the peer ends the stream within five seconds.
bool BrokerEndsStream(int socket)
{
    char buffer[256];
    for (int i = 0; i < 100; ++i)
    {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, 50) > 0 && ::recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT) == 0)
            return true;
    }
    return false;
}

struct BrokerDevice
{
    BrokerDevice(int port, const std::string& name, const std::string& session) : transport(std::make_shared<SocketTransport>(port, name))
    {
        SetTransport(transport);
        client = std::make_unique<Client>("", "sub", "", "", true);
        client->set_SessionUUID(session);
        SetTransport(nullptr);
    }
    std::shared_ptr<SocketTransport> transport;
    std::unique_ptr<Client> client;
};

TEST(BrokerServer, RefusesMalformedStreamsAndServesTheOthers)
{
    BrokerServer server;
    ASSERT_GT(server.Port(), 0);
    const std::string hello = Wire::Encode({Wire::Kind::Hello, {Wire::Number(Wire::kVersion), "raw"}});
    std::string crowd = hello;
    for (size_t inbox = 1; inbox <= BrokerServer::kMaxInboxes + 1; ++inbox)
        crowd += Wire::Encode({Wire::Kind::WhereNow, {Wire::Number(int64_t(inbox)), "s", "0", "0"}});
    for (const std::string& junk : {std::string(64, 'j'), Wire::Encode({Wire::Kind::Forget, {"1"}}), hello + U32(0xffffffff),
                                    hello + Wire::Encode({Wire::Kind::Reply, {"1", "2", "x"}}),
                                    hello + Wire::Encode({Wire::Kind::History, {"1", "c", "-5", "1", "2", "3"}}), crowd,
                                    hello + Wire::Encode({Wire::Kind::Publish, {"c", "1],\"forged\",[2"}})})
    {
        const int socket = Dial(server.Port());
        ASSERT_GE(socket, 0);
        ASSERT_EQ(::send(socket, junk.data(), junk.size(), MSG_NOSIGNAL), ssize_t(junk.size()));
        EXPECT_TRUE(BrokerEndsStream(socket)) << "the broker closes the stream";
        ::close(socket);
    }
    EXPECT_TRUE(DispatchUntil(nullptr, [&] { return server.Refused() == 7; })) << server.Refused();
    EXPECT_EQ(server.Local()->HistorySize("c"), 0u) << "a publish that is no JSON value is not published";

    BrokerDevice device(server.Port(), "after", "s-1");
    std::vector<std::string> connected;
    device.client->Subscribe("c", {}, [&](const std::string& text) { connected.push_back(text); }, {});
    EXPECT_TRUE(DispatchUntil(device.client.get(), [&] { return connected.size() == 1; }));
}

constexpr char kFleetChat[] = "chat.fleet";
constexpr char kInviteePlayer[] = "player.43";

// What a device heard, by callback.
struct Heard
{
    std::vector<std::string> messages, presence, errors;
    std::vector<ErrorRecord> records;
    ReplyCallback Messages() { return [this](const std::string& text) { messages.push_back(text); }; }
    bool Has(const std::string& part) const
    {
        for (const std::string& message : messages)
            if (message.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// The inviter: waits for the invitee on the fleet chat, greets it, invites it on its player channel
// and waits for the answer, which it acknowledges; then its link is dropped.
int Inviter(const std::string& argument)
{
    const int port = std::stoi(argument);
    BrokerDevice device(port, "inviter", "42-a");
    Heard heard;
    int failures = 0;
    device.client->Subscribe(kFleetChat, heard.Messages(), {}, [&](const ErrorRecord& record) { heard.records.push_back(record); });
    device.client->Presence(kFleetChat, [&](const std::string& text) { heard.presence.push_back(text); }, {}, {});
    failures += !DispatchUntil(device.client.get(), [&] {
        for (const std::string& event : heard.presence)
            if (event.find("\"43-b\"") != std::string::npos && event.find(Protocol::kJoinAction) != std::string::npos)
                return true;
        return false;
    });
    failures += !device.transport->Publish(kFleetChat, "\"hello from 42\"");
    failures += !device.transport->Publish(kInviteePlayer, "{\"invite\":7001}");
    failures += !DispatchUntil(device.client.get(), [&] { return heard.Has("welcome from 43"); });
    failures += !device.transport->Publish(kFleetChat, "\"42 heard\"");
    failures += !DispatchUntil(device.client.get(), [&] { return !heard.records.empty(); });
    return failures;
}

// The invitee: hears the greeting and the invitation, reads the chat's history, answers; once the
// broker drops its link it subscribes again and hears itself.
int Invitee(const std::string& argument)
{
    const int port = std::stoi(argument);
    BrokerDevice device(port, "invitee", "43-b");
    Heard heard;
    int failures = 0;
    const auto errors = [&](const ErrorRecord& record) { heard.records.push_back(record); };
    device.client->Subscribe(std::string(kFleetChat) + "," + kInviteePlayer, heard.Messages(), {}, errors);
    failures += !DispatchUntil(device.client.get(), [&] { return heard.Has("hello from 42") && heard.Has("7001"); });
    std::string history;
    device.client->DetailedHistory(kFleetChat, 10, true, [&](const std::string& text) { history = text; }, {});
    failures += !DispatchUntil(device.client.get(), [&] { return !history.empty(); });
    failures += history.find("hello from 42") == std::string::npos;
    failures += !device.transport->Publish(kFleetChat, "\"welcome from 43\"");

    // The drop, reported once per channel.
    failures += !DispatchUntil(device.client.get(), [&] { return heard.records.size() == 2; });
    for (const ErrorRecord& record : heard.records)
        failures += !(record.severity == 1 && record.statusCode == Protocol::kNetworkLostStatus && record.isPlatformException);
    failures += device.transport->Connected();
    device.client->Subscribe(kFleetChat, heard.Messages(), {}, errors);
    failures += !device.transport->Connected();
    failures += !device.transport->Publish(kFleetChat, "\"back from 43\"");
    failures += !DispatchUntil(device.client.get(), [&] { return heard.Has("back from 43"); });
    return failures;
}

const korvotest::RegisterChildRole s_Inviter("broker-inviter", Inviter);
const korvotest::RegisterChildRole s_Invitee("broker-invitee", Invitee);

TEST(BrokerServer, TwoProcessesChatAndOneInvitesTheOtherThenTheSecondReconnects)
{
    BrokerServer server;
    const pid_t inviter = korvotest::SpawnChild("broker-inviter", std::to_string(server.Port()));
    ASSERT_GT(inviter, 0);
    ASSERT_TRUE(DispatchUntil(nullptr, [&] { return server.Local()->Occupancy(std::string(kFleetChat) + Protocol::kPresenceSuffix) == 1; }));
    const pid_t invitee = korvotest::SpawnChild("broker-invitee", std::to_string(server.Port()));
    ASSERT_GT(invitee, 0);
    ASSERT_TRUE(DispatchUntil(nullptr, [&] { return server.Local()->HistorySize(kFleetChat) == 3; })) << "greeting, answer and its receipt";
    EXPECT_EQ(server.Identities(), (std::vector<std::string>{"inviter", "invitee"}));
    server.DropConnections();
    EXPECT_EQ(korvotest::ReapChild(inviter, 20), 0) << "the inviter's failures";
    EXPECT_EQ(korvotest::ReapChild(invitee, 20), 0) << "the invitee's failures";
    EXPECT_EQ(server.Local()->HistorySize(kFleetChat), 4u);
    EXPECT_EQ(server.Refused(), 0u);
}

TEST(SocketTransport, ALostLinkFailsTheUnansweredAndTheCallsUntilTheBrokerAnswersAgain)
{
    Heard heard;
    const auto errors = [&](const ErrorRecord& record) { heard.records.push_back(record); };
    auto server = std::make_unique<BrokerServer>();
    const int port = server->Port();
    BrokerDevice device(port, "one", "s-1");
    device.client->Subscribe("a,b", heard.Messages(), {}, errors);
    device.client->Presence("a", {}, {}, errors);
    ASSERT_TRUE(DispatchUntil(device.client.get(), [&] { return server->Local()->Occupancy("b") == 1 && server->Local()->Occupancy("a-pnpres") == 1; }));
    server.reset();
    ASSERT_TRUE(DispatchUntil(device.client.get(), [&] { return heard.records.size() == 3; }));
    std::vector<std::pair<ErrorRecord::Source, std::string>> reported;
    for (const ErrorRecord& record : heard.records)
        reported.emplace_back(record.messageSource, record.channel);
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<std::pair<ErrorRecord::Source, std::string>>{
                            {ErrorRecord::Source::Subscribe, "a"}, {ErrorRecord::Source::Subscribe, "b"}, {ErrorRecord::Source::Presence, "a-pnpres"}}));

    // Nothing listens on the port now: a call fails at once as a lost network.
    heard.records.clear();
    device.client->HereNow("a", true, true, {}, errors);
    ASSERT_TRUE(DispatchUntil(device.client.get(), [&] { return heard.records.size() == 1; }));
    EXPECT_EQ(heard.records[0].messageSource, ErrorRecord::Source::HereNow);
    EXPECT_EQ(heard.records[0].statusCode, Protocol::kNetworkLostStatus);
    EXPECT_FALSE(device.transport->Connected());

    EXPECT_FALSE(UseBrokerAddress("127.0.0.1:" + std::to_string(port), "x")) << "no broker answers";
    for (const char* address : {"", "127.0.0.1", "10.0.0.1:80", "127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:8x"})
        EXPECT_FALSE(UseBrokerAddress(address, "x")) << address;
    EXPECT_FALSE(CurrentTransport());
    BrokerServer again;
    EXPECT_TRUE(UseBrokerAddress(again.Address(), "x"));
    EXPECT_TRUE(CurrentTransport());
    SetTransport(nullptr);
}
}
