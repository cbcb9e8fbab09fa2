#pragma once
// The log lines of this folder: one warning or error line through the script API's logger.

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <string>

namespace Game::ItemLog
{
inline void Warning(const std::string& line)
{
    ReravUveruv::Debug::LogWarning(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(line).Get()));
}
inline void Error(const std::string& line)
{
    ReravUveruv::Debug::LogError(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(line).Get()));
}
}
