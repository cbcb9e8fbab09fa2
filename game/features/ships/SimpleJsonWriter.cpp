#include "game/features/ships/SimpleJsonWriter.h"

#include <charconv>
#include <cmath>

namespace Game
{
void SimpleJsonWriter::WriteComma()
{
    if (needsComma)
        builder += ',';
}

void SimpleJsonWriter::StartObject()
{
    WriteComma();
    lastObjectStart = builder.size();
    builder += '{';
    needsComma = false;
}

void SimpleJsonWriter::EndObject()
{
    builder += '}';
    lastObjectEnd = builder.size();
    needsComma = true;
}

void SimpleJsonWriter::StartArray()
{
    WriteComma();
    builder += '[';
    needsComma = false;
}

void SimpleJsonWriter::EndArray()
{
    builder += ']';
    needsComma = true;
}

void SimpleJsonWriter::WriteKey(std::string_view key)
{
    WriteComma();
    builder += '"';
    builder.append(key);
    builder.append("\":");
}

void SimpleJsonWriter::WriteInt(std::string_view key, int32_t value)
{
    WriteKey(key);
    needsComma = true;
    AppendInt(value);
}

void SimpleJsonWriter::AppendInt(int32_t value)
{
    if (value == 0)
    {
        builder += '0';
        return;
    }
    // The magnitude in unsigned arithmetic, so the most negative int has one too.
    uint32_t magnitude = uint32_t(value);
    if (value < 0)
    {
        builder += '-';
        magnitude = 0u - magnitude;
    }
    size_t position = sizeof(digits);
    for (;;)
    {
        digits[--position] = char('0' + magnitude % 10);
        if (magnitude < 10)
            break;
        magnitude /= 10;
    }
    builder.append(digits + position, sizeof(digits) - position);
}

void SimpleJsonWriter::WriteFloat(std::string_view key, float value)
{
    WriteKey(key);
    char text[32];
    // JSON has no spelling for these; the log never holds them, but the text stays valid.
    if (!std::isfinite(value))
        value = 0.0f;
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 7);
    builder.append(text, result.ptr);
    needsComma = true;
}

std::vector<uint8_t> SimpleJsonWriter::ToBytes() const
{
    // The text is UTF-8: one '?' per character, its continuation bytes dropped.
    std::vector<uint8_t> bytes;
    bytes.reserve(builder.size());
    bool inCharacter = false;
    for (const char ch : builder)
    {
        const auto c = uint8_t(ch);
        if (c < 0x80)
            bytes.push_back(c);
        else if ((c & 0xC0) != 0x80 || !inCharacter)
            bytes.push_back(uint8_t('?'));
        inCharacter = c >= 0x80 && (c >= 0xC0 || inCharacter);
    }
    return bytes;
}

std::string SimpleJsonWriter::LastObjectString() const
{
    if (lastObjectEnd <= lastObjectStart)
        return std::string();
    return builder.substr(lastObjectStart, lastObjectEnd - lastObjectStart);
}
}
