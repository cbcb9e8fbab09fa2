// The response parser over edge cases of the server's bodies, and ArrayDict.
#include "game/core/json/ArrayDict.h"
#include "game/core/json/ResponseParser.h"

#include "Runtime/ScriptApi/ScriptApi.h"
#include "ReravUveruv.UI/UILibrary.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Game::Json;

class ResponseParserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReravUveruv::RegisterScriptApiClasses();
        ReravUveruv::UI::RegisterUILibraryClasses();
    }
    void TearDown() override { EXPECT_EQ(0, ScriptRuntime::ResetForTests()); }
};

Value Parse(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    return Deserialize(bytes.data(), bytes.size());
}

std::string Bytes(const Value& v) { return std::string(v.AsText()); }

std::string Raised(const std::function<void()>& body) { return scripttest::Raised(body).first; }

TEST_F(ResponseParserTest, EdgeCasesTable)
{
    using Check = std::function<void(const Value&)>;
    const Check none = [](const Value& v) { EXPECT_TRUE(v.IsNull()); };
    auto int64 = [](int64_t n) -> Check {
        return [n](const Value& v) {
            ASSERT_TRUE(v.IsInt64());
            EXPECT_EQ(v.AsInt64(), n);
        };
    };
    auto text = [](std::string bytes) -> Check {
        return [bytes](const Value& v) {
            ASSERT_TRUE(v.IsText());
            EXPECT_EQ(Bytes(v), bytes);
        };
    };
    auto ints = [](std::vector<int64_t> expected) -> Check {
        return [expected](const Value& v) {
            ASSERT_TRUE(v.IsList());
            std::vector<int64_t> got;
            for (const Value& e : *v.AsList())
                got.push_back(e.IsInt64() ? e.AsInt64() : -999);
            EXPECT_EQ(got, expected);
        };
    };
    struct Case
    {
        std::string body;
        Check check;
    } cases[] = {
        {R"({"a":1,"a":2})",
         [](const Value& v) {
             ArrayDict* d = v.AsDict();
             ASSERT_NE(d, nullptr);
             ASSERT_EQ(d->get_Count(), 2);
             EXPECT_EQ(d->KeyAt(0), "a");
             EXPECT_EQ(d->KeyAt(1), "a");
             EXPECT_EQ(d->ValueAt(1).AsInt64(), 2);
             EXPECT_EQ(d->get_Item("a").AsInt64(), 1);
         }},
        {"[1 2,,3]", ints({1, 2, 3})},
        {"[1:2,:3]", ints({1, 2, 3})}, // a colon among elements is skipped
        {"-0.5e1",
         [](const Value& v) {
             ASSERT_TRUE(v.IsDouble());
             EXPECT_EQ(v.AsDouble(), -5.0);
         }},
        {"12", int64(12)},
        {"9223372036854775808", int64(INT64_MIN)},
        {"-", int64(0)},
        {"[-]", ints({0})},
        {"[-x]", none},
        {"+1", none},
        {"1.5.5", [](const Value& v) { EXPECT_EQ(v.AsDouble(), 0.0); }},
        {"-1e", [](const Value& v) { EXPECT_TRUE(v.IsDouble() && v.AsDouble() == 0.0 && std::signbit(v.AsDouble())); }},
        {"1e999", [](const Value& v) { EXPECT_TRUE(std::isinf(v.AsDouble())); }},
        {R"("\u00e9")", text("\xC3\xA9")},
        {R"("\q")", text("")},
        {R"("a\"b\\c\/\n\t")", text("a\"b\\c/\n\t")},
        {R"("\u00G9")", text("\x09")}, // a byte that is no hex digit counts as 0
        {"\"abc", text("abc")},
        {"\"ab\\", text("ab")},
        {"\"\\u12", text("")},
        {"[\"\\u12", none},
        {R"("\ud83d\ude00")", text("\xED\xA0\xBD\xED\xB8\x80")},
        {R"({"a" 1})", none},
        {R"({"a":1)", none},
        {"[1,2", none},
        {"trueabc", [](const Value& v) { EXPECT_TRUE(v.IsBool() && v.AsBool()); }},
        {"FALSE", [](const Value& v) { EXPECT_TRUE(v.IsBool() && !v.AsBool()); }},
        {"nul", none},
        {"null", none},
        {" \t\n\r7", int64(7)},
        {"\x0B" "7", none},
        {"\x0C" "7", none},
        {"", none},
        {"<!DOCTYPE html><html><body>502 Bad Gateway</body></html>", none},
        {"[\"x\",:]", [](const Value& v) { ASSERT_TRUE(v.IsList()); EXPECT_EQ(v.AsList()->size(), 1u); }},
        {"[{]}", [](const Value& v) { EXPECT_TRUE(v.IsNull()); }},
        {std::string(10000, '['), none},
        {std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']'),
         [](const Value& v) { EXPECT_TRUE(v.IsList()); }},
        {std::string(kMaxDepth + 1, '[') + std::string(kMaxDepth + 1, ']'), none},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.body.size() > 60 ? k.body.substr(0, 60) + "..." : k.body);
        k.check(Parse(k.body));
    }
    EXPECT_TRUE(Deserialize(nullptr, 0).IsNull());
    EXPECT_TRUE(Deserialize(ScriptRuntime::Ref<ScriptRuntime::Array<uint8_t>>()).IsNull());
}

