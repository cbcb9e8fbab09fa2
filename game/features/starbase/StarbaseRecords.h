#pragma once
// The server object classes of this folder.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
KORVO_MINIMAL_SERVER_RECORD(StarbaseRoomData, Protocol::ObjectType::kStarbaseRoomData)

// The fleet's starbase with its rooms (the captain hands them over, set_Rooms).
class Starbase : public RootObject
{
    KORVO_SCRIPT_CLASS(Starbase, RootObject)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<StarbaseRoomData>>> rooms;

    void set_Rooms(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<StarbaseRoomData>>>& value) { rooms = value; }
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kStarbase); }
    void Serialize(IStreamSerializer& stream) override { SerializeIdOnly(stream); }
};

void RegisterStarbaseClasses(ScriptRuntime::ImageBuilder& image);
}
