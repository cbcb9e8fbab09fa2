#pragma once
// Engine-wide callback lists, addressed by position in one static registry that exists from
// program load.

#include "Runtime/Core/Callbacks/CallbackArray.h"

#include <string>

typedef void (*LogMessageCallback)(const std::string& message, const std::string& stackTrace, int logType,
                                   bool isMainThread);

struct GlobalCallbacks
{
    static GlobalCallbacks& Get()
    {
        static GlobalCallbacks s_Instance;
        return s_Instance;
    }

    // 39: every log entry, with its stripped stack trace, type and main-thread flag.
    CallbackArrayBase<LogMessageCallback> logMessage;
};
