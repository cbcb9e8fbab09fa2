#pragma once
// The records the notification client's listeners carry. Their readers belong to the features that
// fill them (server pushes, locations, presence, chat); the client only passes them on.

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

// A presence event on a channel.
class PresenceInfo : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PresenceInfo, ScriptingObject)
public:
    ScriptRuntime::String uuid;
    int64_t occupancy = 0;
};

// The occupancy answer for a channel.
class ChannelStatus : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ChannelStatus, ScriptingObject)
public:
    int32_t status = 0;
    int64_t occupancy = 0;
    bool ok() const { return status == 200; }
};

// A chat channel the player wants: its name, chat type and whether presence is followed.
struct ChatChannel
{
    std::string name;
    std::string type;
    bool presence = false;
};
}
