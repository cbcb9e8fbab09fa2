// The start-up phases: each moment counts for the innermost phase open at it, on the thread that
// opened the first phase only, and nothing counts once the accounting has ended.

#include "Runtime/Utilities/StartupTimings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
void Wait(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

struct StartupTimingsTest : ::testing::Test
{
    void SetUp() override { ResetStartupTimingsForTests(); }
    void TearDown() override { ResetStartupTimingsForTests(); }
};
} // namespace

TEST_F(StartupTimingsTest, ANestedPhaseTakesItsTimeFromTheOneAroundIt)
{
    {
        StartupTiming content(kStartupContent);
        Wait(20);
        {
            StartupTiming shaders(kStartupShaders);
            Wait(60);
        }
        // Another thread's phases are not the start-up's.
        std::thread([] {
            StartupTiming frame(kStartupFirstFrame);
            Wait(20);
        }).join();
    }
    EXPECT_GE(GetStartupSeconds(kStartupShaders), 0.060);
    EXPECT_GE(GetStartupSeconds(kStartupContent), 0.040) << "its own waits and the other thread's";
    EXPECT_LT(GetStartupSeconds(kStartupContent), 0.100) << "without the nested phase's";
    EXPECT_EQ(GetStartupSeconds(kStartupFirstFrame), 0.0);
    EXPECT_EQ(GetStartupSeconds(kStartupContext), 0.0);
}

TEST_F(StartupTimingsTest, NothingCountsAfterTheEndAndAPhaseOpenAtTheEndStopsThere)
{
    EXPECT_FALSE(StartupTimingsEnded());
    {
        StartupTiming frame(kStartupFirstFrame);
        Wait(10);
        EndStartupTimings();
        Wait(30);
    }
    const double frame = GetStartupSeconds(kStartupFirstFrame);
    EXPECT_GE(frame, 0.010);
    EXPECT_LT(frame, 0.040);
    EXPECT_TRUE(StartupTimingsEnded());
    const auto end = GetStartupTimingsEnd();
    {
        StartupTiming late(kStartupShaders);
        Wait(5);
    }
    EndStartupTimings();
    EXPECT_EQ(GetStartupSeconds(kStartupShaders), 0.0);
    EXPECT_EQ(GetStartupTimingsEnd(), end) << "the first end counts";
}
