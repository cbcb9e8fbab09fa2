#include "game/features/ships/ShipsPanels.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
void SpaceShip::UnloadModel()
{
    StandInCalls::Record("SpaceShip.UnloadModel");
    if (model && ReravUveruv::Object::IsNativeObjectAlive(model.Get()))
        ReravUveruv::Object::Destroy(ScriptRuntime::Ref<ReravUveruv::Object>(model.Get()));
    model = nullptr;
    modelName = nullptr;
}

void SpaceShip::LoadModelAsync() { StandInCalls::Record("SpaceShip.LoadModelAsync"); }

void RegisterShipsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<SpaceShip> ship = image.Class<SpaceShip>("", "SpaceShip");
    ship.Field("inWarp", &SpaceShip::inWarp).Field("inSubspaceTravel", &SpaceShip::inSubspaceTravel);
    SingletonMessages(ship);
}
}
