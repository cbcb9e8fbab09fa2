#pragma once
// Composite formatting ("{0} of {1}") of texts, as the class library's String.Format formats them.

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <initializer_list>

namespace Game
{
ScriptRuntime::String FormatText(const char* format, std::initializer_list<ScriptRuntime::String> arguments);
}
