#pragma once
// The debug console's item commands, until the console lands: ItemGod switches the captain's item
// debug mode, and the grant of one item of an archetype is recorded ("AdminMessages.GiveItemById(id)")
// with its callbacks kept for the caller's test to answer. The server authorises every grant; the
// screens offer one only while the mode is on.

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <cstdint>
#include <utility>

namespace Game
{
class NetMsgResponse;

class TolvariCommands
{
public:
    // Sets the captain's item debug mode (0 off); nothing without a captain.
    static void ItemGod(int32_t mode);
    // The captain's mode; 0 without a captain.
    static int32_t ItemDebugMode();
};

class AdminMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    static void GiveItemById(int32_t archetypeId, Callback onSuccess, Callback onError);
    // The callbacks of the last grant asked for (empty when none), taken once.
    static std::pair<Callback, Callback> TakePending();
};
}
