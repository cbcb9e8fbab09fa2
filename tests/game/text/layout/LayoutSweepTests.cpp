// The layout sweep: guards, glyph look-up with its fall-backs, kerning, bold and italic geometry,
// wrapping and its break rules, overflow, auto-sizing, the sizes-only mode and bad input.

#include "tests/game/text/layout/LayoutTestSupport.h"

#include "game/text/services/StupidPool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TextLayoutTests
{
using namespace Game::Text;
using Lines = std::vector<std::string>;

TEST_F(TextLayoutTest, AnEmptyTextClearsTheOutputAndReportsSizesZero)
{
    MakeLayoutFont();
    SetText(u"");
    layout.m_preferredWidth = layout.m_preferredHeight = 9999;
    Run();
    EXPECT_EQ(policy.clears, 1);
    EXPECT_EQ(policy.outputs, 0);
    EXPECT_EQ(layout.m_preferredWidth, 0);
    EXPECT_EQ(layout.m_preferredHeight, 0);
    EXPECT_EQ(layout.m_renderedWidth, 0);

    // A font without dictionaries: nothing but the message.
    layout.m_fontAsset = MakeFont({{'A', 10, 20, 12}});
    SetText(u"A");
    Run();
    EXPECT_EQ(policy.noDictionary, 1);
    EXPECT_EQ(policy.outputs, 0);
}

TEST_F(TextLayoutTest, AMissingGlyphFallsBackByCaseThenToARedX)
{
    Ref<LumitextFont> font = MakeLayoutFont();
    // Only the capital Q and the small w: q and W fall back to the other case.
    for (int32_t i = 0; i < font->m_glyphInfoList->Count(); ++i)
        if ((*font->m_glyphInfoList)[i]->id == 'q' || (*font->m_glyphInfoList)[i]->id == 'W')
            (*font->m_glyphInfoList)[i]->id = 0xF000 + i;
    font->ReadFontDefinition();
    SetText(u"qW\u00e9");
    Run();
    ASSERT_EQ(layout.m_characterCount, 3);
    EXPECT_EQ(Record(0).character, u'Q');
    EXPECT_EQ(Record(1).character, u'w');
    EXPECT_EQ(Record(2).character, u'\u00e9') << "the record keeps its own code";
    EXPECT_EQ(Record(2).vertex_BL.color, Color32(255, 0, 0, 255));
    EXPECT_EQ(Record(0).vertex_BL.color, Color32(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(Record(2).topRight.x - Record(2).topLeft.x, 10) << "drawn as X";
    EXPECT_EQ(log->Messages(LogType_Warning).size(), 1u);
    EXPECT_TRUE(log->Take(LogType_Warning, "233"));
}

TEST_F(TextLayoutTest, KerningBoldAndItalicShapeTheGlyphs)
{
    Ref<LumitextFont> font = MakeLayoutFont();
    font->m_kerningInfo->AddKerningPair('A', 'V', -3);
    font->ReadFontDefinition();
    layout.m_enableKerning = true;
    SetText(u"AVVA");
    Run();
    EXPECT_FLOAT_EQ(Record(1).topLeft.x - Record(0).topLeft.x, 12 - 3) << "the pair (A, V) by its key";
    EXPECT_FLOAT_EQ(Record(2).topLeft.x - Record(1).topLeft.x, 12) << "(V, V) has no pair";
    EXPECT_FLOAT_EQ(Record(3).topLeft.x - Record(2).topLeft.x, 12) << "nor (V, A): the key is ordered";

    // Bold: the style padding widens the quad, the advance grows by boldSpacing percent.
    font->boldWeight = 0.5f;
    font->boldSpacing = 10;
    SetText(u"<b>AA</b>");
    Run();
    const float left = 0; // the line's start: the canvas sweep leaves the records in place
    EXPECT_FLOAT_EQ(Record(0).topLeft.x - left, -1);
    EXPECT_FLOAT_EQ(Record(0).topRight.x - Record(0).topLeft.x, 12);
    EXPECT_FLOAT_EQ(Record(1).topLeft.x - left, 12 * 1.1f - 1);

    // Italic: the top moves right and the bottom left by the slant.
    font->italicSlant = 50;
    SetText(u"<i>A</i>");
    Run();
    EXPECT_FLOAT_EQ(Record(0).topLeft.x - left, 0.5f * 20);
    EXPECT_FLOAT_EQ(Record(0).bottomLeft.x - left, 0.0f);
    EXPECT_FLOAT_EQ(Record(0).topRight.x - left, 10 + 0.5f * 20);
}

TEST_F(TextLayoutTest, WrappingBreaksAtSpacesIdeographsAndInsideAWordTooLong)
{
    MakeLayoutFont({{0x4E00, 16, 16, 16}, {0x3002, 16, 16, 16}, {'(', 5, 20, 6}});
    layout.m_enableWordWrapping = true;
    SetRect(60, 500);
    struct Case
    {
        std::u16string text;
        Lines lines;
    };
    const Case cases[] = {
        {u"AB CD EF", {"AB CD ", "EF"}},                 // 12 per capital, 6 a space: 30 fits, 42 too
        {u"AB\tCD EF", {"AB\t", "CD EF"}},               // a tab breaks too (24 wide)
        {u"ABCDEFGHIJKL", {"ABCDE", "FGHIJ", "KL"}},     // one word: broken by characters
        {u"\u4E00\u4E00\u4E00\u4E00\u4E00", {"", ""}},   // ideographs break anywhere (checked below)
        {u"\u4E00\u4E00\u4E00\u3002\u4E00", {"", ""}},   // the full stop follows its ideograph
        {u"A\nB", {"A\n", "B"}},
    };
    Ref<LumitextFont> font = layout.m_fontAsset;
    font->m_lineBreakingInfo->followingCharacters = {{0x3002, u'\u3002'}};
    font->m_lineBreakingInfo->leadingCharacters = {{'(', u'('}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        SetText(c.text);
        Run();
        if (c.text[0] == 0x4E00)
        {
            std::vector<int> perLine;
            for (int32_t l = 0; l <= layout.m_lineNumber; ++l)
                perLine.push_back(Line(l).characterCount);
            if (c.text[3] == 0x3002)
                EXPECT_EQ(perLine, (std::vector<int>{2, 3})) << "no break before the following character";
            else
                EXPECT_EQ(perLine, (std::vector<int>{3, 2}));
            continue;
        }
        Lines texts = LineTexts();
        for (std::string& t : texts)
            for (char& ch : t)
                if (ch == '\n')
                    ch = '\n';
        Lines expected = c.lines;
        // LineTexts keeps printable characters only.
        for (std::string& t : expected)
            std::erase_if(t, [](char ch) { return ch < 32; });
        EXPECT_EQ(texts, expected);
    }
    // A leading character is no break position: "(" stays with what follows it.
    SetRect(40, 500);
    SetText(u"\u4E00\u4E00(\u4E00\u4E00");
    Run();
    ASSERT_EQ(layout.m_lineNumber, 1);
    EXPECT_EQ(Line(0).characterCount, 2);
    EXPECT_EQ(Line(1).characterCount, 3);
}

TEST_F(TextLayoutTest, EllipsisTruncateAndOverflowByMode)
{
    MakeLayoutFont();
    layout.m_enableWordWrapping = true;
    // Three lines of room: each line advances 48 at scale 1 (ascender 30, descender -10, gap 8).
    SetRect(60, 30 + 48 * 2 + 10 + 1);
    const std::u16string text = u"AB CD EF GH I JK LM";

    layout.m_overflowMode = 1;
    SetText(text);
    Run();
    EXPECT_EQ(LineTexts(), (Lines{"AB CD ", "EF GH ", "I JK..."})) << "the last character of line 3 becomes the ellipsis";
    EXPECT_TRUE(layout.m_isTextTruncated);
    // The next decode shows the whole text again.
    SetText(text);
    layout.m_overflowMode = 0;
    Run();
    EXPECT_EQ(LineTexts().size(), 4u);
    EXPECT_EQ(LineTexts().back(), "LM") << "mode 0 keeps every line";

    layout.m_overflowMode = 3;
    SetText(text);
    Run();
    EXPECT_EQ(LineTexts(), (Lines{"AB CD ", "EF GH ", "I JK "})) << "truncated after line 3";

    // Mode 0 with a text taller than the rect: every line stays.
    SetRect(60, 40);
    layout.m_overflowMode = 0;
    SetText(text);
    Run();
    EXPECT_EQ(LineTexts().size(), 4u);
}

TEST_F(TextLayoutTest, AutoSizeAdjustsTheWidthThenHalvesTowardsTheMinimumInBoundedSteps)
{
    MakeLayoutFont();
    layout.m_enableAutoSizing = true;
    layout.m_charWidthMaxAdj = 5;
    layout.m_fontSizeMin = 10;
    layout.m_fontSizeMax = 40;
    SetRect(100, 1000);
    SetText(u"ABCDEFGHIJ"); // 120 wide at size 40
    Run();
    EXPECT_NEAR(layout.m_widthAdjustment, 0.05f, 1e-4f) << "the width first, up to 5 %";
    EXPECT_LT(layout.m_state.m_fontSize, 40.0f);
    EXPECT_GE(layout.m_state.m_fontSize, 10.0f);
    EXPECT_FLOAT_EQ(std::round(layout.m_state.m_fontSize * 20) / 20, layout.m_state.m_fontSize) << "multiples of 0.05";
    EXPECT_LE(layout.m_renderedWidth, 100.0001f);

    // A minimum above the maximum: the re-entries stop.
    const int before = layout.m_layoutPassCount;
    layout.m_fontSizeMin = 90;
    layout.m_fontSizeMax = 30;
    layout.m_charWidthMaxAdj = 0;
    layout.m_state.m_fontSize = 40;
    Run();
    EXPECT_LE(layout.m_layoutPassCount - before, 22);

    // A huge maximum adjustment ends too.
    layout.m_fontSizeMin = 40;
    layout.m_fontSizeMax = 40;
    layout.m_charWidthMaxAdj = 1e9f;
    SetRect(1, 1000);
    Run();
    EXPECT_LE(layout.m_layoutPassCount - before, 22 + TextLayout::kMaxPassesPerGeneration);
}

TEST_F(TextLayoutTest, SizesOnlyWritesNoVerticesAndTheLimitsAreTheMarginsPlusATenThousandth)
{
    MakeLayoutFont();
    SetText(u"AB");
    layout.m_renderMode = 2;
    Run();
    EXPECT_EQ(policy.outputs, 0);
    EXPECT_FLOAT_EQ(layout.m_renderedWidth, 24);
    EXPECT_FLOAT_EQ(Line(0).width, 200.0001f);
    layout.m_renderMode = 0;

    // The extents start at plus and minus a million; only visible characters grow them.
    SetText(u"   ");
    Run();
    EXPECT_EQ(layout.m_meshExtents.min, Vector2(1000000, 1000000));
    EXPECT_EQ(layout.m_meshExtents.max, Vector2(-1000000, -1000000));
    EXPECT_EQ(policy.clears, 1) << "nothing visible: the output is cleared";
}

TEST_F(TextLayoutTest, AnExceptionInsideThePassIsCaught)
{
    class ThrowingPolicy final : public TestPolicy
    {
    public:
        void GetCorners(Vector3[4]) override { ScriptRuntime::ThrowCorlibException("InvalidOperationException", "no rect"); }
    } throwing;
    MakeLayoutFont();
    SetText(u"A");
    layout.Generate(throwing);
    ASSERT_EQ(throwing.failures.size(), 1u);
    EXPECT_EQ(throwing.failures[0]->message.ToUTF8(), "no rect");
    EXPECT_EQ(throwing.uploads, 0);
}

TEST_F(TextLayoutTest, BadInputStaysFiniteAndInsideTheBuffers)
{
    Ref<LumitextFont> font = MakeLayoutFont();
    layout.m_enableWordWrapping = true;
    layout.m_enableAutoSizing = true;
    std::u16string huge(100000, u'A');
    for (size_t i = 7; i < huge.size(); i += 7)
        huge[i] = u' ';
    std::u16string broken;
    for (int i = 0; i < 5000; ++i)
        broken += u"ab<colo";
    broken += u"<b>x";
    for (const std::u16string* text : {&huge, &broken})
    {
        log->TakeAll(LogType_Warning); // "<" has no glyph: a red X each
        SetText(*text);
        Run();
        EXPECT_TRUE(std::isfinite(layout.m_renderedWidth));
        EXPECT_TRUE(std::isfinite(layout.m_renderedHeight));
        EXPECT_LE(layout.m_characterCount, int32_t(layout.m_characters->size()));
        for (const RecordedVertex& v : policy.sink.vertices)
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.uv2.x));
    }

    // A face of point size 0: no layout, one warning.
    layout.m_enableAutoSizing = false;
    font->m_fontInfo->pointSize = 0;
    SetText(u"AB");
    policy.outputs = 0;
    log->TakeAll(LogType_Warning);
    Run();
    Run();
    EXPECT_EQ(policy.outputs, 0);
    EXPECT_EQ(log->TakeAll(LogType_Warning), 1);
}
} // namespace TextLayoutTests
