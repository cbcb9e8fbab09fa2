#pragma once
// The server object classes of this folder, holding only their id and type name for now.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
KORVO_MINIMAL_SERVER_RECORD(Shuttle, Protocol::ObjectType::kShuttle)
KORVO_MINIMAL_SERVER_RECORD(ShuttleAdventure, Protocol::ObjectType::kShuttleAdventure)

void RegisterShuttlesClasses(ScriptRuntime::ImageBuilder& image);
}
