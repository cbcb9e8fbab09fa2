// The bundle the spending popup suggests: FirstAdequateStandaloneBundle over 200 currency bundles,
// each with two obtained currencies and its standalone store front among 200 fronts, against a
// bare linear scan with the same test over plain amounts and front flags.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/CommerceConfig.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
namespace Record = Protocol::CommerceRecord;

constexpr int kBundles = 200;
constexpr int32_t kRequired = 15000;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

// Amounts that rise and fall, so both the best and the largest move; every fifth bundle has no
// standalone front.
int32_t AmountOf(int i) { return 100 + (i * 7919) % 30000; }
bool HasFront(int i) { return i % 5 != 0; }

Ref<CommerceConfig> MakeConfig()
{
    World();
    std::string bundles, fronts;
    for (int i = 0; i < kBundles; ++i)
    {
        const std::string symbol = "bundle_" + std::to_string(i);
        bundles += std::string(i ? "," : "") + "{\"" + Record::kSymbol + "\":\"" + symbol + "\",\"" + Record::kObtain + "\":[{\"" + Record::kCurrency +
                   "\":\"credits\",\"" + Record::kAmount + "\":50},{\"" + Record::kCurrency + "\":\"" + Record::kStandaloneCurrency + "\",\"" +
                   Record::kAmount + "\":" + std::to_string(AmountOf(i)) + "}]}";
        fronts += std::string(i ? "," : "") + "{\"" + Record::kName + "\":\"" + (HasFront(i) ? Record::kStandalonePrefix : "other_") + symbol +
                  "\",\"" + Record::kSymbol + "\":\"layout\"}";
    }
    const Ref<CommerceConfig> config = ScriptRuntime::New<CommerceConfig>();
    JsonSerializable::Deserialize(config.Get(),
                                  Json::Read("{\"" + std::string(Record::kStoreFronts) + "\":[" + fronts + "],\"" + Record::kCurrencyBundles +
                                             "\":[" + bundles + "]}"),
                                  0);
    return config;
}

void BM_FirstAdequateStandaloneBundle200(benchmark::State& state)
{
    static const Ref<CommerceConfig> s_Config = MakeConfig();
    for (auto _ : state)
        benchmark::DoNotOptimize(s_Config->FirstAdequateStandaloneBundle(kRequired).Get());
    state.SetItemsProcessed(state.iterations() * kBundles);
}
BENCHMARK(BM_FirstAdequateStandaloneBundle200);

struct PlainBundle
{
    int32_t amount;
    bool hasFront;
};

void BM_BareLinearScan200(benchmark::State& state)
{
    std::vector<PlainBundle> bundles;
    for (int i = 0; i < kBundles; ++i)
        bundles.push_back({AmountOf(i), HasFront(i)});
    for (auto _ : state)
    {
        int best = -1, largest = -1;
        for (int i = 0; i < int(bundles.size()); ++i)
        {
            const PlainBundle& bundle = bundles[size_t(i)];
            if (bundle.amount <= 0 || !bundle.hasFront)
                continue;
            if (largest < 0 || bundle.amount > bundles[size_t(largest)].amount)
                largest = i;
            if (bundle.amount >= kRequired && (best < 0 || bundle.amount < bundles[size_t(best)].amount))
                best = i;
        }
        benchmark::DoNotOptimize(best >= 0 ? best : largest);
    }
    state.SetItemsProcessed(state.iterations() * kBundles);
}
BENCHMARK(BM_BareLinearScan200);
}
