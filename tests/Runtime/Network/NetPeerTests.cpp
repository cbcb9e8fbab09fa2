// Two processes on 127.0.0.1 through the netpeer harness: the handshake of a real client and
// server manager, the batches a client is given at the handshake and on request, a transform's
// state synchronised from the server, and the client init a bare kit peer receives, byte for byte. A watchdog bounds every scenario.
#include "tests/Shared/ChildProcess.h"
#include "tests/Shared/TestWatchdog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
class NetPeer : public ChildProcess
{
public:
    explicit NetPeer(std::vector<std::string> arguments) : ChildProcess(NETPEER_PROGRAM, std::move(arguments)) {}
};

std::string Listening(NetPeer& server)
{
    std::string line;
    return server.ReadUntil("listening ", &line) ? "127.0.0.1:" + line.substr(std::strlen("listening ")) : "";
}

TEST(NetPeer, TheHandshakeGivesTheClientPlayerOne)
{
    TestWatchdog watchdog("netpeer handshake", std::chrono::seconds(60));
    NetPeer server({"--server"});
    ASSERT_TRUE(server.Started());
    const std::string address = Listening(server);
    ASSERT_FALSE(address.empty()) << server.Transcript();
    NetPeer client({"--client", address});
    ASSERT_TRUE(client.Started());
    EXPECT_TRUE(client.ReadUntil("log Set player ID to 1")) << client.Transcript();
    EXPECT_TRUE(client.ReadUntil("notify OnConnectedToServer")) << client.Transcript();
    EXPECT_TRUE(client.ReadUntil("connected role 2 player 1 batches 2 size 50")) << client.Transcript();
    EXPECT_TRUE(server.ReadUntil("notify OnPlayerConnected(1)")) << server.Transcript();
    EXPECT_TRUE(server.ReadUntil("notify OnPlayerDisconnected(1)")) << server.Transcript();
    EXPECT_TRUE(server.ReadUntil("done")) << server.Transcript();
    client.ReadRest();
    server.ReadRest();
    EXPECT_EQ(ChildExitCode(client.Wait()), 0) << client.Transcript();
    EXPECT_EQ(ChildExitCode(server.Wait()), 0) << server.Transcript();
}

TEST(NetPeer, TheClientHoldsTheBatchesOfTheServersMinimum)
{
    struct Case
    {
        const char* minimum;
        const char* batchSize;
        const char* checkpoint;
    };
    const Case cases[] = {{"100", "50", "connected role 2 player 1 batches 2 size 50"},
                          {"100", "100", "connected role 2 player 1 batches 1 size 100"},
                          {"101", "50", "connected role 2 player 1 batches 3 size 50"}};
    for (const Case& c : cases)
    {
        TestWatchdog watchdog(std::string("netpeer batches ") + c.checkpoint, std::chrono::seconds(60));
        NetPeer server({"--server", "--minimum", c.minimum, "--batch-size", c.batchSize});
        const std::string address = Listening(server);
        ASSERT_FALSE(address.empty()) << server.Transcript();
        NetPeer client({"--client", address});
        EXPECT_TRUE(client.ReadUntil(c.checkpoint)) << client.Transcript();
        client.ReadRest();
        server.ReadRest();
        EXPECT_EQ(ChildExitCode(client.Wait()), 0) << client.Transcript();
        EXPECT_EQ(ChildExitCode(server.Wait()), 0) << server.Transcript();
    }
}

TEST(NetPeer, ARequestedBatchComesBackFromTheServerProcess)
{
    TestWatchdog watchdog("netpeer batch request", std::chrono::seconds(60));
    NetPeer server({"--server"});
    const std::string address = Listening(server);
    ASSERT_FALSE(address.empty()) << server.Transcript();
    NetPeer client({"--client", address, "--more-batches", "2"});
    // Batches 0 and 1 came with the init; the two requests give 2 and 3.
    EXPECT_TRUE(client.ReadUntil("batches 4 last 3")) << client.Transcript();
    EXPECT_TRUE(server.ReadUntil("done")) << server.Transcript();
    client.ReadRest();
    server.ReadRest();
    EXPECT_EQ(ChildExitCode(client.Wait()), 0) << client.Transcript();
    EXPECT_EQ(ChildExitCode(server.Wait()), 0) << server.Transcript();
}

// A transform the server turns, scales and moves reaches the client process: the initial state,
// then each move in order; so do a rigid body's pose and velocities and three animation states.
TEST(NetPeer, AServersObservedComponentsReachTheClientProcess)
{
    TestWatchdog watchdog("netpeer transform", std::chrono::seconds(60));
    NetPeer server({"--server", "--sync"});
    ASSERT_TRUE(server.Started());
    const std::string address = Listening(server);
    ASSERT_FALSE(address.empty()) << server.Transcript();
    NetPeer client({"--client", address, "--sync"});
    ASSERT_TRUE(client.Started());
    EXPECT_TRUE(client.ReadUntil("synced 3 positions, rising 1")) << client.Transcript();
    EXPECT_TRUE(client.ReadUntil("synced rotation 0 0.6 0 0.8 scale 2 2 2")) << client.Transcript();
    EXPECT_TRUE(client.ReadUntil("synced body 4 5 6 turned 0 0 0.6 0.8 moving 0 -9 0 spinning 0 0 2"))
        << client.Transcript();
    EXPECT_TRUE(client.ReadUntil("synced animation 1 1 0.5 0 0 0 1 0.25 3")) << client.Transcript();
    EXPECT_TRUE(server.ReadUntil("done")) << server.Transcript();
    client.ReadRest();
    server.ReadRest();
    EXPECT_EQ(ChildExitCode(client.Wait()), 0) << client.Transcript();
    EXPECT_EQ(ChildExitCode(server.Wait()), 0) << server.Transcript();
}

TEST(NetPeer, ABareKitPeerGetsTheClientInitByteForByte)
{
    TestWatchdog watchdog("netpeer kit client", std::chrono::seconds(60));
    NetPeer server({"--server"});
    const std::string address = Listening(server);
    ASSERT_FALSE(address.empty()) << server.Transcript();
    NetPeer client({"--kit-client", address});
    std::string line;
    ASSERT_TRUE(client.ReadUntil("129 ", &line)) << client.Transcript();
    // ID, version 1, server index 0, player 1, batch size 50, 2 batches: 0 and 1.
    EXPECT_EQ(line, "129 81 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 32 00 00 00 02 00 00 00 00 00 00 00 01");
    EXPECT_TRUE(server.ReadUntil("notify OnPlayerConnected(1)")) << server.Transcript();
    EXPECT_TRUE(server.ReadUntil("done")) << server.Transcript();
    client.ReadRest();
    server.ReadRest();
    EXPECT_EQ(ChildExitCode(client.Wait()), 0) << client.Transcript();
    EXPECT_EQ(ChildExitCode(server.Wait()), 0) << server.Transcript();
}
} // namespace
