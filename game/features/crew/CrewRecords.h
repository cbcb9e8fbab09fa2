#pragma once
// The server object classes of this folder, holding only their id and type name for now.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
KORVO_MINIMAL_SERVER_RECORD(OwnedCrew, Protocol::ObjectType::kOwnedCrew)

void RegisterCrewClasses(ScriptRuntime::ImageBuilder& image);
}
