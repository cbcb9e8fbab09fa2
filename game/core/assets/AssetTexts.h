#pragma once
// The log calls of asset delivery.

#include "Runtime/ScriptApi/Logging.h"

#include <string>

namespace Game::AssetLog
{
inline void Error(const std::string& text)
{
    ReravUveruv::Debug::LogError(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(text).Get()));
}
inline void Warning(const std::string& text)
{
    ReravUveruv::Debug::LogWarning(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(text).Get()));
}
inline void Info(const std::string& text)
{
    ReravUveruv::Debug::Log(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(text).Get()));
}
}
