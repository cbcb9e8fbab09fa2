#include "tests/game/features/tutorial/TutorialMachineTestSupport.h"

#include "game/features/tutorial/TutorialEnterConditions.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace GameTests
{
namespace
{
using namespace Game;

void RegisterTutorialTestClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RecordingStorage>("", "RecordingStorage");
    image.Class<HeldCondition>("", "HeldCondition");
}
}

void RecordingStorage::SetTutorialState(const String& symbol, const String& stateId)
{
    saved[symbol.ToUTF8()] = stateId.ToUTF8();
    saves.push_back(symbol.ToUTF8() + "=" + stateId.ToUTF8());
}

String RecordingStorage::GetTutorialState(const String& symbol)
{
    const auto found = saved.find(symbol.ToUTF8());
    return found == saved.end() ? String() : String(found->second);
}

std::vector<HeldCondition::Answer>& HeldCondition::Pending()
{
    static std::vector<Answer> s_Pending;
    return s_Pending;
}

std::string MachineJson(const std::string& symbol, const std::vector<std::string>& enters)
{
    std::string states;
    for (size_t i = 0; i < enters.size(); ++i)
    {
        const std::string n = std::to_string(i + 1);
        states += std::string(i ? "," : "") + R"({"id":")" + symbol + "_" + n + R"(","order":)" + n + R"(,"enter":)" + enters[i] +
                  R"(,"blocking":true,"commands":[{"type":"NoopCommand"},{"type":"NoopCommand"}],)" +
                  R"("restore_commands":[{"type":"NoopCommand"},{"type":"DoEnterStateCommand"},{"type":"NoopCommand"}]})";
    }
    return R"({"symbol":")" + symbol + R"(","npe":true,"states":[)" + states + R"(],"skip_commands":[{"type":"NoopCommand"}]})";
}

void TutorialMachineWorld::SetUp()
{
    PlayerWorld::SetUp();
    if (!ScriptRuntime::FindImage("TutorialTestClasses.dll"))
        ScriptRuntime::RegisterImage("TutorialTestClasses.dll", &RegisterTutorialTestClasses);
    HeldCondition::Pending().clear();
    TutorialConditions::RegisterClass(0, [] { return Ref<TutorialCondition>(ScriptRuntime::New<HeldCondition>()); });
    LoadFirst();
    storage = ScriptRuntime::New<RecordingStorage>();
}

void TutorialMachineWorld::TearDown()
{
    // The slot's own class again.
    TutorialConditions::RegisterClass(0, [] { return Ref<TutorialCondition>(ScriptRuntime::New<ArrivedAtPlaceCondition>()); });
    HeldCondition::Pending().clear();
    storage = nullptr;
    PlayerWorld::TearDown();
}

Ref<TutorialStateMachine> TutorialMachineWorld::Read(const std::string& json)
{
    const Ref<TutorialStateMachine> machine = ScriptRuntime::New<TutorialStateMachine>();
    JsonSerializable::Deserialize(machine.Get(), Json::Read(json), 1);
    return machine;
}

Ref<TutorialStateMachine> TutorialMachineWorld::Start(const std::string& json)
{
    const Ref<TutorialStateMachine> machine = Read(json);
    TutorialStateMachineManager::get_Instance()->Register(machine);
    machine->Initialize(Ref<ScriptingObject>(storage.Get()), storage.Get());
    return machine;
}

bool TutorialMachineWorld::Fire(const TutorialEventMap& event) { return TutorialStateMachineManager::get_Instance()->FireEvent(event); }

void TutorialMachineWorld::SetProgress(const std::vector<std::pair<std::string, std::string>>& records)
{
    const Ref<Character> captain = TheCaptain();
    captain->tutorialProgress->Clear();
    for (const auto& [symbol, state] : records)
    {
        const Ref<TutorialProgress> record = ScriptRuntime::New<TutorialProgress>();
        record->tutorial = String(symbol);
        record->state = String(state);
        captain->tutorialProgress->Add(record);
    }
}

std::vector<Ref<TutorialCommand>> TutorialMachineWorld::Queued()
{
    const auto& queue = TutorialManager::get_instance()->get_Queue();
    return std::vector<Ref<TutorialCommand>>(queue.begin(), queue.end());
}

std::vector<std::string> TutorialMachineWorld::QueuedStates()
{
    std::vector<std::string> states;
    for (const Ref<TutorialCommand>& command : Queued())
        states.push_back(command->State.ToUTF8());
    return states;
}

std::vector<Json::Value> TutorialMachineWorld::StateReports()
{
    std::vector<Json::Value> reports;
    for (const Json::Value& payload : TrackedPayloads())
        if (const Json::ArrayDict* fields = payload.AsDict(); fields && fields->Find(Protocol::Analytics::kTutorialStateOrderKey) &&
                                                              fields->Find(Protocol::Analytics::kTutorialCompletedKey))
            reports.push_back(payload);
    return reports;
}

Ref<TutorialStateMachine> TutorialMachineWorld::Active() { return TutorialStateMachineManager::get_Instance()->get_ActiveStateMachine(); }
}
