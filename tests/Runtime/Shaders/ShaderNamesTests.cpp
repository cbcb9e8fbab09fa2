// Property names, keywords, tags and the shader error set.

#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "tests/Runtime/Shaders/ShaderValuesTestFixture.h"

#include <memory>
#include <string>
#include <vector>

using Vistrel::FastPropertyName;
using Vistrel::GetFastPropertyIndexByName;
namespace CommonPropertyNames = Vistrel::CommonPropertyNames;

namespace
{
class PropertyNames : public ShaderValuesFixture
{
};

// A transferer with a single string field, enough for FastPropertyName::Transfer.
struct NameStringTransfer
{
    bool reading;
    std::string field;
    bool IsReading() const { return reading; }
    bool IsWriting() const { return !reading; }
    void Transfer(std::string& value, const char* name)
    {
        EXPECT_STREQ(name, "name");
        if (reading)
            value = field;
        else
            field = value;
    }
};
} // namespace

TEST_F(PropertyNames, SameTextInternsOnceAndUserIndicesCountFromZero)
{
    FastPropertyName a("_MainTex");
    FastPropertyName time("_Time"); // a built-in takes no user index
    FastPropertyName b("_Color");
    FastPropertyName again("_MainTex");
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(b.index, 1);
    EXPECT_EQ(again.index, 0);
    EXPECT_EQ(a.GetName(), again.GetName()); // one shared copy of the text
    EXPECT_STREQ(a.GetName(), "_MainTex");
    EXPECT_EQ(GetFastPropertyIndexByName("_Brand_New"), 2);
    EXPECT_EQ(GetFastPropertyIndexByName("_Brand_New"), 2);
}

TEST_F(PropertyNames, BuiltinNamesCarryTheirKindInTheTopBits)
{
    struct Case
    {
        const char* text;
        uint32_t value;
        const char* name;
    };
    const Case cases[] = {
        {"glstate_light2_position", 0x40000000u | 10, "korvo_LightPosition2"}, // a synonym
        {"_Time", 0x40000000u | 70, "_Time"},
        {"glstate_matrix_projection", 0x80000000u | 1, "glstate_matrix_projection"},
        {"white", 0xC0000000u, "white"},
        {"blackCube", 0xC0000000u | 8, "blackCube"},
    };
    for (const Case& c : cases)
    {
        FastPropertyName name(c.text);
        EXPECT_EQ(uint32_t(name.index), c.value) << c.text;
        EXPECT_TRUE(name.IsBuiltin()) << c.text;
        EXPECT_STREQ(name.GetName(), c.name);
    }
    EXPECT_TRUE(FastPropertyName("white").IsBuiltinTexEnv());
    EXPECT_FALSE(FastPropertyName().IsBuiltinTexEnv());
    EXPECT_FALSE(FastPropertyName("_User").IsBuiltin());
}

TEST_F(PropertyNames, NamesThatNameNothingAreNonInit)
{
    FastPropertyName user("_Only");
    FastPropertyName past;
    past.index = 1;
    FastPropertyName far;
    far.index = 0x3FFFFFFF;
    FastPropertyName badBuiltin;
    badBuiltin.index = int(0x40000000u | 5000);
    EXPECT_STREQ(FastPropertyName().GetName(), "<noninit>");
    EXPECT_STREQ(past.GetName(), "<noninit>");
    EXPECT_STREQ(far.GetName(), "<noninit>");
    EXPECT_STREQ(badBuiltin.GetName(), "<noninit>");
}

TEST_F(PropertyNames, CaseMattersAndOutsideTextsIntern)
{
    EXPECT_NE(FastPropertyName("_Color").index, FastPropertyName("_color").index);
    const std::string longName(10000, 'x');
    const std::vector<std::string> texts = {"", " ", "   ", longName, "\x80\xff\xfe", "_Tex\xc3\xa9"};
    for (const std::string& text : texts)
    {
        FastPropertyName name(text.c_str());
        EXPECT_GE(name.index, 0);
        EXPECT_EQ(std::string(name.GetName()), text);
        EXPECT_EQ(FastPropertyName(text.c_str()).index, name.index);
    }
}

