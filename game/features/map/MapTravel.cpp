#include "game/features/map/SectorMap.h"

namespace Game
{
// Travel starts when the server sets the captain's destination.
void SectorMapPanel::OnDestinationChanged() {}
void SectorMapPanel::ConfirmTravel(const ScriptRuntime::Ref<NavMapPlace>&) {}
}
