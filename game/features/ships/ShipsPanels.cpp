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

void ShipBattleStartPanel::OpenForQuest(const ScriptRuntime::Ref<Quest>& quest, const ScriptRuntime::Ref<QuestContext>&, int32_t masteryLevel)
{
    StandInCalls::Record("ShipBattleStartPanel.OpenForQuest(" + std::to_string(quest ? quest->id : 0) + ", " + std::to_string(masteryLevel) + ")");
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
    image.Class<ShipSelectPanel>("", "ShipSelectPanel");
    image.Class<ShipSchematicManager>("", "ShipSchematicManager");
    image.Class<ShipBattleStartPanel>("", "ShipBattleStartPanel");
    ScriptRuntime::ClassBuilder<SpaceShip> ship = image.Class<SpaceShip>("", "SpaceShip");
    ship.Field("inWarp", &SpaceShip::inWarp).Field("inSubspaceTravel", &SpaceShip::inSubspaceTravel);
    SingletonMessages(ship);
}
}