TEST_F(PropertyNames, TwentyEightBitHashIsTheMaskedCrc)
{
    EXPECT_EQ(Vistrel::GenerateFastPropertyName28BitHash("123456789"), 0xCBF43926u & 0x0FFFFFFFu);
    EXPECT_EQ(Vistrel::GenerateFastPropertyName28BitHash("_MainTex"), 0x0D6A83C9u);
    EXPECT_EQ(Vistrel::GenerateFastPropertyName28BitHash(""), 0u);
}

TEST_F(PropertyNames, InitBy28BitHashFindsInternedNamesAndTheLastOfACollision)
{
    FastPropertyName mainTex("_MainTex");
    FastPropertyName found;
    found.InitBy28BitHash(Vistrel::GenerateFastPropertyName28BitHash("_MainTex"));
    EXPECT_EQ(found.index, mainTex.index);

    found.index = 7;
    found.InitBy28BitHash(Vistrel::GenerateFastPropertyName28BitHash("_NeverInterned"));
    EXPECT_EQ(found.index, -1);

    // These two share the 28-bit hash 0x0FC87D9A; the second sorts last.
    FastPropertyName second("_Prop4420602");
    FastPropertyName first("_Prop3985819");
    ASSERT_EQ(Vistrel::GenerateFastPropertyName28BitHash("_Prop3985819"), 0x0FC87D9Au);
    ASSERT_EQ(Vistrel::GenerateFastPropertyName28BitHash("_Prop4420602"), 0x0FC87D9Au);
    found.InitBy28BitHash(0x0FC87D9Au);
    EXPECT_EQ(found.index, second.index);
}

TEST_F(PropertyNames, NamesQueuedBeforeStartUpGetTheFirstUserIndicesInQueueOrder)
{
    CommonPropertyNames::StaticCleanup();
    EXPECT_FALSE(CommonPropertyNames::IsInitialized());
    std::vector<std::unique_ptr<FastPropertyName>> statics;
    for (const char* text : {"_GrabTexture", "_Time", "_CameraDepthTexture", "_GrabTexture"})
        statics.push_back(std::make_unique<FastPropertyName>(text));
    EXPECT_EQ(CommonPropertyNames::GetQueuedCount(), 4);
    EXPECT_EQ(statics[0]->index, -1);
    EXPECT_STREQ(statics[0]->GetName(), "<noninit>");

    CommonPropertyNames::ResetForTests(false); // start-up with the queue, the user counter at 0
    EXPECT_EQ(statics[0]->index, 0);
    EXPECT_EQ(uint32_t(statics[1]->index), 0x40000000u | 70);
    EXPECT_EQ(statics[2]->index, 1);
    EXPECT_EQ(statics[3]->index, 0);
    EXPECT_EQ(FastPropertyName("_Next").index, 2);
    CommonPropertyNames::ResetForTests(true); // before the queued objects go
}

