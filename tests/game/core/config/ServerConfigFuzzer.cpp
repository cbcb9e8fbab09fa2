// Arbitrary response bodies into the server configuration through the response parser, the
// processing and the configuration's visit. No crash: what a load raises ends the processing, and
// the processing flag is always cleared.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/net/NetMsg.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
        if (size)
            std::memcpy(copy.get(), data, size);
        const Game::Json::Value parsed = Game::Json::Deserialize(copy.get(), size);
        const ScriptRuntime::Ref<Game::ConfigFromServer> config = Game::ConfigFromServer::get_Instance();
        GameTests::FuzzWorld::ApplyResponse(parsed, Game::NetMsgResponse::New(nullptr));
        if (Game::NetMsg::IsProcessingResponse())
            std::abort();
        (void)config->FusionCost(5, 5);
        (void)config->NameForTrait(ScriptRuntime::String("pilot"));
        if (config->faction)
            (void)config->faction->PercentageTowardNextReputationBucket(150);
        if (config->ship)
            (void)config->ship->RawToCondensed(25);
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
