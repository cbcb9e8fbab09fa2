#include "game/features/crew/CrewPanels.h"

#include "game/core/protocol/CrewWidgetProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/ProgressWidgets.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
// Looked up by name: the vault builds on the crew widgets, which build on this library.
constexpr const char* kStasisVaultClass = "StasisVaultPanel";
}

void MultiCrewExperienceItemHelper::Init(const ScriptRuntime::Ref<Item>& shown, ScriptRuntime::Ref<ReravUveruv::UI::Button> pressed,
                                         ConsumeMultipleCrewItems use, ScriptRuntime::Ref<IncrementProgressControl> widget)
{
    item = ScriptRuntime::WeakRef<Item>(shown.Get());
    button = std::move(pressed);
    consume = std::move(use);
    progress = std::move(widget);
    StandInCalls::Record("MultiCrewExperienceItemHelper.Init(" + (shown && !shown->name.IsNull() ? shown->name.ToUTF8() : std::string()) +
                         ")");
}

void CrewDetailSFX::ImmortalMoment(const ScriptRuntime::Ref<Crew>& crew)
{
    StandInCalls::Record(std::string(Protocol::CrewWidgets::kImmortalMomentCall) + "(" +
                         (crew && !crew->name.IsNull() ? crew->name.ToUTF8() : std::string()) + ")");
}

void OpenStasisVault()
{
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel(ScriptRuntime::FindClassByName(kStasisVaultClass));
}

void RegisterCrewPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<CrewDetailsPanel>("", "CrewDetailsPanel");
    image.Class<MultiCrewExperienceItemHelper>("", "MultiCrewExperienceItemHelper");
    image.Class<CrewDetailSFX>("", "CrewDetailSFX");
}
}
