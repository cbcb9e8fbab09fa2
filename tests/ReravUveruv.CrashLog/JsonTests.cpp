#include "ReravUveruv.CrashLog/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace ReravUveruv::CrashLog;
using Kind = JsonValue::Kind;

JsonValue Read(const char16_t* text) { return Json::Deserialize(text); }
std::u16string Write(const JsonValue& value) { return Json::Serialize(value); }

TEST(CrashLogJsonTest, TokensAreNumberedAsTheParserUsesThem)
{
    struct Case
    {
        const char16_t* text;
        JsonToken token;
        int number;
    } cases[] = {
        {u"", JsonToken::None, 0},        {u"{", JsonToken::CurlyOpen, 1},   {u"}", JsonToken::CurlyClose, 2},
        {u"[", JsonToken::SquaredOpen, 3}, {u"]", JsonToken::SquaredClose, 4}, {u":", JsonToken::Colon, 5},
        {u",", JsonToken::Comma, 6},       {u"\"", JsonToken::String, 7},   {u"-", JsonToken::Number, 8},
        {u"7", JsonToken::Number, 8},      {u"true", JsonToken::True, 9},    {u"false", JsonToken::False, 10},
        {u"null", JsonToken::Null, 11},    {u"nothing", JsonToken::None, 0}, {u"+1", JsonToken::None, 0},
    };
    for (const Case& c : cases)
    {
        Parser parser(std::u16string_view(c.text).empty() ? std::u16string_view(u" ") : c.text);
        const JsonToken token = parser.NextToken();
        EXPECT_EQ(token, c.token) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(int(token), c.number);
    }
}

TEST(CrashLogJsonTest, ReadsAnObjectOfEveryKind)
{
    const JsonValue value = Read(u"{\"a\": 1, \"b\": 2.5, \"c\": true, \"d\": null, \"e\": [1, \"x\"]}");
    ASSERT_EQ(value.kind(), Kind::Map);
    const JsonMap& map = value.Map();
    ASSERT_EQ(map.size(), 5u);
    EXPECT_EQ(*map.Find(u"a"), JsonValue(int64_t(1)));
    EXPECT_EQ(*map.Find(u"b"), JsonValue(2.5));
    EXPECT_EQ(*map.Find(u"c"), JsonValue(true));
    EXPECT_TRUE(map.Find(u"d")->IsNull());
    EXPECT_EQ(*map.Find(u"e"), JsonValue(JsonList{JsonValue(int64_t(1)), JsonValue(u"x")}));
    EXPECT_EQ(map.begin()->first, u"a");
}

TEST(CrashLogJsonTest, NumbersAreIntegersUnlessTheyHaveAFullStop)
{
    struct Case
    {
        const char16_t* text;
        JsonValue value;
    } cases[] = {
        {u"42", JsonValue(int64_t(42))},
        {u"-9223372036854775808", JsonValue(INT64_MIN)},
        {u"9223372036854775808", JsonValue(int64_t(0))}, // out of range
        {u"1e5", JsonValue(int64_t(0))},
        {u"1.5e2", JsonValue(150.0)},
        {u"-0.25", JsonValue(-0.25)},
        {u"1.2.3", JsonValue(0.0)},
        {u"12abc", JsonValue(int64_t(0))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text), c.value);
}

TEST(CrashLogJsonTest, AValueThatIsNoTokenIsNullWhereItStands)
{
    EXPECT_TRUE(Read(u"+1").IsNull());
    EXPECT_TRUE(Read(u".5").IsNull());
    const JsonValue member = Read(u"{\"a\": +1}");
    ASSERT_EQ(member.kind(), Kind::Map);
    EXPECT_TRUE(member.Map().Find(u"a")->IsNull());
    EXPECT_TRUE(Read(u"[1, .5, 2]").IsNull());
    // An unquoted member name or a missing colon breaks the object.
    EXPECT_TRUE(Read(u"{a: 1}").IsNull());
    EXPECT_TRUE(Read(u"{\"a\" 1}").IsNull());
}

TEST(CrashLogJsonTest, AColonInAnArrayBreaksItAndReadingEnds)
{
    EXPECT_TRUE(Read(u"[:]").IsNull());
    EXPECT_TRUE(Read(u"[1:2]").IsNull());
}

