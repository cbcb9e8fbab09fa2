#pragma once
// The server object classes of this folder.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
// A crew member of the player: its symbol and level for now.
class OwnedCrew : public RootObject
{
    KORVO_SCRIPT_CLASS(OwnedCrew, RootObject)
public:
    ScriptRuntime::String symbol;
    int32_t level;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kOwnedCrew); }
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterCrewClasses(ScriptRuntime::ImageBuilder& image);
}
