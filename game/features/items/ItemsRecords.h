#pragma once
// The server object classes of this folder, holding only their id and type name for now.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/items/ItemTypes.h"

namespace Game
{
// An item: what other subsystems read of it so far (its type, archetype and rarity).
class Item : public RootObject
{
    KORVO_SCRIPT_CLASS(Item, RootObject)
public:
    ItemType type;
    int32_t archetypeId;
    int32_t rarity;

    ItemType get_Type() const { return type; }
    int32_t get_ArchetypeId() const { return archetypeId; }
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kItem); }
    void Serialize(IStreamSerializer& stream) override;
};
KORVO_MINIMAL_SERVER_RECORD(ItemArchetypeCache, Protocol::ObjectType::kItemArchetypeCache)

void RegisterItemsClasses(ScriptRuntime::ImageBuilder& image);
}
