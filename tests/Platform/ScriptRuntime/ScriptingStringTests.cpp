// Script strings and the two UTF conversions.

#include "ScriptRuntimeTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingAllocations.h"
#include "Platform/ScriptRuntime/ScriptingStringBuffer.h"

using namespace RuntimeTests;

TEST_F(ScriptRuntimeTest, StringsAreNullableCountUnitsAndConvertToUTF8)
{
    EXPECT_EQ("", scripting_cpp_string_for(nullptr));
    ScriptingString* pair = scripting_string_new("\xF0\x9F\x98\x80"); // U+1F600
    EXPECT_EQ(2, pair->GetLength());
    EXPECT_EQ(4u, scripting_cpp_string_for(pair).size());

    // A byte length needs no terminator and stops the read.
    const char unterminated[] = {'a', 'b', 'c', 'X'};
    EXPECT_EQ("abc", scripting_cpp_string_for(scripting_string_new(unterminated, 3)));
    EXPECT_EQ(ScriptRuntime::ClassOf<ScriptingString>(), scripting_object_get_class(pair));
    EXPECT_EQ(kScriptingTypeString, scripting_type_get_type(scripting_class_get_type(scripting_object_get_class(pair))));

    const String null, empty(""), text("h\xC3\xA9llo");
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(null == empty);
    EXPECT_TRUE(null == String());
    EXPECT_EQ(5, text.Length());
    EXPECT_EQ("h\xC3\xA9llo", text.ToUTF8());
    EXPECT_TRUE(text == String("h\xC3\xA9llo"));

    ICallString icall(text.Get());
    EXPECT_FALSE(icall.IsNull());
    EXPECT_EQ("h\xC3\xA9llo", std::string(icall));
    EXPECT_TRUE(ICallString().IsNull());
    EXPECT_EQ("", ICallString().AsUTF8());
}

TEST(ScriptStrings, MalformedUTF8BecomesReplacementCharacters)
{
    const struct
    {
        const char* bytes;
        std::u16string units;
    } kCases[] = {
        {"A\x80Z", u"A\uFFFDZ"}, // lone continuation
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\xE2\x82", u"\uFFFD"}, // truncated at the end
        {"\xE2\x82Z", u"\uFFFDZ"}, // truncated before a character
        {"\xFF", u"\uFFFD"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.units, ScriptRuntime::UTF8ToUTF16(c.bytes, std::strlen(c.bytes))) << c.bytes;
}

TEST(ScriptStrings, LoneSurrogatesBecomeReplacementCharacters)
{
    const struct
    {
        std::u16string units;
        const char* utf8;
    } kCases[] = {
        {u"a\xD800", "a\xEF\xBF\xBD"},
        {std::u16string(1, char16_t(0xDC00)) + u"b", "\xEF\xBF\xBD" "b"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\u00E9", "\xC3\xA9"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.utf8, ScriptRuntime::UTF16ToUTF8(c.units.data(), c.units.size()));
}

// A string buffer rewrites its one string while nothing else holds it, and never a string someone
// kept; the counter of script allocations shows which texts made a new object.
TEST_F(ScriptRuntimeTest, AStringBufferRewritesItsStringOnlyWhileItIsTheSoleHolder)
{
    ScriptRuntime::StringBuffer buffer(4);
    EXPECT_TRUE(buffer.Held().IsNull());
    ScriptRuntime::SetAllocationCounting(true);
    const ScriptingString* first = buffer.Assign(u"12").Get();
    EXPECT_EQ(buffer.Assign(u"3456").Get(), first) << "rewritten in place";
    EXPECT_EQ(buffer.Held().ToUTF8(), "3456");
    EXPECT_EQ(buffer.Assign(u"7").ToUTF8(), "7");
    EXPECT_EQ(first->GetChars()[1], u'\0') << "terminated after the shorter text";
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 1u);

    const String kept = buffer.Assign(u"89");
    EXPECT_NE(buffer.Assign(u"10").Get(), kept.Get());
    EXPECT_EQ(kept.ToUTF8(), "89") << "a kept result never changes";
    ScriptingString* const watched = buffer.Held().Get();
    const ScriptRuntime::WeakRef<ScriptingString> weak(watched);
    EXPECT_NE(buffer.Assign(u"11").Get(), watched) << "a weak holder counts as a holder";
    const ScriptingString* longer = buffer.Assign(u"123456").Get();
    EXPECT_EQ(buffer.Assign(u"654321").Get(), longer) << "the capacity grew with the longer text";
    EXPECT_EQ(buffer.Assign(u"").Length(), 0);
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 4u);
    EXPECT_EQ(ScriptRuntime::DescribeCountedAllocations(), "System.String 4");
    ScriptRuntime::SetAllocationCounting(false);
}
