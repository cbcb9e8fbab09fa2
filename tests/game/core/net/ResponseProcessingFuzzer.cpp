// Arbitrary bytes as a response body: parsed and applied to the registry of the game's server
// object types. No crash (a bad entry ends the processing with a script error), and the processing
// flag is always cleared afterwards.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();

    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    {
        const Game::Json::Value parsed = Game::Json::Deserialize(copy.get(), size);
        GameTests::FuzzWorld::ApplyResponse(parsed, Game::NetMsgResponse::New(nullptr));
        if (Game::NetMsg::IsProcessingResponse())
            std::abort();
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
