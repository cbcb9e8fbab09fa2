#include "game/features/starbase/StarbaseRecords.h"

#include "game/core/protocol/Protocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String Starbase::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kStarbase); }
void Starbase::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

ScriptRuntime::String StarbaseRoomData::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kStarbaseRoomData); }
void StarbaseRoomData::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterStarbaseClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Starbase>("", "Starbase");
    image.Class<StarbaseRoomData>("", "StarbaseRoomData");
}
}
