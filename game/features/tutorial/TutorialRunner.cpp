#include "game/features/tutorial/TutorialRunner.h"

namespace Game
{
bool TutorialRunner::enabled = false;

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<TutorialRunner> runner = image.Class<TutorialRunner>("", "TutorialRunner");
    SingletonMessages(runner);
    ScriptRuntime::ClassBuilder<TutorialManager> manager = image.Class<TutorialManager>("", "TutorialManager");
    SingletonMessages(manager);
}
}
