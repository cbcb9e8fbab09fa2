#include "ReravUveruv.CrashLog/Json.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ReravUveruv::CrashLog
{
void JsonMap::Set(std::u16string name, JsonValue value)
{
    for (Member& member : m_Members)
    {
        if (member.first == name)
        {
            member.second = std::move(value);
            return;
        }
    }
    m_Members.emplace_back(std::move(name), std::move(value));
}

const JsonValue* JsonMap::Find(std::u16string_view name) const
{
    for (const Member& member : m_Members)
        if (member.first == name)
            return &member.second;
    return nullptr;
}

JsonValue::JsonValue(std::u16string text) : m_Kind(Kind::Text), m_Text(std::make_shared<const std::u16string>(std::move(text))) {}
JsonValue::JsonValue(JsonList list) : m_Kind(Kind::List), m_List(std::make_shared<const JsonList>(std::move(list))) {}
JsonValue::JsonValue(JsonMap map) : m_Kind(Kind::Map), m_Map(std::make_shared<const JsonMap>(std::move(map))) {}

bool operator==(const JsonValue& a, const JsonValue& b)
{
    if (a.m_Kind != b.m_Kind)
        return false;
    switch (a.m_Kind)
    {
        case JsonValue::Kind::Null: return true;
        case JsonValue::Kind::Text: return *a.m_Text == *b.m_Text;
        case JsonValue::Kind::Bool: return a.m_Bool == b.m_Bool;
        case JsonValue::Kind::Char: return a.m_Char == b.m_Char;
        case JsonValue::Kind::Int: return a.m_Int == b.m_Int;
        case JsonValue::Kind::UInt: return a.m_UInt == b.m_UInt;
        case JsonValue::Kind::Double: return a.m_Double == b.m_Double || (std::isnan(a.m_Double) && std::isnan(b.m_Double));
        case JsonValue::Kind::List: return *a.m_List == *b.m_List;
        case JsonValue::Kind::Map:
        {
            const JsonMap& x = *a.m_Map;
            const JsonMap& y = *b.m_Map;
            if (x.size() != y.size())
                return false;
            auto j = y.begin();
            for (auto i = x.begin(); i != x.end(); ++i, ++j)
                if (i->first != j->first || !(i->second == j->second))
                    return false;
            return true;
        }
    }
    return false;
}

bool IsJsonWhiteSpace(char16_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0)
        return true;
    if (c < 0x1680)
        return false;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

namespace
{
bool IsWordBreak(char16_t c)
{
    if (IsJsonWhiteSpace(c))
        return true;
    for (const char16_t* p = JsonText::kWordBreaks; *p != 0; ++p)
        if (*p == c)
            return true;
    return false;
}

int HexDigit(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }

// An optional sign, digits with at most one full stop (at least one digit), an optional exponent.
bool ParseDouble(std::u16string_view word, double& out)
{
    std::string ascii;
    ascii.reserve(word.size());
    size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
    {
        if (word[i] == '-')
            ascii += '-';
        ++i;
    }
    size_t digits = 0;
    bool point = false;
    for (; i < word.size(); ++i)
    {
        if (IsDigit(word[i]))
            ++digits;
        else if (word[i] == '.' && !point)
            point = true;
        else
            break;
        ascii += char(word[i]);
    }
    if (digits == 0)
        return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E'))
    {
        ascii += 'e';
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-'))
            ascii += char(word[i++]);
        size_t exponentDigits = 0;
        for (; i < word.size() && IsDigit(word[i]); ++i, ++exponentDigits)
            ascii += char(word[i]);
        if (exponentDigits == 0)
            return false;
    }
    if (i != word.size())
        return false;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large is infinite, too small is zero, as the runtime's parse gives them.
        const bool tiny = ascii.find("e-") != std::string::npos;
        value = tiny ? 0.0 : HUGE_VAL;
        out = ascii[0] == '-' ? -value : value;
        return true;
    }
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    out = value;
    return true;
}

// Leaves the parser's depth as it found it, however the reader leaves.
struct DepthScope
{
    explicit DepthScope(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~DepthScope() { --m_Depth; }
    int& m_Depth;
};
}

bool TryParseInt64(std::u16string_view word, int64_t& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    if (i == word.size())
        return false;
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; i < word.size(); ++i)
    {
        if (!IsDigit(word[i]))
            return false;
        const uint64_t digit = uint64_t(word[i] - '0');
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    out = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

JsonValue Parser::Parse(std::u16string_view text)
{
    Parser parser(text);
    return parser.ParseValue(parser.NextToken());
}

char16_t Parser::Peek() const
{
    if (AtEnd())
        throw JsonError(JsonText::kUnexpectedEnd);
    return m_Text[m_At];
}

char16_t Parser::NextChar()
{
    const char16_t c = Peek();
    ++m_At;
    return c;
}

// Looks at the next character before anything is skipped, so a text that ends here is an error;
// ending after white space is not.
void Parser::SkipWhiteSpace()
{
    while (IsJsonWhiteSpace(Peek()))
    {
        ++m_At;
        if (AtEnd())
            break;
    }
}

std::u16string_view Parser::NextWord()
{
    const size_t start = m_At;
    while (!AtEnd() && !IsWordBreak(m_Text[m_At]))
        ++m_At;
    return m_Text.substr(start, m_At - start);
}

JsonToken Parser::NextToken()
{
    SkipWhiteSpace();
    if (AtEnd())
        return JsonToken::None;
    switch (Peek())
    {
        case '{': return JsonToken::CurlyOpen;
        case '}': ++m_At; return JsonToken::CurlyClose;
        case '[': return JsonToken::SquaredOpen;
        case ']': ++m_At; return JsonToken::SquaredClose;
        case ',': ++m_At; return JsonToken::Comma;
        case '"': return JsonToken::String;
        case ':': return JsonToken::Colon;
        case '-':
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': return JsonToken::Number;
        default: break;
    }
    const std::u16string_view word = NextWord();
    if (word == JsonText::kFalse)
        return JsonToken::False;
    if (word == JsonText::kTrue)
        return JsonToken::True;
    if (word == JsonText::kNull)
        return JsonToken::Null;
    return JsonToken::None;
}

JsonValue Parser::ParseValue(JsonToken token)
{
    switch (token)
    {
        case JsonToken::CurlyOpen: return ParseObject();
        case JsonToken::SquaredOpen: return ParseArray();
        case JsonToken::String: return JsonValue(ParseString());
        case JsonToken::Number: return ParseNumber();
        case JsonToken::True: return JsonValue(true);
        case JsonToken::False: return JsonValue(false);
        default: return JsonValue();
    }
}

JsonValue Parser::ParseObject()
{
    ++m_At; // the brace
    DepthScope depth(m_Depth);
    if (m_Depth > kMaxDepth)
        return JsonValue();
    JsonMap map;
    while (true)
    {
        const JsonToken token = NextToken();
        if (token == JsonToken::Comma)
            continue;
        if (token == JsonToken::None)
            return JsonValue();
        if (token == JsonToken::CurlyClose)
            return JsonValue(std::move(map));
        std::u16string name = ParseString();
        if (NextToken() != JsonToken::Colon)
            return JsonValue();
        ++m_At; // the colon
        map.Set(std::move(name), ParseValue(NextToken()));
    }
}

JsonValue Parser::ParseArray()
{
    ++m_At; // the bracket
    DepthScope depth(m_Depth);
    if (m_Depth > kMaxDepth)
        return JsonValue();
    JsonList list;
    while (true)
    {
        const JsonToken token = NextToken();
        if (token == JsonToken::None)
            return JsonValue();
        if (token == JsonToken::SquaredClose)
            return JsonValue(std::move(list));
        if (token == JsonToken::Comma)
            continue;
        // A colon is never consumed as a value: it breaks the array rather than repeating forever.
        if (token == JsonToken::Colon)
        {
            ++m_At;
            return JsonValue();
        }
        list.push_back(ParseValue(token));
    }
}

std::u16string Parser::ParseString()
{
    std::u16string out;
    ++m_At; // the opening quote (or whatever stands in its place)
    while (!AtEnd())
    {
        const char16_t c = m_Text[m_At++];
        if (c == '"')
            break;
        if (c != '\\')
        {
            out += c;
            continue;
        }
        if (AtEnd())
            break;
        const char16_t escaped = m_Text[m_At++];
        switch (escaped)
        {
            case '"':
            case '\\':
            case '/': out += escaped; break;
            case 'b': out += u'\b'; break;
            case 'f': out += u'\f'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'u':
            {
                if (m_Text.size() - m_At < 4)
                    throw JsonError(JsonText::kBadUnicodeEscape);
                unsigned code = 0;
                for (int i = 0; i < 4; ++i)
                {
                    const int digit = HexDigit(m_Text[m_At++]);
                    if (digit < 0)
                        throw JsonError(JsonText::kBadUnicodeEscape);
                    code = code * 16 + unsigned(digit);
                }
                out += char16_t(code);
                break;
            }
            default: break; // an unknown escape is dropped with its backslash
        }
    }
    return out;
}

JsonValue Parser::ParseNumber()
{
    const std::u16string_view word = NextWord();
    if (word.find(u'.') != std::u16string_view::npos)
    {
        double value = 0;
        return JsonValue(ParseDouble(word, value) ? value : 0.0);
    }
    int64_t value = 0;
    return JsonValue(TryParseInt64(word, value) ? value : int64_t(0));
}

std::u16string Serializer::Serialize(const JsonValue& value)
{
    Serializer serializer;
    serializer.Write(value);
    return std::move(serializer.m_Out);
}

namespace
{
void AppendAscii(std::u16string& out, const char* first, const char* last)
{
    for (; first != last; ++first)
        out += char16_t(*first);
}

template <class T>
void AppendInteger(std::u16string& out, T value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    AppendAscii(out, digits, result.ptr);
}

// The shortest text that reads back to the same double, always with a full stop so that it reads
// back as a double; a value JSON cannot write is null.
void AppendDouble(std::u16string& out, double value)
{
    if (!std::isfinite(value))
    {
        out += JsonText::kNull;
        return;
    }
    char text[40];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    std::string_view written(text, size_t(result.ptr - text));
    if (written.find('.') != std::string_view::npos)
    {
        AppendAscii(out, written.data(), written.data() + written.size());
        return;
    }
    const size_t exponent = written.find('e');
    const std::string_view mantissa = written.substr(0, exponent);
    AppendAscii(out, mantissa.data(), mantissa.data() + mantissa.size());
    out += u".0";
    if (exponent != std::string_view::npos)
        AppendAscii(out, written.data() + exponent, written.data() + written.size());
}
}

void Serializer::WriteString(std::u16string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    m_Out += u'"';
    for (const char16_t c : text)
    {
        switch (c)
        {
            case '"': m_Out += u"\\\""; break;
            case '\\': m_Out += u"\\\\"; break;
            case '\b': m_Out += u"\\b"; break;
            case '\t': m_Out += u"\\t"; break;
            case '\n': m_Out += u"\\n"; break;
            case '\f': m_Out += u"\\f"; break;
            case '\r': m_Out += u"\\r"; break;
            default:
                if (c >= 32 && c <= 126)
                    m_Out += c;
                else
                {
                    m_Out += u"\\u";
                    for (int shift = 12; shift >= 0; shift -= 4)
                        m_Out += char16_t(kHex[(c >> shift) & 0xF]);
                }
        }
    }
    m_Out += u'"';
}

void Serializer::Write(const JsonValue& value)
{
    switch (value.kind())
    {
        case JsonValue::Kind::Null: m_Out += JsonText::kNull; break;
        case JsonValue::Kind::Text: WriteString(value.Text()); break;
        case JsonValue::Kind::Bool: m_Out += value.Bool() ? JsonText::kTrue : JsonText::kFalse; break;
        case JsonValue::Kind::List:
        {
            m_Out += u'[';
            bool first = true;
            for (const JsonValue& element : value.List())
            {
                if (!first)
                    m_Out += u',';
                first = false;
                Write(element);
            }
            m_Out += u']';
            break;
        }
        case JsonValue::Kind::Map:
        {
            m_Out += u'{';
            bool first = true;
            for (const JsonMap::Member& member : value.Map())
            {
                if (!first)
                    m_Out += u',';
                first = false;
                WriteString(member.first);
                m_Out += u':';
                Write(member.second);
            }
            m_Out += u'}';
            break;
        }
        case JsonValue::Kind::Char:
        {
            const char16_t c = value.Char();
            WriteString(std::u16string_view(&c, 1));
            break;
        }
        case JsonValue::Kind::Int: AppendInteger(m_Out, value.Int()); break;
        case JsonValue::Kind::UInt: AppendInteger(m_Out, value.UInt()); break;
        case JsonValue::Kind::Double: AppendDouble(m_Out, value.Double()); break;
    }
}
}
