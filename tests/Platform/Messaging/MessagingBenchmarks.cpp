// 10,000 messages published through the broker and drained to a listener, against 10,000 direct
// calls of the same listener with the same texts, in the same run.
#include "Platform/Messaging/Messaging.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr int kMessages = 10000;
const std::string kPayload = "\"%7B%22type%22%3A%22fleet%22%2C%22message%22%3A%22hello%22%7D\"";

void BM_BrokerPublishAndDrain(benchmark::State& state)
{
    auto broker = std::make_shared<Messaging::Broker>();
    Messaging::SetTransport(broker);
    Messaging::Client client("", "sub", "", "", true);
    client.set_SessionUUID("1.a");
    size_t bytes = 0;
    client.Subscribe("fleet", [&](const std::string& text) { bytes += text.size(); }, {}, {});
    client.DispatchPending();
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
            broker->Publish("fleet", kPayload);
        client.DispatchPending();
    }
    benchmark::DoNotOptimize(bytes);
    Messaging::SetTransport(nullptr);
}
BENCHMARK(BM_BrokerPublishAndDrain)->Unit(benchmark::kMillisecond);

void BM_DirectListenerCalls(benchmark::State& state)
{
    size_t bytes = 0;
    const Messaging::ReplyCallback listener = [&](const std::string& text) { bytes += text.size(); };
    const std::string delivery = "[" + kPayload + ",\"17000000000000000\",\"fleet\"]";
    for (auto _ : state)
        for (int i = 0; i < kMessages; ++i)
            listener(delivery);
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_DirectListenerCalls)->Unit(benchmark::kMillisecond);
}