TEST_F(ResponseParserTest, MemberNamesShareTheirTextsThroughALeastRecentlyUsedCacheOf20)
{
    std::string body = "{";
    for (int i = 1; i <= 21; ++i)
        body += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    body += "\"k1\":0,\"k21\":0,\"k3\":0}";
    std::vector<uint8_t> bytes(body.begin(), body.end());
    Parser parser(bytes.data(), bytes.size());
    const Value v = parser.Parse();
    ASSERT_TRUE(v.IsDict());
    EXPECT_EQ(v.AsDict()->get_Count(), 24);
    // k1..k20 fill the cache; k21 evicts k1; k1 is decoded again and evicts k2; k21 and k3 hit.
    EXPECT_EQ(parser.NameDecodes(), 22);
    EXPECT_EQ(v.AsDict()->KeyNodeAt(20).get(), v.AsDict()->KeyNodeAt(22).get()) << "k21 shares its text";
    EXPECT_NE(v.AsDict()->KeyNodeAt(0).get(), v.AsDict()->KeyNodeAt(21).get()) << "k1 was decoded again";

    std::string list = "[";
    for (int i = 0; i < 100; ++i)
        list += R"({"id":1,"name":"x","level":2},)";
    list += "]";
    std::vector<uint8_t> repeated(list.begin(), list.end());
    Parser again(repeated.data(), repeated.size());
    ASSERT_EQ(again.Parse().AsList()->size(), 100u);
    EXPECT_EQ(again.NameDecodes(), 3);
}

TEST_F(ResponseParserTest, ArrayDictKeepsOrderAndRepeatsGrowsByDoublingAndRemovesByMovingTheLast)
{
    ArrayDict d;
    EXPECT_EQ(d.Capacity(), 4);
    for (const char* key : {"a", "b", "c", "d"})
        d.AddUnchecked(key, Value::Int64(key[0]));
    EXPECT_EQ(d.Capacity(), 4);
    d.AddUnchecked("a", Value::Int64(0));
    EXPECT_EQ(d.Capacity(), 8);
    EXPECT_EQ(d.get_Count(), 5);
    d.Add("a", Value::Int64(1)); // replaces the first match
    EXPECT_EQ(d.ValueAt(0).AsInt64(), 1);
    EXPECT_EQ(d.ValueAt(4).AsInt64(), 0);
    d.GrowIfNeeded(10);
    EXPECT_EQ(d.Capacity(), 16); // max(2 * 8, 4, 5 + 10)
    d.set_Item("e", Value::Int64(5));
    EXPECT_EQ(d.get_Count(), 6);

    EXPECT_TRUE(d.Remove("b")); // the last entry ("e") moves into the hole
    EXPECT_FALSE(d.Remove("zz"));
    std::string order;
    ArrayDict::Enumerator e = d.GetEnumerator();
    EXPECT_EQ(e.index, -1);
    while (e.MoveNext())
        order += std::string(e.get_Current().first);
    EXPECT_EQ(order, "aecda");
    EXPECT_FALSE(e.MoveNext());
    EXPECT_EQ(e.index, 4) << "MoveNext past the end leaves the index";
    e.Reset();
    EXPECT_EQ(e.index, -1);

    Value found;
    EXPECT_TRUE(d.TryGetValue("a", found));
    EXPECT_EQ(found.AsInt64(), 1);
    EXPECT_FALSE(d.TryGetValue("b", found));
    EXPECT_TRUE(found.IsNull());
    EXPECT_TRUE(d.get_Item("b").IsNull());
    EXPECT_FALSE(d.get_IsReadOnly());

    for (auto call : std::vector<std::function<void()>>{[&] { d.get_Keys(); }, [&] { d.get_Values(); },
                                                         [&] { d.Contains({"a", Value()}); },
                                                         [&] { d.CopyTo(nullptr, 0); }, [&] { d.Remove({"a", Value()}); }})
        EXPECT_EQ(Raised(call), "System.NotImplementedException");

    d.Clear();
    EXPECT_EQ(d.get_Count(), 0);
    EXPECT_EQ(d.Capacity(), 16);
}

TEST_F(ResponseParserTest, TextsConvertAtUseWithReplacementCharacters)
{
    const Value v = Parse("\"a\xFF\\u00e9\"");
    EXPECT_EQ(v.ToString().Units(), std::u16string(u"a\uFFFD\u00E9"));
    EXPECT_TRUE(Value::Int64(1).ToString().IsNull());
}
}
