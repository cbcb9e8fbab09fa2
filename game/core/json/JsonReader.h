#pragma once
// The general JSON reader and writer of the game (local files, configuration, chat, analytics, the
// stored token), over the same value type as the response parser.
//
// Read takes strict JSON into a value: member order and repeated names are kept; a number without
// fraction or exponent becomes a 64-bit integer (beyond that range a double), any other number a
// double. Malformed text, and nesting deeper than kMaxDepth, give null and an error text; no
// exception leaves it.
//
// Write emits member order as it stands, numbers in the C locale in their shortest form that reads
// back to the same value (a double always with a fraction or exponent, so it reads back as a
// double), and, when asked, every character outside ASCII as \uXXXX. Ill-formed UTF-8 in a text is
// written as U+FFFD; NaN and infinities as null.

#include "game/core/json/JsonValue.h"

#include <string>
#include <string_view>

namespace Game::Json
{
Value Read(std::string_view text, std::string* error = nullptr);

struct WriteOptions
{
    bool escapeNonAscii = false;
};
std::string Write(const Value& value, WriteOptions options = WriteOptions());
// The shortest C-locale text of a double that reads back to it ("0.1", "1e+21", "5").
std::string FormatDouble(double value);
std::string FormatFloat(float value);
}
