// The echo request and its checksum, the ping thread over a fake socket (outcomes, order, teardown),
// a real loopback echo where the system admits it, and the local addresses.

#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/Ping.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Network/NetworkManagerDebug.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Access = NetworkManagerTestAccess;

std::vector<uint8_t> ChecksumBytes(const std::vector<uint8_t>& data)
{
    const uint16_t checksum = MakeChecksum(data.data(), data.size());
    std::vector<uint8_t> bytes(2);
    std::memcpy(bytes.data(), &checksum, 2);
    return bytes;
}

// What the fake sockets do, set by the test before a ping starts; the sockets report back.
struct FakeNetwork
{
    int openErrno = 0;          // Open fails with it
    ssize_t received = 64;      // Receive's answer; -1 fails with EAGAIN (the time-out)
    double replySeconds = 0.042; // the clock moves by this while the reply is on its way
    bool hold = false;          // Receive waits until Release

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> connected;
    int inReceive = 0;
    int overlapping = 0; // receives that began while another was in progress
    int closed = 0;      // sockets gone (after everything they logged)

    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        hold = false;
        changed.notify_all();
    }
    template <class Condition>
    bool Await(Condition condition)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), condition);
    }
    std::vector<std::string> Connected()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return connected;
    }
};
FakeNetwork* s_Network = nullptr;
VirtualClock* s_Clock = nullptr;

class FakePingSocket : public PingSocket
{
public:
    ~FakePingSocket() override
    {
        std::lock_guard<std::mutex> lock(s_Network->mutex);
        ++s_Network->closed;
        s_Network->changed.notify_all();
    }
    int Open() override
    {
        if (s_Network->openErrno == 0)
            return 0;
        errno = s_Network->openErrno;
        return -1;
    }
    int SetReceiveTimeout(int seconds) override { return seconds == 1 ? 0 : -1; }
    int Connect(const sockaddr_in& target) override
    {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &target.sin_addr, text, sizeof(text));
        std::lock_guard<std::mutex> lock(s_Network->mutex);
        s_Network->connected.push_back(text);
        return 0;
    }
    ssize_t Send(const void*, size_t length) override { return ssize_t(length); }
    ssize_t Receive(void*, size_t length) override
    {
        std::unique_lock<std::mutex> lock(s_Network->mutex);
        if (s_Network->inReceive++ > 0)
            ++s_Network->overlapping;
        s_Network->changed.notify_all();
        s_Network->changed.wait(lock, [] { return !s_Network->hold; });
        --s_Network->inReceive;
        s_Clock->Advance(s_Network->replySeconds);
        if (s_Network->received < 0)
        {
            errno = EAGAIN;
            return -1;
        }
        return std::min(s_Network->received, ssize_t(length));
    }
    int Close() override { return 0; }
};
std::unique_ptr<PingSocket> NewFakeSocket() { return std::make_unique<FakePingSocket>(); }

// A manager of the network world whose pings go to the fake sockets.
class PingThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        nettest::InitializeNetworkTestWorld();
        world = std::make_unique<nettest::NetworkWorld>();
        s_Network = &network;
        s_Clock = &world->time.clock;
        SetPingSocketFactoryForTests(&NewFakeSocket);
        manager = world->NewManager();
    }
    void TearDown() override
    {
        network.Release();
        world.reset();
        SetPingSocketFactoryForTests(nullptr);
        s_Network = nullptr;
        s_Clock = nullptr;
    }
    // Waits for the ping thread to end and joins it, so what it wrote is seen here.
    void JoinPingThread() { Access::JoinPingThread(*manager); }
    std::vector<std::string> Logged() const { return log.Messages(); }

    FakeNetwork network;
    LogCapture log;
    std::unique_ptr<nettest::NetworkWorld> world;
    NetworkManager* manager = nullptr;
};
}

TEST(PingTest, ChecksumVectors)
{
    struct Case
    {
        std::vector<uint8_t> data;
        std::vector<uint8_t> expected; // as it lies in the packet
    };
    const Case cases[] = {
        {{0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7}, {0x22, 0x0D}}, // the RFC's example
        {{0x01}, {0xFE, 0xFF}},                                           // odd length: a zero pad byte
        {{0x00, 0x01, 0xF2}, {0x0D, 0xFE}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}, {0xFE, 0xFF}}, // the first fold carries again
        {{0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00}},
        {{}, {0xFF, 0xFF}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChecksumBytes(c.data), c.expected) << c.data.size() << " bytes";
}

