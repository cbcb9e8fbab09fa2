#include "game/features/crew/StasisVault.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
const int32_t StasisVaultPanel::UnownedCrewId = -1;
const int32_t StasisVaultPanel::FrozenCrewId = -1;

void StasisVaultPanel::OnEnter() {}
void StasisVaultPanel::PopulateCandidates() {}
void StasisVaultPanel::AccountPopulateAvatars(const ScriptRuntime::Ref<NetMsgResponse>&) {}
void StasisVaultPanel::ListCrew() {}
void StasisVaultPanel::SelectCrew(const ScriptRuntime::Ref<Crew>&) {}
void StasisVaultPanel::ShowHelpScreen() {}
void StasisVaultPanel::HideHelpScreen() {}
void StasisVaultPanel::SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject>, int32_t) {}
ScriptRuntime::Ref<Crew> StasisVaultPanel::MockCrew(const ScriptRuntime::Ref<CrewAvatar>&, bool) { return nullptr; }
float StasisVaultPanel::crewProgress(const Crew&) { return 0.05f; }

void RegisterStasisVaultClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StasisVaultPanel>("", "StasisVaultPanel");
    image.Class<StasisVaultItem>("", "StasisVaultItem");
    image.Class<StasisVaultDetails>("", "StasisVaultDetails");
    image.Class<ImmortalizeDisplay>("", "ImmortalizeDisplay");
    image.Class<ImmortalizePopup>("", "ImmortalizePopup");
}
}
