// Outside text the glue reads, the first byte picking the reader:
//   0  a deep link and a parameter name (split at the first NUL): the answer is a piece of the
//      link, never longer than it, and empty for a link without exactly one '?'
//   1  the help desk's locale list: every key is a two-character piece of the text
// Other modes are free for further readers.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/platform/DeepLinks.h"
#include "game/platform/SupportTicket.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
struct World
{
    World() { world.reset(new GameTests::GameBenchmarkWorld()); }
    std::unique_ptr<GameTests::GameBenchmarkWorld> world;
    GameTests::GameLogCapture log;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World s_World;
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0])
    {
    case 0:
    {
        const size_t split = text.find('\0');
        const std::string link = text.substr(0, split);
        const std::string name = split == std::string::npos ? std::string() : text.substr(split + 1);
        Game::KorvoDeeplinks::Receive(ScriptRuntime::String(link));
        const ScriptRuntime::String value = Game::KorvoDeeplinks::GetParameter(ScriptRuntime::String(name));
        const ScriptRuntime::String stored(link);
        if (value.Units().size() > stored.Units().size())
            std::abort();
        if (std::count(stored.Units().begin(), stored.Units().end(), u'?') != 1 && !value.Units().empty())
            std::abort();
        break;
    }
    case 1:
    {
        Game::ZenDeskTicket::LoadLocales(text);
        for (const auto& [key, id] : Game::ZenDeskTicket::Locales())
            if (ScriptRuntime::String(key).Units().size() != 2)
                std::abort();
        break;
    }
    default:
        break;
    }
    for (int type = 0; type <= 4; ++type)
        s_World.log.TakeAll(type);
    return 0;
}
