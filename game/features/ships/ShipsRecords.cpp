#include "game/features/ships/ShipsRecords.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/CaptainProtocol.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/ships/ShipBattleMessages.h"
#include "game/ui/framework/Popups.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
namespace
{
inline constexpr char kNameMember[] = "name";
inline constexpr char kIconMember[] = "icon";
}

void Ship::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(kNameMember, name);
    stream.Serialize(Protocol::Items::kArchetypeId, archetypeId);
    if (stream.isLoading())
        AfterLoad();
}

void ShipMessages::Switch(int32_t shipId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(ScriptRuntime::String(Protocol::CaptainRequest::kShipSwitchPath))
        ->Param(ScriptRuntime::String(Protocol::CaptainRequest::kIdParam), ScriptRuntime::String(std::to_string(shipId)))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

void ShipInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(kNameMember, name);
    stream.Serialize(kIconMember, icon);
}

void Roster::Serialize(IStreamSerializer&) {}

void BossFight::Serialize(IStreamSerializer& stream)
{
    const int32_t previousId = id;
    stream.Serialize(Protocol::Response::kIdMember, id);
    JsonSerializableExtensions::SerializeTimestamp(stream, Protocol::ShipBattleRequest::kBossFightTimestamp, timestamp);
    if (stream.isLoading() && previousId == 0)
        if (const ScriptRuntime::Ref<Character> captain = Character::Captain())
            captain->DispatchBossFightAdded(ScriptRuntime::Ref<BossFight>(this));
}

void BossFight::Attempt()
{
    ShipBattleMessages::StartForBossFight(
        id, CallbackDelegate(), CallbackDelegate::From([](ScriptRuntime::Ref<NetMsgResponse> response) { ErrorPanel::DoStandardError(response); }));
}

void RegisterShipsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Ship>("", "Ship").Field("name", &Ship::name).Field("archetypeId", &Ship::archetypeId);
    image.Class<ShipInfo>("", "ShipInfo").Field("id", &ShipInfo::id).Field("name", &ShipInfo::name);
    image.Class<Roster>("", "Roster");
    image.Class<BossFight>("", "BossFight").Field("id", &BossFight::id);
}
}
