#include "game/features/tutorial/TutorialRunner.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialConditions.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
bool TutorialRunner::enabled = false;

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<TutorialRunner> runner = image.Class<TutorialRunner>("", "TutorialRunner");
    SingletonMessages(runner);
    RegisterTutorialCommandsClasses(image);
    RegisterTutorialManagerClasses(image);
    RegisterTutorialConditionClasses(image);
    RegisterTutorialStateMachineClasses(image);
    RegisterTutorialInitializerClasses(image);
}
}