TEST_F(PropertyNames, TheQueueGrowsPastFiveHundredNames)
{
    CommonPropertyNames::StaticCleanup();
    std::vector<std::string> texts;
    for (int i = 0; i < 800; ++i)
        texts.push_back("_Queued" + std::to_string(i));
    std::vector<FastPropertyName> names(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        names[i].Init(texts[i].c_str());
    EXPECT_EQ(CommonPropertyNames::GetQueuedCount(), 800);
    CommonPropertyNames::ResetForTests(false);
    EXPECT_EQ(names[0].index, 0);
    EXPECT_EQ(names[799].index, 799);
    EXPECT_STREQ(names[799].GetName(), "_Queued799");
    CommonPropertyNames::ResetForTests(true);
}

TEST_F(PropertyNames, SerializedFormIsTheNameText)
{
    NameStringTransfer write{false, ""};
    FastPropertyName color("_Color");
    color.Transfer(write);
    EXPECT_EQ(write.field, "_Color");

    NameStringTransfer read{true, "_Emission"};
    FastPropertyName loaded;
    loaded.Transfer(read);
    EXPECT_EQ(loaded.index, FastPropertyName("_Emission").index);
    EXPECT_STREQ(loaded.GetName(), "_Emission");
}

// [SECTION] Keywords

namespace
{
class ShaderKeywords : public ShaderValuesFixture
{
};

ShaderKeywordSet KeywordSetOf(std::initializer_list<int> ids)
{
    ShaderKeywordSet set;
    for (int id : ids)
        set.Enable(id);
    return set;
}
} // namespace

TEST_F(ShaderKeywords, BuiltinsHaveFixedIdsAndNewNamesFollow)
{
    EXPECT_EQ(keywords::Create("SPOT"), 0);
    EXPECT_EQ(keywords::Create("SHADOWS_NATIVE"), 11);
    EXPECT_EQ(keywords::Create("FOG_EXP"), 21);
    EXPECT_EQ(keywords::Create("_EMISSION"), 23);
    EXPECT_EQ(keywords::Create("ETC1_EXTERNAL_ALPHA"), 31);
    EXPECT_EQ(keywords::Create("MY_KEYWORD"), 32);
    EXPECT_EQ(keywords::Create("spot"), 33); // case matters
    EXPECT_EQ(keywords::Create("MY_KEYWORD"), 32);
    EXPECT_STREQ(keywords::GetKeywordName(32), "MY_KEYWORD");
    EXPECT_STREQ(keywords::GetKeywordName(34), "");
    EXPECT_STREQ(keywords::GetKeywordName(-1), "");
    EXPECT_STREQ(keywords::GetKeywordName(500), "");
}

TEST_F(ShaderKeywords, TextsConvertToSetsAndBack)
{
    ShaderKeywordSet set;
    keywords::StringToKeywordSet("  FOG_EXP  _EMISSION ", set);
    EXPECT_EQ(set, KeywordSetOf({21, 23}));
    EXPECT_EQ(set.CountEnabled(), 2);

    std::string text = "stale";
    keywords::KeywordSetToString(KeywordSetOf({23, 21}), text);
    EXPECT_EQ(text, "FOG_EXP _EMISSION");
    keywords::KeywordSetToString(ShaderKeywordSet(), text);
    EXPECT_EQ(text, "");

    std::vector<std::string> names;
    keywords::KeywordSetToKeywordNames(KeywordSetOf({3, 0, 1}), names);
    EXPECT_EQ(names, (std::vector<std::string>{"DIRECTIONAL", "POINT", "SPOT"}));
    keywords::KeywordNamesToString({"b", "a", "_c"}, text);
    EXPECT_EQ(text, "_c a b");

    for (const char* empty : {"", " ", "     "})
    {
        keywords::StringToKeywordSet(empty, set);
        EXPECT_EQ(set, ShaderKeywordSet()) << '"' << empty << '"';
    }
}

TEST_F(ShaderKeywords, SetOperations)
{
    ShaderKeywordSet set = KeywordSetOf({0, 31, 32, 127});
    EXPECT_EQ(set.CountEnabled(), 4);
    EXPECT_TRUE(set.IsEnabled(127));
    EXPECT_FALSE(set.IsEnabled(126));
    set.Disable(31);
    EXPECT_EQ(set.CountEnabled(), 3);
    set.Union(KeywordSetOf({5, 0}));
    EXPECT_EQ(set, KeywordSetOf({0, 5, 32, 127}));
    set.Enable(-1);
    set.Enable(128);
    EXPECT_EQ(set.CountEnabled(), 4);
    set.Reset();
    EXPECT_EQ(set, ShaderKeywordSet());
}

TEST_F(ShaderKeywords, PastOneHundredTwentyEightNamesShareTheLastIdAndLogOncePerText)
{
    for (int i = keywords::GetKeywordCount(); i < kMaxShaderKeywords; ++i)
        EXPECT_EQ(keywords::Create(("KW_" + std::to_string(i)).c_str()), i);
    Messages().clear();
    const struct
    {
        const char* name;
        int id;
        size_t messages; // logged so far
    } cases[] = {
        {"ONE_TOO_MANY", 127, 1},
        {"ONE_TOO_MANY", 127, 1}, // the same text again logs nothing new
        {"ANOTHER", 127, 2},
        {"SPOT", 0, 2},
        {"KW_127", 127, 2},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(keywords::Create(c.name), c.id) << c.name;
        EXPECT_EQ(Messages().size(), c.messages) << c.name;
    }
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0].rfind("Maximum number (128) of shader keywords exceeded, keyword ONE_TOO_MANY will be "
                                  "ignored.\nYou will have to delete some shaders or make them use less keywords.\n"
                                  "Keywords used in project now: DIRECTIONAL DIRECTIONAL_COOKIE",
                                  0),
              0u)
        << Messages()[0];

    // Such a name is not registered: it sets the bit of id 127, whose name stays the registered one.
    ShaderKeywordSet set;
    keywords::StringToKeywordSet("SPOT ONE_TOO_MANY", set);
    EXPECT_EQ(set, KeywordSetOf({0, 127}));
    EXPECT_STREQ(keywords::GetKeywordName(127), "KW_127");
    EXPECT_EQ(keywords::GetKeywordCount(), kMaxShaderKeywords);
}

