// 10,000 admin requests built and handed to the scripted transport, against building the same
// query texts by plain string concatenation.
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/Config.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/debug/api/AdminMessages.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using ScriptRuntime::String;
namespace Api = Game::Protocol::AdminApi;
constexpr int kRequests = 10000;
constexpr char kHost[] = "http://game.test";

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    static const bool s_Configured = [] {
        namespace Key = Game::Protocol::ConfigKey;
        s_World.AddTextResource("config/bench", std::string("{\"") + Key::kGameServer + "\":\"" + kHost + "\",\"" +
                                                    Key::kRequestRecording + "\":false,\"" + Key::kRequestRecordingFile +
                                                    "\":\"\"}");
        Game::Config::Init(String("config/bench"));
        return true;
    }();
    (void)s_Configured;
    return s_World;
}

void BM_AdminRequestsToTransport(benchmark::State& state)
{
    GameTests::GameBenchmarkWorld& world = World();
    GameTests::ScriptedTransport& transport = GameTests::ScriptedTransport::Get();
    const String symbol("tritanium");
    for (auto _ : state)
    {
        for (int i = 0; i < kRequests; ++i)
            Game::AdminMessages::GiveItem(symbol, i, {}, {});
        world.Loop().Frame(); // the request coroutines start their transfers
        state.PauseTiming();
        for (size_t i = 0; i < transport.Count(); ++i)
            transport.Reply(i, 200, "{\"action\":\"plain\"}");
        world.Loop().Frame();
        transport.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AdminRequestsToTransport)->Unit(benchmark::kMillisecond);

void BM_QueryTextsByConcatenation(benchmark::State& state)
{
    const std::string symbol("tritanium");
    for (auto _ : state)
        for (int i = 0; i < kRequests; ++i)
        {
            std::string url = std::string(kHost) + Api::kGiveItemPath + "?" + Api::kSymbolKey + "=" + symbol + "&" + Api::kQuantityKey +
                              "=" + std::to_string(i) + "&" + Game::Protocol::Request::kClientParameter + "=" +
                              Game::Protocol::Request::kClientValue + "&" + Game::Protocol::Request::kTokenParameter + "=";
            benchmark::DoNotOptimize(url);
        }
}
BENCHMARK(BM_QueryTextsByConcatenation)->Unit(benchmark::kMillisecond);
}
