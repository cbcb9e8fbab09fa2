#pragma once
// A local-configuration text the outside services' glue reads: "" when the configuration has no
// such key (a build without that service's settings), instead of the unknown-key error.

#include "game/core/config/Config.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"

#include <string>

namespace Game
{
inline std::string OptionalConfigText(const char* key)
{
    const ScriptRuntime::String wanted(key);
    for (const ScriptRuntime::String& name : Config::GetAllValueNames())
        if (ScriptRuntime::EqualsIgnoringAsciiCase(name.Units(), wanted.Units()))
        {
            const ScriptRuntime::String value = Config::GetString(wanted);
            return value.IsNull() ? std::string() : value.ToUTF8();
        }
    return std::string();
}
}
