// Arbitrary bytes as the tutorial's server definitions, the first byte choosing the reader; the
// JSON text runs to the first zero byte, the bytes after it drive events:
//   0  one element through both factories (the condition then polled) and as a command batch
//   1  a definitions response: machines, states, enter parameters, command lists and events read,
//      registered and initialised, then an event per byte (a machine's next enter parameters, or
//      a condition type with a symbol)
// No step crashes, hangs or keeps growing: everything an input made goes before the next.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialConditions.h"
#include "game/features/tutorial/TutorialInitializer.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/features/tutorial/TutorialStateMachine.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

struct World
{
    World() { world.reset(new GameTests::GameBenchmarkWorld()); }
    std::unique_ptr<GameTests::GameBenchmarkWorld> world;
    GameTests::GameLogCapture log; // the lines stay off the console
};

void Elements(const Json::Value& parsed, int32_t& batch)
{
    (void)TutorialCommands::Process(parsed);
    if (const Ref<TutorialCondition> condition = TutorialConditions::Process(parsed))
        condition->Poll(TutorialCondition::Answer::From([](bool) {}));
    TutorialManager::get_instance()->ReceiveCommands(String("batch" + std::to_string(++batch)), nullptr, {String(Json::Write(parsed))});
}

void Definitions(const Json::Value& parsed, const uint8_t* events, size_t count)
{
    const Ref<TutorialInitializer> initializer = ScriptRuntime::New<TutorialInitializer>();
    const Ref<NetMsgResponse> response = NetMsgResponse::New(nullptr);
    if (parsed.IsDict())
        response->AddResponseData(parsed);
    initializer->OnTutorialsFetched(response);
    const Ref<TutorialStateMachineManager> manager = TutorialStateMachineManager::get_Instance();
    const auto& machines = manager->get_StateMachines();
    for (size_t i = 0; i < count && i < 256; ++i)
    {
        const uint8_t b = events[i];
        if (!machines.empty() && b < 128)
        {
            const Ref<TutorialStateMachine> machine = machines[b % machines.size()];
            if (const Ref<TutorialState> next = machine->get_NextState())
                manager->FireEvent(next->enterParameters);
            continue;
        }
        const TutorialEventMap event{{Protocol::TutorialKey::kEventType, Protocol::TutorialType::kConditions[b % 12]},
                                     {Protocol::TutorialKey::kSymbol, machines.empty() ? std::string("x") : machines[b % machines.size()]->symbol.ToUTF8()}};
        manager->FireEvent(event);
    }
    if (machines.size() > 10000)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World s_World;
    static int32_t s_Batch = 0;
    if (size == 0)
        return 0;
    const uint8_t* begin = data + 1;
    const uint8_t* end = data + size;
    const uint8_t* zero = begin;
    while (zero < end && *zero != 0)
        ++zero;
    const Json::Value parsed = Json::Read(std::string(reinterpret_cast<const char*>(begin), size_t(zero - begin)));
    const Ref<TutorialManager> queue = TutorialManager::get_instance();
    queue->StartProcessingCommands();
    if (data[0] % 2 == 0)
        Elements(parsed, s_Batch);
    else
        Definitions(parsed, zero < end ? zero + 1 : end, zero < end ? size_t(end - zero - 1) : 0);
    // Everything the input made goes.
    TutorialStateMachineManager::ResetInstance();
    NetMsg::Reset();
    ReravUveruv::Object::DestroyImmediate(queue->get_gameObject());
    s_World.log.TakeAll(0);
    s_World.log.TakeAll(2);
    ScriptRuntime::SafePoint();
    return 0;
}
