#pragma once
// The log lines of the fusion, vault and avatar screens: one line through the script API's logger.

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <string>

namespace Game::CrewScreenLog
{
inline ScriptRuntime::Ref<ScriptingObject> Line(const std::string& text) { return ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(text).Get()); }
inline void Info(const std::string& text) { ReravUveruv::Debug::Log(Line(text)); }
inline void Warning(const std::string& text) { ReravUveruv::Debug::LogWarning(Line(text)); }
inline void Error(const std::string& text) { ReravUveruv::Debug::LogError(Line(text)); }
}
