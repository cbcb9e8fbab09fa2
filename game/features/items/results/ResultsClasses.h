#pragma once
// The registration of the result screens' classes; it also makes every reward row fill itself.

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterResultScreenClasses(ScriptRuntime::ImageBuilder& image);
}
