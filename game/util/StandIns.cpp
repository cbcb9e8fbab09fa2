#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
std::vector<std::string>& StandInLog()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
[[maybe_unused]] const bool s_StandInsReset = (ScriptRuntime::RegisterResetHook("StandInCalls", [] { StandInLog().clear(); }), true);
}

void StandInCalls::Record(std::string call) { StandInLog().push_back(std::move(call)); }
const std::vector<std::string>& StandInCalls::Calls() { return StandInLog(); }
void StandInCalls::Clear() { StandInLog().clear(); }
}
