#pragma once
// The records the notification client's listeners carry. Their readers belong to the features that
// fill them (server pushes, locations, presence, chat); the client only passes them on.

#include "game/features/social/chat/ChatModel.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <string>

namespace Game
{
// One server push.
class NotificationMsg : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NotificationMsg, ScriptingObject)
public:
    ScriptRuntime::String type;
    ScriptRuntime::String message;
};

// A location update push.
class LocationMsg : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LocationMsg, ScriptingObject)
public:
    ScriptRuntime::String place;
};
}
