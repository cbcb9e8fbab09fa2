#pragma once
// The server configuration object of a test: the live one, or a new one made as a server reply
// would make it.

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"

namespace GameTests
{
inline ScriptRuntime::Ref<Game::ConfigFromServer> TestServerConfig()
{
    using namespace Game;
    if (!ConfigFromServer::get_Instance())
    {
        const ScriptRuntime::Ref<RootObject> made = NetMsg::NewObject(ScriptRuntime::String(Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        NetMsg::OnObjectCreated(*made);
    }
    return ConfigFromServer::get_Instance();
}
}
