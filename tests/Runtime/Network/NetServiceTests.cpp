// The network manager against the netsvc services in their own processes on 127.0.0.1: the
// connection tester's NAT-type answers and its reachability test, connecting back or not.
#include "tests/Runtime/Network/NetworkManagerFixture.h"
#include "tests/Shared/ChildProcess.h"
#include "tests/Shared/TestWatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace nettest;

class NetworkEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitializeNetworkTestWorld(); }
};
const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new NetworkEnvironment());

class NetService : public ChildProcess
{
public:
    explicit NetService(std::vector<std::string> arguments) : ChildProcess(NETSVC_PROGRAM, std::move(arguments)) {}
    // The port it serves on, 0 when it never said.
    uint16_t Port()
    {
        std::string line;
        return ReadUntil("listening ", &line) ? uint16_t(std::atoi(line.c_str() + 10)) : 0;
    }
};

class NetServiceTest : public NetworkManagerTest
{
protected:
    // Frames of one fake millisecond each, in step with the service's real time, until the
    // connection test has a result; that result (-1 when none came within 20 s).
    int AwaitTestResult(NetworkManager& manager)
    {
        for (int i = 0; i < 20000 && manager.GetConnectionTestResult() == -1; ++i)
        {
            world.Frame(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return manager.GetConnectionTestResult();
    }
};

TEST_F(NetServiceTest, TheTestersNATTypeAnswersGiveTheirResults)
{
    TestWatchdog watchdog("netsvc NAT types", std::chrono::seconds(120));
    struct Case
    {
        const char* type;
        int result;
    };
    const Case cases[] = {{"0", 2}, {"1", 7}, {"2", 8}, {"3", 5}, {"4", 6}, {"5", -2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        log.Clear();
        NetService tester({"--tester", "--nat-type", c.type});
        const uint16_t port = tester.Port();
        ASSERT_NE(port, 0) << tester.Transcript();
        NetworkManager* server = Server();
        Access::SetConnectionTester(*server, Loopback(port));
        Access::StartConnectionTest(*server, 1);
        EXPECT_EQ(AwaitTestResult(*server), c.result);
        EXPECT_TRUE(tester.ReadUntil(std::string("nat-type ") + c.type)) << tester.Transcript();
        EXPECT_EQ(log.Contains("Connection Tester returned invalid NAT type."), c.result == -2);
    }
}

// The request carries this host's port; a tester that connects back finds it public (2), one that
// cannot answers 254 (3).
TEST_F(NetServiceTest, TheReachabilityTestConnectsBackOrAnswersThatItCannot)
{
    TestWatchdog watchdog("netsvc reachability", std::chrono::seconds(120));
    struct Case
    {
        std::vector<std::string> arguments;
        int result;
        const char* checkpoint;
    };
    const Case cases[] = {{{"--tester"}, 2, "connected back "}, {{"--tester", "--cannot-connect"}, 3, "answered 254"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.checkpoint);
        NetService tester(c.arguments);
        const uint16_t port = tester.Port();
        ASSERT_NE(port, 0) << tester.Transcript();
        NetworkManager* server = Server();
        Access::SetConnectionTester(*server, Loopback(port));
        Access::StartConnectionTest(*server, 2);
        EXPECT_EQ(AwaitTestResult(*server), c.result);
        EXPECT_TRUE(tester.ReadUntil("request " + std::to_string(server->GetPort()))) << tester.Transcript();
        EXPECT_TRUE(tester.ReadUntil(c.checkpoint)) << tester.Transcript();
    }
}
} // namespace