TEST(PingTest, TheEchoRequestLayout)
{
    uint8_t packet[kEchoRequestSize];
    std::memset(packet, 0xAB, sizeof(packet));
    BuildEchoRequest(packet);
    EXPECT_EQ(packet[0], 8);
    EXPECT_EQ(packet[1], 0);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(packet[i], 0) << "identifier and sequence, byte " << i;
    for (size_t i = 8; i < 63; ++i)
        EXPECT_EQ(packet[i], 'X') << i;
    EXPECT_EQ(packet[63], 0);
    EXPECT_EQ(MakeChecksum(packet, sizeof(packet)), 0) << "the checksum field makes the sum complete";
}

TEST_F(PingThreadTest, OutcomesOfOneEcho)
{
    struct Case
    {
        const char* name;
        std::string ip;
        int openErrno;
        ssize_t received;
        bool done;
        int time;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"an answer", "192.0.2.1", 0, 64, true, 42, {}},
        {"a short answer still counts", "192.0.2.1", 0, 8, true, 42, {}},
        {"the time-out", "192.0.2.1", 0, -1, true, -1,
         {std::string("Ping: Error receiving ICMP packet response. Possibly a timeout.: ") + std::strerror(EAGAIN)}},
        {"nothing received", "192.0.2.1", 0, 0, false, -1, {"Ping: Nothing to receive"}},
        {"no address", "", 0, 64, false, -1, {"No IP present in PingTime structure."}},
        {"a refused socket", "192.0.2.1", EACCES, 64, false, -1,
         {std::string("Ping: Error creating socket: ") + std::strerror(EACCES)}},
        {"a name is not resolved", "example.invalid", 0, 64, false, -1,
         {"Ping: Not a dotted IPv4 address: example.invalid"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        network.openErrno = c.openErrno;
        network.received = c.received;
        Ping* ping = new Ping(c.ip);
        manager->PingWrapper(ping);
        JoinPingThread();
        EXPECT_EQ(ping->GetIsDone(), c.done);
        EXPECT_EQ(ping->GetTime(), c.time);
        EXPECT_EQ(Logged(), c.logged);
        EXPECT_EQ(ping->GetReferenceCount(), 1) << "the thread let go of its reference";
        ping->Release();
    }
}

// Pings run one at a time in request order; the next one starts at the first NetworkUpdate after
// the previous one finished, with the peer never started.
TEST_F(PingThreadTest, QueuedPingsStartOneAtATimeFromTheNetworkUpdate)
{
    network.hold = true;
    Ping* pings[] = {new Ping("192.0.2.1"), new Ping("192.0.2.2"), new Ping("192.0.2.3")};
    for (Ping* ping : pings)
        manager->PingWrapper(ping);
    ASSERT_FALSE(manager->IsServer() || manager->IsClient());
    ASSERT_TRUE(network.Await([&] { return network.inReceive == 1; }));
    EXPECT_EQ(Access::QueuedPings(*manager), 2u);
    world->Frame();
    world->Frame();
    EXPECT_EQ(network.Connected(), std::vector<std::string>{"192.0.2.1"}) << "still busy with the first";

    network.Release();
    for (size_t next = 1; next < 3; ++next)
    {
        JoinPingThread();
        EXPECT_TRUE(pings[next - 1]->GetIsDone());
        EXPECT_EQ(network.Connected().size(), next) << "nothing starts without an update";
        EXPECT_FALSE(pings[next]->GetIsDone());
        world->Frame();
    }
    JoinPingThread();
    EXPECT_EQ(network.Connected(), (std::vector<std::string>{"192.0.2.1", "192.0.2.2", "192.0.2.3"}));
    EXPECT_EQ(network.overlapping, 0);
    for (Ping* ping : pings)
    {
        EXPECT_TRUE(ping->GetIsDone());
        ping->Release();
    }
}

// The caller's reference may go while the thread still works on the ping.
TEST_F(PingThreadTest, ThePingOutlivesItsCallerOnTheThread)
{
    network.hold = true;
    Ping* ping = new Ping("192.0.2.9");
    manager->PingWrapper(ping);
    ASSERT_TRUE(network.Await([&] { return network.inReceive == 1; }));
    EXPECT_EQ(ping->GetReferenceCount(), 2);
    ping->Release();
    network.Release();
    JoinPingThread();
    EXPECT_EQ(network.closed, 1);
}

// Teardown waits for the running ping and releases each queued one once.
TEST_F(PingThreadTest, TeardownWaitsForTheThreadAndReleasesTheQueue)
{
    network.hold = true;
    Ping* running = new Ping("192.0.2.1");
    Ping* queued[] = {new Ping("192.0.2.2"), new Ping("192.0.2.3")};
    manager->PingWrapper(running);
    for (Ping* ping : queued)
        manager->PingWrapper(ping);
    ASSERT_TRUE(network.Await([&] { return network.inReceive == 1; }));
    EXPECT_EQ(queued[0]->GetReferenceCount(), 2);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        network.Release();
    });
    DestroySingleObject(manager);
    {
        std::lock_guard<std::mutex> lock(network.mutex);
        EXPECT_EQ(network.closed, 1) << "the running echo ended before teardown returned";
    }
    opener.join();
    EXPECT_TRUE(running->GetIsDone());
    EXPECT_EQ(running->GetReferenceCount(), 1);
    for (Ping* ping : queued)
    {
        EXPECT_EQ(ping->GetReferenceCount(), 1);
        EXPECT_FALSE(ping->GetIsDone());
        ping->Release();
    }
    running->Release();
    EXPECT_EQ(network.Connected(), std::vector<std::string>{"192.0.2.1"});
}

