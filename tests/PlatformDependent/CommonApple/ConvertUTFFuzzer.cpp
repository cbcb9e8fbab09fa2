// Arbitrary bytes through both conversions: no conversion writes past its bound, and text that
// converts to UTF-16 without replacement converts back to the same bytes.
#include "PlatformDependent/CommonApple/ConvertUTF.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    std::vector<UTF16Char> units(size + 1);
    int unitCount = 0;
    if (!ConvertUTF8toUTF16(reinterpret_cast<const char*>(data), int(size), units.data(), unitCount))
        return 0;
    if (unitCount > int(size))
        abort();
    std::vector<char> back(4 * size_t(unitCount) + 1);
    int byteCount = 0;
    if (!ConvertUTF16toUTF8(units.data(), unitCount, back.data(), byteCount))
        abort();
    bool replaced = false;
    for (int i = 0; i < unitCount; ++i)
        replaced |= units[size_t(i)] == 0xFFFD;
    // Without replacements and without an incomplete tail, the round trip is exact.
    if (!replaced && byteCount == int(size) && memcmp(back.data(), data, size) != 0)
        abort();

    // UTF-16 input taken from the same bytes.
    const size_t count = size / 2;
    std::vector<UTF16Char> source(count);
    if (count != 0)
        memcpy(source.data(), data, count * 2);
    std::vector<char> utf8(4 * count + 1);
    if (!ConvertUTF16toUTF8(source.data(), int(count), utf8.data(), byteCount) || byteCount > int(4 * count))
        abort();
    return 0;
}
