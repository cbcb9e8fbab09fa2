// The memory tracker: conversions with halves to even, the lowest and highest since a report,
// averages, and reports that parse as JSON and reset only their own measure.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/MemoryTracker.h"
#include "game/core/json/JsonReader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GameTests
{
namespace
{
using Game::MemoryTracker;

size_t Entries(const std::string& report)
{
    std::string error;
    const Game::Json::Value value = Game::Json::Read(report, &error);
    EXPECT_TRUE(error.empty()) << error << " in " << report;
    EXPECT_TRUE(value.IsList()) << report;
    return value.AsList() ? value.AsList()->size() : 0;
}

class MemoryTrackerTest : public GameWorld
{
};

TEST_F(MemoryTrackerTest, TheMeasuresStartAtTheirInitialValues)
{
    EXPECT_EQ(MemoryTracker::get_min_gc_memory(), 9223372036854775808.0);
    EXPECT_EQ(MemoryTracker::get_min_hs_memory(), 3.4028234663852886e38);
    EXPECT_EQ(MemoryTracker::get_min_fps(), 1.7976931348623157e308);
    EXPECT_EQ(MemoryTracker::get_max_gc_memory() + MemoryTracker::get_max_hs_memory() + MemoryTracker::get_max_fps(), 0);
    EXPECT_EQ(MemoryTracker::get_Screenshot_Interval(), 300);
    EXPECT_TRUE(std::isnan(MemoryTracker::GetAverageGarbageCollectorMemoryUsageDuringTestRun()));
    EXPECT_TRUE(std::isnan(MemoryTracker::GetAverageFPSDuringTestRun()));
}

TEST_F(MemoryTrackerTest, ConversionsRoundHalvesToEven)
{
    const struct
    {
        double bytes;
        double megabytes;
    } memory[] = {{2500000, 2}, {3500000, 4}, {2500001, 3}, {0, 0}, {4294967295.0, 4295}};
    for (const auto& c : memory)
        EXPECT_EQ(MemoryTracker::Megabytes(c.bytes), c.megabytes) << c.bytes;
    EXPECT_EQ(MemoryTracker::FramesPerSecond(0.0166f), 60);
    EXPECT_EQ(MemoryTracker::FramesPerSecond(0.025f), 40);
    EXPECT_EQ(Game::RoundHalfEven(2.5, 0), 2);
    EXPECT_EQ(Game::RoundHalfEven(3.5, 0), 4);
    EXPECT_EQ(Game::RoundHalfEven(1.125, 2), 1.12);
    EXPECT_EQ(Game::RoundHalfEven(0.25, 1), 0.2);
}

TEST_F(MemoryTrackerTest, ReportsResetTheirOwnMeasure)
{
    for (double value : {5.0, 3.0, 4.0})
        MemoryTracker::Record("label \"quoted\"", value, value, value * 10);
    EXPECT_EQ(MemoryTracker::get_min_gc_memory(), 3);
    EXPECT_EQ(MemoryTracker::get_max_gc_memory(), 5);
    EXPECT_EQ(MemoryTracker::get_total_hs_memory(), 12);
    EXPECT_EQ(MemoryTracker::GetAverageHeapSizeMemoryUsageDuringTestRun(), 4);
    MemoryTracker::Record("", 1, 1, 1);
    EXPECT_EQ(MemoryTracker::GetAverageGarbageCollectorMemoryUsageDuringTestRun(), 3.25);
    EXPECT_EQ(MemoryTracker::GetAverageFPSDuringTestRun(), 30.2) << "121 / 4 to one decimal, half to even";

    const std::string heap = MemoryTracker::GetHeapSizeCounterJsonReportWithReset();
    EXPECT_EQ(Entries(heap), 4u);
    EXPECT_NE(heap.find("label \\\"quoted\\\""), std::string::npos);
    EXPECT_EQ(MemoryTracker::get_min_hs_memory(), 9223372036854775808.0) << "reset to 2^63, not its initial value";
    EXPECT_EQ(MemoryTracker::get_max_hs_memory(), 0);
    EXPECT_EQ(MemoryTracker::GetHeapSizeCounterJsonReportWithReset(), "[]");

    EXPECT_EQ(Entries(MemoryTracker::GetFpsJsonReportWithReset()), 4u);
    EXPECT_EQ(MemoryTracker::get_min_fps(), 1.7976931348623157e308);
    EXPECT_EQ(Entries(MemoryTracker::GetFpsJsonReportWithReset()), 0u);
    EXPECT_EQ(Entries(MemoryTracker::GetGarbageCollectorJsonReportWithReset()), 4u) << "the other lists kept theirs";

    MemoryTracker::Record("after", 7, 7, 7);
    EXPECT_EQ(MemoryTracker::get_min_gc_memory(), 7);
    EXPECT_EQ(MemoryTracker::get_max_gc_memory(), 7);
    MemoryTracker::Record("no time", 1, 1, MemoryTracker::FramesPerSecond(0.0f));
    EXPECT_EQ(Entries(MemoryTracker::GetFpsJsonReportWithReset()), 2u) << "an endless frame rate still parses";
}

TEST_F(MemoryTrackerTest, ASampleReadsTheCollectorTheHeapAndTheFrame)
{
    loop->Frame();
    MemoryTracker::Sample("sample");
    EXPECT_EQ(MemoryTracker::get_max_fps(), 50) << "frames of 20 ms";
    EXPECT_GE(MemoryTracker::get_max_gc_memory(), 0);
    EXPECT_EQ(MemoryTracker::get_min_gc_memory(), MemoryTracker::get_max_gc_memory());
    const std::string report = MemoryTracker::GetGarbageCollectorJsonReportWithReset();
    EXPECT_EQ(Entries(report), 1u);
    EXPECT_NE(report.find("\"label\":\"sample\""), std::string::npos);
}
}
}
