#pragma once
// Stand-ins of the squadron panels the fleet screen opens, until the squadron screens land: each
// records its calls in StandInCalls ("SquadronCreatePanel.Show", ...).

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
class SquadronCreatePanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SquadronCreatePanel, ReravUveruv::ViroZizuvadez)
public:
    void Show();
    void Hide();
};

class SquadronViewPanel final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SquadronViewPanel, ReravUveruv::ViroZizuvadez)
public:
    void CheckSquadStatus();
    void ResetMemberCount();
};

void RegisterSquadronPanelClasses(ScriptRuntime::ImageBuilder& image);
}
