// Arbitrary text through the general reader: no crash, no hang, and what it accepts comes back
// unchanged through the writer (order, repeated names, number kinds).
#include "game/core/json/JsonReader.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Game::Json::Value read = Game::Json::Read(text);
    if (!read.IsNull() && Game::Json::Read(Game::Json::Write(read)) != read)
        std::abort();
    if (!read.IsNull() && Game::Json::Read(Game::Json::Write(read, Game::Json::WriteOptions{true})) != read)
        std::abort();
    return 0;
}
