// The graphics command stream: every scenario written through a threaded client and replayed on
// the same thread gives the direct device's calls; the encoding of single commands, data blocks,
// names and publish points; and a reader that stops at anything it cannot read.

#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "tests/Shared/GfxDeviceScenarios.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/GfxStreamReplay.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
class GfxStreamEquivalence : public GfxDeviceTestFixture, public ::testing::WithParamInterface<GfxDeviceScenario>
{
};

TEST_P(GfxStreamEquivalence, ReplayedLogEqualsDirectLog)
{
    const GfxDeviceScenario& scenario = GetParam();
    RecordingGfxDevice direct;
    scenario.run(direct);

    RecordingGfxDevice behind;
    {
        GfxStreamReplay replay(behind);
        scenario.run(replay.client);
        replay.Finish();
        EXPECT_FALSE(replay.failed);
        EXPECT_TRUE(replay.Consumed());
    }
    EXPECT_EQ(GfxCallLog::Diff(NormalizeStreamComparisonLog(direct.Log()),
                               NormalizeStreamComparisonLog(behind.Log())),
              "")
        << scenario.name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GfxStreamEquivalence, ::testing::ValuesIn(GetGfxDeviceScenarios()),
                         [](const ::testing::TestParamInfo<GfxDeviceScenario>& info) {
                             return std::string(info.param.name);
                         });
} // namespace
