#pragma once
// For a fuzz world whose inputs reach the local notifications (the captain's and the voyages'
// reminders): the engine's notification services' internal calls, over its in-memory records.
// The program links korvo_export_ios.

#include "Runtime/Export/iOS/iOSInternalCalls.h"
#include "Runtime/ScriptApi/Bindings/iOSInternalCallTable.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

namespace GameTests::FuzzWorld
{
inline void RegisterNotificationServices()
{
#define KORVO_FUZZ_ICALL(Id, className, methodName, parameters, thunk) \
    scripting_add_internal_call(className "::" methodName, reinterpret_cast<const void*>(&thunk));
    KORVO_ICALLS_IOS(KORVO_FUZZ_ICALL)
#undef KORVO_FUZZ_ICALL
}
}
