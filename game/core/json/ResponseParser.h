#pragma once
// The game server's response parser: a hand-written reader over the body's bytes into the game's
// JSON value. It decodes strings in place in the buffer, shares the texts of repeating member names
// through a 20-entry cache and never reports an error: malformed input gives null for the object or
// array that encloses it.
//
// Its rules beyond the well-formed grammar: commas are optional; a colon where an array element is
// expected is consumed and skipped; the words true, false and null match in any letter case and
// need nothing after them; a '-' with no digit after it is the integer 0; a number with '.', 'e',
// 'E', '+' or an inner '-' is a double parsed in the C locale (an optional '+', digits, one point,
// an exponent; anything else is 0), any other number a 64-bit integer that wraps on overflow; an
// unterminated string ends at the end of the buffer. As a guard, objects and arrays nested deeper
// than kMaxDepth give null for every value that encloses them.

#include "game/core/json/JsonValue.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"

#include <cstddef>
#include <cstdint>

namespace Game::Json
{
inline constexpr int32_t kMaxDepth = 512;

// Parses one value from the bytes (changed in place: strings are decoded into them); content after
// it is ignored. Null for a null array, empty or malformed input.
Value Deserialize(uint8_t* bytes, size_t length);
Value Deserialize(const ScriptRuntime::Ref<ScriptRuntime::Array<uint8_t>>& bytes);

enum class Token : int32_t
{
    None = 0,
    ObjectStart = 1,
    ObjectEnd = 2,
    ArrayStart = 3,
    ArrayEnd = 4,
    Colon = 5,
    Comma = 6,
    String = 7,
    Number = 8,
    True = 9,
    False = 10,
    Null = 11,
};

// One parse: created, used for one value and dropped by Deserialize.
class Parser
{
public:
    static constexpr int kCacheSize = 20;

    Parser(uint8_t* bytes, size_t length);

    Value Parse();
    // Member names decoded into new texts (cache misses), for tests.
    int32_t NameDecodes() const { return m_NameDecodes; }

private:
    struct StringSlice
    {
        const uint8_t* bytes;
        int32_t start;
        int32_t length;
        bool isAscii;
    };
    struct StringCacheEntry
    {
        StringSlice slice{nullptr, 0, 0, true};
        Text text;
        int32_t lastUse = 0;
    };

    Token NextToken();
    Value ParseByToken(Token token);
    Value ParseObject();
    Value ParseArray();
    // The text read, or null for the empty text.
    Text ParseString(bool useCache);
    Value ParseNumber();
    int32_t WriteUtf8(uint32_t codePoint, int32_t index);
    Text StringFromCache(const StringSlice& slice);
    bool AtEnd() const { return m_Position >= m_Length; }

    uint8_t* m_Buffer;
    int32_t m_Length;
    int32_t m_Position = 0;
    StringCacheEntry m_Cache[kCacheSize];
    int32_t m_Clock = 0;
    int32_t m_Depth = 0;
    bool m_TooDeep = false;
    int32_t m_NameDecodes = 0;
};
}
