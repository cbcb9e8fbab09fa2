// Applying a 2 MB response of 5,000 update objects against parsing the same body alone, and one
// request from Send to its callback over the scripted transport against a bare coroutine step.
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/Config.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    static const bool s_Configured = [] {
        namespace Key = Game::Protocol::ConfigKey;
        s_World.AddTextResource("config/bench", std::string("{\"") + Key::kGameServer + "\":\"http://game.test\",\"" +
                                                    Key::kRequestRecording + "\":false,\"" + Key::kRequestRecordingFile +
                                                    "\":\"\"}");
        Game::Config::Init(String("config/bench"));
        return true;
    }();
    (void)s_Configured;
    return s_World;
}

// 5,000 update objects of the registered types, about 2 MB.
const std::string& UpdateBody()
{
    static const std::string s_Body = [] {
        std::string body = "{\"action\":\"update\"";
        const std::string padding(340, 'x');
        for (int i = 0; i < 5000; ++i)
            body += std::string(",\"") + (i % 2 ? "item" : "crew") + "\":{\"id\":" + std::to_string(i) +
                    ",\"name\":\"" + padding + "\",\"level\":" + std::to_string(i % 60) + "}";
        return body + "}";
    }();
    return s_Body;
}

void BM_ApplyUpdateResponse(benchmark::State& state)
{
    World();
    const std::string& body = UpdateBody();
    std::vector<uint8_t> buffer(body.size());
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), body.data(), body.size());
        const Game::Json::Value parsed = Game::Json::Deserialize(buffer.data(), buffer.size());
        Game::NetMsg::ApplyResponse(parsed, Game::NetMsgResponse::New(nullptr));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_ApplyUpdateResponse)->Unit(benchmark::kMillisecond);

void BM_ParseUpdateResponseAlone(benchmark::State& state)
{
    World();
    const std::string& body = UpdateBody();
    std::vector<uint8_t> buffer(body.size());
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), body.data(), body.size());
        benchmark::DoNotOptimize(Game::Json::Deserialize(buffer.data(), buffer.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_ParseUpdateResponseAlone)->Unit(benchmark::kMillisecond);

void BM_SendToCallback(benchmark::State& state)
{
    GameTests::GameBenchmarkWorld& world = World();
    GameTests::ScriptedTransport& transport = GameTests::ScriptedTransport::Get();
    int64_t calls = 0;
    const Game::CallbackDelegate done = Game::CallbackDelegate::From([&calls](Ref<Game::NetMsgResponse>) { ++calls; });
    for (auto _ : state)
    {
        Game::NetMsg::Get(String("/bench"), done, nullptr, nullptr);
        transport.Reply(transport.Count() - 1, 200, "{\"action\":\"data\",\"n\":1}");
        world.Loop().Frame();
    }
    if (calls != int64_t(state.iterations()))
        state.SkipWithError("a callback did not run");
}
BENCHMARK(BM_SendToCallback)->Unit(benchmark::kMicrosecond);

class Stepper : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Stepper, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::IEnumeratorRef Loop();
};
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef Stepper::Loop()
{
    for (;;)
        co_yield nullptr;
}
void RegisterStepper(ScriptRuntime::ImageBuilder& image) { image.Class<Stepper>("", "Stepper"); }

void BM_BareCoroutineStep(benchmark::State& state)
{
    GameTests::GameBenchmarkWorld& world = World();
    static const bool s_Registered = (ScriptRuntime::RegisterImage("GameBenchmarks.dll", &RegisterStepper), true);
    (void)s_Registered;
    Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Stepper"));
    Ref<Stepper> stepper = host->AddComponent<Stepper>();
    stepper->StartCoroutine(stepper->Loop());
    for (auto _ : state)
        world.Loop().Frame();
    stepper->StopAllCoroutines();
}
BENCHMARK(BM_BareCoroutineStep)->Unit(benchmark::kMicrosecond);
}
