// Any bytes as the framework configuration: the load succeeds or fails with a script exception,
// and every lookup answers afterwards.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/FrameworkConfig.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<GameTests::GameBenchmarkWorld> s_World(new GameTests::GameBenchmarkWorld());
    static GameTests::GameLogCapture s_Log;
    s_World->AddTextResource(Game::FrameworkConfigNames::kResource, std::string(reinterpret_cast<const char*>(data), size));
    try
    {
        Game::ConfigReader::Set();
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
    }
    (void)Game::ConfigReader::GetValueStringRaw("key");
    (void)Game::ConfigReader::GetValueStringRaw("");
    ScriptRuntime::SafePoint();
    return 0;
}
