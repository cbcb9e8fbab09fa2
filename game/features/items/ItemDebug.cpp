#include "game/features/items/ItemDebug.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/util/StandIns.h"

#include <string>
#include <utility>

namespace Game
{
namespace
{
std::pair<AdminMessages::Callback, AdminMessages::Callback>& Pending()
{
    static std::pair<AdminMessages::Callback, AdminMessages::Callback> pending;
    return pending;
}
}

void TolvariCommands::ItemGod(int32_t mode)
{
    if (const ScriptRuntime::Ref<Character> captain = Character::Captain())
        captain->itemDebugMode = mode;
}

int32_t TolvariCommands::ItemDebugMode()
{
    const ScriptRuntime::Ref<Character> captain = Character::Captain();
    return captain ? captain->itemDebugMode : 0;
}

void AdminMessages::GiveItemById(int32_t archetypeId, Callback onSuccess, Callback onError)
{
    StandInCalls::Record("AdminMessages.GiveItemById(" + std::to_string(archetypeId) + ")");
    Pending() = {std::move(onSuccess), std::move(onError)};
}

std::pair<AdminMessages::Callback, AdminMessages::Callback> AdminMessages::TakePending() { return std::exchange(Pending(), {}); }
}
