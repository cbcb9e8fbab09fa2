#pragma once
// The server object classes of this folder, holding only their id and type name for now.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/DataRecord.h"
#include "game/features/items/ItemTypes.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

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
    ScriptRuntime::String symbol;
    int32_t quantity;
    int32_t get_Quantity() const { return quantity; }

    ItemType get_Type() const { return type; }
    int32_t get_ArchetypeId() const { return archetypeId; }
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kItem); }
    void Serialize(IStreamSerializer& stream) override;
};
// What a reward popup shows; the energy boost and each boost window carry one.
KORVO_DATA_RECORD(Reward)
};

KORVO_MINIMAL_SERVER_RECORD(ItemArchetypeCache, Protocol::ObjectType::kItemArchetypeCache)

// The item requests of the captain's record.
class ItemMessages
{
public:
    // POST with the crew id.
    static void ExpireCrew(int32_t crewId, ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onSuccess,
                           ScriptRuntime::Delegate<void(ScriptRuntime::Ref<class NetMsgResponse>)> onError);
};

void RegisterItemsClasses(ScriptRuntime::ImageBuilder& image);
}
