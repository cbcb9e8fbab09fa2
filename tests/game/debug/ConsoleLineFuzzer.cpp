// Any bytes as a typed console line (split, echoed, stored in the history) and as the stored
// history text (loaded and navigated): nothing crashes and the history holds at most its capacity.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/protocol/ConsoleProtocol.h"
#include "game/debug/console/ConsoleWindow.h"

#include "Runtime/ScriptApi/Application.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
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
    const std::string text(reinterpret_cast<const char*>(data), size);
    const String line(text);
    const auto words = SplitConsoleLine(line);
    for (const String& word : words)
        if (word.IsEmpty())
            std::abort();

    constexpr int kCapacity = 8;
    ReravUveruv::PlayerPrefs::SetString(String(Protocol::Console::Window::kHistoryKey), line);
    ConsoleInputHistory history(kCapacity);
    for (size_t i = 0; i < size % 13; ++i)
        (void)history.Navigate(data[i] % 2 == 0);
    if (history.get_entries().size() > size_t(kCapacity))
        std::abort();
    history.AddNewInputEntry(line);
    (void)history.Navigate(true);
    history.AddNewInputEntry(String(text.substr(0, size / 2)));
    if (history.get_entries().size() > size_t(kCapacity))
        std::abort();
    // Nothing of this input stays for the next: the stored history, the log lines, and the script
    // objects released above (freed at the safe point).
    ReravUveruv::PlayerPrefs::DeleteKey(String(Protocol::Console::Window::kHistoryKey));
    s_World.log.Clear();
    ScriptRuntime::SafePoint();
    return 0;
}
