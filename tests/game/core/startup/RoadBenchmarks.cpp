// The road on the player itself: process start to "game entered" on the virtual clock against the
// road's new-guest servers, the intro skipped by tapping Play until it answers, against the same
// player starting on the same data with an empty first scene (process start to its exit after
// one frame). The counters give the share of the content download (first to last bundle request)
// and of the configuration load (its request to the next one) in the road's time.

#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr char kEntered[] = "AutoSignIn: game entered\n";

std::string BinFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    const std::string self(buf, n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/') + 1);
}

double Ms(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

// The road's moments, in milliseconds from the process start; negative when not reached.
struct RoadTimes
{
    double entered = -1, configAsked = -1, afterConfig = -1, firstBundle = -1, lastBundle = -1;
};

// Runs the player; while it runs, notes when the road's servers were asked what.
bool RunRoad(RoadTimes& times)
{
    GameTests::RoadDoubles road("new-guest", BinFolder() + "Game/Data/AssetBundles");
    const std::string home = korvotest::MakeTempDir("road-bench-home");
    if (!road.WriteOverrides(home + "/Library/Preferences/standard.defaults"))
        return false;
    std::ofstream taps(home + "/taps.txt");
    for (int frame = 2; frame < 3000; frame += 4) // Play, on the default screen, until it answers
        taps << frame << " touch-begin 1 187 587\n" << frame + 1 << " touch-end 1 187 587\n";
    taps.close();
    const std::string command = "'" + BinFolder() + "KorvoPlayer' --bundle '" + BinFolder() + "Game' --home '" + home +
                                "' --virtual-clock --frames 3000 --scenario '" + home + "/taps.txt' 2>/dev/null";
    const Clock::time_point start = Clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string output;
    pollfd fd{fileno(pipe), POLLIN, 0};
    int bundles = 0;
    while (true)
    {
        const Clock::time_point now = Clock::now();
        const size_t calls = road.game.Calls().size();
        if (times.configAsked < 0 && calls >= 3)
            times.configAsked = Ms(start, now); // the launch message's two, then the configuration
        if (times.afterConfig < 0 && (calls >= 4 || road.accounts.Calls().size() >= 1))
            times.afterConfig = Ms(start, now);
        if (const int total = road.content.TotalRequests(); total != bundles)
        {
            if (bundles == 0)
                times.firstBundle = Ms(start, now);
            bundles = total;
            times.lastBundle = Ms(start, now);
        }
        if (poll(&fd, 1, 1) > 0)
        {
            char chunk[4096];
            const ssize_t n = read(fd.fd, chunk, sizeof(chunk));
            if (n <= 0)
                break;
            output.append(chunk, size_t(n));
            if (times.entered < 0 && output.find(kEntered) != std::string::npos)
            {
                times.entered = Ms(start, Clock::now());
                break;
            }
        }
    }
    pclose(pipe); // the rest of the run: its frames after the entry are not timed
    return times.entered > 0;
}

// A copy of the game data whose first scene holds no object (made once per process).
const std::string& EmptyFirstScene()
{
    static const std::string s_Bundle = [] {
        const std::string bundle = korvotest::MakeTempDir("road-bench-empty");
        if (std::system(("cp -r '" + BinFolder() + "Game/Data' '" + bundle + "/'").c_str()) != 0)
            return std::string();
        SerializedFileWriter empty;
        return empty.WriteToFile(bundle + "/Data/level0") ? bundle : std::string();
    }();
    return s_Bundle;
}

double RunEmpty()
{
    const std::string home = korvotest::MakeTempDir("road-bench-empty-home");
    const Clock::time_point start = Clock::now();
    const int status = std::system(("'" + BinFolder() + "KorvoPlayer' --bundle '" + EmptyFirstScene() + "' --home '" + home +
                                    "' --virtual-clock --frames 1 >/dev/null 2>&1")
                                       .c_str());
    return status == 0 ? Ms(start, Clock::now()) : -1.0;
}

void BM_RoadToGameEntered(benchmark::State& state)
{
    if (EmptyFirstScene().empty())
    {
        state.SkipWithError("the empty first scene's data could not be written");
        return;
    }
    double road = 0, empty = 0, download = 0, config = 0;
    int runs = 0;
    for (auto _ : state)
    {
        RoadTimes times;
        const double emptyMs = RunEmpty();
        if (!RunRoad(times) || emptyMs < 0)
        {
            state.SkipWithError("the player did not enter the game, or the empty scene's run failed");
            return;
        }
        state.SetIterationTime(times.entered / 1000.0);
        road += times.entered;
        empty += emptyMs;
        download += times.firstBundle >= 0 ? times.lastBundle - times.firstBundle : 0;
        config += times.configAsked >= 0 && times.afterConfig >= 0 ? times.afterConfig - times.configAsked : 0;
        ++runs;
    }
    state.counters["road_ms"] = road / runs;
    state.counters["empty_scene_ms"] = empty / runs;
    state.counters["road_to_empty"] = empty > 0 ? road / empty : 0;
    state.counters["content_download_share"] = road > 0 ? download / road : 0;
    state.counters["configuration_share"] = road > 0 ? config / road : 0;
}
BENCHMARK(BM_RoadToGameEntered)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
