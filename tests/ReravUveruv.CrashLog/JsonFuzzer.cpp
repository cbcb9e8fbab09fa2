// Arbitrary bytes as UTF-16 units through the reader; whatever it read is written and read again,
// which must give the same value.
#include "ReravUveruv.CrashLog/Json.h"

#include <cstdlib>
#include <cstring>

using namespace ReravUveruv::CrashLog;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    // Odd inputs read their bytes as Latin-1 instead, so plain ASCII seeds work too.
    if (size % 2 != 0)
        text.assign(data, data + size);
    JsonValue value;
    try
    {
        value = Json::Deserialize(text);
    }
    catch (const JsonError&)
    {
        return 0;
    }
    const std::u16string written = Json::Serialize(value);
    const JsonValue back = Json::Deserialize(written);
    if (!(back == value) && value.kind() != JsonValue::Kind::Double)
        std::abort();
    return 0;
}
