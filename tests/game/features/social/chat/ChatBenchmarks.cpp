// The chat's two hot paths against their plain cores, in the same run:
//   reading 1,000 message texts as ChatMsg (unescaped, parsed, members read) against parsing the
//   same unescaped texts into the JSON value alone;
//   filing 1,000 live deliveries on one channel in one frame (the delivery read, the message
//   parsed, the mute and repeat checks, the unread queue bounded at 50 and the listeners told)
//   against pushing the same delivery texts into a bare queue.
#include "tests/Shared/game/doubles/ChatRelay.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/ChatProtocol.h"
#include "game/features/social/chat/ChatModel.h"
#include "game/features/social/notification/Notification.h"

#include "Platform/Messaging/Messaging.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/WWW.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
using namespace Game;
namespace Keys = Protocol::Chat;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kMessages = 1000;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

std::string MessageJson(int i)
{
    return GameTests::ChatRelay::Message(0, 9000000000 + i % 40, "Captain " + std::to_string(i % 40), i, Keys::kFleetType,
                                         "Form up on the flagship, wing " + std::to_string(i), 1766275200000 + i);
}

// The payloads as the relay escapes them, and the same texts unescaped.
struct Texts
{
    std::vector<String> escaped;
    std::vector<std::string> plain;
    std::vector<std::string> deliveries;
};
const Texts& MessageTexts()
{
    static const Texts s_Texts = [] {
        Texts texts;
        for (int i = 0; i < kMessages; ++i)
        {
            const std::string payload = GameTests::ChatRelay::Payload(MessageJson(i));
            texts.escaped.push_back(String(Json::Read(payload).AsText().data(), Json::Read(payload).AsText().size()));
            texts.plain.push_back(MessageJson(i));
            texts.deliveries.push_back("[" + payload + ",\"" + std::to_string(17662752000000000 + i) + "\",\"fleet.9\"]");
        }
        return texts;
    }();
    return s_Texts;
}

void BM_ParseChatMessages(benchmark::State& state)
{
    World();
    const Texts& texts = MessageTexts();
    int64_t sum = 0;
    for (auto _ : state)
    {
        for (const String& text : texts.escaped)
            sum += ChatMsg::Parse(1, text)->sentTime;
        state.PauseTiming();
        ScriptRuntime::SafePoint();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ParseChatMessages)->Unit(benchmark::kMillisecond);

void BM_ParseJsonValueAlone(benchmark::State& state)
{
    World();
    const Texts& texts = MessageTexts();
    size_t members = 0;
    for (auto _ : state)
        for (const std::string& text : texts.plain)
            members += Json::Read(text).IsDict();
    benchmark::DoNotOptimize(members);
}
BENCHMARK(BM_ParseJsonValueAlone)->Unit(benchmark::kMillisecond);

void BM_FileDeliveriesInOneFrame(benchmark::State& state)
{
    World();
    const Texts& texts = MessageTexts();
    GameTests::FileAccount()->playerId = 1;
    const Ref<Notification> note = Notification::get_instance();
    note->_pubnub = std::make_unique<Messaging::Client>("", "sub", "", "", true);
    int told = 0;
    note->AddChatReceivedListener(Notification::ChatReceivedDelegate::From([&](Notification::Sender, String, String) { ++told; }));
    for (auto _ : state)
    {
        for (const std::string& delivery : texts.deliveries)
            note->OnChatReceived(delivery);
        state.PauseTiming();
        note->_newChats.clear();
        note->_oldChats.clear();
        ScriptRuntime::SafePoint();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(told);
    note->RemoveAllChatReceivedListeners();
    note->_pubnub.reset();
}
BENCHMARK(BM_FileDeliveriesInOneFrame)->Unit(benchmark::kMillisecond);

void BM_PushDeliveriesIntoABareQueue(benchmark::State& state)
{
    const Texts& texts = MessageTexts();
    std::deque<std::string> queue;
    for (auto _ : state)
    {
        for (const std::string& delivery : texts.deliveries)
            queue.push_back(delivery);
        benchmark::DoNotOptimize(queue.size());
        state.PauseTiming();
        queue.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PushDeliveriesIntoABareQueue)->Unit(benchmark::kMillisecond);
}
