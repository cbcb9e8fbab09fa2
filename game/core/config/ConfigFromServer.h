#pragma once
// ConfigFromServer: the game-rules configuration the server sends, holding only its id and type
// name until the server configuration brings its members.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
KORVO_MINIMAL_SERVER_RECORD(ConfigFromServer, Protocol::ObjectType::kConfigFromServer)

void RegisterConfigClasses(ScriptRuntime::ImageBuilder& image);
}
