#pragma once
// Attribute makers for class registrations: an inspector menu path or a field's tooltip from a
// text constant, as the builders' FieldAttribute and Attribute take them.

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

template <const char* Text>
ScriptingObject* TooltipOf()
{
    return ReravUveruv::TooltipAttribute::Create(ScriptRuntime::String(Text)).Get();
}
}
