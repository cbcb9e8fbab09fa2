#pragma once
// The crash reporter's custom key/value pairs, which travel with a crash report: the last value of
// each key, kept in memory until the crash-log client lands and sends them.

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <map>
#include <string>

namespace Game
{
class CrashReporter
{
public:
    static void SetCustomKey(ScriptRuntime::String key, ScriptRuntime::String value);
    // "" when the key was never set.
    static std::string CustomValue(const std::string& key);
    static const std::map<std::string, std::string>& CustomKeys();
};
}
