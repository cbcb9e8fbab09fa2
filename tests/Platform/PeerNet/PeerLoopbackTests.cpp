// Two processes on 127.0.0.1: reliable ordered delivery under loss, newer-only sequenced delivery,
// and a peer killed outright. Each side runs PeerNetLoopbackPeer; the test reads their checkpoint
// lines and exit codes, with a watchdog over every wait.
#include "tests/Shared/ChildProcess.h"
#include "tests/Shared/TestWatchdog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
class PeerProcess : public ChildProcess
{
public:
    explicit PeerProcess(std::vector<std::string> arguments) : ChildProcess(PEERNET_PEER_PROGRAM, std::move(arguments)) {}
};


std::string StartServer(PeerProcess& server)
{
    std::string line;
    if (!server.ReadUntil("listening ", &line))
        return "";
    return line.substr(std::strlen("listening "));
}

void RunPair(const std::string& scenario, const char* serverCheckpoint, const char* clientCheckpoint)
{
    TestWatchdog watchdog("loopback scenario " + scenario, std::chrono::seconds(120));
    PeerProcess server({"--server", scenario});
    ASSERT_TRUE(server.Started());
    std::string port = StartServer(server);
    ASSERT_FALSE(port.empty()) << server.Transcript();
    PeerProcess client({"--client", port, scenario});
    ASSERT_TRUE(client.Started());
    EXPECT_TRUE(server.ReadUntil(serverCheckpoint)) << server.Transcript();
    EXPECT_TRUE(client.ReadUntil(clientCheckpoint)) << client.Transcript();
    server.ReadRest();
    client.ReadRest();
    EXPECT_EQ(ChildExitCode(server.Wait()), 0) << server.Transcript();
    EXPECT_EQ(ChildExitCode(client.Wait()), 0) << client.Transcript();
}

TEST(PeerLoopback, TenThousandReliableOrderedMessagesSurvive20PercentLoss)
{
    RunPair("ordered", "received 10000 in order", "done");
}

TEST(PeerLoopback, SequencedMessagesNeverArriveOlderAfterNewer)
{
    RunPair("sequenced", "sequenced ", "sent 3000");
}

TEST(PeerLoopback, AKilledPeerIsLostAfterTheTimeOut)
{
    TestWatchdog watchdog("loopback kill", std::chrono::seconds(60));
    PeerProcess server({"--server", "kill"});
    ASSERT_TRUE(server.Started());
    std::string port = StartServer(server);
    ASSERT_FALSE(port.empty()) << server.Transcript();
    PeerProcess client({"--client", port, "kill"});
    ASSERT_TRUE(client.ReadUntil("connected")) << client.Transcript();
    ASSERT_TRUE(server.ReadUntil("connected")) << server.Transcript();
    client.Kill();
    EXPECT_TRUE(WIFSIGNALED(client.Wait()));
    EXPECT_TRUE(server.ReadUntil("lost 20")) << server.Transcript();
    server.ReadRest();
    EXPECT_EQ(ChildExitCode(server.Wait()), 0) << server.Transcript();
}
}
