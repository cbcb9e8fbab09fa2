#pragma once
// The server configuration's notification definitions for a test: the table as JSON text, keyed by
// name, on the configuration object (made when there is none); each call is a fresh load.

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/Protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
inline void SetNotificationDefinitions(const std::string& json)
{
    using namespace Game;
    if (!ConfigFromServer::get_Instance())
    {
        const ScriptRuntime::Ref<RootObject> made = NetMsg::NewObject(ScriptRuntime::String(Protocol::ObjectType::kConfigFromServer));
        made->id = 1;
        NetMsg::OnObjectCreated(*made);
    }
    const ScriptRuntime::Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    std::string error;
    config->notificationsData = Json::Read(json, &error);
    EXPECT_TRUE(error.empty()) << error;
    ++config->loadGeneration;
}

// One definition's JSON: its kind, a delay in seconds, the message "text of <name>"; further
// members (the night rule, say) in `extra`, each preceded by a comma.
inline std::string Definition(const std::string& name, const std::string& key, const std::string& kind, int32_t seconds,
                              bool enabled = true, const std::string& extra = "")
{
    return "\"" + name + "\":{\"name\":\"" + name + "\",\"notification_key\":\"" + key + "\",\"kind\":\"" + kind +
           "\",\"analytics_value\":7,\"title\":\"Open\",\"message\":\"text of " + name + "\",\"enabled\":" +
           (enabled ? "true" : "false") + ",\"seconds\":" + std::to_string(seconds) + extra + "}";
}
}
