#include "game/platform/CrashReporter.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
std::map<std::string, std::string>& Keys()
{
    static std::map<std::string, std::string> s_Keys;
    return s_Keys;
}
[[maybe_unused]] const bool s_KeysReset = (ScriptRuntime::RegisterResetHook("CrashReporter.keys", [] { Keys().clear(); }), true);
}

void CrashReporter::SetCustomKey(ScriptRuntime::String key, ScriptRuntime::String value)
{
    Keys()[key.ToUTF8()] = value.ToUTF8();
}

std::string CrashReporter::CustomValue(const std::string& key)
{
    const auto it = Keys().find(key);
    return it == Keys().end() ? std::string() : it->second;
}

const std::map<std::string, std::string>& CrashReporter::CustomKeys() { return Keys(); }
}
