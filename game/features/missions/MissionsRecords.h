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

void RegisterMissionsClasses(ScriptRuntime::ImageBuilder& image);
}
