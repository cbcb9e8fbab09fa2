#pragma once
// The server object classes of this folder.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/ui/framework/Timestamp.h"

namespace Game
{
// A timed event; the captain keeps its events sorted by status, highest first.
class GameEvent : public RootObject
{
    KORVO_SCRIPT_CLASS(GameEvent, RootObject)
public:
    int32_t status;
    Timestamp startsAt;
    Timestamp nextEnd; // the end of the current phase; undefined when none
    int32_t victoryPoints;

    Timestamp get_NextEnd() const { return nextEnd; }
    int32_t get_VictoryPoints() const { return victoryPoints; }
    // The next end has passed.
    bool HasEnded() const { return nextEnd.get_IsComplete(); }

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kGameEvent); }
    void Serialize(IStreamSerializer& stream) override;
};
KORVO_MINIMAL_SERVER_RECORD(Phase, Protocol::ObjectType::kPhase)

void RegisterEventsClasses(ScriptRuntime::ImageBuilder& image);
}
