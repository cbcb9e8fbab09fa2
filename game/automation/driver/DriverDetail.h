#pragma once
// The driver's shared pieces: the engine null test, plain-text comparison in lower case, the read
// of an object's texts and the composite formatting of its failure texts.

#include "game/automation/driver/Driver.h"

#include "Runtime/ScriptApi/Object.h"

#include <initializer_list>
#include <string>

namespace Game::DriverDetail
{
using ScriptRuntime::String;

inline bool Alive(const ReravUveruv::Object* object)
{
    return object != nullptr && ReravUveruv::Object::IsNativeObjectAlive(object);
}
// NullReferenceException for a null search value.
void RaiseIfNull(const String& value);
// Each unit in lower case (a null text is empty); compared unit by unit, never as a pattern.
std::u16string Lowered(const String& text);
bool Matches(std::u16string_view text, std::u16string_view value, bool partial);
// The object's canvas Text component's text, or null when it has none.
bool CanvasText(const Ref<ReravUveruv::GameObject>& object, String& text);
// The texts of the further text types the object carries, in the list's order.
std::vector<String> FurtherTexts(const Ref<ReravUveruv::GameObject>& object);
// The game adapter's check for error popups, when it has one; an error it raises fails the running
// test and is raised on.
void CheckForErrorPopups();
// The format with its arguments in place ({0}, {1}, ...), as UTF-8.
std::string Formatted(const char* format, std::initializer_list<String> arguments);
}
