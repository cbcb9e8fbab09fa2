#include "game/features/items/ItemDebug.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"

namespace Game
{
void ItemDebug::SetMode(int32_t mode)
{
    if (const ScriptRuntime::Ref<Character> captain = Character::Captain())
        captain->itemDebugMode = mode;
}

int32_t ItemDebug::Mode()
{
    const ScriptRuntime::Ref<Character> captain = Character::Captain();
    return captain ? captain->itemDebugMode : 0;
}
}
