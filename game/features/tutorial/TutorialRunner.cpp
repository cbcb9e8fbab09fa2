#include "game/features/tutorial/TutorialRunner.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialConditions.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <map>
#include <string>

namespace Game
{
bool TutorialRunner::enabled = false;

void TutorialManager::StartProcessingCommands() { StandInCalls::Record("TutorialManager.StartProcessingCommands"); }

namespace
{
std::map<std::string, ScriptRuntime::Ref<ReravUveruv::GameObject>>& TutorialIds()
{
    static std::map<std::string, ScriptRuntime::Ref<ReravUveruv::GameObject>> s_Ids;
    return s_Ids;
}
[[maybe_unused]] const bool s_TutorialIdsReset = (ScriptRuntime::RegisterResetHook("TutorialManager.ids", [] { TutorialIds().clear(); }), true);
std::string IdText(const ScriptRuntime::String& id) { return id.IsNull() ? std::string() : id.ToUTF8(); }
}

void TutorialManager::RegisterTutorialID(const ScriptRuntime::String& id, const ScriptRuntime::Ref<ReravUveruv::GameObject>& target)
{
    TutorialIds()[IdText(id)] = target;
}

void TutorialManager::DeregisterTutorialID(const ScriptRuntime::String& id) { TutorialIds().erase(IdText(id)); }

ScriptRuntime::Ref<ReravUveruv::GameObject> TutorialManager::FindTutorialID(const ScriptRuntime::String& id)
{
    const auto found = TutorialIds().find(IdText(id));
    return found != TutorialIds().end() ? found->second : nullptr;
}

void TutorialManager::ForceFire(const ScriptRuntime::Ref<TutorialID>& target)
{
    StandInCalls::Record("TutorialManager.ForceFire " + (target ? IdText(target->id) : std::string("none")));
}

void TutorialHighlight::Hide() { get_gameObject()->SetActive(false); }

void RegisterTutorialClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<TutorialRunner> runner = image.Class<TutorialRunner>("", "TutorialRunner");
    SingletonMessages(runner);
    ScriptRuntime::ClassBuilder<TutorialManager> manager = image.Class<TutorialManager>("", "TutorialManager");
    SingletonMessages(manager);
    image.Class<TutorialHighlight>("", "TutorialHighlight");
    image.Class<TutorialID>("", "TutorialID").Field("id", &TutorialID::id);
    RegisterTutorialCommandsClasses(image);
    RegisterTutorialConditionClasses(image);
    RegisterTutorialStateMachineClasses(image);
    RegisterTutorialInitializerClasses(image);
}
}
