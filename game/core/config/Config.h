#pragma once
// Config: the client's local configuration. One process-wide table of named texts loaded from JSON
// text resources (a default one, then one per server target over it), keys matched ignoring letter
// case after trimming, each overridable per device by a PlayerPrefs string entry under the same
// (trimmed, case-sensitive) key. The table is never cleared; a later load adds keys and replaces
// values, keeping a key's first spelling.
//
// A file value keeps the text form of its JSON value: a string as it stands, a number in its
// C-locale decimal text, true and false as "True" and "False". Null, array and object members are
// skipped with a warning each. Unknown keys log an error and raise KeyNotFoundException; numbers
// read and write in the C locale whatever the process locale is.

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Config
{
public:
    static void Init(); // the default resource
    static void Init(ScriptRuntime::String name);

    // Keys in the order they first arrived.
    static const std::vector<ScriptRuntime::String>& GetAllValueNames();

    // Whether the table holds the key (trimmed, any letter case); asks quietly.
    static bool HasKey(ScriptRuntime::String key);
    // The override (trimmed) when there is one, else the file's value as it stands.
    static ScriptRuntime::String GetString(ScriptRuntime::String key);
    // The key as given must be in the table (it is not trimmed for the check).
    static void SetString(ScriptRuntime::String key, ScriptRuntime::String value);
    // 0 for a text that is no integer; OverflowException beyond the 32-bit range.
    static int32_t GetInt(ScriptRuntime::String key);
    static void SetInt(ScriptRuntime::String key, int32_t value);
    // FormatException for a text that is no number.
    static float GetFloat(ScriptRuntime::String key);
    static void SetFloat(ScriptRuntime::String key, float value);
    // "True" or "False" in any letter case, blanks around allowed; else FormatException.
    static bool GetBool(ScriptRuntime::String key);
    static void SetBool(ScriptRuntime::String key, bool value);
    // Deletes the override of the key as given.
    static void Reset(ScriptRuntime::String key);
};

// White space trimmed from both ends, as the class library's String.Trim does.
ScriptRuntime::String TrimText(const ScriptRuntime::String& text);
}
