#include "game/features/items/ItemsRecords.h"

#include "game/core/protocol/ItemsProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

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

void Reward::Serialize(IStreamSerializer&) {}

void RegisterItemsClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterItemTypeClasses(image);
    image.Class<Item>("", "Item").Field("archetypeId", &Item::archetypeId).Field("rarity", &Item::rarity);
    image.Class<Reward>("", "Reward");
    image.Class<ItemArchetypeCache>("", "ItemArchetypeCache");
}
}
