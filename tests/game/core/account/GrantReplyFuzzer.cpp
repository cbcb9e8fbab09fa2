// Arbitrary bytes as a grant reply's body: read with the general reader, judged by the success
// rule, made into a token. No crash: a reply that is not a readable object without the error member
// gives no token.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/account/OAuth2Client.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    {
        const ScriptRuntime::String body(reinterpret_cast<const char*>(data), size);
        const ScriptRuntime::Ref<Game::AccessToken> token = Game::OAuth2Client::TokenFromGrantReply(ScriptRuntime::String(), body);
        if (token)
            (void)token->get_IsExpired();
        if (Game::OAuth2Client::TokenFromGrantReply(ScriptRuntime::String("Couldn't connect"), body))
            std::abort(); // an error text is always the failure path
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
