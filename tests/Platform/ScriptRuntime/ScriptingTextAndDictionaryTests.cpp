// The class library's text encodings and dictionary.

#include "ScriptRuntimeTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingDictionary.h"
#include "Platform/ScriptRuntime/ScriptingEncoding.h"

#include <functional>

using namespace RuntimeTests;
using ScriptRuntime::Dictionary;
using ScriptRuntime::Encoding;

namespace
{
std::string BytesOf(const Ref<Array<uint8_t>>& bytes)
{
    return std::string(bytes->begin(), bytes->end());
}

Ref<Array<uint8_t>> ByteArray(const std::string& bytes)
{
    return ScriptRuntime::NewByteArray(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
}

TEST_F(ScriptRuntimeTest, EncodingsByNameEncodeAndDecode)
{
    const String text("a\xC3\xA9\xE2\x82\xAC"); // "aé€"
    const struct
    {
        const char* name;
        const char* webName;
        std::string bytes;   // of the text
        std::string decoded; // of the bytes E9 FF, as UTF-8
    } kCases[] = {
        {"UTF-8", "utf-8", "a\xC3\xA9\xE2\x82\xAC", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"us-ascii", "us-ascii", "a??", "??"},
        {"Latin1", "iso-8859-1", "a\xE9?", "\xC3\xA9\xC3\xBF"},
        {"utf-16", "utf-16", std::string("a\0\xE9\0\xAC\x20", 6), "\xEF\xBF\xA9"},
        {"UTF-16BE", "utf-16BE", std::string("\0a\0\xE9\x20\xAC", 6), "\xEE\xA7\xBF"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Ref<Encoding> encoding = Encoding::GetEncoding(String(c.name));
        EXPECT_EQ(encoding->get_WebName().ToUTF8(), c.webName);
        EXPECT_EQ(BytesOf(encoding->GetBytes(text)), c.bytes);
        EXPECT_EQ(encoding->GetString(ByteArray("\xE9\xFF")).ToUTF8(), c.decoded);
        EXPECT_EQ(encoding->GetString(encoding->GetBytes(String("plain"))).ToUTF8(), "plain");
    }
    EXPECT_EQ(Encoding::get_Unicode()->GetString(ByteArray(std::string("a\0\xE9", 3))).ToUTF8(), "a\xEF\xBF\xBD") << "an odd last byte";
    EXPECT_EQ(Encoding::get_UTF8()->GetString(ByteArray("abcdef"), 2, 3).ToUTF8(), "cde");
}

TEST_F(ScriptRuntimeTest, EncodingArgumentsAreChecked)
{
    const std::pair<const char*, std::function<void()>> kCases[] = {
        {"System.ArgumentException", [] { Encoding::GetEncoding(String("x-vorathi")); }},
        {"System.ArgumentNullException", [] { Encoding::GetEncoding(String()); }},
        {"System.ArgumentNullException", [] { Encoding::get_UTF8()->GetBytes(String()); }},
        {"System.ArgumentNullException", [] { Encoding::get_UTF8()->GetString(Ref<Array<uint8_t>>()); }},
        {"System.ArgumentOutOfRangeException", [] { Encoding::get_UTF8()->GetString(ByteArray("ab"), 1, 2); }},
        {"System.ArgumentOutOfRangeException", [] { Encoding::get_UTF8()->GetString(ByteArray("ab"), -1, 1); }},
    };
    for (const auto& [expected, call] : kCases)
        EXPECT_EQ(RaisedTypeName(call), expected);
}

TEST_F(ScriptRuntimeTest, DictionariesKeepInsertionOrderAndTheirKeyComparison)
{
    using Map = Dictionary<String, String>;
    Ref<Map> ordinal = Map::New();
    Ref<Map> folded = Map::New(ScriptRuntime::KeyComparison::kOrdinalIgnoreCase);
    for (const Ref<Map>& map : {ordinal, folded})
    {
        map->set_Item(String("Content-Type"), String("a"));
        map->set_Item(String("X"), String("1"));
        map->set_Item(String("content-type"), String("b"));
    }
    EXPECT_EQ(ordinal->Count(), 3);
    EXPECT_EQ(ordinal->get_Item(String("Content-Type")).ToUTF8(), "a");
    EXPECT_EQ(folded->Count(), 2);
    EXPECT_EQ(folded->get_Item(String("CONTENT-TYPE")).ToUTF8(), "b");
    std::string order;
    for (const Map::Entry& entry : *folded)
        order += entry.key.ToUTF8() + "=" + entry.value.ToUTF8() + ";";
    EXPECT_EQ(order, "Content-Type=b;X=1;") << "the first spelling stays, in insertion order";
    EXPECT_EQ(ScriptRuntime::FullName(ScriptRuntime::ClassOf<Map>()).rfind("System.Collections.Generic.Dictionary`2", 0), 0u);

    EXPECT_EQ(RaisedTypeName([&] { folded->get_Item(String("missing")); }), "System.Collections.Generic.KeyNotFoundException");
    EXPECT_EQ(RaisedTypeName([&] { folded->Add(String("x"), String("2")); }), "System.ArgumentException");
    EXPECT_EQ(RaisedTypeName([&] { folded->set_Item(String(), String("2")); }), "System.ArgumentNullException");
    EXPECT_TRUE(folded->Remove(String("x")));
    EXPECT_FALSE(folded->ContainsKey(String("X")));
    folded->Add(String("x"), String("3"));
    EXPECT_EQ(folded->Count(), 2);
}
