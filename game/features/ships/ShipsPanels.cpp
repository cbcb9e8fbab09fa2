#include "game/features/ships/ShipsPanels.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
inline constexpr char kGainShipPath[] = "/ship/schematic/gain";

ScriptRuntime::Ref<ShipSchematicManager>& Schematics()
{
    static ScriptRuntime::Ref<ShipSchematicManager> s_Instance;
    return s_Instance;
}
[[maybe_unused]] const bool s_SchematicsReset = (ScriptRuntime::RegisterResetHook("ShipSchematicManager", [] { Schematics() = nullptr; }), true);
}

ScriptRuntime::Ref<ShipSchematicManager> ShipSchematicManager::get_instance()
{
    if (!Schematics())
        Schematics() = ScriptRuntime::New<ShipSchematicManager>();
    return Schematics();
}

void ShipSchematicManager::SetBuildableShips(int32_t count)
{
    if (count == buildableShips)
        return;
    buildableShips = count;
    const Handler handler = BuildableShipsChanged;
    if (handler)
        handler();
}

void ShipSchematicManager::RefreshPreviewEntries() { StandInCalls::Record("ShipSchematicManager.RefreshPreviewEntries"); }

void ShipSchematicMessages::GainShip(int32_t itemId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(ScriptRuntime::String(kGainShipPath))
        ->Param(ScriptRuntime::String(Protocol::CaptainRequest::kIdParam), ScriptRuntime::String(std::to_string(itemId)))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

void RegisterShipsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipSelectPanel>("", "ShipSelectPanel");
    image.Class<ShipSchematicManager>("", "ShipSchematicManager");
    ScriptRuntime::ClassBuilder<SpaceShip> ship = image.Class<SpaceShip>("", "SpaceShip");
    ship.Field("inWarp", &SpaceShip::inWarp).Field("inSubspaceTravel", &SpaceShip::inSubspaceTravel);
    SingletonMessages(ship);
}
}
