// Any bytes as console script lines through InterpretLine, over a registry of recording commands
// and script arguments: every line runs or raises a script exception, and nothing crashes.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/debug/admin/TolvariCommands.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <memory>
#include <string>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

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
    using namespace Game;
    static const Ref<TolvariCommands> s_Commands = [] {
        for (const char* name : {"a", "give", "x", "{0}"})
            ConsoleCommandsDatabase::RegisterCommand(String(name), [](const ConsoleArguments& args) {
                return String(std::to_string(args->GetLength()));
            });
        return ReravUveruv::GameObject::New(String("Admin"))->AddComponent<TolvariCommands>();
    }();
    const ConsoleArguments scriptArguments = MakeConsoleArguments({String("A"), String(""), String("{1}")});
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t begin = 0;
    while (begin <= text.size())
    {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        try
        {
            s_Commands->InterpretLine(String(text.substr(begin, end - begin)), scriptArguments);
        }
        catch (const ScriptRuntime::ThrownScriptException&)
        {
        }
        begin = end + 1;
    }
    // Nothing of this input stays for the next: its script variables, the log lines, and the script
    // objects released above (freed at the safe point).
    s_Commands->scriptVariables->Clear();
    s_World.log.Clear();
    ScriptRuntime::SafePoint();
    return 0;
}