TEST_F(ShaderKeywords, OutsideTextsParseWithoutHarm)
{
    ShaderKeywordSet set;
    const std::string longName(10000, 'K');
    keywords::StringToKeywordSet(longName + "   \x80\xff " + longName, set);
    EXPECT_EQ(set.CountEnabled(), 2);
    EXPECT_EQ(keywords::GetKeywordName(32), longName);
}

// [SECTION] Tags and errors

namespace
{
class ShaderTags : public ShaderValuesFixture
{
};
} // namespace

TEST_F(ShaderTags, BuiltinWordsFixedIdsAndCaseInsensitiveLookup)
{
    EXPECT_EQ(shadertag::GetShaderTagID("LIGHTMODE"), 0);
    EXPECT_EQ(shadertag::GetShaderTagID("SHADOWSUPPORT"), 11);
    EXPECT_EQ(shadertag::GetShaderTagID("vertexlmrgbm"), 5);
    EXPECT_EQ(shadertag::GetShaderTagID("lightmode"), 0);
    EXPECT_EQ(shadertag::GetShaderTagID("LightMode"), 0);
    EXPECT_EQ(shadertag::GetShaderTagName(0), "LIGHTMODE");
    EXPECT_EQ(shadertag::GetShaderTagID("Transparent"), 12);
    EXPECT_EQ(shadertag::GetShaderTagID("TRANSPARENT"), 12);
    EXPECT_EQ(shadertag::GetShaderTagName(12), "Transparent");
    EXPECT_EQ(shadertag::GetShaderTagName(-1), "<unknown tag>");
    EXPECT_EQ(shadertag::GetShaderTagName(13), "<unknown tag>");
}

TEST(ShaderErrorSet, OrdersErrorsFirstThenFileLineKeyMessage)
{
    ShaderErrors errors;
    errors.AddShaderError("b warning", 1, true, false);
    errors.AddShaderError("z error", 3, false, false);
    errors.AddShaderError("a error", 3, false, false);
    errors.AddShaderError("late error", 10, false, true);
    errors.AddShaderError("early error", -2, false, false);
    errors.AddShaderError("a error", 3, false, true); // differs only in the program flag: a duplicate
    errors.AddShaderError("b warning", 1, false, false); // same text as an error: a second record

    std::vector<std::string> order;
    for (const ShaderErrors::ShaderError& e : errors)
        order.push_back(e.message + (e.isWarning ? " (w)" : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"early error", "b warning", "a error", "z error", "late error",
                                               "b warning (w)"}));
    EXPECT_TRUE(errors.HasErrors());

    errors.ClearNonProgramErrors();
    ASSERT_EQ(errors.GetCount(), 1u);
    EXPECT_EQ(errors.begin()->message, "late error");
    EXPECT_EQ(errors.begin()->line, 10);
    EXPECT_EQ(errors.begin()->key, -1);
    EXPECT_TRUE(errors.begin()->details.empty() && errors.begin()->file.empty());
}

TEST(ShaderErrorSet, WarningsAloneAreNotErrors)
{
    ShaderErrors errors;
    EXPECT_FALSE(errors.HasErrors());
    EXPECT_TRUE(errors.IsEmpty());
    errors.AddShaderError("w", 1, true, false);
    errors.AddShaderError("w", 1, true, false);
    EXPECT_EQ(errors.GetCount(), 1u);
    EXPECT_FALSE(errors.HasErrors());
    errors.ClearNonProgramErrors();
    EXPECT_TRUE(errors.IsEmpty());
}
