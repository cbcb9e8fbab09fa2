#pragma once
// The records the notification client's listeners carry: a server push, a location message and the
// other player's ship it names.

#include "game/core/json/ArrayDict.h"
#include "game/core/serialize/DataRecord.h"
#include "game/features/social/chat/ChatModel.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <string>

namespace Game
{
// One server push. Every member may be null (its key absent).
class NotificationMsg : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NotificationMsg, ScriptingObject)
public:
    ScriptRuntime::String id; // carried, not read
    ScriptRuntime::String textKey;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> args; // each element's text form
    ScriptRuntime::String message;
    ScriptRuntime::String type;

    // The push from its parsed object; a text member holding another kind throws an invalid cast.
    static ScriptRuntime::Ref<NotificationMsg> Make(const Json::ArrayDict& json);
};

// Another player's ship at the location: its 64-bit ship id in two halves, the name label's text,
// icon and player id, and the ship's model name.
KORVO_DATA_RECORD(LocationInfo)
    int32_t idLow = 0;
    int32_t idHigh = 0;
    int32_t playerId = 0;
    ScriptRuntime::String label;
    ScriptRuntime::String iconPath;
    ScriptRuntime::String iconBundle;
    ScriptRuntime::String modelName;

    bool SameShip(int32_t low, int32_t high) const { return idLow == low && idHigh == high; }
    int64_t ShipId() const { return int64_t((uint64_t(uint32_t(idHigh)) << 32) | uint32_t(idLow)); }
};

// A location message: an arrival or departure of one ship (null members: keys absent).
class LocationMsg : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(LocationMsg, ScriptingObject)
public:
    ScriptRuntime::String action;
    ScriptRuntime::Ref<LocationInfo> info;

    // The message from its parsed object: the action, and the ship under the location key.
    static ScriptRuntime::Ref<LocationMsg> Make(const Json::ArrayDict& json);
};
}