// A real echo to the loopback where the system admits this group to ICMP datagram sockets.
TEST_F(PingThreadTest, ARealLoopbackEchoAnswersOrTheSocketIsRefused)
{
    SetPingSocketFactoryForTests(nullptr);
    const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    const int probeErrno = errno;
    if (probe >= 0)
        close(probe);
    Ping* ping = new Ping("127.0.0.1");
    manager->PingWrapper(ping);
    JoinPingThread();
    if (probe >= 0)
    {
        EXPECT_TRUE(ping->GetIsDone());
        EXPECT_GE(ping->GetTime(), 0);
    }
    else
    {
        std::printf("ICMP datagram sockets are not admitted here (%s): only the refusal is checked\n",
                    std::strerror(probeErrno));
        EXPECT_FALSE(ping->GetIsDone());
        ASSERT_FALSE(Logged().empty());
        EXPECT_EQ(Logged()[0].rfind("Ping: Error creating socket: ", 0), 0u) << Logged()[0];
    }
    ping->Release();
}

TEST(PingTest, InterfaceAddressEntries)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> interfaces;
        std::vector<std::string> expected;
    };
    std::vector<std::string> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.push_back("10.0.0." + std::to_string(i));
    const std::vector<std::string> firstTen(twelve.begin(), twelve.begin() + 10);
    std::vector<std::string> withLoopback = twelve;
    withLoopback.insert(withLoopback.begin() + 3, "127.0.0.1");
    const Case cases[] = {
        {"only loopback", {"127.0.0.1"}, {}},
        {"loopback uses up no entry", {"127.0.0.1", "192.0.2.7"}, {"192.0.2.7"}},
        {"at most ten", twelve, firstTen},
        {"at most ten past loopback", withLoopback, firstTen},
        {"the longest text fits with its NUL", {"255.255.255.254"}, {"255.255.255.254"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetInterfaceAddressesForTests(&c.interfaces);
        NetworkAddressEntries entries;
        std::memset(entries, 0x5A, sizeof(entries));
        const int count = GetIPs(entries);
        SetInterfaceAddressesForTests(nullptr);
        ASSERT_EQ(count, int(c.expected.size()));
        for (int i = 0; i < 10; ++i)
        {
            const std::string expected = i < count ? c.expected[i] : "";
            EXPECT_EQ(std::string(entries[i], strnlen(entries[i], 16)), expected) << i;
            for (size_t b = expected.size(); b < 16; ++b)
                EXPECT_EQ(entries[i][b], 0) << "entry " << i << " is NUL-padded at " << b;
        }
    }
}

TEST(PingTest, TheLocalAddressIsDottedIPv4)
{
    const std::vector<std::string> interfaces = {"127.0.0.1", "192.0.2.7"};
    SetInterfaceAddressesForTests(&interfaces);
    const std::string local = GetLocalIP();
    SetInterfaceAddressesForTests(nullptr);
    in_addr parsed;
    EXPECT_EQ(inet_pton(AF_INET, local.c_str(), &parsed), 1) << local;
}

TEST(PingTest, ResolveAddressKeepsASetAddressAndLogsAFailure)
{
    struct Case
    {
        const char* name;
        uint32_t address;
        const char* defaultHost;
        const char* expectedText; // the dotted address afterwards
        bool logged;
    };
    const Case cases[] = {
        {"a set address is kept", 0x0100000Au /* 10.0.0.1 */, "127.0.0.1", "10.0.0.1", false},
        {"an unset one is resolved", 0, "127.0.0.1", "127.0.0.1", false},
        {"a failure leaves it unset", 0, "", "0.0.0.0", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        PeerNet::SystemAddress address;
        address.binaryAddress = c.address;
        address.port = 23466;
        ResolveAddress(address, c.defaultHost, "Could not resolve the service host");
        char text[INET_ADDRSTRLEN] = {};
        in_addr raw{address.binaryAddress};
        inet_ntop(AF_INET, &raw, text, sizeof(text));
        EXPECT_STREQ(text, c.expectedText);
        EXPECT_EQ(address.port, 23466) << "the port is kept";
        EXPECT_EQ(log.Contains("Could not resolve the service host"), c.logged);
    }
}
