#include "game/features/items/ItemsRecords.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
void Item::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    int32_t typeNumber = int32_t(type);
    if (stream.Serialize(Protocol::Items::kType, typeNumber))
        type = ItemType(typeNumber);
    stream.Serialize(Protocol::Items::kArchetypeId, archetypeId);
    stream.Serialize(Protocol::Items::kRarity, rarity);
    stream.Serialize(Protocol::Items::kSymbol, symbol);
    stream.Serialize(Protocol::Items::kQuantity, quantity);
    if (stream.isLoading())
        AfterLoad();
}

void ItemMessages::ExpireCrew(int32_t crewId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(ScriptRuntime::String(Protocol::CaptainRequest::kExpireCrewPath))
        ->Param(ScriptRuntime::String(Protocol::CaptainRequest::kIdParam), ScriptRuntime::String(std::to_string(crewId)))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

void Reward::Serialize(IStreamSerializer&) {}

void RegisterItemsClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterItemTypeClasses(image);
    image.Class<Item>("", "Item").Field("archetypeId", &Item::archetypeId).Field("rarity", &Item::rarity);
    image.Class<Reward>("", "Reward");
    image.Class<ItemArchetypeCache>("", "ItemArchetypeCache");
}
}
