#include "game/features/missions/ExpeditionWidgets.h"

#include "game/features/crew/CrewCard.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/text/canvas/LumitextUI.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void ExpeditionTimer::Set(const ScriptRuntime::Ref<Mission>&) {}
void ExpeditionTimer::Cleanup() { m_Running = false; }
void ExpeditionTimer::Tick() {}
ScriptRuntime::IEnumeratorRef ExpeditionTimer::Run(int32_t) { co_return; }
void ExpeditionTimer::Show(bool) {}

void ExpeditionCrewCardDecorator::Init(const ScriptRuntime::Ref<ExpeditionContent>& shown, const ScriptRuntime::Ref<CrewCard>& decorated)
{
    content = shown;
    card = decorated;
}
void ExpeditionCrewCardDecorator::UpdateDebuffs(float) {}
ScriptRuntime::IEnumeratorRef ExpeditionCrewCardDecorator::UpdateLater(float) { co_return; }
void ExpeditionCrewCardDecorator::Refresh() {}

void RegisterExpeditionWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ExpeditionTimer>("", "ExpeditionTimer");
    image.Class<ExpeditionCrewCardDecorator>("", "ExpeditionCrewCardDecorator");
}
}
