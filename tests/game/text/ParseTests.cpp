// Input decoding, buffer sizing and the tag parser: escapes and surrogates, buffer growth, the tag
// table (each hash derived from its name in the vocabulary), colours, numbers, sprites, and the
// malformed tags that stay text.

#include "tests/game/text/TextKitTestSupport.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/FontAsset.h"
#include "game/text/layout/LayoutState.h"
#include "game/text/parse/TagParser.h"
#include "game/text/parse/TextInput.h"
#include "game/text/records/TextUtilities.h"

#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextKitTests
{
namespace
{
using namespace Game::Text;
namespace Tag = Game::Protocol::Text::Tag;
namespace ColorName = Game::Protocol::Text::ColorName;
using ReravUveruv::Color32;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// The parser's rule: h = h * 7 + c over the tag text, wrapping.
int32_t TagHashOf(const char* name)
{
    uint32_t hash = 0;
    for (; *name; ++name)
        hash = hash * 7u + uint32_t(static_cast<unsigned char>(*name));
    return int32_t(hash);
}

std::vector<int32_t> Codes(std::u16string_view text)
{
    std::vector<int32_t> codes(text.begin(), text.end());
    codes.push_back(0);
    return codes;
}

std::vector<int32_t> Decoded(const LayoutState& state)
{
    std::vector<int32_t> codes;
    for (int32_t code : state.m_charBuffer)
    {
        if (code == 0)
            break;
        codes.push_back(code);
    }
    return codes;
}

class RecordingSprites final : public IInlineSpriteHost
{
public:
    int32_t GetSpriteIndexByIndex(int32_t id) override { return id == 7 ? 2 : -1; }
    int32_t GetSpriteIndexByHashCode(int32_t hash) override
    {
        return hash == LMT_TextUtilities::GetSimpleHashCode(std::u16string_view(u"coin")) ? 0 : -1;
    }
    void AllocateSpriteVertices(int32_t count) override { allocated.push_back(count); }
    void ClearSpriteVertices() override { ++cleared; }
    std::vector<int32_t> allocated;
    int cleared = 0;
};

class ParseTest : public TextKitTest
{
protected:
    void SetUp() override
    {
        TextKitTest::SetUp();
        face = ScriptRuntime::New<FaceInfo>();
        face->pointSize = 40;
        face->scriptSizeRatio = 0.5f;
        face->scriptOffsetA = 12;
        face->scriptOffsetB = -6;
        state.m_fontInfo = face;
        state.m_spriteHost = &sprites;
        state.m_currentFontSize = 40;
        state.m_fontScale = 1;
    }
    void TearDown() override
    {
        face = nullptr;
        state = LayoutState();
        TextKitTest::TearDown();
    }
    // Runs the tag after "<" in the text; true when it is a tag.
    bool Tag(std::u16string_view text, int32_t* end = nullptr)
    {
        const std::vector<int32_t> codes = Codes(text);
        int32_t tagEnd = -1;
        const bool ok = TagParser::ValidateHtmlTag(state, codes.data(), codes.size(), 1, tagEnd);
        if (end)
            *end = tagEnd;
        return ok;
    }
    void Decode(std::u16string_view text)
    {
        state.m_text = String(text);
        TextInput::ParseInputText(state);
    }

    Ref<FaceInfo> face;
    LayoutState state;
    RecordingSprites sprites;
};

// [SECTION] Decoding
TEST_F(ParseTest, EscapesDecodeOnlyWithControlCharacterParsing)
{
    struct Case
    {
        std::u16string text;
        std::vector<int32_t> on, off;
    };
    const std::vector<Case> cases = {
        {u"a\\nb", {'a', 10, 'b'}, {'a', '\\', 'n', 'b'}},
        {u"\\r\\t", {13, 9}, {'\\', 'r', '\\', 't'}},
        {u"\\u0041", {'A'}, {'\\', 'u', '0', '0', '4', '1'}},
        {u"\\u004", {'\\', 'u', '0', '0', '4'}, {'\\', 'u', '0', '0', '4'}},
        {u"\\U0001F600", {0x1F600}, {'\\', 'U', '0', '0', '0', '1', 'F', '6', '0', '0'}},
        {u"\\\\n", {'\\', 'n'}, {'\\', '\\', 'n'}},
        {u"x\\", {'x', '\\'}, {'x', '\\'}},
        {u"\\ug00z", {0xF00F}, {'\\', 'u', 'g', '0', '0', 'z'}}, // non-hex digits read 15
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(String(std::u16string_view(c.text)).ToUTF8());
        state.m_parseCtrlCharacters = true;
        Decode(c.text);
        EXPECT_EQ(c.on, Decoded(state));
        state.m_parseCtrlCharacters = false;
        Decode(c.text);
        EXPECT_EQ(c.off, Decoded(state));
    }
}

TEST_F(ParseTest, SurrogatesNulsAndANullText)
{
    Decode(u"\xD83D\xDE00!");
    EXPECT_EQ((std::vector<int32_t>{0x1F600, '!'}), Decoded(state));
    Decode(u"a\xD83D");
    EXPECT_EQ((std::vector<int32_t>{'a', 0xD83D}), Decoded(state));
    Decode(u"\xDE00\xD83D");
    EXPECT_EQ((std::vector<int32_t>{0xDE00, 0xD83D}), Decoded(state));
    Decode(std::u16string_view(u"ab\0cd", 5));
    EXPECT_EQ((std::vector<int32_t>{'a', 'b'}), Decoded(state)) << "a 0 ends the buffer";
    state.m_text = String();
    state.isInputParsingRequired = true;
    TextInput::ParseInputText(state);
    EXPECT_FALSE(state.isInputParsingRequired);
    EXPECT_EQ(0, state.m_charBuffer[0]);
}

TEST_F(ParseTest, TheBufferGrowsOnlyWhenTheTextNoLongerFits)
{
    for (auto [units, size] : {std::pair{5, 8}, std::pair{8, 16}, std::pair{1500, 1756}})
    {
        state.m_charBuffer = std::vector<int32_t>(8);
        Decode(std::u16string(size_t(units), u'x'));
        EXPECT_EQ(size_t(size), state.m_charBuffer.size()) << units;
    }
}

TEST_F(ParseTest, SetArraySizesCountsRecordsNotesBoldAndPreparesSprites)
{
    Decode(u"<b>A</b>");
    EXPECT_EQ(1, TextInput::SetArraySizes(state, state.m_charBuffer));
    EXPECT_TRUE(state.m_isUsingBold);
    EXPECT_EQ(1, sprites.cleared);

    Decode(u"x<sprite=7>y<sprite=\"coin\"><nope>");
    EXPECT_EQ(10, TextInput::SetArraySizes(state, state.m_charBuffer));
    EXPECT_FALSE(state.m_isUsingBold);
    EXPECT_EQ(2, state.m_spriteCount);
    EXPECT_EQ((std::vector<int32_t>{2}), sprites.allocated);

    state.m_isRichText = false;
    Decode(u"<b>A</b>");
    EXPECT_EQ(8, TextInput::SetArraySizes(state, state.m_charBuffer));
}

// [SECTION] Tags
TEST_F(ParseTest, EveryTagsHashIsTheRuleAppliedToItsName)
{
    const std::pair<const char*, int32_t> table[] = {
        {Tag::kBold, 98},
        {Tag::kItalic, 105},
        {Tag::kStrikethrough, 115},
        {Tag::kUnderline, 117},
        {Tag::kBoldClose, 427},
        {Tag::kItalicClose, 434},
        {Tag::kStrikethroughClose, 444},
        {Tag::kUnderlineClose, 446},
        {Tag::kScriptB, 6552},
        {Tag::kScriptA, 6566},
        {Tag::kScriptBClose, 22673},
        {Tag::kScriptAClose, 22687},
        {Tag::kColor, 281955},
        {Tag::kColorClose, 1071884},
        {Tag::kSprite, 2246877},
        {Tag::kUppercase, 13526026},
        {Tag::kUppercaseClose, 52232547},
        {Tag::kSmallCaps, 766244328},
        {Tag::kSmallCapsClose, -1632103439},
    };
    for (auto [name, hash] : table)
        EXPECT_EQ(hash, TagHashOf(name)) << name;
    EXPECT_EQ(47 * 7 + 98, TagHashOf(Tag::kBoldClose));
    const std::pair<const char*, int32_t> colors[] = {
        {ColorName::kRed, 112785},          {ColorName::kBlue, 3027034},         {ColorName::kBlack, 93818879},
        {ColorName::kGreen, 98619139},      {ColorName::kWhite, 113101865},      {ColorName::kYellow, -734239628},
        {ColorName::kOrange, -1008851410},  {ColorName::kPurple, -976943172},
    };
    for (auto [name, hash] : colors)
        EXPECT_EQ(hash, LMT_TextUtilities::GetSimpleHashCode(String(name))) << name;
}

TEST_F(ParseTest, StyleTagsSetAndClearTheirBits)
{
    struct Case
    {
        std::u16string tag;
        int32_t before, base, after;
    };
    const std::vector<Case> cases = {
        {u"<b>", 0, 0, kStyleBold},
        {u"<i>", 0, 0, kStyleItalic},
        {u"<s>", 0, 0, kStyleStrikethrough},
        {u"<u>", 0, 0, kStyleUnderline},
        {u"<allcaps>", 0, 0, kStyleUppercase},
        {u"<smallcaps>", 0, 0, kStyleSmallCaps},
        {u"</b>", kStyleBold, 0, 0},
        {u"</b>", kStyleBold, kStyleBold, kStyleBold}, // the base style keeps bold
        {u"</i>", kStyleItalic, kStyleItalic, 0},      // italic goes even from the base style
        {u"</s>", kStyleStrikethrough, kStyleStrikethrough, kStyleStrikethrough},
        {u"</u>", kStyleUnderline | kStyleBold, 0, kStyleBold},
        {u"</allcaps>", kStyleUppercase, kStyleUppercase, 0},
        {u"</smallcaps>", kStyleSmallCaps, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(String(std::u16string_view(c.tag)).ToUTF8());
        state.m_style = c.before;
        state.m_fontStyle = c.base;
        int32_t end = 0;
        EXPECT_TRUE(Tag(c.tag, &end));
        EXPECT_EQ(int32_t(c.tag.size()) - 1, end);
        EXPECT_EQ(c.after, state.m_style);
    }
    EXPECT_TRUE(state.m_isScaleRecomputeRequired) << "closing small caps asks for the scale again";
}

TEST_F(ParseTest, ScriptStylesScaleTheSizeAndShiftTheBaseline)
{
    EXPECT_TRUE(Tag(u"<sup>"));
    EXPECT_EQ(20, state.m_currentFontSize);
    EXPECT_EQ(0.5f, state.m_fontScale);
    EXPECT_EQ(0.5f * 12, state.m_baselineOffset);
    EXPECT_EQ(kStyleScriptA, state.m_style);
    EXPECT_TRUE(Tag(u"</sup>"));
    EXPECT_EQ(40, state.m_currentFontSize);
    EXPECT_EQ(0, state.m_baselineOffset);
    EXPECT_EQ(0, state.m_style);
    face->scriptSizeRatio = 0; // not positive: 1
    EXPECT_TRUE(Tag(u"<sub>"));
    EXPECT_EQ(40, state.m_currentFontSize);
    EXPECT_EQ(-6, state.m_baselineOffset);
    EXPECT_EQ(kStyleScriptB, state.m_style);
    EXPECT_TRUE(Tag(u"</sub>"));
    state.m_fontInfo = nullptr;
    EXPECT_FALSE(Tag(u"<sub>")) << "no face: no script style";
}

TEST_F(ParseTest, ColoursFromDigitsAndNamesAndTheStackUnwinds)
{
    struct Case
    {
        std::u16string tag;
        Color32 color;
    };
    const std::vector<Case> cases = {
        {u"<#FF8000>", Color32(255, 128, 0, 255)},
        {u"<#80ff0080>", Color32(128, 255, 0, 128)},
        {u"<#GG0000>", Color32(255, 0, 0, 255)},
        {u"<#abcdef>", Color32(0xab, 0xcd, 0xef, 255)},
        {u"<#f0f0f0>", Color32(0xf0, 0xf0, 0xf0, 255)}, // "f" reads 15 like any non-digit
        {u"<color=#FF8000>", Color32(255, 128, 0, 255)},
        {u"<color=#80ff0080>", Color32(128, 255, 0, 128)},
        {u"<color=red>", Color32(255, 0, 0, 255)},
        {u"<color=\"blue\">", Color32(0, 0, 255, 255)},
        {u"<color=black>", Color32(0, 0, 0, 255)},
        {u"<color=green>", Color32(0, 255, 0, 255)},
        {u"<color=white>", Color32(255, 255, 255, 255)},
        {u"<color=yellow>", Color32(ReravUveruv::Color::yellow())},
        {u"<color=orange>", Color32(255, 128, 0, 255)},
        {u"<color=purple>", Color32(160, 32, 240, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(String(std::u16string_view(c.tag)).ToUTF8());
        state.m_colorStackIndex = 0;
        EXPECT_TRUE(Tag(c.tag));
        EXPECT_EQ(c.color.ToString(), state.m_htmlColor.ToString());
        EXPECT_EQ(1, state.m_colorStackIndex);
    }
    EXPECT_FALSE(Tag(u"<color=pink>"));
    EXPECT_FALSE(Tag(u"<#FF80>"));

    state.m_fontColor32 = Color32(1, 2, 3, 4);
    state.m_colorStackIndex = 0;
    EXPECT_TRUE(Tag(u"<color=red>"));
    EXPECT_TRUE(Tag(u"<color=blue>"));
    EXPECT_TRUE(Tag(u"</color>"));
    EXPECT_EQ(Color32(255, 0, 0, 255).ToString(), state.m_htmlColor.ToString());
    EXPECT_TRUE(Tag(u"</color>"));
    EXPECT_EQ(Color32(1, 2, 3, 4).ToString(), state.m_htmlColor.ToString());
    EXPECT_TRUE(Tag(u"</color>")) << "a closer on an empty stack gives the base colour";
    EXPECT_EQ(0, state.m_colorStackIndex);
}

TEST_F(ParseTest, AThirtyThirdColourIsRefusedAndTheColourStays)
{
    for (int i = 0; i < TagParser::kColorStackDepth; ++i)
        EXPECT_TRUE(Tag(i == 31 ? u"<color=green>" : u"<color=red>"));
    EXPECT_EQ(32, state.m_colorStackIndex);
    EXPECT_TRUE(Tag(u"<color=blue>"));
    EXPECT_EQ(32, state.m_colorStackIndex);
    EXPECT_EQ(Color32(0, 255, 0, 255).ToString(), state.m_htmlColor.ToString());
    EXPECT_TRUE(Tag(u"</color>"));
    EXPECT_EQ(Color32(255, 0, 0, 255).ToString(), state.m_htmlColor.ToString());
}

TEST_F(ParseTest, HexDigitsAndNumbers)
{
    const std::pair<char16_t, int32_t> digits[] = {{u'0', 0}, {u'9', 9}, {u'A', 10}, {u'F', 15}, {u'a', 10},
                                                   {u'e', 14}, {u'f', 15}, {u'G', 15}, {u' ', 15}};
    for (auto [c, value] : digits)
        EXPECT_EQ(value, TagParser::HexToInt(c)) << char(c);
    auto number = [](std::u16string_view text) {
        char16_t chars[TagParser::kTagCharacterCount] = {};
        int32_t point = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            chars[i + 1] = text[i];
            if (text[i] == u'.')
                point = int32_t(i + 1);
        }
        return TagParser::ConvertToFloat(chars, 1, int32_t(text.size()), point);
    };
    EXPECT_FLOAT_EQ(2345, number(u"12345"));
    EXPECT_FLOAT_EQ(1.234f, number(u"1.2345"));
    EXPECT_FLOAT_EQ(-42, number(u"-42"));
    EXPECT_FLOAT_EQ(15, number(u"+15"));
    EXPECT_EQ(0, TagParser::ConvertToFloat(u"123", 0, 2, 0));
    EXPECT_EQ(Color32(255, 255, 255, 255).ToString(), TagParser::HexCharsToColor(u"#123", 4).ToString());
}

TEST_F(ParseTest, SpritesByNumberAndByName)
{
    EXPECT_TRUE(Tag(u"<sprite=7>"));
    EXPECT_TRUE(state.m_isSprite);
    EXPECT_EQ(2, state.m_spriteIndex);
    state.m_isSprite = false;
    EXPECT_TRUE(Tag(u"<sprite=\"coin\">"));
    EXPECT_TRUE(state.m_isSprite);
    EXPECT_EQ(0, state.m_spriteIndex);
    state.m_isSprite = false;
    EXPECT_FALSE(Tag(u"<sprite=8>"));
    EXPECT_FALSE(Tag(u"<sprite=moon>"));
    EXPECT_FALSE(state.m_isSprite);
    state.m_spriteHost = nullptr;
    EXPECT_FALSE(Tag(u"<sprite=7>"));
}

TEST_F(ParseTest, MalformedTagsStayText)
{
    const std::u16string longTag = u"<" + std::u16string(65, u'b') + u">";
    const std::u16string unknownColour = u"<color=" + std::u16string(56, u'x') + u">";
    const std::vector<std::u16string> cases = {
        u"<>", u"<b", u"<b<i>", u"<unknown>", longTag, unknownColour, std::u16string(u"<b\0>", 4), u"<\xD83D>",
    };
    for (const std::u16string& text : cases)
    {
        SCOPED_TRACE(String(std::u16string_view(text)).ToUTF8());
        state.m_style = 0;
        EXPECT_FALSE(Tag(text));
        EXPECT_EQ(0, state.m_style);
    }
    // Drawn as text: every unit is a record.
    state.m_text = String(u"<>x<b");
    TextInput::ParseInputText(state);
    EXPECT_EQ(5, TextInput::SetArraySizes(state, state.m_charBuffer));
    // A tag of 63 characters is still a tag.
    const std::u16string longest = u"<color=" + std::u16string(u"\"red\"") + std::u16string(52, u' ') + u">";
    EXPECT_TRUE(Tag(longest));
    EXPECT_EQ(0, TagParser::TagCharacters()[63]);
}

TEST_F(ParseTest, AThousandNestedColourTagsStayInsideTheStack)
{
    std::u16string text;
    for (int i = 0; i < 1000; ++i)
        text += u"<color=#0000FF>";
    text += u"x";
    for (int i = 0; i < 1000; ++i)
        text += u"</color>";
    Decode(text);
    EXPECT_EQ(1, TextInput::SetArraySizes(state, state.m_charBuffer));
    EXPECT_EQ(0, state.m_colorStackIndex);
    EXPECT_EQ(state.m_fontColor32.ToString(), state.m_htmlColor.ToString());
}
}
}
