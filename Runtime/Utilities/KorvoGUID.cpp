#include "Runtime/Utilities/KorvoGUID.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <sys/random.h>

void KorvoGUID::Init()
{
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        const ssize_t n = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (n > 0)
            filled += (size_t)n;
        else if (errno != EINTR)
            break;
    }
    if (filled < sizeof(bytes))
    {
        // No kernel source: the library's non-deterministic generator.
        std::random_device device;
        for (; filled < sizeof(bytes); ++filled)
            bytes[filled] = (uint8_t)device();
    }
    // The version (4: random) and variant (RFC 4122) bits of a generated UUID.
    bytes[6] = (uint8_t)((bytes[6] & 0x0F) | 0x40);
    bytes[8] = (uint8_t)((bytes[8] & 0x3F) | 0x80);
    memcpy(data, bytes, sizeof(bytes));
}

void GUIDToString(const KorvoGUID& guid, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    for (int w = 0; w < 4; ++w)
    {
        for (int nibble = 0; nibble < 8; ++nibble)
            out[w * 8 + nibble] = kDigits[(guid.data[w] >> (4 * nibble)) & 0xF];
    }
    out[32] = '\0';
}

std::string GUIDToString(const KorvoGUID& guid)
{
    char text[33];
    GUIDToString(guid, text);
    return std::string(text, 32);
}
