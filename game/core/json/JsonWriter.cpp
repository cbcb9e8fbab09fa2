#include "game/core/json/JsonReader.h"

#include "game/core/json/ArrayDict.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Game::Json
{
namespace
{
const char kHex[] = "0123456789abcdef";

void AppendEscape(std::string& out, uint32_t unit)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 15];
}

// The code point of the well-formed UTF-8 sequence at i (advancing i), or U+FFFD for an ill-formed
// one (advancing past its maximal ill-formed part).
uint32_t NextCodePoint(std::string_view text, size_t& i)
{
    const uint8_t b = uint8_t(text[i++]);
    if (b < 0x80)
        return b;
    size_t need = 0;
    uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    uint32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF)
        need = 1, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
    {
        need = 2, cp = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
        need = 3, cp = b & 0x07;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    }
    else
        return 0xFFFD;
    for (size_t k = 0; k < need; ++k)
    {
        const uint8_t next = i < text.size() ? uint8_t(text[i]) : 0;
        const bool fits = k == 0 ? next >= low && next <= high : (next & 0xC0) == 0x80;
        if (i >= text.size() || !fits)
            return 0xFFFD;
        cp = (cp << 6) | (next & 0x3F);
        ++i;
    }
    return cp;
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
        out += char(cp);
    else if (cp < 0x800)
    {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    else
    {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void WriteText(std::string& out, std::string_view text, bool escapeNonAscii)
{
    out += '"';
    size_t i = 0;
    while (i < text.size())
    {
        const uint8_t b = uint8_t(text[i]);
        if (b < 0x80)
        {
            ++i;
            switch (b)
            {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (b < 0x20)
                    AppendEscape(out, b);
                else
                    out += char(b);
            }
            continue;
        }
        const uint32_t cp = NextCodePoint(text, i);
        if (!escapeNonAscii)
            AppendUtf8(out, cp);
        else if (cp < 0x10000)
            AppendEscape(out, cp);
        else
        {
            AppendEscape(out, 0xD800 + ((cp - 0x10000) >> 10));
            AppendEscape(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    out += '"';
}

template <class T>
std::string Shortest(T value, bool markFraction)
{
    if (!std::isfinite(value))
        return "null";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text(buffer, result.ptr);
    if (markFraction && text.find_first_of(".eE") == std::string::npos)
        text += ".0";
    return text;
}

void WriteValue(std::string& out, const Value& value, const WriteOptions& options)
{
    switch (value.GetKind())
    {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += value.AsBool() ? "true" : "false"; break;
    case Kind::Int64: out += std::to_string(value.AsInt64()); break;
    case Kind::Int32: out += std::to_string(value.AsInt32()); break;
    case Kind::Double: out += Shortest(value.AsDouble(), true); break;
    case Kind::Float: out += Shortest(value.AsFloat(), true); break;
    case Kind::Text: WriteText(out, value.AsText(), options.escapeNonAscii); break;
    case Kind::FloatArray:
    {
        out += '[';
        const std::vector<float>& floats = *value.AsFloats();
        for (size_t i = 0; i < floats.size(); ++i)
        {
            if (i)
                out += ',';
            out += Shortest(floats[i], true);
        }
        out += ']';
        break;
    }
    case Kind::List:
    {
        out += '[';
        const List& list = *value.AsList();
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (i)
                out += ',';
            WriteValue(out, list[i], options);
        }
        out += ']';
        break;
    }
    case Kind::Dict:
    {
        out += '{';
        const ArrayDict& dict = *value.AsDict();
        for (int32_t i = 0; i < dict.get_Count(); ++i)
        {
            if (i)
                out += ',';
            WriteText(out, dict.KeyAt(i), options.escapeNonAscii);
            out += ':';
            WriteValue(out, dict.ValueAt(i), options);
        }
        out += '}';
        break;
    }
    }
}
}

std::string FormatDouble(double value) { return Shortest(value, false); }
std::string FormatFloat(float value) { return Shortest(value, false); }

std::string Write(const Value& value, WriteOptions options)
{
    std::string out;
    WriteValue(out, value, options);
    return out;
}
}
