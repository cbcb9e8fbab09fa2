#include "Runtime/Utilities/Hash128.h"

#include "Runtime/Utilities/Word.h"

std::string Hash128ToString(const Hash128& hash)
{
    return BytesToHexString(hash.hashData.bytes, sizeof(hash.hashData.bytes));
}

std::string Hash128ToString(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
{
    const uint32_t words[4] = {w0, w1, w2, w3};
    uint8_t bytes[16];
    for (int w = 0; w < 4; ++w)
    {
        for (int b = 0; b < 4; ++b)
            bytes[w * 4 + b] = (uint8_t)(words[w] >> (8 * b));
    }
    return BytesToHexString(bytes, sizeof(bytes));
}
