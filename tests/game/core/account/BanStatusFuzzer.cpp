// Arbitrary bytes as a failed response's body read for a ban. No crash: a status is made only for
// an object with the ban member, and its reason is never null.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/account/PlatformUser.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    {
        const ScriptRuntime::Ref<Game::PlayerBanStatus> status = Game::PlayerBanStatus::FromBody(data, size);
        if (status && status->reason.IsNull())
            std::abort();
        if (status)
            (void)(status->get_hasReason() + status->get_hasEndTime());
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
