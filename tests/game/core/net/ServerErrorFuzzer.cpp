// Arbitrary bytes as a service status document and as a failed response's error body. No crash:
// a document that is no object gives no message, and an error body always gives a text.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/net/ErrorHandlingUtil.h"
#include "game/core/net/SystemStatus.h"
#include "game/core/protocol/PlatformProtocol.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    {
        ScriptRuntime::Ref<ScriptRuntime::Array<uint8_t>> bytes = ScriptRuntime::NewArray<uint8_t>(size);
        if (size)
            std::memcpy(bytes->begin(), data, size);
        for (const char* language : {"de", static_cast<const char*>(nullptr)})
            if (const auto message = Game::SystemStatus::MessageFromBody(bytes, ScriptRuntime::String(language)))
                (void)message->title.ToUTF8();
        const ScriptRuntime::String body(reinterpret_cast<const char*>(data), size);
        if (Game::ErrorHandlingUtil::ParseResponseErrors(body, Game::Protocol::ServerError::kErrorsMember).IsNull())
            std::abort();
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
