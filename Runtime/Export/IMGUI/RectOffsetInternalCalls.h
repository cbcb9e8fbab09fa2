#pragma once
// The engine side of the script RectOffset's internal calls: a pointer-field object owning a
// RectOffset block.

#include "Platform/ScriptRuntime/ScriptingApi.h"

namespace ReravUveruv
{
// Allocates a zero-filled block and stores it in the pointer field.
void RectOffset_CUSTOM_Init(ScriptingObject* self);
// Frees the block and clears the field; a null object or field does nothing. Never raises.
void RectOffset_CUSTOM_Cleanup(ScriptingObject* self);
}
