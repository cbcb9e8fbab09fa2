// Arbitrary bytes through both string conversions: decoding never reads past the length nor leaves a
// lone surrogate, clean text round-trips exactly, and encoding any UTF-16 gives UTF-8 that decodes
// back to the same units with lone surrogates replaced.
#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool HasLoneSurrogate(const std::u16string& units)
{
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            ++i;
        else if (u >= 0xD800 && u <= 0xDFFF)
            return true;
    }
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    // An exact-size copy, so reading past the length is caught.
    std::vector<char> bytes(data, data + size);
    const std::u16string units = ScriptRuntime::UTF8ToUTF16(bytes.data(), bytes.size());
    if (units.size() > size || HasLoneSurrogate(units))
        abort();
    const std::string back = ScriptRuntime::UTF16ToUTF8(units.data(), units.size());
    if (units.find(u'\uFFFD') == std::u16string::npos && back != std::string(bytes.begin(), bytes.end()))
        abort();
    if (ScriptRuntime::UTF8ToUTF16(back.data(), back.size()) != units)
        abort();

    // The same bytes as UTF-16 units.
    std::u16string raw(size / 2, u'\0');
    std::memcpy(raw.data(), data, raw.size() * 2);
    const std::string encoded = ScriptRuntime::UTF16ToUTF8(raw.data(), raw.size());
    std::u16string expected = raw;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const char16_t u = expected[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < expected.size() && expected[i + 1] >= 0xDC00 && expected[i + 1] <= 0xDFFF)
            ++i;
        else if (u >= 0xD800 && u <= 0xDFFF)
            expected[i] = u'\uFFFD';
    }
    if (ScriptRuntime::UTF8ToUTF16(encoded.data(), encoded.size()) != expected)
        abort();

    // Through script strings, as text from files arrives.
    ScriptingString* string = scripting_string_new(bytes.data(), bytes.size());
    if (string->View() != units || scripting_cpp_string_for(string) != back)
        abort();
    ScriptRuntime::SafePoint();
    return 0;
}
