#pragma once
// The game's fuzz targets' world, without the engine: the script API, UI and game images, the log
// lines dropped, a fixed wall time and application clock, and everything an input made reset
// before the next one.

#include "game/GameClasses.h"
#include "game/core/net/NetMsg.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/Screen.h"
#include "ReravUveruv.UI/UILibrary.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace GameTests::FuzzWorld
{
inline void DropLog(int32_t, ScriptingString*, ScriptingObject*) {}
inline void FixedWallTime(double* utcSeconds, int32_t* localOffsetSeconds)
{
    *utcSeconds = 1.8e9;
    *localOffsetSeconds = 0;
}

inline float FixedRealtime() { return 100.0f; }

// The device has no scheduled local notifications (loading the login-reward state reschedules its own).
inline ScriptingArray* NoScheduledNotifications() { return nullptr; }

// Before each input: the images once, the internal calls the game reaches again (a reset drops them).
inline void Enter()
{
    static const bool s_Registered = (ReravUveruv::RegisterScriptApiClasses(), ReravUveruv::UI::RegisterUILibraryClasses(),
                                      Game::RegisterGameClasses(), true);
    (void)s_Registered;
    const std::string log = KORVO_ICALL_SIGNATURE(ReravUveruv_DebugLogHandler_Internal_Log);
    scripting_add_internal_call(log.substr(0, log.find('(')).c_str(), reinterpret_cast<const void*>(&DropLog));
    scripting_add_internal_call(ReravUveruv::kWallTimeCallName, reinterpret_cast<const void*>(&FixedWallTime));
    const std::string realtime = KORVO_ICALL_SIGNATURE(ReravUveruv_Time_get_realtimeSinceStartup);
    scripting_add_internal_call(realtime.substr(0, realtime.find('(')).c_str(), reinterpret_cast<const void*>(&FixedRealtime));
    const std::string scheduled = KORVO_ICALL_SIGNATURE(ReravUveruv_iOS_NotificationServices_get_scheduledLocalNotifications);
    scripting_add_internal_call(scheduled.substr(0, scheduled.find('(')).c_str(), reinterpret_cast<const void*>(&NoScheduledNotifications));
}

// Applies a parsed body as the send coroutine does; false when a bad entry ended the processing
// (the coroutine would end with that error, and no callback would run).
inline bool ApplyResponse(const Game::Json::Value& parsed, const ScriptRuntime::Ref<Game::NetMsgResponse>& response)
{
    try
    {
        Game::NetMsg::ApplyResponse(parsed, response);
        return true;
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        return false;
    }
}

// After each input: everything it made goes.
inline void Leave() { ScriptRuntime::ResetForTests(); }

// The record loaded (or refilled) from the value through the load stream, inside a response.
inline void LoadInto(Game::ISerializable& record, const Game::Json::Value& value)
{
    Game::NetMsg::StartedProcessingResponse();
    Game::JsonSerializable::Deserialize(&record, value, 0);
    Game::NetMsg::FinishedProcessingResponse(nullptr);
}

// A result that must hold: a broken rule stops the target.
inline void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// A new record of the class loaded from the value, then loaded again over itself.
template <class T>
ScriptRuntime::Ref<T> Loaded(const Game::Json::Value& data)
{
    const ScriptRuntime::Ref<T> record = ScriptRuntime::New<T>();
    Game::JsonSerializable::Deserialize(record.Get(), data, 0);
    Game::JsonSerializable::Deserialize(record.Get(), data, 1);
    return record;
}

// A new record of the class loaded from the value through the load stream, inside a response.
template <class T>
ScriptRuntime::Ref<T> LoadInResponse(const Game::Json::Value& value)
{
    const ScriptRuntime::Ref<T> record = ScriptRuntime::New<T>();
    LoadInto(*record, value);
    return record;
}
}
