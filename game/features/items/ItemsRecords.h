#pragma once
// The server object classes of this folder, as minimal records: the id and the type name, until
// their features give them their members.

#include "game/core/serialize/StreamSerializer.h"
#include "game/features/items/ItemTypes.h"

namespace Game
{
class Item : public RootObject
{
    KORVO_SCRIPT_CLASS(Item, RootObject)
public:
    ItemType type;
    int32_t archetypeId;
    int32_t rarity;

    ItemType get_Type() const { return type; }
    int32_t get_ArchetypeId() const { return archetypeId; }
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

class ItemArchetypeCache : public RootObject
{
    KORVO_SCRIPT_CLASS(ItemArchetypeCache, RootObject)
public:
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterItemsClasses(ScriptRuntime::ImageBuilder& image);
}
