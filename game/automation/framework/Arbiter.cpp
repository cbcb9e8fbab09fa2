#include "game/automation/framework/Arbiter.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
struct Calls
{
    int32_t ready = 0;
    int32_t notifications = 0;
};
Calls& Counted()
{
    static Calls s_Calls;
    return s_Calls;
}
[[maybe_unused]] const bool s_Reset = (ScriptRuntime::RegisterResetHook("Arbiter", [] { Counted() = Calls(); }), true);
}

void Arbiter::OnReady() { ++Counted().ready; }
void Arbiter::OnAutomationNotification(const std::string&) { ++Counted().notifications; }
int32_t Arbiter::ReadyCalls() { return Counted().ready; }
int32_t Arbiter::NotificationCalls() { return Counted().notifications; }
}