TEST(CrashLogJsonTest, Escapes)
{
    EXPECT_EQ(Read(u"\"a\\qb\""), JsonValue(u"ab"));
    EXPECT_EQ(Read(u"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u20AC\""), JsonValue(u"\"\\/\b\f\n\r\t\u00e9\u20ac"));
    EXPECT_THROW(Read(u"\"\\u12g4\""), JsonError);
    EXPECT_THROW(Read(u"\"\\u12"), JsonError);
    // A string that runs to the end, or ends on a backslash, is what was read.
    EXPECT_EQ(Read(u"\"abc"), JsonValue(u"abc"));
    EXPECT_EQ(Read(u"\"abc\\"), JsonValue(u"abc"));
}

TEST(CrashLogJsonTest, WhereTheTextEnds)
{
    EXPECT_THROW(Read(u""), JsonError);
    EXPECT_THROW(Read(u"{"), JsonError);
    EXPECT_THROW(Read(u"[1"), JsonError);
    EXPECT_TRUE(Read(u" \t\n ").IsNull());
    EXPECT_TRUE(Read(u"[1 ").IsNull());
    EXPECT_EQ(Read(u"true garbage"), JsonValue(true));
}

TEST(CrashLogJsonTest, DeepNestingReadsAsNullWithoutRecursingFurther)
{
    auto nested = [](int depth, char16_t open, char16_t close) {
        return std::u16string(size_t(depth), open) + u"1" + std::u16string(size_t(depth), close);
    };
    // Within the limit the value reads whole; past it the innermost structures are null.
    JsonValue value = Json::Deserialize(nested(Parser::kMaxDepth, u'[', u']'));
    for (int i = 0; i < Parser::kMaxDepth; ++i)
    {
        ASSERT_EQ(value.kind(), Kind::List) << i;
        ASSERT_EQ(value.List().size(), 1u);
        const JsonValue inner = value.List()[0];
        value = inner;
    }
    EXPECT_EQ(value, JsonValue(int64_t(1)));

    EXPECT_NO_THROW(Json::Deserialize(nested(100000, u'[', u']')));
    std::u16string objects;
    for (int i = 0; i < 100000; ++i)
        objects += u"{\"a\":";
    objects += u"1" + std::u16string(100000, u'}');
    EXPECT_NO_THROW(Json::Deserialize(objects));
    EXPECT_THROW(Json::Deserialize(std::u16string(100000, u'[')), JsonError);
}

TEST(CrashLogJsonTest, WriterIsCompactAndEscapesOutsidePrintableAscii)
{
    EXPECT_EQ(Write(JsonValue(u"\"\\\n\u00e9")), u"\"\\\"\\\\\\n\\u00e9\"");
    EXPECT_EQ(Write(JsonValue(u"/\b\t\f\r\x01\x7f")), u"\"/\\b\\t\\f\\r\\u0001\\u007f\"");
    JsonMap map;
    map.Set(u"z", JsonValue(int64_t(-3)));
    map.Set(u"a", JsonValue(JsonList{JsonValue(), JsonValue(false), JsonValue(u'c'), JsonValue(uint64_t(18446744073709551615ull))}));
    map.Set(u"m", JsonValue(2.5));
    map.Set(u"z", JsonValue(true)); // keeps its place
    EXPECT_EQ(Write(JsonValue(map)), u"{\"z\":true,\"a\":[null,false,\"c\",18446744073709551615],\"m\":2.5}");
}

TEST(CrashLogJsonTest, WrittenDoublesReadBackAsTheSameDouble)
{
    for (double d : {150.0, 0.1, -1e300, 5e-324, 123456789.0})
    {
        const JsonValue back = Read(Write(JsonValue(d)).c_str());
        EXPECT_EQ(back, JsonValue(d)) << d;
    }
    EXPECT_EQ(Write(JsonValue(1.0 / 0.0)), u"null");
}

TEST(CrashLogJsonTest, ARepeatedMemberKeepsItsFirstPlaceAndLastValue)
{
    const JsonValue value = Read(u"{\"a\":1,\"b\":2,\"a\":3}");
    ASSERT_EQ(value.kind(), Kind::Map);
    EXPECT_EQ(Write(value), u"{\"a\":3,\"b\":2}");
}
}
