#include "tests/game/features/tutorial/TutorialTestSupport.h"

#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/tutorial/TutorialRunner.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace GameTests
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

std::vector<std::string>& ProbeCommand::Runs()
{
    static std::vector<std::string> s_Runs;
    return s_Runs;
}

Ref<ProbeCommand> ProbeCommand::Make(const std::string& name, const std::string& tutorial, bool immediate)
{
    const Ref<ProbeCommand> command = ScriptRuntime::New<ProbeCommand>();
    command->name = String(name);
    command->Tutorial = String(tutorial);
    command->immediate = immediate;
    return command;
}

void ProbeCommand::Execute(Done onComplete)
{
    ++executed;
    Runs().push_back(name.IsNull() ? std::string() : name.ToUTF8());
    done = onComplete;
    if (completeAtOnce)
        onComplete();
}

void ProbeCommand::Serialize(Game::IStreamSerializer& stream) { stream.Serialize(kNameKey, name); }

namespace
{
void RegisterProbes(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ProbeCommand>("", "ProbeCommand");
    image.Class<ProbeTargetCommand>("", "ProbeTargetCommand");
}
}

void RegisterProbeCommands()
{
    if (!ScriptRuntime::FindImage("TutorialTestCommands.dll"))
        ScriptRuntime::RegisterImage("TutorialTestCommands.dll", &RegisterProbes);
    Game::TutorialCommand::RegisterType(ProbeCommand::kType, [] { return Ref<Game::TutorialCommand>(ScriptRuntime::New<ProbeCommand>().Get()); });
    Game::TutorialCommand::RegisterType(ProbeTargetCommand::kType,
                                        [] { return Ref<Game::TutorialCommand>(ScriptRuntime::New<ProbeTargetCommand>().Get()); });
    ProbeCommand::Runs().clear();
}

void TutorialWorld::SetUp()
{
    GameWorld::SetUp();
    loop->renderPass = true; // the end-of-frame waits
    RegisterProbeCommands();
}

void TutorialWorld::TearDown()
{
    ProbeCommand::Runs().clear();
    GameWorld::TearDown();
}

std::vector<std::string> TutorialWorld::QueuedNames()
{
    std::vector<std::string> names;
    for (const Ref<Game::TutorialCommand>& command : Manager()->get_Queue())
    {
        const auto* probe = dynamic_cast<const ProbeCommand*>(command.Get());
        names.push_back(probe && !probe->name.IsNull() ? probe->name.ToUTF8() : command->get_Name());
    }
    return names;
}

int TutorialWorld::QueueEmptiedEvents()
{
    int count = 0;
    for (const auto& event : Game::TutorialStateMachineManager::get_Instance()->firedEvents)
        count += event.size() == 1 && event.begin()->first == Game::Protocol::Tutorial::kEventTypeKey &&
                 event.begin()->second == Game::Protocol::Tutorial::kCommandQueueEmptiedEvent;
    return count;
}
}
