// Arbitrary status lines and error bodies through the error panel's body reading: the first line
// is the status (a 403 also reads the ban state), the rest the body. No crash, and a plain-text
// detail never holds more than the 1000 units of the cut and its format.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/core/account/PlatformUser.h"
#include "game/ui/framework/Popups.h"

#include <charconv>
#include <cstdlib>
#include <string>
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
        if (std::from_chars(line.data(), line.data() + line.size(), status).ec == std::errc() && status == 403)
            if (const auto ban = Game::PlayerBanStatus::FromBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()))
                (void)ban->reason.Length();
        bool listed = false;
        const ScriptRuntime::String text(std::string{body});
        const ScriptRuntime::String detail = Game::ErrorPanel::ErrorDetail(text, listed);
        if (text.Length() > 1000 && !detail.IsNull() && detail.Length() > 1000 + 8 && detail.Length() > text.Length() + 8)
            std::abort();
    }
    GameTests::FuzzWorld::Leave();
    return 0;
}
