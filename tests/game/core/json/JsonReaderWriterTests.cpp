// The general reader and the writer over the game's JSON value.
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/json/ResponseParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace Game::Json;

TEST(JsonReaderWriter, ADocumentWithRepeatedNamesRoundTripsInOrderWithItsNumberKinds)
{
    const std::string text = R"({"a":1,"b":2.5,"a":[true,null,"x\u00e9\n"],"c":{"d":-3,"e":5.0},)"
                             R"("big":9223372036854775808,"neg":-9223372036854775808,"exp":1e2})";
    std::string error = "stale";
    const Value v = Read(text, &error);
    EXPECT_EQ(error, "");
    const ArrayDict* d = v.AsDict();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->get_Count(), 7);
    EXPECT_EQ(d->KeyAt(0), "a");
    EXPECT_EQ(d->KeyAt(2), "a");
    EXPECT_TRUE(d->ValueAt(0).IsInt64());
    EXPECT_TRUE(d->ValueAt(1).IsDouble());
    EXPECT_EQ(d->ValueAt(2).AsList()->at(2).AsText(), "x\xC3\xA9\n");
    EXPECT_TRUE(d->ValueAt(3).AsDict()->get_Item("e").IsDouble()) << "5.0 stays a double";
    EXPECT_TRUE(d->ValueAt(4).IsDouble()) << "beyond the 64-bit range";
    EXPECT_EQ(d->ValueAt(5).AsInt64(), INT64_MIN);
    EXPECT_TRUE(d->ValueAt(6).IsDouble());

    const std::string written = Write(v);
    EXPECT_EQ(written, "{\"a\":1,\"b\":2.5,\"a\":[true,null,\"x\xC3\xA9\\n\"],\"c\":{\"d\":-3,\"e\":5.0},"
                       "\"big\":9223372036854775808.0,\"neg\":-9223372036854775808,\"exp\":100.0}");
    EXPECT_EQ(Read(written), v) << "order, repeats and kinds survive";
    EXPECT_EQ(Read(Write(v, WriteOptions{true})), v);
}

TEST(JsonReaderWriter, TheWriterEmitsExactBytesForAFixedTree)
{
    Value tree = Value::NewDict();
    ArrayDict& d = *tree.AsDict();
    d.AddUnchecked("t", Value::FromText("q\"\\/\b\f\n\r\t\x01\xC3\xA9\xF0\x9F\x98\x80"));
    d.AddUnchecked("bad", Value::FromText("a\xFF" "b\xED\xA0\x80"));
    d.AddUnchecked("i32", Value::Int32(-7));
    d.AddUnchecked("f", Value::Float(0.1f));
    d.AddUnchecked("d", Value::Double(1e21));
    d.AddUnchecked("whole", Value::Double(-2.0));
    d.AddUnchecked("nan", Value::Double(std::nan("")));
    d.AddUnchecked("fa", Value::FromFloats(std::make_shared<std::vector<float>>(std::vector<float>{1.5f, 2.0f})));
    d.AddUnchecked("t", Value());
    d.AddUnchecked("e", Value::NewList());
    d.AddUnchecked("o", Value::NewDict());
    EXPECT_EQ(Write(tree), "{\"t\":\"q\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\xC3\xA9\xF0\x9F\x98\x80\","
                           "\"bad\":\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\",\"i32\":-7,\"f\":0.1,"
                           "\"d\":1e+21,\"whole\":-2.0,\"nan\":null,\"fa\":[1.5,2.0],\"t\":null,\"e\":[],\"o\":{}}");
    Value ascii = Value::NewDict();
    ascii.AsDict()->AddUnchecked("\xC3\xA9", Value::FromText("\xC3\xA9\xF0\x9F\x98\x80"));
    EXPECT_EQ(Write(ascii, WriteOptions{true}), "{\"\\u00e9\":\"\\u00e9\\ud83d\\ude00\"}");
}

TEST(JsonReaderWriter, MalformedTextGivesNullAndAnErrorWithoutThrowing)
{
    for (const std::string& text : {std::string("{\"a\":}"), std::string("[1,2"), std::string(""), std::string("tru"),
                                    std::string("<html></html>"), std::string("[1] x"), std::string(10000, '['),
                                    std::string(kMaxDepth + 1, '[') + std::string(kMaxDepth + 1, ']')})
    {
        std::string error;
        EXPECT_TRUE(Read(text, &error).IsNull()) << text.substr(0, 40);
        EXPECT_NE(error, "") << text.substr(0, 40);
    }
    EXPECT_TRUE(Read(std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']')).IsList());
    EXPECT_TRUE(Read("null").IsNull());
}
}
