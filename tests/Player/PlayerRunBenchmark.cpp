// Whole-process timings of the player on the bundled default data, read from its summary lines.
//
// BM_PlayerStartup: the start-up (process start to the end of the first frame) and its phases (the
//   graphics context and device, content loads, shader parsing and program compilation, the first
//   frame), beside what Mesa's own context creation costs a fresh process (MesaContextProbe); the
//   target is the start-up less Mesa's part under 150 ms.
// BM_PlayerFrame: in one run, the CPU time of a frame of the default scene, of an empty scene (the
//   bundled data with a first scene holding nothing) and of a hand-written OpenGL ES loop drawing
//   the default scene's meshes and quads at the same size (HandWrittenSceneGLES.h), with the two
//   ratios of the default scene's frame to the others.
//
//   PlayerRunBenchmark [--benchmark_filter=...]

#include "tests/Player/HandWrittenSceneGLES.h"
#include "tests/Shared/BenchmarkSize.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"
#include "tests/Shared/TestPaths.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::string BinFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string self(buf, n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/') + 1);
}

// What a command printed; false unless it ended with status 0.
bool RunCommand(const std::string& command, std::string& output)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    output.clear();
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        output.append(chunk, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct RunTimes
{
    double startupMs = 0.0, frameCpuUs = 0.0, totalSeconds = 0.0;
    double contextMs = 0.0, contentMs = 0.0, shadersMs = 0.0, firstFrameMs = 0.0, otherMs = 0.0;
};

// The player on the bundle (the bundled data when empty) for that many frames of the virtual clock.
bool RunPlayer(int frames, const std::string& bundle, RunTimes& times)
{
    std::string command = "'" + BinFolder() + "KorvoPlayer' --home /tmp/korvo-bench-home --frames " +
                          std::to_string(frames) + " --virtual-clock";
    if (!bundle.empty())
        command += " --bundle '" + bundle + "'";
    std::string output;
    if (!RunCommand(command + " 2>/dev/null", output))
        return false;
    static const std::regex kSummary(
        "Player summary: \\d+ frames, \\d+ objects loaded, ([0-9.]+) s; start-up ([0-9.]+) ms, frame CPU ([0-9.]+) us");
    static const std::regex kStartup("Player start-up: context ([0-9.]+) ms, content ([0-9.]+) ms, shaders ([0-9.]+) "
                                     "ms, first frame ([0-9.]+) ms, other ([0-9.]+) ms");
    std::smatch m, s;
    if (!std::regex_search(output, m, kSummary) || !std::regex_search(output, s, kStartup))
        return false;
    times.totalSeconds = std::stod(m[1]);
    times.startupMs = std::stod(m[2]);
    times.frameCpuUs = std::stod(m[3]);
    times.contextMs = std::stod(s[1]);
    times.contentMs = std::stod(s[2]);
    times.shadersMs = std::stod(s[3]);
    times.firstFrameMs = std::stod(s[4]);
    times.otherMs = std::stod(s[5]);
    return true;
}

// Mesa's context creation in a fresh process; negative when the probe fails.
double MesaContextMs()
{
    std::string output;
    if (!RunCommand("'" + BinFolder() + "MesaContextProbe' 2>/dev/null", output))
        return -1.0;
    return std::atof(output.c_str());
}

// A copy of the bundled data whose first scene holds no object (made once per process).
const std::string& EmptySceneBundle()
{
    static const std::string s_Bundle = [] {
        const std::string bundle = korvotest::MakeTempDir("bench-empty");
        if (bundle.empty())
            return std::string();
        std::string ignored;
        if (!RunCommand("cp -r '" + BinFolder() + "Data' '" + bundle + "/'", ignored))
            return std::string();
        SerializedFileWriter empty;
        return empty.WriteToFile(bundle + "/Data/level0") ? bundle : std::string();
    }();
    return s_Bundle;
}

void BM_PlayerStartup(benchmark::State& state)
{
    RunTimes sum;
    double mesa = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        RunTimes times;
        const double mesaMs = MesaContextMs();
        if (!RunPlayer(2, "", times) || mesaMs < 0.0)
        {
            state.SkipWithError("the player or the context probe did not run to a clean exit");
            return;
        }
        state.SetIterationTime(times.startupMs / 1000.0);
        sum.startupMs += times.startupMs;
        sum.contextMs += times.contextMs;
        sum.contentMs += times.contentMs;
        sum.shadersMs += times.shadersMs;
        sum.firstFrameMs += times.firstFrameMs;
        sum.otherMs += times.otherMs;
        mesa += mesaMs;
        ++runs;
    }
    state.counters["startup_ms"] = sum.startupMs / runs;
    state.counters["context_ms"] = sum.contextMs / runs;
    state.counters["content_ms"] = sum.contentMs / runs;
    state.counters["shaders_ms"] = sum.shadersMs / runs;
    state.counters["first_frame_ms"] = sum.firstFrameMs / runs;
    state.counters["other_ms"] = sum.otherMs / runs;
    state.counters["mesa_context_ms"] = mesa / runs;
    state.counters["startup_less_mesa_ms"] = (sum.startupMs - mesa) / runs;
}
BENCHMARK(BM_PlayerStartup)->Iterations(korvotest::BenchmarkSize(10, 1))->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlayerFrame(benchmark::State& state)
{
    const int frames = int(state.range(0));
    const std::string& empty = EmptySceneBundle();
    if (empty.empty())
    {
        state.SkipWithError("the empty scene's data could not be written");
        return;
    }
    double scene = 0.0, nothing = 0.0, hand = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        RunTimes withScene, withNothing;
        if (!RunPlayer(frames, "", withScene) || !RunPlayer(frames, empty, withNothing))
        {
            state.SkipWithError("the player did not run to a clean exit with its summary");
            return;
        }
        // The player's screen: 375 x 667 points at scale 2.
        const double handUs = HandWrittenSceneFrameCpuUs(750, 1334, frames);
        if (handUs < 0.0)
        {
            state.SkipWithError("no OpenGL ES 3 context for the hand-written loop");
            return;
        }
        state.SetIterationTime(withScene.totalSeconds);
        scene += withScene.frameCpuUs;
        nothing += withNothing.frameCpuUs;
        hand += handUs;
        ++runs;
    }
    state.counters["default_frame_cpu_us"] = scene / runs;
    state.counters["empty_frame_cpu_us"] = nothing / runs;
    state.counters["hand_gles_frame_cpu_us"] = hand / runs;
    state.counters["default_to_empty"] = nothing > 0.0 ? scene / nothing : 0.0;
    state.counters["default_to_hand_gles"] = hand > 0.0 ? scene / hand : 0.0;
}
BENCHMARK(BM_PlayerFrame)
    ->Arg(korvotest::BenchmarkSize(300, 10))
    ->Iterations(korvotest::BenchmarkSize(3, 1))
    ->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
