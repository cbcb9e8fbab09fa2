// Arbitrary JSON as the commerce records (tests/game/features/store/CommerceFuzzBody.h), then
// every rule read on the result: no crash, no broken rule. Its world has no engine objects, so a
// layout's tiles are placed and checked but not filled (the replay test fills them).
#include "tests/game/features/store/CommerceFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    GameTests::CommerceFuzz::ReadFromBytes(data, size, /*fillTiles=*/false);
    GameTests::FuzzWorld::Leave();
    return 0;
}
