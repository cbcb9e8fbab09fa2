#include "game/automation/framework/MemoryTracker.h"

#include "game/automation/framework/TestAttributes.h"
#include "game/automation/framework/TestContext.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Game
{
namespace
{
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kFloatMax = 3.4028234663852886e38;
constexpr double kDoubleMax = std::numeric_limits<double>::max();

using Samples = std::vector<std::pair<std::array<std::string, 2>, double>>;

struct Measure
{
    double max = 0;
    double min;
    double total = 0;
    Samples samples;

    explicit Measure(double initialMin) : min(initialMin) {}
    void Add(const std::string& label, const std::string& time, double value)
    {
        total += value;
        if (value < min)
            min = value;
        if (value > max)
            max = value;
        samples.push_back({{label, time}, value});
    }
    double Average(int decimals) const { return RoundHalfEven(total / double(samples.size()), decimals); }
    void Reset(double resetMin)
    {
        total = 0;
        max = 0;
        min = resetMin;
        samples = {};
    }
};

struct TrackerState
{
    Measure gc{kTwoTo63};
    Measure heap{kFloatMax};
    Measure fps{kDoubleMax};
    int32_t screenshotInterval = 300;
};
TrackerState& State()
{
    static TrackerState s_State;
    return s_State;
}
[[maybe_unused]] const bool s_TrackerReset = (ScriptRuntime::RegisterResetHook("MemoryTracker", [] { State() = TrackerState(); }), true);

std::string JsonText(const std::string& text)
{
    std::string quoted = "\"";
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
        {
            quoted += '\\';
            quoted += char(c);
        }
        else if (c < 0x20)
        {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        }
        else
        {
            quoted += char(c);
        }
    }
    return quoted + "\"";
}

// A non-finite value (a frame of no time) is written as null, so the report stays JSON.
std::string JsonNumber(double value) { return std::isfinite(value) ? DoubleText(value) : "null"; }

std::string Report(Measure& measure, const char* valueName, double resetMin)
{
    std::string text = "[";
    for (size_t i = 0; i < measure.samples.size(); ++i)
    {
        const auto& [key, value] = measure.samples[i];
        if (i > 0)
            text += ",";
        text += std::string("{\"") + valueName + "\":" + JsonNumber(value) + ",\"time\":" + JsonText(key[1]) +
                ",\"label\":" + JsonText(key[0]) + "}";
    }
    text += "]";
    measure.Reset(resetMin);
    return text;
}

// "12/28/2026 16:04:05": the UTC time in the default date and time form.
std::string TimeText()
{
    const DateParts parts = SplitDate(AutomationUtcNow());
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", parts.month, parts.day, parts.year, parts.hour, parts.minute,
                  parts.second);
    return text;
}
}

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value * scale) / scale;
    std::fesetround(previous);
    return rounded;
}

double MemoryTracker::Megabytes(double bytes) { return RoundHalfEven(double(float(bytes) / 1000000.0f), 0); }
double MemoryTracker::FramesPerSecond(float frameSeconds) { return RoundHalfEven(1.0 / double(frameSeconds), 0); }

void MemoryTracker::Record(const std::string& label, double gcMegabytes, double heapMegabytes, double fps)
{
    TrackerState& state = State();
    const std::string time = TimeText();
    state.gc.Add(label, time, gcMegabytes);
    state.heap.Add(label, time, heapMegabytes);
    state.fps.Add(label, time, fps);
}

void MemoryTracker::Sample(const std::string& label)
{
    ScriptRuntime::GC::Collect();
    ScriptRuntime::GC::WaitForPendingFinalizers();
    ScriptRuntime::GC::Collect();
    const double gc = Megabytes(double(ScriptRuntime::GC::GetTotalMemory(true)));
    const double heap = Megabytes(double(ReravUveruv::Profiler::get_usedHeapSize()));
    Record(label, gc, heap, FramesPerSecond(ReravUveruv::Time::get_deltaTime()));
}

KORVO_COROUTINE ReravUveruv::IEnumeratorRef MemoryTracker::TrackMemory(ScriptRuntime::String label)
{
    Sample(label.ToUTF8());
    co_yield nullptr;
}

double MemoryTracker::GetAverageGarbageCollectorMemoryUsageDuringTestRun() { return State().gc.Average(2); }
double MemoryTracker::GetAverageHeapSizeMemoryUsageDuringTestRun() { return State().heap.Average(2); }
double MemoryTracker::GetAverageFPSDuringTestRun() { return State().fps.Average(1); }
std::string MemoryTracker::GetGarbageCollectorJsonReportWithReset() { return Report(State().gc, "memory", kTwoTo63); }
std::string MemoryTracker::GetHeapSizeCounterJsonReportWithReset() { return Report(State().heap, "memory", kTwoTo63); }
std::string MemoryTracker::GetFpsJsonReportWithReset() { return Report(State().fps, "fps", kDoubleMax); }

double MemoryTracker::get_max_gc_memory() { return State().gc.max; }
double MemoryTracker::get_min_gc_memory() { return State().gc.min; }
double MemoryTracker::get_total_gc_memory() { return State().gc.total; }
double MemoryTracker::get_max_hs_memory() { return State().heap.max; }
double MemoryTracker::get_min_hs_memory() { return State().heap.min; }
double MemoryTracker::get_total_hs_memory() { return State().heap.total; }
double MemoryTracker::get_max_fps() { return State().fps.max; }
double MemoryTracker::get_min_fps() { return State().fps.min; }
double MemoryTracker::get_total_fps() { return State().fps.total; }
int32_t MemoryTracker::get_Screenshot_Interval() { return State().screenshotInterval; }
void MemoryTracker::set_Screenshot_Interval(int32_t seconds) { State().screenshotInterval = seconds; }

void RegisterMemoryTrackerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MemoryTracker>(kAutomationNamespace, "MemoryTracker").Method<&MemoryTracker::TrackMemory>("TrackMemory");
}
}
