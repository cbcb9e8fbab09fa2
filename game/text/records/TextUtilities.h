#pragma once
// The kit's name hash and its log helpers.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ReravUveruv
{
class Object;
}

namespace Game::Text
{
class LMT_TextUtilities
{
public:
    // hash = hash * 31 + unit over the UTF-16 units, wrapping; null and "" give 0.
    static int32_t GetSimpleHashCode(const ScriptRuntime::String& text);
    static int32_t GetSimpleHashCode(std::u16string_view units);
};

// The format with {0}, {1}, ... replaced by the arguments (no other braces are special).
std::string FormatKitText(std::string_view format, std::initializer_list<std::string_view> arguments);
// One line of the engine's log at information, warning or error level, with an optional context.
void KitLog(const std::string& text, ReravUveruv::Object* context = nullptr);
void KitLogWarning(const std::string& text, ReravUveruv::Object* context = nullptr);
void KitLogError(const std::string& text, ReravUveruv::Object* context = nullptr);

// A new empty script list.
template <class T>
ScriptRuntime::Ref<ScriptRuntime::List<T>> NewScriptList()
{
    return ScriptRuntime::Ref<ScriptRuntime::List<T>>(
        static_cast<ScriptRuntime::List<T>*>(scripting_object_new(ScriptRuntime::ClassOf<ScriptRuntime::List<T>>())));
}
}
