#include "game/features/fleets/SquadronPanels.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void SquadronCreatePanel::Show() { StandInCalls::Record("SquadronCreatePanel.Show"); }
void SquadronCreatePanel::Hide() { StandInCalls::Record("SquadronCreatePanel.Hide"); }
void SquadronViewPanel::CheckSquadStatus() { StandInCalls::Record("SquadronViewPanel.CheckSquadStatus"); }
void SquadronViewPanel::ResetMemberCount() { StandInCalls::Record("SquadronViewPanel.ResetMemberCount"); }

void RegisterSquadronPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SquadronCreatePanel>("", "SquadronCreatePanel");
    image.Class<SquadronViewPanel>("", "SquadronViewPanel");
}
}
