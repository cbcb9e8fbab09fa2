// Dispatching 10,000 commerce-refresh pushes through the client's classification and the
// dispatcher (each builds and starts its currency refresh, which no server answers) against
// parsing the same texts into the JSON value alone; and the timing row's text (20,000 front
// insertions) against one append of its final text.
#include "tests/game/features/social/notification/PushFuzzBody.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/PushProtocol.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
constexpr int kPushes = 10000;

struct Fixture
{
    std::vector<std::string> bodies, deliveries;
    Fixture()
    {
        static GameTests::GameBenchmarkWorld s_World;
        static GameTests::GameLogCapture s_Log;
        for (int i = 0; i < kPushes; ++i)
        {
            const std::string body = std::string("{\"") + Protocol::Push::kRealmKey + "\":\"" + GameTests::PushFuzz::kRealm + "\",\"" +
                                     Protocol::Push::kTypeKey + "\":\"" + Protocol::Push::kCommerceRefresh + "\",\"" + Protocol::Push::kIdKey +
                                     "\":\"" + std::to_string(i) + "\"}";
            bodies.push_back(body);
            deliveries.push_back("[" + Json::Write(Json::Value::FromText(std::string_view(body))) + ",1,\"player.42\"]");
        }
    }
};
Fixture& Shared()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void BM_DispatchCommerceRefreshPushes(benchmark::State& state)
{
    Fixture& f = Shared();
    const ScriptRuntime::Ref<Notification> note = Notification::get_instance();
    GameTests::PushFuzz::Prepare(*note);
    for (auto _ : state)
    {
        for (const std::string& delivery : f.deliveries)
            note->OnNotificationReceived(delivery);
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_DispatchCommerceRefreshPushes)->Unit(benchmark::kMillisecond);

void BM_ParseCommerceRefreshPushesOnly(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
        for (const std::string& body : f.bodies)
            benchmark::DoNotOptimize(Json::Read(body));
    state.SetItemsProcessed(state.iterations() * kPushes);
}
BENCHMARK(BM_ParseCommerceRefreshPushesOnly)->Unit(benchmark::kMillisecond);

void BM_TimingRowText(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PushHandlers::Notification::TimingText("message"));
}
BENCHMARK(BM_TimingRowText)->Unit(benchmark::kMillisecond);

void BM_TimingRowTextBareAppend(benchmark::State& state)
{
    const std::string final = PushHandlers::Notification::TimingText("message");
    for (auto _ : state)
    {
        std::string text;
        text.append(final);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TimingRowTextBareAppend)->Unit(benchmark::kMicrosecond);
}
