// Arbitrary JSON for the tutorial, the first byte picking the path:
//   even  command definitions: each element of a list (or the one value) through the command
//         factory and queued, and the elements' texts as one command batch with a label taken
//         from the second byte; element texts also ask the target registry and are parsed as
//         currency names and codes (always a member or None); then frames run
//   odd   a tutorial definitions response up to the first zero byte (the same text also through
//         the condition factory, the condition polled): machines, states, enter parameters,
//         command lists and events read, registered and initialised; then an event per byte after
//         the zero (a machine's next enter parameters, or a condition type with a symbol)
// No crash, no hang, and nothing outlives the input: the manager and the class-wide state are
// dropped after each.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialConditions.h"
#include "game/features/tutorial/TutorialInitializer.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/platform/CustomEvent.h"

#include "Runtime/ScriptApi/Object.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

struct World
{
    World()
    {
        world.reset(new GameTests::GameBenchmarkWorld());
        world->Loop().renderPass = true;
        // A saved state posts to the game server: a closed port, so each save fails and the next goes.
        config.reset(new GameTests::GameServerConfig("http://127.0.0.1:9"));
    }
    std::unique_ptr<GameTests::GameBenchmarkWorld> world;
    std::unique_ptr<GameTests::GameServerConfig> config;
    GameTests::GameLogCapture log; // the lines stay off the console
};

void RunCommands(uint8_t labelByte, const std::string& text)
{
    using namespace Game;
    const Json::Value parsed = Json::Read(text);
    std::vector<Json::Value> elements;
    if (const Json::List* list = parsed.AsList())
        elements.assign(list->begin(), list->begin() + std::min<size_t>(list->size(), 64));
    else
        elements.push_back(parsed);

    const Ref<TutorialManager> manager = TutorialManager::get_instance();
    std::vector<String> texts;
    for (const Json::Value& element : elements)
    {
        if (const Ref<TutorialCommand> command = TutorialCommands::Process(element))
            manager->QueueCommand(command);
        if (element.IsText())
        {
            (void)TutorialManager::GetTutorialObjects(element.ToString());
            const Currency named = CurrencyUtils::FromString(element.ToString());
            if (int32_t(named) < 0 || named > Currency::None || CurrencyUtils::FromCode(element.ToString()) > Currency::None)
                std::abort();
        }
        texts.push_back(String(element.IsText() ? std::string(element.AsText()) : Json::Write(element)));
    }
    const String label = labelByte % 3 == 0 ? String() : String("npe_v" + std::to_string(labelByte) + ":" + std::to_string(labelByte % 7));
    manager->ReceiveCommands(String("fuzz"), label, texts);
    manager->StartProcessingCommands();
    (void)manager->QueueInfo();
}

void Definitions(const std::string& text)
{
    using namespace Game;
    const size_t zero = text.find('\0');
    const Json::Value parsed = Json::Read(text.substr(0, zero));
    if (const Ref<TutorialCondition> condition = TutorialConditions::Process(parsed))
        condition->Poll(TutorialCondition::Answer::From([](bool) {}));
    const std::string events = zero == std::string::npos ? std::string() : text.substr(zero + 1);
    const Ref<Game::TutorialInitializer> initializer = ScriptRuntime::New<Game::TutorialInitializer>();
    const Ref<NetMsgResponse> response = NetMsgResponse::New(nullptr);
    if (parsed.IsDict())
        response->AddResponseData(parsed);
    initializer->OnTutorialsFetched(response);
    const Ref<TutorialStateMachineManager> manager = TutorialStateMachineManager::get_Instance();
    const auto& machines = manager->get_StateMachines();
    for (size_t i = 0; i < events.size() && i < 256; ++i)
    {
        const uint8_t b = uint8_t(events[i]);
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
    if (size < 2)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    if (data[0] % 2 == 0)
    {
        RunCommands(data[1], text);
        s_World.world->Loop().Frames(3); // past the two end-of-frame waits between commands
    }
    else
    {
        Game::TutorialManager::get_instance()->StartProcessingCommands();
        Definitions(text);
        s_World.world->Loop().Frames(4);
    }
    Game::TutorialStateMachineManager::ResetInstance();
    Game::NetMsg::Reset();
    if (Game::TutorialManager::get_exists())
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(Game::TutorialManager::get_instance()->get_gameObject().Get()));
    Game::TutorialManager::ResetClassState();
    GameTests::ClearCustomEvents();
    for (int type = 0; type <= 4; ++type)
        s_World.log.TakeAll(type);
    return 0;
}
