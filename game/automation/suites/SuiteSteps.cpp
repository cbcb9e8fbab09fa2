#include "game/automation/suites/SuiteSteps.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"

namespace Game::SuiteSteps
{
int32_t CaptainLevel()
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain)
        Scripting::RaiseNullException("The account has no captain.");
    return captain->level;
}
}
