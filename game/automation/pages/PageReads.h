#pragma once
// Reads the conflict, crew and store page objects share beyond the pattern: the rich text of a found
// object, finds over a list of objects and by exact name among all descendants, the crew list of
// the crew picker under a panel, integers read as Parse reads them, and list reads by index.

#include "game/automation/pages/PageObject.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Crew;
}

namespace Game::Pages
{
// The object's rich text component, or null (also for a missing object).
LabelRef RichTextOf(const GameObjectRef& object);
// The first object below any of the listed objects named so, or null (a failure for an empty list).
GameObjectRef Named(const GameObjects& parents, const char* name, bool partial);
// Every descendant of the object, in pre-order, whose name equals the name.
GameObjects DescendantsNamed(const GameObjectRef& object, const char* name);

// The crew list of the crew picker under the panel: the picker's own list. Without a picker a
// failure and an empty list; a picker object without its component raises.
const std::vector<Ref<Crew>>& PickerCrew(const ComponentRef& panel);

// The integer a text shows, read as the class library's Parse reads it: FormatException for an
// empty or malformed text, OverflowException outside 32 bits.
int32_t ParseInteger(const String& text);

// A 0-based list read: ArgumentOutOfRangeException outside the list.
template <class T>
const T& At(const std::vector<T>& list, int32_t index)
{
    if (index < 0 || size_t(index) >= list.size())
        Scripting::RaiseDotNetException("System", "ArgumentOutOfRangeException",
                                        "Index was out of range. Must be non-negative and less than the size of the collection.");
    return list[size_t(index)];
}
} // namespace Game::Pages
