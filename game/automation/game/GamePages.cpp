#include "game/automation/game/GamePages.h"

#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"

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

std::vector<ScriptRuntime::Ref<Crew>> GamePages::CrewDetailsPanel_crew_all() { return {}; }
std::vector<ScriptRuntime::Ref<Item>> GamePages::ItemsInventoryPanel_items_all() { return {}; }

ScriptRuntime::IEnumeratorRef GamePages::FleetTests_CloseAndReOpenFleetMenu(GameObjectRef) { return OneFrame(); }
ScriptRuntime::IEnumeratorRef GamePages::FleetTests_LeaveCurrentFleet(GameObjectRef) { return OneFrame(); }
}
