#include "game/automation/game/GamePages.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
std::unique_ptr<GamePages>& Installed()
{
    static std::unique_ptr<GamePages> s_Pages;
    return s_Pages;
}
std::unique_ptr<GamePages>& Default()
{
    static std::unique_ptr<GamePages> s_Pages;
    return s_Pages;
}
KORVO_COROUTINE ScriptRuntime::IEnumeratorRef OneFrame() { co_yield nullptr; }
[[maybe_unused]] const bool s_PagesReset = (ScriptRuntime::RegisterResetHook("GamePages", [] { Installed().reset(); }), true);
}

GamePages& GamePages::Current()
{
    static GamePages s_NullPages;
    if (Installed())
        return *Installed();
    return Default() ? *Default() : s_NullPages;
}

void GamePages::Install(std::unique_ptr<GamePages> pages) { Installed() = std::move(pages); }
void GamePages::InstallDefault(std::unique_ptr<GamePages> pages) { Default() = std::move(pages); }

ScriptRuntime::IEnumeratorRef GamePages::FleetTests_CloseAndReOpenFleetMenu(GameObjectRef) { return OneFrame(); }
ScriptRuntime::IEnumeratorRef GamePages::FleetTests_LeaveCurrentFleet(GameObjectRef) { return OneFrame(); }
}
