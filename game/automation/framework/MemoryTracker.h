#pragma once
// MemoryTracker: samples the collector's memory, the engine's used heap (both in megabytes) and the
// frame rate, keeps the lowest, total and highest of each since its last report, and writes each
// measure's samples as a JSON array, resetting that measure.

#include "Runtime/ScriptApi/EngineClasses.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
class MemoryTracker : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(MemoryTracker, ReravUveruv::ViroZizuvadez)
public:
    // One sample of each measure under the label; ends one frame later.
    ReravUveruv::IEnumeratorRef TrackMemory(ScriptRuntime::String label);
    // The same sample, taken at once.
    static void Sample(const std::string& label);

    static double GetAverageGarbageCollectorMemoryUsageDuringTestRun();
    static double GetAverageHeapSizeMemoryUsageDuringTestRun();
    static double GetAverageFPSDuringTestRun();
    static std::string GetGarbageCollectorJsonReportWithReset();
    static std::string GetHeapSizeCounterJsonReportWithReset();
    static std::string GetFpsJsonReportWithReset();

    static double get_max_gc_memory();
    static double get_min_gc_memory();
    static double get_total_gc_memory();
    static double get_max_hs_memory();
    static double get_min_hs_memory();
    static double get_total_hs_memory();
    static double get_max_fps();
    static double get_min_fps();
    static double get_total_fps();
    static int32_t get_Screenshot_Interval();
    static void set_Screenshot_Interval(int32_t seconds);

    // Megabytes of a byte count: float(bytes) / 1e6, rounded half to even.
    static double Megabytes(double bytes);
    // round-half-even(1 / seconds).
    static double FramesPerSecond(float frameSeconds);
    // Records one value of each measure, as a sample does.
    static void Record(const std::string& label, double gcMegabytes, double heapMegabytes, double fps);
};

// Rounds half to even at that many decimals.
double RoundHalfEven(double value, int decimals);

void RegisterMemoryTrackerClasses(ScriptRuntime::ImageBuilder& image);
}
