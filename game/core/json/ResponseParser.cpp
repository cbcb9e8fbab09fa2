#include "game/core/json/ResponseParser.h"

#include "game/core/json/ArrayDict.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstring>
#include <string>

namespace Game::Json
{
namespace
{
bool IsWhiteSpace(uint8_t b) { return b == 0x20 || b == 0x09 || b == 0x0A || b == 0x0D; }
bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }
uint8_t Lower(uint8_t b) { return b >= 'A' && b <= 'Z' ? uint8_t(b + 32) : b; }
int HexValue(uint8_t b)
{
    if (b >= '0' && b <= '9')
        return b - '0';
    if (b >= 'a' && b <= 'f')
        return b - 'a' + 10;
    if (b >= 'A' && b <= 'F')
        return b - 'A' + 10;
    return 0;
}

// The float forms the parser takes: [+] digits [. digits] [(e|E) [+|-] digits], at least one digit
// before the exponent. Anything else gives 0.
double ParseFloatText(const uint8_t* text, int32_t length)
{
    int32_t i = 0;
    if (i < length && text[i] == '+')
        ++i;
    const int32_t mantissa = i;
    int32_t digits = 0;
    while (i < length && IsDigit(text[i]))
        ++i, ++digits;
    if (i < length && text[i] == '.')
    {
        ++i;
        while (i < length && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    if (i < length && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < length && (text[i] == '+' || text[i] == '-'))
            ++i;
        int32_t exponentDigits = 0;
        while (i < length && IsDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return 0.0;
    }
    if (i != length)
        return 0.0;
    // from_chars takes no leading '+' and reads in the C locale whatever the process locale is.
    const char* first = reinterpret_cast<const char*>(text + mantissa);
    const char* last = reinterpret_cast<const char*>(text + length);
    double value = 0.0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Beyond the double range: infinity; below it: zero.
        const char* e = std::find_if(first, last, [](char c) { return c == 'e' || c == 'E'; });
        return e != last && e + 1 != last && e[1] == '-' ? 0.0 : HUGE_VAL;
    }
    return result.ec == std::errc() ? value : 0.0;
}
}

Value Deserialize(uint8_t* bytes, size_t length)
{
    if (bytes == nullptr)
        return Value();
    Parser parser(bytes, length);
    return parser.Parse();
}

Value Deserialize(const ScriptRuntime::Ref<ScriptRuntime::Array<uint8_t>>& bytes)
{
    if (!bytes)
        return Value();
    return Deserialize(bytes->GetLength() ? &(*bytes)[0] : reinterpret_cast<uint8_t*>(const_cast<char*>("")), bytes->GetLength());
}

Parser::Parser(uint8_t* bytes, size_t length)
    : m_Buffer(bytes), m_Length(length > size_t(INT32_MAX) ? INT32_MAX : int32_t(length))
{
}

Value Parser::Parse() { return ParseByToken(NextToken()); }

Token Parser::NextToken()
{
    while (!AtEnd() && IsWhiteSpace(m_Buffer[m_Position]))
        ++m_Position;
    if (AtEnd())
        return Token::None;
    const uint8_t b = m_Buffer[m_Position];
    switch (b)
    {
    case '"': return Token::String;
    case '{': return Token::ObjectStart;
    case '[': return Token::ArrayStart;
    case ':': return Token::Colon;
    case ',': ++m_Position; return Token::Comma;
    case '}': ++m_Position; return Token::ObjectEnd;
    case ']': ++m_Position; return Token::ArrayEnd;
    default: break;
    }
    if (b == '-' || IsDigit(b))
        return Token::Number;
    auto matches = [&](const char* word, int32_t length) {
        if (m_Length - m_Position < length)
            return false;
        for (int32_t i = 0; i < length; ++i)
            if (Lower(m_Buffer[m_Position + i]) != uint8_t(word[i]))
                return false;
        m_Position += length;
        return true;
    };
    if (matches("false", 5))
        return Token::False;
    if (matches("true", 4))
        return Token::True;
    if (matches("null", 4))
        return Token::Null;
    return Token::None;
}

Value Parser::ParseByToken(Token token)
{
    switch (token)
    {
    case Token::ObjectStart: return ParseObject();
    case Token::ArrayStart: return ParseArray();
    case Token::String:
    {
        Text text = ParseString(false);
        return Value::FromText(std::move(text));
    }
    case Token::Number: return ParseNumber();
    case Token::True: return Value::Bool(true);
    case Token::False: return Value::Bool(false);
    default: return Value();
    }
}

Value Parser::ParseObject()
{
    ++m_Position; // '{'
    if (++m_Depth > kMaxDepth)
        m_TooDeep = true;
    std::shared_ptr<ArrayDict> dict;
    Value result;
    while (!m_TooDeep)
    {
        const Token token = NextToken();
        if (token == Token::Comma)
            continue;
        if (token == Token::None)
            break;
        if (token == Token::ObjectEnd)
        {
            result = Value::FromDict(dict ? std::move(dict) : std::make_shared<ArrayDict>());
            break;
        }
        Text name = ParseString(true);
        if (NextToken() != Token::Colon)
            break;
        ++m_Position; // ':'
        Value value = ParseByToken(NextToken());
        if (m_TooDeep)
            break;
        if (!dict)
            dict = std::make_shared<ArrayDict>();
        dict->AddUnchecked(std::move(name), std::move(value));
    }
    --m_Depth;
    return m_TooDeep ? Value() : result;
}

Value Parser::ParseArray()
{
    ++m_Position; // '['
    if (++m_Depth > kMaxDepth)
        m_TooDeep = true;
    auto list = std::make_shared<List>();
    Value result;
    while (!m_TooDeep)
    {
        const Token token = NextToken();
        if (token == Token::Comma)
            continue;
        if (token == Token::ArrayEnd)
        {
            result = Value::FromList(std::move(list));
            break;
        }
        if (token == Token::None)
            break;
        if (token == Token::Colon)
        {
            ++m_Position; // a stray colon is skipped
            continue;
        }
        Value value = ParseByToken(token);
        if (m_TooDeep)
            break;
        list->push_back(std::move(value));
    }
    --m_Depth;
    return m_TooDeep ? Value() : result;
}

Text Parser::ParseString(bool useCache)
{
    if (!AtEnd())
        ++m_Position; // the opening quote, whatever byte it is
    const int32_t start = m_Position;
    int32_t write = start;
    bool isAscii = true;
    while (!AtEnd())
    {
        uint8_t b = m_Buffer[m_Position++];
        if (b >= 0x80)
            isAscii = false;
        if (b == '"')
            break;
        if (b == '\\')
        {
            if (AtEnd())
                break;
            const uint8_t escaped = m_Buffer[m_Position++];
            switch (escaped)
            {
            case '"':
            case '/':
            case '\\': m_Buffer[write++] = escaped; break;
            case 'b': m_Buffer[write++] = 0x08; break;
            case 'f': m_Buffer[write++] = 0x0C; break;
            case 'n': m_Buffer[write++] = 0x0A; break;
            case 'r': m_Buffer[write++] = 0x0D; break;
            case 't': m_Buffer[write++] = 0x09; break;
            case 'u':
            {
                isAscii = false;
                if (m_Length - m_Position < 4)
                {
                    m_Position = m_Length; // the string ends here
                    break;
                }
                uint32_t codePoint = 0;
                for (int i = 0; i < 4; ++i)
                    codePoint = codePoint * 16 + uint32_t(HexValue(m_Buffer[m_Position++]));
                write = WriteUtf8(codePoint, write);
                break;
            }
            default: break; // dropped with its backslash
            }
            continue;
        }
        m_Buffer[write++] = b;
    }
    const int32_t length = write - start;
    if (length == 0)
        return nullptr;
    const StringSlice slice{m_Buffer, start, length, isAscii};
    if (useCache)
        return StringFromCache(slice);
    return std::make_shared<const std::string>(reinterpret_cast<const char*>(m_Buffer + start), size_t(length));
}

int32_t Parser::WriteUtf8(uint32_t cp, int32_t index)
{
    if (cp < 0x80)
        m_Buffer[index++] = uint8_t(cp);
    else if (cp < 0x800)
    {
        m_Buffer[index++] = uint8_t(0xC0 + cp / 64);
        m_Buffer[index++] = uint8_t(0x80 + cp % 64);
    }
    else if (cp <= 0xFFFF)
    {
        m_Buffer[index++] = uint8_t(0xE0 + cp / 4096);
        m_Buffer[index++] = uint8_t(0x80 + (cp / 64) % 64);
        m_Buffer[index++] = uint8_t(0x80 + cp % 64);
    }
    else if (cp <= 0x10FFFF)
    {
        m_Buffer[index++] = uint8_t(0xF0 + cp / 262144);
        m_Buffer[index++] = uint8_t(0x80 + (cp / 4096) % 64);
        m_Buffer[index++] = uint8_t(0x80 + (cp / 64) % 64);
        m_Buffer[index++] = uint8_t(0x80 + cp % 64);
    }
    return index;
}

Text Parser::StringFromCache(const StringSlice& slice)
{
    int32_t oldest = 0;
    for (int32_t i = 0; i < kCacheSize; ++i)
    {
        StringCacheEntry& entry = m_Cache[i];
        if (entry.text && entry.slice.length == slice.length &&
            std::memcmp(entry.slice.bytes + entry.slice.start, slice.bytes + slice.start, size_t(slice.length)) == 0)
        {
            entry.lastUse = ++m_Clock;
            return entry.text;
        }
        if (entry.lastUse < m_Cache[oldest].lastUse)
            oldest = i;
    }
    StringCacheEntry& entry = m_Cache[oldest];
    entry.slice = slice;
    entry.text = std::make_shared<const std::string>(reinterpret_cast<const char*>(slice.bytes + slice.start),
                                                     size_t(slice.length));
    entry.lastUse = ++m_Clock;
    ++m_NameDecodes;
    return entry.text;
}

Value Parser::ParseNumber()
{
    bool negative = false;
    if (m_Buffer[m_Position] == '-')
    {
        negative = true;
        ++m_Position;
    }
    const int32_t start = m_Position;
    bool isFloat = false;
    while (!AtEnd())
    {
        const uint8_t b = m_Buffer[m_Position];
        if (IsDigit(b))
            ++m_Position;
        else if (b == '+' || b == '-' || b == '.' || b == 'e' || b == 'E')
        {
            isFloat = true;
            ++m_Position;
        }
        else
            break;
    }
    const int32_t length = m_Position - start;
    if (isFloat)
    {
        const double value = ParseFloatText(m_Buffer + start, length);
        return Value::Double(negative ? -value : value);
    }
    uint64_t value = 0;
    for (int32_t i = 0; i < length; ++i)
        value = value * 10 + uint64_t(m_Buffer[start + i] - '0');
    if (negative)
        value = 0 - value;
    return Value::Int64(int64_t(value));
}
}
