// Arbitrary bytes as a launch-message document: parsed and loaded in the replacing mode over a
// status holding an earlier document, and loaded alone. No crash; a document that does not load
// leaves no message.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/startup/ServerLaunchMessage.h"

#include <cstdlib>
#include <string_view>

namespace
{
ScriptRuntime::Ref<ScriptRuntime::Array<uint8_t>> Bytes(const uint8_t* data, size_t size)
{
    ScriptRuntime::Ref<ScriptRuntime::Array<uint8_t>> bytes = ScriptRuntime::NewArray<uint8_t>(size);
    for (size_t i = 0; i < size; ++i)
        (*bytes)[i] = data[i];
    return bytes;
}
constexpr std::string_view kEarlier = R"({"environments":["live"],"messages":{"default":{"title":"t","message":"m"}}})";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    {
        using ScriptRuntime::String;
        const auto fresh = Game::ServerLaunchMessageStatus::New();
        const bool loaded = fresh->ProcessDocument(Bytes(data, size));
        const auto message = fresh->GetMessage(String("french"), String("live"));
        if (!loaded && message)
            std::abort(); // a malformed document gave a message
        if (message)
            (void)message->title.ToUTF8();

        const auto status = Game::ServerLaunchMessageStatus::New();
        status->ProcessDocument(Bytes(reinterpret_cast<const uint8_t*>(kEarlier.data()), kEarlier.size()));
        status->ProcessDocument(Bytes(data, size));
        (void)status->GetMessage(String("french"), String("live"));
        (void)status->GetMessage(String(), String());
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
