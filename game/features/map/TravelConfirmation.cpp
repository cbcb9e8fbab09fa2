#include "game/features/map/SectorMap.h"

namespace Game
{
// The travel is played by the map's MapTravel component (MapTravel.h), which listens to the
// captain's destination itself.
void SectorMapPanel::OnDestinationChanged() {}
void SectorMapPanel::ConfirmTravel(const ScriptRuntime::Ref<NavMapPlace>&) {}
}
