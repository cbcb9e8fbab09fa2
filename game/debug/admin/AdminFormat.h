#pragma once
// The composite format of the command set's texts over runtime strings, and the two readings of
// typed numbers: strict (the class library's Parse, raising its FormatException or
// OverflowException) and lenient (0 for a malformed text).

#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/debug/displays/HierarchyDebugger.h"
#include "game/util/NumberText.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/WWW.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Game::AdminFormat
{
inline ScriptRuntime::String Texts(const char* format, std::initializer_list<ScriptRuntime::String> values)
{
    return FormatText(format, values);
}

inline size_t Count(const ConsoleArguments& arguments) { return arguments ? arguments->GetLength() : 0; }
inline ScriptRuntime::String Arg(const ConsoleArguments& arguments, size_t index) { return (*arguments)[index]; }

// The argument at the index; the runtime's out-of-range error past the last one.
inline ScriptRuntime::String Checked(const ConsoleArguments& arguments, size_t index)
{
    if (index >= Count(arguments))
        ScriptRuntime::ThrowCorlibException("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    return Arg(arguments, index);
}

// The reply's body text; "" without one.
inline ScriptRuntime::String BodyText(const ScriptRuntime::Ref<NetMsgResponse>& response)
{
    ScriptRuntime::String body;
    if (response && response->www)
        body = response->www->get_text();
    return body.IsNull() ? ScriptRuntime::String("") : body;
}

// Whether the word is the keyword (ordinal); a null word is none.
inline bool Is(const ScriptRuntime::String& word, const char* keyword) { return !word.IsNull() && word == ScriptRuntime::String(keyword); }

// The texts one after the other.
inline ScriptRuntime::String Concat(std::initializer_list<ScriptRuntime::String> parts)
{
    std::u16string text;
    for (const ScriptRuntime::String& part : parts)
        text += part.Units();
    return ScriptRuntime::String(std::u16string_view(text));
}

// Whether the word starts with the prefix (ordinal); every word starts with the empty prefix.
inline bool StartsWith(const char* word, const ScriptRuntime::String& prefix)
{
    const std::u16string_view whole = ScriptRuntime::String(word).Units();
    return whole.substr(0, prefix.Units().size()) == prefix.Units();
}

// The text with A to Z in lower case.
inline std::u16string Lowered(const ScriptRuntime::String& text)
{
    std::u16string units(text.Units());
    for (char16_t& unit : units)
        if (unit >= u'A' && unit <= u'Z')
            unit = char16_t(unit + 32);
    return units;
}

// The text of one typed argument.
inline std::string Word(const ConsoleArguments& arguments, size_t index)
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
