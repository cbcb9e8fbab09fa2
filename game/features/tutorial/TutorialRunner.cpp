#include "game/features/tutorial/TutorialRunner.h"

#include "game/util/StandIns.h"

namespace Game
{
bool TutorialRunner::enabled = false;

void TutorialManager::StartProcessingCommands() { StandInCalls::Record("TutorialManager.StartProcessingCommands"); }

void TutorialInitializer::Initialize(ScriptRuntime::Delegate<void()> onComplete)
{
    StandInCalls::Record("TutorialInitializer.Initialize");
    if (onComplete)
        onComplete();
}

void TutorialStateMachineManager::FireEvent(const std::string& key, const std::string& value)
{
    StandInCalls::Record("TutorialStateMachineManager.FireEvent(" + key + "=" + value + ")");
}

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<TutorialRunner> runner = image.Class<TutorialRunner>("", "TutorialRunner");
    SingletonMessages(runner);
    ScriptRuntime::ClassBuilder<TutorialManager> manager = image.Class<TutorialManager>("", "TutorialManager");
    SingletonMessages(manager);
    image.Class<TutorialInitializer>("", "TutorialInitializer");
}
}
