#pragma once
// The server object classes of this folder, holding only their id and type name for now (an event
// also whether it ended and the player's victory points, filled once the events' records land).

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
class GameEvent : public RootObject
{
    KORVO_SCRIPT_CLASS(GameEvent, RootObject)
public:
    bool ended;
    int32_t victoryPoints; // 0: the player has not scored yet

    bool HasEnded() const { return ended; }
    int32_t get_VictoryPoints() const { return victoryPoints; }
    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kGameEvent); }
    void Serialize(IStreamSerializer& stream) override { SerializeIdOnly(stream); }
};
KORVO_MINIMAL_SERVER_RECORD(Phase, Protocol::ObjectType::kPhase)

void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image);
}
