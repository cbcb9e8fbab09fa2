#pragma once
// The server object classes of this folder, holding only their id and type name for now.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
KORVO_MINIMAL_SERVER_RECORD(Dispute, Protocol::ObjectType::kDispute)
KORVO_MINIMAL_SERVER_RECORD(History, Protocol::ObjectType::kHistory)
KORVO_MINIMAL_SERVER_RECORD(Mission, Protocol::ObjectType::kMission)
KORVO_MINIMAL_SERVER_RECORD(Quest, Protocol::ObjectType::kQuest)

// A conflict the character has in progress: the id of its quest.
class ConflictProgress final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ConflictProgress, ScriptingObject)
public:
    int32_t questId;
};

void RegisterMissionsClasses(ScriptRuntime::ImageBuilder& image);
}
