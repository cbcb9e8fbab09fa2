#include "game/core/json/JsonReader.h"

#include "game/core/json/ArrayDict.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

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

void AppendAscii(std::string& out, char16_t unit)
{
    switch (unit)
    {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
        if (unit < 0x20)
            AppendEscape(out, unit);
        else
            out += char(unit);
    }
}

void WriteText(std::string& out, std::string_view text, bool escapeNonAscii)
{
    out += '"';
    bool ascii = true;
    for (char c : text)
        ascii = ascii && uint8_t(c) < 0x80;
    if (ascii)
        for (char c : text)
            AppendAscii(out, char16_t(c));
    else
    {
        // The runtime's conversion without trust: ill-formed sequences become U+FFFD.
        const std::u16string units = ScriptRuntime::UTF8ToUTF16(text.data(), text.size());
        size_t run = 0; // where the current run of units outside ASCII starts
        for (size_t i = 0; i <= units.size(); ++i)
        {
            const bool outside = i < units.size() && units[i] >= 0x80;
            if (outside && escapeNonAscii)
                AppendEscape(out, units[i]);
            if (outside)
                continue;
            if (!escapeNonAscii && i > run)
                out += ScriptRuntime::UTF16ToUTF8(units.data() + run, i - run);
            if (i < units.size())
                AppendAscii(out, units[i]);
            run = i + 1;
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
    case Kind::Shared:
    {
        out += '[';
        const SharedList& list = *value.AsShared();
        for (int32_t i = 0; i < list.Count(); ++i)
        {
            if (i)
                out += ',';
            WriteValue(out, list.At(i), options);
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
