#include "game/features/items/ItemsRecords.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String Item::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kItem); }
void Item::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

ScriptRuntime::String ItemArchetypeCache::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kItemArchetypeCache); }
void ItemArchetypeCache::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterItemsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Item>("", "Item");
    image.Class<ItemArchetypeCache>("", "ItemArchetypeCache");
}
}
