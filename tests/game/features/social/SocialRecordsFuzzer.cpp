// Arbitrary JSON as one of the social records (tests/game/features/social/SocialFuzzBody.h), then
// every rule read on the result: no crash, no NaN, no undefined conversion.
#include "tests/game/features/social/SocialFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    GameTests::SocialFuzz::ReadFromBytes(data, size);
    GameTests::FuzzWorld::Leave();
    return 0;
}
