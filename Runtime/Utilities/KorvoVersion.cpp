#include "Runtime/Utilities/KorvoVersion.h"

namespace
{
    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }
    // A digit field; malformed text yields some nibble, never more than four bits.
    uint32_t Nibble(char c)
    {
        return (uint32_t)(c - '0') & 0xF;
    }
    uint32_t ReleaseCode(char letter)
    {
        switch (letter)
        {
            case 'a': case 'A': return 4;
            case 'b': case 'B': return 6;
            case 'd': case 'D': return 2;
            case 'f': case 'F': return 8;
            case 'p': case 'P': return 10;
            case 'r': case 'R': return 8;
            default: return 0;
        }
    }
}

uint32_t GetNumericVersion(const std::string& text)
{
    if (text.empty())
        return 0;
    const size_t n = text.size();
    size_t i = 0;
    uint32_t majorTens = 0;
    uint32_t majorUnits = Nibble(text[i++]);
    if (i < n && IsDigit(text[i]))
    {
        majorTens = majorUnits;
        majorUnits = Nibble(text[i++]);
    }
    uint32_t minor = 0, patch = 0;
    if (i < n && text[i] == '.')
    {
        if (++i < n)
            minor = Nibble(text[i++]);
        if (i < n && text[i] == '.')
        {
            if (++i < n)
                patch = Nibble(text[i++]);
        }
    }
    uint32_t release = ReleaseCode('r');
    uint32_t build = 0;
    if (i < n)
    {
        release = ReleaseCode(text[i++]);
        for (int digits = 0; digits < 3 && i < n && IsDigit(text[i]); ++digits)
            build = build * 10 + (uint32_t)(text[i++] - '0');
    }
    const uint32_t buildBCD = ((build / 100) << 8) | (((build / 10) % 10) << 4) | (build % 10);
    return (majorTens << 28) | (majorUnits << 24) | (minor << 20) | (patch << 16) | (release << 12) | buildBCD;
}
