#include "game/automation/framework/Assert.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
std::vector<std::string>& FailureList()
{
    static std::vector<std::string> s_Failures;
    return s_Failures;
}
[[maybe_unused]] const bool s_AssertReset = (ScriptRuntime::RegisterResetHook("Assert", [] { FailureList().clear(); }), true);
}

void Assert::Fail(const std::string& message) { FailureList().push_back(message); }
const std::vector<std::string>& Assert::Failures() { return FailureList(); }
}
