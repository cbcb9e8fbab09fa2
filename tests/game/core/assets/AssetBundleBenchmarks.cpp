// 100 small bundles over loopback from the content-server double: the wall time with 25 requests at
// once against 1 (the ratio of the two runs), and the worst polling walk of the manager's Update
// while they flow (against its 10 ms budget) beside the worst whole frame. Frames run back to back,
// or with a pause between them (the second argument, in microseconds). The download cache is
// emptied before each run.
#include "tests/game/core/assets/ContentTestSupport.h"
#include "tests/Shared/BenchmarkSize.h"
#include "tests/Shared/TestPaths.h"

#include "Runtime/ScriptApi/Caching.h"
#include "Runtime/VirtualFileSystem/File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
using namespace GameTests;
using ScriptRuntime::String;

struct BundleBench
{
    GameBenchmarkWorld world;
    ContentEngine engine;
    std::unique_ptr<ContentServerDouble> server;
    std::vector<std::string> names;
    std::string root;

    BundleBench()
    {
        root = korvotest::MakeTempDir("content-bench");
        engine.Start(root);
        CreateDirectory((root + "/served").c_str());
        std::vector<ContentBundle> bundles;
        for (int i = 0; i < 100; ++i)
        {
            names.push_back("bundle" + std::to_string(i));
            bundles.push_back({names.back(), {{"note", std::string(2000, char('a' + i % 26))}}, {}});
        }
        WriteContentBundles(root + "/served", "AssetBundles", bundles);
        server.reset(new ContentServerDouble(root + "/served"));
        Game::AssetBundleManager::SetStartupComponentExists(true);
        Ref<Game::AssetConfig> config = Game::AssetConfig::New();
        config->assetHost = String(server->BaseUrl() + "/");
        config->assetPath = String("bench");
        Ref<Game::AssetBundleManager> manager = Game::AssetBundleManager::get_instance();
        manager->Initialize(config);
        while (!manager->get_isReady())
            world.Loop().Frame();
    }
};

// The walk's clock, keeping the first and last reading of a frame: the walk reads it when it starts
// and after each entry, so their distance is the walk's time.
double s_FirstReading = -1, s_LastReading = 0;
double WalkClock()
{
    const double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (s_FirstReading < 0)
        s_FirstReading = now;
    s_LastReading = now;
    return now;
}

BundleBench& Bench()
{
    static BundleBench* s_Bench = new BundleBench();
    return *s_Bench;
}

void BM_HundredBundlesOverLoopback(benchmark::State& state)
{
    BundleBench& bench = Bench();
    Ref<Game::AssetBundleManager> manager = Game::AssetBundleManager::get_instance();
    double worstFrameMs = 0, worstWalkMs = 0;
    Game::AssetBundleManager::s_PollClockMs = &WalkClock;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (const std::string& name : bench.names)
            manager->UnloadAssetBundle(String(name));
        bench.world.Loop().Frame();
        ReravUveruv::Caching::CleanCache();
        manager->maxConcurrentDownloads = int32_t(state.range(0));
        state.ResumeTiming();
        for (const std::string& name : bench.names)
            manager->LoadAssetBundle(String(name));
        while (manager->get_isLoading())
        {
            const auto start = std::chrono::steady_clock::now();
            s_FirstReading = -1;
            bench.world.Loop().Frame();
            worstFrameMs = std::max(worstFrameMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (s_FirstReading >= 0)
                worstWalkMs = std::max(worstWalkMs, s_LastReading - s_FirstReading);
            std::this_thread::sleep_for(std::chrono::microseconds(state.range(1)));
        }
    }
    Game::AssetBundleManager::s_PollClockMs = nullptr;
    state.counters["worst_frame_ms"] = worstFrameMs;
    state.counters["worst_walk_ms"] = worstWalkMs;
    state.counters["budget_ms"] = Game::AssetBundleManager::frameBudgetMilliseconds;
}
BENCHMARK(BM_HundredBundlesOverLoopback)
    ->Args({25, 0})
    ->Args({1, 0})
    ->Args({25, 4000})
    ->Args({1, 4000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(korvotest::BenchmarkSize(5, 1));
}
