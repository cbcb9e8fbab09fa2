#include "game/features/tutorial/TutorialRunner.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <map>
#include <string>

namespace Game
{
namespace
{
inline constexpr char kTutorialMember[] = "symbol";
inline constexpr char kStateMember[] = "state";
ScriptRuntime::Ref<TutorialStateMachineManager>& Machines()
{
    static ScriptRuntime::Ref<TutorialStateMachineManager> s_Machines;
    return s_Machines;
}
[[maybe_unused]] const bool s_MachinesReset =
    (ScriptRuntime::RegisterResetHook("TutorialStateMachineManager", [] { Machines() = nullptr; }), true);
}

bool TutorialRunner::enabled = false;

void TutorialInitializer::Initialize(ScriptRuntime::Delegate<void()> onComplete)
{
    StandInCalls::Record("TutorialInitializer.Initialize");
    if (onComplete)
        onComplete();
}

void TutorialProgress::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(kTutorialMember, tutorial);
    stream.Serialize(kStateMember, state);
}

ScriptRuntime::Ref<TutorialStateMachineManager> TutorialStateMachineManager::get_Instance()
{
    if (!Machines())
        Machines() = ScriptRuntime::New<TutorialStateMachineManager>();
    return Machines();
}

void TutorialHighlight::Hide() { get_gameObject()->SetActive(false); }

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<TutorialRunner> runner = image.Class<TutorialRunner>("", "TutorialRunner");
    SingletonMessages(runner);
    RegisterTutorialCommandClass(image);
    RegisterTutorialManagerClasses(image);
    image.Class<TutorialHighlight>("", "TutorialHighlight");
    image.Class<TutorialInitializer>("", "TutorialInitializer");
    image.Class<TutorialProgress>("", "TutorialProgress").Field("tutorial", &TutorialProgress::tutorial).Field("state", &TutorialProgress::state);
    image.Class<TutorialStateMachineManager>("", "TutorialStateMachineManager");
}
}
