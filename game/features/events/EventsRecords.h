#pragma once
// The server object classes of this folder.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
// A timed event; the captain keeps its events sorted by status, highest first.
class GameEvent : public RootObject
{
    KORVO_SCRIPT_CLASS(GameEvent, RootObject)
public:
    int32_t status;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kGameEvent); }
    void Serialize(IStreamSerializer& stream) override;
};
KORVO_MINIMAL_SERVER_RECORD(Phase, Protocol::ObjectType::kPhase)

void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image);
}
