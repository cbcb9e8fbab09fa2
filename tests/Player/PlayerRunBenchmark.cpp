// Whole-process timings of the player on the bundled default data: start-up to the first frame
// and the CPU time of a frame of the loaded scene, read from the player's own summary line.
//
//   PlayerRunBenchmark [--benchmark_filter=...]   (frames per run: the benchmark's argument)

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::string PlayerPath()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string self(buf, n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/') + 1) + "KorvoPlayer";
}

struct RunTimes
{
    double startupMs = 0.0;
    double frameCpuUs = 0.0;
    double totalSeconds = 0.0;
};

bool RunPlayer(int frames, RunTimes& times)
{
    const std::string command = "'" + PlayerPath() + "' --home /tmp/korvo-bench-home --frames " +
                                std::to_string(frames) + " --virtual-clock -batchmode 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string output;
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        output.append(chunk, n);
    const int status = pclose(pipe);
    static const std::regex kSummary(
        "Player summary: \\d+ frames, \\d+ objects loaded, ([0-9.]+) s; start-up ([0-9.]+) ms, frame CPU ([0-9.]+) us");
    std::smatch m;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::regex_search(output, m, kSummary))
        return false;
    times.totalSeconds = std::stod(m[1]);
    times.startupMs = std::stod(m[2]);
    times.frameCpuUs = std::stod(m[3]);
    return true;
}

void BM_PlayerRun(benchmark::State& state)
{
    double startup = 0.0, frame = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        RunTimes times;
        if (!RunPlayer(int(state.range(0)), times))
        {
            state.SkipWithError("the player did not run to a clean exit with its summary");
            return;
        }
        state.SetIterationTime(times.totalSeconds);
        startup += times.startupMs;
        frame += times.frameCpuUs;
        ++runs;
    }
    state.counters["startup_ms"] = startup / runs;
    state.counters["frame_cpu_us"] = frame / runs;
}
BENCHMARK(BM_PlayerRun)->Arg(300)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}
