#pragma once
// Attribute makers for class registrations: an inspector menu path, or a field's header or tooltip
// from a text constant, as the builders' FieldAttribute and Attribute take them.

#include "Runtime/ScriptApi/Attributes.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"

namespace Game::Inspector
{
template <const char* Path>
ScriptingObject* MenuOf()
{
    return ReravUveruv::AddComponentMenu::Create(ScriptRuntime::String(Path)).Get();
}

// Range 0 to 1.
inline ScriptingObject* UnitRange() { return ReravUveruv::RangeAttribute::Create(0.0f, 1.0f).Get(); }

template <const char* Text>
ScriptingObject* HeaderOf()
{
    return ReravUveruv::HeaderAttribute::Create(ScriptRuntime::String(Text)).Get();
}

template <const char* Text>
ScriptingObject* TooltipOf()
{
    return ReravUveruv::TooltipAttribute::Create(ScriptRuntime::String(Text)).Get();
}
}
