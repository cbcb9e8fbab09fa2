#include "game/automation/AutomationMaster.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
struct Calls
{
    int32_t initialize = 0;
    int32_t ready = 0;
    int32_t notifications = 0;
};
Calls& C()
{
    static Calls s_Calls;
    return s_Calls;
}
[[maybe_unused]] const bool s_Reset = (ScriptRuntime::RegisterResetHook("AutomationMaster", [] { C() = Calls(); }), true);
}

void AutomationMaster::Initialize() { ++C().initialize; }
void AutomationMaster::OnReady() { ++C().ready; }
int32_t AutomationMaster::InitializeCalls() { return C().initialize; }
int32_t AutomationMaster::OnReadyCalls() { return C().ready; }
void Arbiter::OnAutomationNotification(const std::string&) { ++C().notifications; }
int32_t Arbiter::NotificationCalls() { return C().notifications; }
}
