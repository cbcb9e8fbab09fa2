// Pushes between processes over the loopback transport: every connected transport hears each
// publish on the channels its clients subscribed, a broken stream ends quietly, and the player's
// environment option installs the transport.
#include "Platform/Messaging/LoopbackTransport.h"
#include "Platform/Messaging/MessagingProtocol.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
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

// Dispatches until the condition holds or two seconds pass.
template <class F>
bool Until(const std::vector<Client*>& clients, F met)
{
    for (int i = 0; i < 2000 && !met(); ++i)
    {
        for (Client* client : clients)
            client->DispatchPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return met();
}

// True when the peer ends the stream within five seconds; whatever it sends first is read and dropped.
bool StreamEnds(int socket)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char buffer[256];
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got == 0)
            return true;
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            return false;
    }
    return false;
}

struct Device
{
    explicit Device(int port) : transport(std::make_shared<LoopbackTransport>(port))
    {
        SetTransport(transport);
        client = std::make_unique<Client>("", "sub", "", "", true);
        SetTransport(nullptr);
    }
    std::shared_ptr<LoopbackTransport> transport;
    std::unique_ptr<Client> client;
    std::vector<std::string> heard, connected;
};

TEST(LoopbackTransport, EveryConnectedProcessHearsThePublishesOfItsChannels)
{
    LoopbackPublisher publisher;
    ASSERT_GT(publisher.Port(), 0);
    Device first(publisher.Port()), second(publisher.Port());
    ASSERT_TRUE(first.transport->Connected() && second.transport->Connected());
    ASSERT_TRUE(Until({}, [&] { return publisher.Connections() == 2; }));
    const auto into = [](std::vector<std::string>& texts) { return [&texts](const std::string& text) { texts.push_back(text); }; };
    first.client->Subscribe("notes", into(first.heard), into(first.connected), {});
    second.client->Subscribe("other", into(second.heard), into(second.connected), {});
    ASSERT_TRUE(Until({first.client.get(), second.client.get()}, [&] { return first.connected.size() == 1 && second.connected.size() == 1; }));
    EXPECT_NE(first.connected[0].find(Protocol::kConnectedText), std::string::npos) << "the local broker's connect report";

    const std::string big(100000, 'x');
    publisher.Publish("notes", "{\"n\":1}");
    publisher.Publish("other", "\"" + big + "\"");
    publisher.Publish("notes", "{\"n\":2}");
    ASSERT_TRUE(Until({first.client.get(), second.client.get()}, [&] { return first.heard.size() == 2 && second.heard.size() == 1; }));
    EXPECT_EQ(first.heard[0].rfind("[{\"n\":1},", 0), 0u) << first.heard[0];
    EXPECT_EQ(first.heard[1].rfind("[{\"n\":2},", 0), 0u) << "in the order published";
    EXPECT_NE(second.heard[0].find(big), std::string::npos);
    EXPECT_EQ(first.transport->Local()->HistorySize("notes"), 2u);
}

TEST(LoopbackTransport, ABrokenStreamOrAMissingPublisherEndsQuietly)
{
    LoopbackTransport nowhere(1);
    EXPECT_FALSE(nowhere.Connected());
    EXPECT_FALSE(nowhere.LastError().empty());

    LoopbackPublisher publisher;
    Device device(publisher.Port());
    ASSERT_TRUE(Until({}, [&] { return publisher.Connections() == 1; }));
    std::vector<std::string> heard;
    device.client->Subscribe("notes", [&](const std::string& text) { heard.push_back(text); }, {}, {});
    publisher.Publish("notes", "1");
    ASSERT_TRUE(Until({device.client.get()}, [&] { return heard.size() == 1; }));

    // A stream that is no frame, or a frame claiming more than the limit: the reader stops there.
    for (const std::string& junk : {std::string(60, 'j') + "\n", std::string("99999999999 1\n"), std::string("1 x\n")})
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        {
            LoopbackTransport victim(ntohs(address.sin_port));
            const int connection = ::accept(listener, nullptr, nullptr);
            ASSERT_GE(connection, 0);
            const std::string after = "5 5\nnotesafter";
            const std::string stream = junk + after;
            ASSERT_EQ(::send(connection, stream.data(), stream.size(), MSG_NOSIGNAL), ssize_t(stream.size()));
            ASSERT_TRUE(StreamEnds(connection)) << "the reader gives up and closes: " << junk;
            EXPECT_EQ(victim.Local()->HistorySize("notes"), 0u) << junk;
            ::close(connection);
        }
        ::close(listener);
    }
}

TEST(LoopbackTransport, AReaderThatStopsReadingIsDroppedAndThePublishesGoOn)
{
    LoopbackPublisher publisher;
    const int stalled = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(publisher.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(stalled, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_TRUE(Until({}, [&] { return publisher.Connections() == 1; }));

    // The stalled socket never reads: once the buffers fill, a send times out and drops it.
    const std::string big(1u << 20, 'x');
    for (int i = 0; i < 256 && publisher.Connections() > 0; ++i)
        publisher.Publish("notes", "\"" + big + "\"");
    EXPECT_EQ(publisher.Connections(), 0u);
    ::close(stalled);

    Device device(publisher.Port());
    ASSERT_TRUE(Until({}, [&] { return publisher.Connections() == 1; }));
    std::vector<std::string> heard;
    device.client->Subscribe("notes", [&](const std::string& text) { heard.push_back(text); }, {}, {});
    publisher.Publish("notes", "1");
    EXPECT_TRUE(Until({device.client.get()}, [&] { return heard.size() == 1; }));
}

TEST(LoopbackTransport, TheEnvironmentNamesThePortOfThePlayersTransport)
{
    LoopbackPublisher publisher;
    SetTransport(nullptr);
    unsetenv(kPortVariable);
    EXPECT_FALSE(UseLoopbackFromEnvironment());
    for (const char* bad : {"", "abc", "0", "70000", "12x"})
    {
        setenv(kPortVariable, bad, 1);
        EXPECT_FALSE(UseLoopbackFromEnvironment()) << bad;
        EXPECT_FALSE(CurrentTransport()) << bad;
    }
    setenv(kPortVariable, "1", 1);
    EXPECT_FALSE(UseLoopbackFromEnvironment()) << "nothing listens there";
    EXPECT_FALSE(CurrentTransport()) << "a failed connection installs nothing";
    setenv(kPortVariable, std::to_string(publisher.Port()).c_str(), 1);
    auto broker = std::make_shared<Broker>();
    SetTransport(broker);
    EXPECT_FALSE(UseLoopbackFromEnvironment()) << "an installed transport stays";
    SetTransport(nullptr);
    EXPECT_TRUE(UseLoopbackFromEnvironment());
    EXPECT_TRUE(std::dynamic_pointer_cast<LoopbackTransport>(CurrentTransport()));
    EXPECT_TRUE(Until({}, [&] { return publisher.Connections() == 1; }));
    SetTransport(nullptr);
    unsetenv(kPortVariable);
}
}
