// The start-up phases: each moment counts for the innermost phase open at it, on the thread that
// opened the first phase only, and nothing counts once the accounting has ended.

#include "Runtime/Utilities/StartupTimings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// A clock that moves only when told, so the expected seconds are exact.
std::atomic<long long> s_Milliseconds{0};
std::chrono::steady_clock::time_point ManualNow()
{
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(s_Milliseconds.load()));
}
void Wait(int milliseconds) { s_Milliseconds += milliseconds; }

struct StartupTimingsTest : ::testing::Test
{
    void SetUp() override
    {
        s_Milliseconds = 1000;
        ResetStartupTimingsForTests(&ManualNow);
    }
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
    EXPECT_DOUBLE_EQ(GetStartupSeconds(kStartupShaders), 0.060);
    EXPECT_DOUBLE_EQ(GetStartupSeconds(kStartupContent), 0.040) << "its own waits and the other thread's, without the nested phase's";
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
    EXPECT_DOUBLE_EQ(GetStartupSeconds(kStartupFirstFrame), 0.010);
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
