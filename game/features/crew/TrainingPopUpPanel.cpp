#include "game/features/crew/TrainingPopUpPanel.h"

#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/ui/widgets/ProgressWidgets.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;

void TrainingPopUpPanel::Open(const Ref<Crew>& crew)
{
    m_Crew = ScriptRuntime::WeakRef<Crew>(crew.Get());
    Enter();
}

void TrainingPopUpPanel::Close() { Exit(); }
void TrainingPopUpPanel::OnEnter() {}
void TrainingPopUpPanel::OnExit() {}
void TrainingPopUpPanel::Populate() {}
void TrainingPopUpPanel::OnFactionMission() {}
void TrainingPopUpPanel::OnHonorHall() {}

void RegisterTrainingPopUpClasses(ScriptRuntime::ImageBuilder& image) { image.Class<TrainingPopUpPanel>("", "TrainingPopUpPanel"); }
}
