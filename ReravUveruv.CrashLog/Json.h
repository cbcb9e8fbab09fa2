#pragma once
// The crash-log library's own JSON: a forgiving single-pass reader and a compact writer over a small
// variant value (null, text, bool, int64, double, list, map in insertion order; the writer also takes
// a character and an unsigned integer). Texts are UTF-16, as the script runtime's strings.
//
// The reader gives null for a structure it cannot read rather than saying where it failed. It throws
// JsonError where the text ends while a character must still be looked at (an empty text, an object or
// array without its closing mark), and on "\u" without four hexadecimal digits. Objects and arrays
// nested deeper than kMaxDepth read as null, like any broken structure.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ReravUveruv::CrashLog
{
class JsonValue;
using JsonList = std::vector<JsonValue>;
class JsonMap;

class JsonValue
{
public:
    // In the order the writer tests them.
    enum class Kind : uint8_t { Null, Text, Bool, List, Map, Char, Int, UInt, Double };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(std::u16string text);
    JsonValue(const char16_t* text) : JsonValue(std::u16string(text)) {}
    JsonValue(bool value) : m_Kind(Kind::Bool), m_Bool(value) {}
    JsonValue(char16_t value) : m_Kind(Kind::Char), m_Char(value) {}
    JsonValue(int32_t value) : JsonValue(int64_t(value)) {}
    JsonValue(int64_t value) : m_Kind(Kind::Int), m_Int(value) {}
    JsonValue(uint32_t value) : JsonValue(uint64_t(value)) {}
    JsonValue(uint64_t value) : m_Kind(Kind::UInt), m_UInt(value) {}
    JsonValue(double value) : m_Kind(Kind::Double), m_Double(value) {}
    JsonValue(float value) : JsonValue(double(value)) {}
    JsonValue(JsonList list);
    JsonValue(JsonMap map);

    Kind kind() const { return m_Kind; }
    bool IsNull() const { return m_Kind == Kind::Null; }
    // Only valid for the value's own kind.
    const std::u16string& Text() const { return *m_Text; }
    bool Bool() const { return m_Bool; }
    char16_t Char() const { return m_Char; }
    int64_t Int() const { return m_Int; }
    uint64_t UInt() const { return m_UInt; }
    double Double() const { return m_Double; }
    const JsonList& List() const { return *m_List; }
    const JsonMap& Map() const { return *m_Map; }

    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    Kind m_Kind = Kind::Null;
    union
    {
        bool m_Bool;
        char16_t m_Char;
        int64_t m_Int;
        uint64_t m_UInt;
        double m_Double = 0;
    };
    // Shared and never changed after construction, so copies are cheap.
    std::shared_ptr<const std::u16string> m_Text;
    std::shared_ptr<const JsonList> m_List;
    std::shared_ptr<const JsonMap> m_Map;
};

// Members in insertion order; setting a name again keeps its place and takes the new value.
class JsonMap
{
public:
    using Member = std::pair<std::u16string, JsonValue>;

    void Set(std::u16string name, JsonValue value);
    const JsonValue* Find(std::u16string_view name) const;
    size_t size() const { return m_Members.size(); }
    bool empty() const { return m_Members.empty(); }
    std::vector<Member>::const_iterator begin() const { return m_Members.begin(); }
    std::vector<Member>::const_iterator end() const { return m_Members.end(); }

private:
    std::vector<Member> m_Members;
};

class JsonError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class JsonToken : int32_t
{
    None = 0,
    CurlyOpen = 1,
    CurlyClose = 2,
    SquaredOpen = 3,
    SquaredClose = 4,
    Colon = 5,
    Comma = 6,
    String = 7,
    Number = 8,
    True = 9,
    False = 10,
    Null = 11,
};

namespace JsonText
{
inline constexpr char16_t kTrue[] = u"true";
inline constexpr char16_t kFalse[] = u"false";
inline constexpr char16_t kNull[] = u"null";
// Besides white space, the characters that end a word.
inline constexpr char16_t kWordBreaks[] = u"{}[],:\"";
inline constexpr char kUnexpectedEnd[] = "Unexpected end of the JSON text.";
inline constexpr char kBadUnicodeEscape[] = "Invalid \\u escape in a JSON string.";
}

class Parser
{
public:
    static constexpr int kMaxDepth = 512;

    // One value of the text; text after it is not read. Throws JsonError (see above).
    static JsonValue Parse(std::u16string_view text);

    explicit Parser(std::u16string_view text) : m_Text(text) {}
    JsonToken NextToken();

private:
    bool AtEnd() const { return m_At >= m_Text.size(); }
    // The next character; throws at the end of the text.
    char16_t Peek() const;
    char16_t NextChar();
    void SkipWhiteSpace();
    std::u16string_view NextWord();
    JsonValue ParseValue(JsonToken token);
    JsonValue ParseObject();
    JsonValue ParseArray();
    std::u16string ParseString();
    JsonValue ParseNumber();

    std::u16string_view m_Text;
    size_t m_At = 0;
    int m_Depth = 0;
};

class Serializer
{
public:
    static std::u16string Serialize(const JsonValue& value);

private:
    void Write(const JsonValue& value);
    void WriteString(std::u16string_view text);

    std::u16string m_Out;
};

class Json
{
public:
    static JsonValue Deserialize(std::u16string_view text) { return Parser::Parse(text); }
    static std::u16string Serialize(const JsonValue& value) { return Serializer::Serialize(value); }
};

// An optional sign and decimal digits, in range; false otherwise.
bool TryParseInt64(std::u16string_view word, int64_t& out);
// The runtime's white-space test (the Unicode space separators and the ASCII and line controls).
bool IsJsonWhiteSpace(char16_t c);
}
