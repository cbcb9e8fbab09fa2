// Arbitrary JSON as the wheel of chance, the adaptive offer, daily activities and the login-reward
// state (tests/game/features/store/DailyFuzzBody.h): no crash, no broken rule.
#include "tests/game/features/store/DailyFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    GameTests::DailyFuzz::ReadFromBytes(data, size, /*headless=*/false);
    GameTests::FuzzWorld::Leave();
    return 0;
}
