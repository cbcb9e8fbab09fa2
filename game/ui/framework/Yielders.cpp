#include "game/ui/framework/Yielders.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <map>

namespace Game
{
namespace
{
std::map<float, ScriptRuntime::Ref<ReravUveruv::WaitForSeconds>>& Waits()
{
    static std::map<float, ScriptRuntime::Ref<ReravUveruv::WaitForSeconds>> s_Waits;
    return s_Waits;
}
[[maybe_unused]] const bool s_WaitsReset = (ScriptRuntime::RegisterResetHook("Yielders.waits", [] { Waits().clear(); }), true);
}

ScriptRuntime::Ref<ReravUveruv::WaitForSeconds> Yielders::Seconds(float seconds)
{
    ScriptRuntime::Ref<ReravUveruv::WaitForSeconds>& wait = Waits()[seconds];
    if (!wait)
        wait = ReravUveruv::WaitForSeconds::Create(seconds);
    return wait;
}
}
