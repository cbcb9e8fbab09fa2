#include "Runtime/Math/Color.h"

#include <cstring>

namespace
{
struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};

// Tried in this order.
const NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},        {"cyan", 0, 255, 255},       {"blue", 0, 0, 255},      {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},  {"yellow", 255, 255, 0},  {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},  {"white", 255, 255, 255},    {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"black", 0, 0, 0},        {"orange", 255, 165, 0},     {"brown", 165, 42, 42},   {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},      {"olive", 128, 128, 0},      {"navy", 0, 0, 128},      {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},     {"magenta", 255, 0, 255},
};

bool EqualsIgnoringAsciiCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
    {
        char ca = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
        char cb = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool TryParseHtmlColor(const char* text, ColorRGBA32& color)
{
    color = ColorRGBA32(255, 255, 255, 255);
    if (text == nullptr)
        return false;

    if (text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
            if (EqualsIgnoringAsciiCase(text, named.name))
            {
                color = ColorRGBA32(named.r, named.g, named.b, 255);
                return true;
            }
        return false;
    }

    const size_t length = std::strlen(text);
    if (length > 9)
        return false;
    int digits[8];
    const size_t count = length - 1;
    for (size_t i = 0; i < count; ++i)
        if ((digits[i] = HexValue(text[i + 1])) < 0)
            return false;

    int expanded[8];
    size_t bytes;
    if (count == 6 || count == 8)
    {
        std::memcpy(expanded, digits, count * sizeof(int));
        bytes = count / 2;
    }
    else if (count == 3 || count == 4)
    {
        for (size_t i = 0; i < count; ++i)
            expanded[2 * i] = expanded[2 * i + 1] = digits[i];
        bytes = count;
    }
    else
        return false;

    ColorRGBA32 parsed(255, 255, 255, 255);
    for (size_t i = 0; i < bytes; ++i)
        parsed[int(i)] = uint8_t(expanded[2 * i] * 16 + expanded[2 * i + 1]);
    color = parsed;
    return true;
}
