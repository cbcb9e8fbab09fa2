#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// [SECTION] Comparison
int StrCmp(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *x == *y)
        ++x, ++y;
    return (int)*x - (int)*y;
}

int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const unsigned char x = (unsigned char)ToLower(*a);
        const unsigned char y = (unsigned char)ToLower(*b);
        if (x != y || x == 0)
            return (int)x - (int)y;
    }
}

bool BeginsWith(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
    {
        if (*text != *prefix)
            return false;
    }
    return true;
}

bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    if (textLength < suffixLength)
        return false;
    return memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    if (textLength < suffixLength)
        return false;
    const char* tail = text + textLength - suffixLength;
    for (size_t i = 0; i < suffixLength; ++i)
    {
        if (ToLower(tail[i]) != ToLower(suffix[i]))
            return false;
    }
    return true;
}

// [SECTION] Formatting
std::string VFormat(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char stackBuffer[256];
    const int n = vsnprintf(stackBuffer, sizeof(stackBuffer), format, args);
    std::string out;
    if (n >= 0 && n < (int)sizeof(stackBuffer))
        out.assign(stackBuffer, n);
    else if (n >= 0)
    {
        out.resize(n);
        vsnprintf(out.data(), n + 1, format, copy);
    }
    va_end(copy);
    return out;
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = VFormat(format, args);
    va_end(args);
    return out;
}

int VFormatBuffer(char* buffer, int size, const char* format, va_list args)
{
    return vsnprintf(buffer, size > 0 ? (size_t)size : 0, format, args);
}

// [SECTION] Numbers
std::string IntToString(int value)
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%i", value);
    return buffer;
}

int StringToInt(const char* text)
{
    return (int)strtol(text, nullptr, 10);
}

float SimpleStringToFloat(const char* text, int* consumed)
{
    const char* c = text;
    bool negative = false;
    if (*c == '+' || *c == '-')
        negative = *c++ == '-';
    double value = 0.0;
    while (*c >= '0' && *c <= '9')
        value = value * 10.0 + (*c++ - '0');
    if (*c == '.')
    {
        ++c;
        double scale = 0.1;
        while (*c >= '0' && *c <= '9')
        {
            value += (*c++ - '0') * scale;
            scale *= 0.1;
        }
    }
    if (consumed)
        *consumed = (int)(c - text);
    return (float)(negative ? -value : value);
}

// [SECTION] Hexadecimal
void BytesToHexString(const void* data, size_t length, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length; ++i)
    {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
}

std::string BytesToHexString(const void* data, size_t length)
{
    std::string out(2 * length, '\0');
    BytesToHexString(data, length, out.data());
    return out;
}

static int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool HexStringToBytes(const char* text, size_t length, void* out)
{
    // Validated first, so refused text writes nothing. A NUL ends the text early and is refused too.
    for (size_t i = 0; i < 2 * length; ++i)
    {
        if (HexDigitValue(text[i]) < 0)
            return false;
    }
    unsigned char* bytes = static_cast<unsigned char*>(out);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = (unsigned char)((HexDigitValue(text[2 * i]) << 4) | HexDigitValue(text[2 * i + 1]));
    return true;
}

// [SECTION] Building and splitting
std::string Append(const char* a, const char* b)
{
    const size_t la = strlen(a);
    const size_t lb = strlen(b);
    std::string out;
    out.reserve(la + lb);
    out.append(a, la);
    out.append(b, lb);
    return out;
}

std::string Append(const std::string& a, const char* b)
{
    const size_t lb = strlen(b);
    std::string out;
    out.reserve(a.size() + lb);
    out.append(a);
    out.append(b, lb);
    return out;
}

std::string Append(const std::string& a, const std::string& b)
{
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a);
    out.append(b);
    return out;
}

std::string ConcatWithSeparator(const std::string& a, const std::string& separator, const std::string& b)
{
    std::string out;
    out.reserve(a.size() + separator.size() + b.size());
    out.append(a);
    if (!a.empty() && !b.empty())
        out.append(separator);
    out.append(b);
    return out;
}

std::string Trim(const std::string& text, const std::string& characters)
{
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

void Split(const std::string& text, char separator, std::vector<std::string>& out, int maxParts)
{
    size_t start = 0;
    if (maxParts != 1)
    {
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] != separator)
                continue;
            if (i > start)
            {
                out.push_back(text.substr(start, i - start));
                if (maxParts == 2)
                {
                    start = i + 1;
                    break;
                }
                --maxParts;
            }
            start = i + 1;
        }
    }
    if (start < text.size())
        out.push_back(text.substr(start));
}
