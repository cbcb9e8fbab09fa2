#pragma once
// A minimal append-only writer of compact JSON text: arrays of flat objects whose members are
// integers and floats. Keys are written as given, never escaped; the caller keeps the nesting well
// formed. Integers go through a fixed digit buffer; floats are written locale-free in the general
// form with at most seven significant digits ("1e+20" for large magnitudes).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Game
{
class SimpleJsonWriter
{
public:
    SimpleJsonWriter() = default;

    void Reserve(size_t bytes) { builder.reserve(bytes); }
    void WriteComma();
    void StartObject();
    void EndObject();
    void StartArray();
    void EndArray();
    void WriteKey(std::string_view key);
    void WriteInt(std::string_view key, int32_t value);
    void WriteFloat(std::string_view key, float value);

    const std::string& ToString() const { return builder; }
    // One byte per character; anything outside ASCII becomes '?'.
    std::vector<uint8_t> ToBytes() const;
    // The most recently completed object; empty while an object opened after it is still open.
    std::string LastObjectString() const;

private:
    void AppendInt(int32_t value);

    std::string builder;
    char digits[20] = {};
    bool needsComma = false;
    size_t lastObjectStart = 0;
    size_t lastObjectEnd = 0;
};
}
