#include "game/util/NumberText.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace Game
{
namespace
{
enum class Reading
{
    Number,
    Malformed,
    Overflow,
};

Reading ReadInteger(std::string_view text, int64_t min, int64_t max, int64_t* value)
{
    *value = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-'))
        negative = text[begin++] == '-';
    if (begin == end)
        return Reading::Malformed;
    // The magnitude, capped just past the largest one that can fit.
    const uint64_t cap = uint64_t(INT64_MAX) + 1;
    uint64_t magnitude = 0;
    for (size_t i = begin; i < end; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return Reading::Malformed;
        // Past the cap it stays cap + 1 (a product past 2^64 would wrap).
        const uint64_t digit = uint64_t(text[i] - '0');
        magnitude = magnitude > (cap - digit) / 10 ? cap + 1 : magnitude * 10 + digit;
    }
    const bool fits = negative ? magnitude <= uint64_t(-(min + 1)) + 1 : magnitude <= uint64_t(max);
    if (!fits)
        return Reading::Overflow;
    *value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return Reading::Number;
}
}

int64_t ParseIntegerText(std::string_view text, int64_t min, int64_t max)
{
    int64_t value = 0;
    switch (ReadInteger(text, min, max, &value))
    {
    case Reading::Malformed: Scripting::RaiseDotNetException("System", "FormatException", "Input string was not in a correct format.");
    case Reading::Overflow: Scripting::RaiseDotNetException("System", "OverflowException", "Value was either too large or too small.");
    case Reading::Number: break;
    }
    return value;
}

bool TryParseIntegerText(std::string_view text, int64_t min, int64_t max, int64_t* value)
{
    return ReadInteger(text, min, max, value) == Reading::Number;
}
}
