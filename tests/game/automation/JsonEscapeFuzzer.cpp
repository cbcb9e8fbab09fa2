// Any bytes escaped for JSON: valid UTF-8, placed in a JSON string, parses back to itself with the
// game's JSON reader; any bytes escape without a crash.
#include "game/automation/framework/AutomationReport.h"
#include "game/core/json/JsonReader.h"

#include <cstdlib>
#include <string>

namespace
{
// Well-formed UTF-8: no stray continuation, no overlong form, no surrogate, nothing past U+10FFFF.
bool ValidUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string encoded = Game::AutomationReport::EncodeCharactersForJson(text);
    if (!ValidUtf8(text))
        return 0;
    std::string error;
    const Game::Json::Value value = Game::Json::Read("\"" + encoded + "\"", &error);
    if (!error.empty() || !value.IsText() || value.AsText() != text)
        std::abort();
    return 0;
}
