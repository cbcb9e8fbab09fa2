// Every scenario run directly on one recording device and through the forwarding client on
// another gives the same log call by call, apart from the listed differences; together the
// scenarios call every operation of the interface.

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "tests/Shared/GfxDeviceScenarios.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
class GfxClientEquivalence : public GfxDeviceTestFixture, public ::testing::WithParamInterface<GfxDeviceScenario>
{
};

TEST_P(GfxClientEquivalence, ClientLogEqualsDirectLog)
{
    const GfxDeviceScenario& scenario = GetParam();
    RecordingGfxDevice direct;
    scenario.run(direct);
    const GfxCallLog directLog = direct.Log();

    RecordingGfxDevice behind;
    GfxDeviceClient client(false, kGfxCreateDontSetCurrent);
    client.SetRealGfxDevice(&behind);
    scenario.run(client);
    const GfxCallLog clientLog = behind.Log();

    const GfxCallLog expected = NormalizeClientComparisonLog(directLog);
    EXPECT_EQ(GfxCallLog::Diff(expected, NormalizeClientComparisonLog(clientLog)), "") << scenario.name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GfxClientEquivalence, ::testing::ValuesIn(GetGfxDeviceScenarios()),
                         [](const ::testing::TestParamInfo<GfxDeviceScenario>& info) {
                             return std::string(info.param.name);
                         });

class GfxClientScenarioCoverage : public GfxDeviceTestFixture
{
};

TEST_F(GfxClientScenarioCoverage, TheScenariosCallEveryOperation)
{
    RecordingGfxDevice behind;
    GfxDeviceClient client(false, kGfxCreateDontSetCurrent);
    client.SetRealGfxDevice(&behind);
    client.ResetOperationCallCounts();
    for (const GfxDeviceScenario& scenario : GetGfxDeviceScenarios())
        scenario.run(client);
    std::string missing;
    for (int op = 0; op < kGfxClientOpCount; ++op)
        if (client.GetOperationCallCount(GfxClientOp(op)) == 0)
            missing += std::string(missing.empty() ? "" : ", ") + kGfxClientOpNames[op];
    EXPECT_EQ(missing, "");
    EXPECT_GE(GetGfxDeviceScenarios().size(), 40u);
}

TEST_F(GfxClientScenarioCoverage, AClientWithoutARealDeviceRunsEveryScenario)
{
    GfxDeviceClient client(false, kGfxCreateClientWithoutWorker);
    for (const GfxDeviceScenario& scenario : GetGfxDeviceScenarios())
        scenario.run(client);
    EXPECT_EQ(client.GetRealDevice(), nullptr);
    EXPECT_EQ(client.GetBufferList(kGfxBufferTargetVertex).Count(), 0u);
}

TEST_F(GfxClientScenarioCoverage, AThreadedClientWritesCommandsInsteadOfForwarding)
{
    RecordingGfxDevice behind;
    GfxDeviceClient client(true, kGfxCreateThreaded | kGfxCreateDontSetCurrent);
    client.SetRealGfxDevice(&behind);
    EXPECT_TRUE(client.IsThreaded());
    EXPECT_TRUE(client.IsSerializing());
    behind.Log().Clear();
    ThreadedStreamBuffer& queue = *client.GetMainCommandQueue();
    const uint32_t start = queue.GetWriteTotal();
    client.SetViewport(RectInt(0, 0, 8, 8));
    EXPECT_EQ(behind.Log().Size(), 0u);
    EXPECT_EQ(queue.GetWriteTotal() - start, 4 + sizeof(RectInt));
    uint32_t id = 0;
    std::memcpy(&id, queue.GetBuffer() + start, 4);
    EXPECT_EQ(id, uint32_t(kGfxCmd_SetViewport));
}

TEST_F(GfxClientScenarioCoverage, EachDifferenceNamesOperationsOfTheInterfaceOnce)
{
    std::set<std::string> seen;
    for (const GfxClientLogDifference& difference : GetGfxClientLogDifferences())
    {
        EXPECT_NE(std::string(difference.reason), "");
        for (const std::string& op : difference.operations)
        {
            EXPECT_TRUE(seen.insert(op).second) << op;
            bool known = false;
            for (const char* name : kGfxClientOpNames)
                known = known || op == name;
            EXPECT_TRUE(known) << op;
        }
    }
}
} // namespace
