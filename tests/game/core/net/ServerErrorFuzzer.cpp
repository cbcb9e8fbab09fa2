// Arbitrary bytes as a service status document and as a failed response's error body. No crash:
// a document that is no object gives no message, and an error body always gives a text. The
// texts come through the language manager, so this runs in the game's engine world.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/net/ErrorHandlingUtil.h"
#include "game/core/net/SystemStatus.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
struct World
{
    World() { world.reset(new GameTests::GameBenchmarkWorld()); }
    std::unique_ptr<GameTests::GameBenchmarkWorld> world;
    GameTests::GameLogCapture log; // the lines stay off the console
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World s_World;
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
    // Nothing of this input stays for the next: the record of the loads, the log lines, and the
    // script objects released above (freed at the safe point).
    Game::JsonSerializable::ClearRecorded();
    s_World.log.Clear();
    ScriptRuntime::SafePoint();
    return 0;
}
