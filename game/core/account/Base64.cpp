#include "game/core/account/Base64.h"

#include <cstdint>

namespace Game::Base64
{
namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}

std::string Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3)
    {
        const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    if (i < bytes.size())
    {
        const bool two = i + 1 < bytes.size();
        const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | (two ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0u);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += two ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool Decode(std::string_view text, std::string& bytes)
{
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!IsBlank(c))
            compact += c;
    if (compact.size() % 4 != 0)
        return false;
    std::string out;
    out.reserve(compact.size() / 4 * 3);
    for (size_t i = 0; i < compact.size(); i += 4)
    {
        const bool last = i + 4 == compact.size();
        int padding = 0;
        if (last && compact[i + 3] == '=')
            padding = compact[i + 2] == '=' ? 2 : 1;
        uint32_t n = 0;
        for (int j = 0; j < 4; ++j)
        {
            const char c = compact[i + size_t(j)];
            const int v = j >= 4 - padding ? 0 : ValueOf(c);
            if (v < 0)
                return false; // outside the alphabet, or padding anywhere but the end
            n = n << 6 | uint32_t(v);
        }
        out += char(n >> 16);
        if (padding < 2)
            out += char((n >> 8) & 0xFF);
        if (padding < 1)
            out += char(n & 0xFF);
    }
    bytes.swap(out);
    return true;
}
}
