#pragma once
// The composite format of the command set's texts over runtime strings, and the two readings of
// typed numbers: strict (the class library's Parse, raising its FormatException or
// OverflowException) and lenient (0 for a malformed text).

#include "game/debug/displays/HierarchyDebugger.h"
#include "game/util/NumberText.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace Game::AdminFormat
{
inline ScriptRuntime::String Texts(const char* format, std::initializer_list<ScriptRuntime::String> values)
{
    const auto arguments = ScriptRuntime::NewArray<ScriptRuntime::Ref<::ScriptingObject>>(values.size());
    size_t i = 0;
    for (const ScriptRuntime::String& value : values)
        (*arguments)[i++] = ScriptRuntime::Ref<::ScriptingObject>(value.Get());
    return ScriptRuntime::FormatComposite(ScriptRuntime::String(format), arguments.Get());
}

// The number of typed arguments (none for a null array) and the text of one of them.
inline size_t Count(const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>>& arguments)
{
    return arguments ? arguments->GetLength() : 0;
}
inline std::string Word(const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>>& arguments, size_t index)
{
    return (*arguments)[index].ToUTF8();
}

inline ScriptRuntime::String Number(int64_t value) { return ScriptRuntime::String(std::to_string(value)); }

inline int32_t Strict(const ScriptRuntime::String& text)
{
    return int32_t(ParseIntegerText(text.ToUTF8(), INT32_MIN, INT32_MAX));
}

// A finite float, else the class library's FormatException.
inline float StrictFloat(const ScriptRuntime::String& text)
{
    const std::optional<float> value = text.IsNull() ? std::nullopt : DebugFields::ParseFloat(text.ToUTF8());
    if (!value)
        ScriptRuntime::ThrowCorlibException("FormatException", "Input string was not in a correct format.");
    return *value;
}

inline bool TryRead(const ScriptRuntime::String& text, int32_t* value)
{
    int64_t read = 0;
    const bool ok = !text.IsNull() && TryParseIntegerText(text.ToUTF8(), INT32_MIN, INT32_MAX, &read);
    *value = int32_t(read);
    return ok;
}

inline int32_t Lenient(const ScriptRuntime::String& text)
{
    int32_t value = 0;
    TryRead(text, &value);
    return value;
}
}
