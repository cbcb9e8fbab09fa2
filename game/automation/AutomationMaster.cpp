#include "game/automation/AutomationMaster.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
int32_t& Notifications()
{
    static int32_t s_Calls = 0;
    return s_Calls;
}
[[maybe_unused]] const bool s_Reset = (ScriptRuntime::RegisterResetHook("Arbiter", [] { Notifications() = 0; }), true);
}

void Arbiter::OnAutomationNotification(const std::string&) { ++Notifications(); }
int32_t Arbiter::NotificationCalls() { return Notifications(); }
}
