// Arbitrary status lines and error bodies through the error panel's extraction: the first line is
// the status (a number, else no reply), the rest the body. No crash, and always a title.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/account/PlatformUser.h"
#include "game/ui/framework/Popups.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    {
        const std::string_view input(reinterpret_cast<const char*>(data), size);
        const size_t newline = input.find('\n');
        const std::string_view line = input.substr(0, newline);
        const std::string_view body = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
        int32_t status = 0;
        const bool answered = std::from_chars(line.data(), line.data() + line.size(), status).ec == std::errc();
        const ScriptRuntime::Ref<Game::PlayerBanStatus> ban =
            answered && status == 403 ? Game::PlayerBanStatus::FromBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()) : nullptr;
        ScriptRuntime::String title, message;
        Game::ErrorPanel::ExtractError(answered, answered ? status : 503, ScriptRuntime::String(std::string(body)), ban, title, message);
        if (title.IsNull() || message.IsNull())
            std::abort();
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
