#include "game/core/startup/GameInit.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
struct Overlay
{
    ScriptRuntime::String text;
    int32_t shown = 0;
};
Overlay& TheOverlay()
{
    static Overlay s_Overlay;
    return s_Overlay;
}
[[maybe_unused]] const bool s_OverlayReset =
    (ScriptRuntime::RegisterResetHook("GameInit.EnvironmentInfo", [] { TheOverlay() = Overlay(); }), true);
}

void GameInit::DisplayEnvironentInfo(ScriptRuntime::String info)
{
    TheOverlay().text = info;
    ++TheOverlay().shown;
}

ScriptRuntime::String GameInit::get_EnvironmentInfoText() { return TheOverlay().text; }
int32_t GameInit::get_EnvironmentInfoShowCount() { return TheOverlay().shown; }
}
