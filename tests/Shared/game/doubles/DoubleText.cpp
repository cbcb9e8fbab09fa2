#include "tests/Shared/game/doubles/DoubleText.h"

#include <charconv>
#include <httplib.h>

#include <cstdint>

namespace GameTests
{
std::string DoubleBase64(const std::string& bytes)
{
    static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            n |= uint8_t(bytes[i + 2]);
        out += kBase64[n >> 18];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

TextPairs DecodePairs(const std::string& text)
{
    TextPairs pairs;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        const size_t eq = item.find('=');
        pairs.emplace_back(httplib::detail::decode_url(item.substr(0, eq), true),
                           eq == std::string::npos ? std::string() : httplib::detail::decode_url(item.substr(eq + 1), true));
        start = end + 1;
    }
    return pairs;
}

std::string FindPair(const TextPairs& pairs, const std::string& name, bool* found)
{
    for (const auto& [key, value] : pairs)
        if (key == name)
        {
            *found = true;
            return value;
        }
    *found = false;
    return std::string();
}

std::string QueryOrFormValue(const TextPairs& query, const TextPairs& form, const std::string& name)
{
    bool found = false;
    std::string value = FindPair(query, name, &found);
    return found ? value : FindPair(form, name, &found);
}

int LeadingInteger(const std::string& text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string JsonEscaped(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}
}
