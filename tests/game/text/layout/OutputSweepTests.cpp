// The output sweep: the vertical anchor, horizontal alignment and justification, the packed
// signed-distance scale, collapsed quads, underline and strikethrough bars, and the upload.

#include "tests/game/text/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace TextLayoutTests
{
using namespace Game::Text;

TEST_F(TextLayoutTest, TheVerticalAnchorFollowsTheAlignmentsVerticalMode)
{
    MakeLayoutFont();
    layout.m_margin = ReravUveruv::Vector4(3, 4, 0, 5);
    SetText(u"A\nB");
    struct Case
    {
        int32_t alignment;
        float x, y;
    };
    // Rect 200 x 100 centred; max ascender 30; last line descender -10 - 48.
    const float lastDescender = -10 - 48;
    const Case cases[] = {
        {0, -100 + 3, 50 - 30 - 4},
        {4, -100 + 3, -0.5f * (4 + 30 + lastDescender - 5)},
        {8, -100 + 3, -50 + 5 - lastDescender},
        {12, -100 + 3, 0},
        {16, -100 + 3, 0}, // midline: set from the extents below
        {3, -100 + 3, 50 - 30 - 4}, // the horizontal bits do not move the anchor
    };
    for (const Case& c : cases)
    {
        layout.m_textAlignment = c.alignment;
        Run();
        float y = c.y;
        if (c.alignment == 16)
            y = -0.5f * (4 + layout.m_meshExtents.max.y + layout.m_meshExtents.min.y - 5);
        EXPECT_FLOAT_EQ(layout.m_anchorOffset.x, c.x) << c.alignment;
        EXPECT_FLOAT_EQ(layout.m_anchorOffset.y, y) << c.alignment;
    }
    // Bottom alignment: the last line's descender on the bottom margin.
    layout.m_textAlignment = 8;
    Run();
    EXPECT_FLOAT_EQ(Placed(2).descender, -50 + 5);
    SetText(u"A\nB\n");
    Run();
    EXPECT_FLOAT_EQ(Placed(2).descender, -50 + 5) << "a closing line feed's empty line does not count";
}

TEST_F(TextLayoutTest, LinesAreShiftedLeftCentredRightOrJustified)
{
    MakeLayoutFont({{'#', 50, 20, 50}, {0x4E00, 16, 16, 16}});
    SetRect(100, 100);
    layout.m_textAlignment = 1; // centred: a line of max advance 50 starts 25 right of L
    SetText(u"#");
    Run();
    EXPECT_NEAR(policy.sink.vertices[0].position.x, -50 + 25, 1e-3f);
    layout.m_textAlignment = 2;
    Run();
    EXPECT_NEAR(policy.sink.vertices[0].position.x, -50 + 50, 1e-3f);

    // Justified: words of 2 capitals and 1 space each, wrapped at 60 wide.
    SetRect(60, 300);
    layout.m_enableWordWrapping = true;
    layout.m_textAlignment = 3;
    SetText(u"AB CD EF\nGH IJ");
    Run();
    ASSERT_EQ(layout.m_lineNumber, 2);
    // Line 0 "AB CD " has two spaces and four letters.
    const LMT_LineInfo& first = Line(0);
    const float gap = first.width - first.maxAdvance;
    const int32_t letters = first.characterCount - 1 - first.spaceCount;
    const float letterShare = gap * 0.4f / float(letters);
    const float spaceShare = gap * 0.6f / float(first.spaceCount > 1 ? first.spaceCount - 1 : 1);
    // B (record 1) moves by one letter share; C (record 3) by B's, the space's and its own.
    EXPECT_FLOAT_EQ(Placed(1).topLeft.x - Placed(0).topLeft.x, 12 + letterShare);
    EXPECT_FLOAT_EQ(Placed(3).topLeft.x - Placed(1).topLeft.x, 18 + spaceShare + letterShare);
    // "EF\n" ends in a line feed and "GH IJ" is the last line: both stay left.
    EXPECT_FLOAT_EQ(Placed(6).topLeft.x, -30);
    EXPECT_FLOAT_EQ(Placed(7).topLeft.x, -30 + 12);
    EXPECT_FLOAT_EQ(Placed(9).topLeft.x, -30);
    EXPECT_FLOAT_EQ(Placed(10).topLeft.x, -30 + 12);

    // One space on a justified line (broken after an ideograph): that space takes the whole
    // space share (divisor 1).
    SetText(u"A B\u4E00\u4E00");
    Run();
    const LMT_LineInfo& single = Line(0);
    ASSERT_EQ(single.spaceCount, 1);
    ASSERT_EQ(single.characterCount, 4);
    const float singleGap = single.width - single.maxAdvance;
    EXPECT_FLOAT_EQ(Placed(2).topLeft.x - Placed(0).topLeft.x, 18 + singleGap * 0.6f + singleGap * 0.4f / 2);
}

TEST_F(TextLayoutTest, TheSecondCoordinatePacksTheSignedScaleAndCollapsedQuadsSitAtTheOrigin)
{
    Ref<LumitextFont> font = MakeLayoutFont();
    layout.m_state.m_fontSize = 20; // scale 0.5
    policy.sdfFactor = 2;
    SetText(u"A<b>B</b>");
    Run();
    ASSERT_EQ(policy.sink.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(policy.sink.vertices[0].uv2.y, 1.0f);
    EXPECT_FLOAT_EQ(policy.sink.vertices[4].uv2.y, -1.0f) << "bold packs a negative scale";
    EXPECT_FLOAT_EQ(policy.sink.vertices[0].uv2.x, 0.0f) << "the unwritten second coordinate packs to 0";
    EXPECT_EQ(policy.uploads, 1);

    layout.m_overflowMode = 5;
    Run();
    for (const RecordedVertex& v : policy.sink.vertices)
        EXPECT_EQ(v.position, Vector3(0, 0, 0));
}

TEST_F(TextLayoutTest, AnInlineSpriteIsLaidOutAsAWhiteCharacterAndWrittenToTheSpriteVertices)
{
    MakeLayoutFont();
    TestSprites sprites;
    layout.m_state.m_spriteHost = &sprites;
    policy.spriteVertices = ScriptRuntime::NewArray<ReravUveruv::UIVertex>(4);
    layout.m_state.m_fontColor32 = Color32(255, 255, 255, 200);
    SetText(u"A<sprite=1>B");
    Run();
    ASSERT_EQ(layout.m_characterCount, 3);
    const LMT_CharacterInfo& sprite = Record(1);
    EXPECT_EQ(sprite.type, 1);
    EXPECT_EQ(sprite.character, kSpriteCharacterBase + 1);
    // Scaled to the face's ascender: 30 / 32 of its size at font scale 1.
    EXPECT_FLOAT_EQ(sprite.topRight.x - sprite.topLeft.x, 32 * 30.0f / 32);
    EXPECT_FLOAT_EQ(Record(2).topLeft.x - Record(0).topLeft.x, 12 + 36 * 30.0f / 32);
    EXPECT_EQ(policy.sink.vertices.size(), 8u) << "the glyphs only; the sprite goes to its own vertices";
    const ReravUveruv::UIVertex& first = (*policy.spriteVertices)[0];
    EXPECT_EQ(first.color, Color32(255, 255, 255, 200));
    EXPECT_FLOAT_EQ(first.uv0.x, 0.25f);
    EXPECT_EQ(first.position, sprite.vertex_BL.position);
    EXPECT_EQ(layout.m_visibleSpriteCount, 1);
}

TEST_F(TextLayoutTest, AnUnderlinedWordBeforeASpaceDrawsOneBarEndingAtItsLastGlyph)
{
    MakeLayoutFont();
    layout.m_padding = 0;
    SetText(u"<u>AB</u> C");
    Run();
    // Three glyph quads and one bar of three quads.
    ASSERT_EQ(policy.sink.vertices.size(), 4u * 3 + 12);
    const RecordedVertex* bar = &policy.sink.vertices[8]; // after A and B
    EXPECT_FLOAT_EQ(bar[0].position.x, Placed(0).bottomLeft.x);
    EXPECT_FLOAT_EQ(bar[11].position.x, Placed(1).topRight.x);
    EXPECT_FLOAT_EQ(bar[1].position.y, Placed(0).baseLine - 4) << "baseline + underline offset x scale";

    // The same word as the last of its line, with a trailing underlined space.
    SetText(u"<u>AB </u>");
    Run();
    ASSERT_EQ(policy.sink.vertices.size(), 4u * 2 + 12);
    EXPECT_FLOAT_EQ(policy.sink.vertices.back().position.x, Placed(1).topRight.x);
}

TEST_F(TextLayoutTest, AStrikethroughStartsAtTwoPointSevenFiveAndEndsAtTwo)
{
    MakeLayoutFont();
    layout.m_padding = 0;
    SetText(u"<s>AB</s>");
    Run();
    ASSERT_EQ(policy.sink.vertices.size(), 4u * 2 + 12);
    const RecordedVertex* bar = &policy.sink.vertices[8];
    const float start = Placed(0).baseLine + (30 - 10) / 2.75f;
    const float end = Placed(1).baseLine + (30 - 10) / 2.0f;
    // Both ends drawn at the lower of the two.
    EXPECT_FLOAT_EQ(bar[1].position.y, std::min(start, end));
    EXPECT_FLOAT_EQ(bar[11].position.x, Placed(1).topRight.x);
}
// The canvas sweep draws each record at its offset and leaves the record where the layout sweep
// put it (callers hit-test and place carets on them); a bar counts a space as visible, so spaces
// start and continue bars, and a bar is drawn as soon as the next character lacks its style.
TEST_F(TextLayoutTest, CanvasRecordsStayInPlaceAndBarsRunOverSpacesAndCloseBeforeTheNextCharacter)
{
    MakeLayoutFont();
    layout.m_padding = 0;
    struct Bar
    {
        int32_t first, last; // records under the bar
    };
    struct Case
    {
        const char16_t* text;
        int32_t alignment, overflowMode;
        const char* quads; // the output in order: a glyph quad by its character, '_' a bar
        std::vector<Bar> bars;
    };
    const Case cases[] = {
        {u"<u>ab</u>cd", 0, 0, "ab_cd", {{0, 1}}},
        {u"<u>ab</u>cd", 0, 5, "ab_cd", {{0, 1}}},
        {u"<s>ab</s>cd", 2, 5, "ab_cd", {{0, 1}}},
        {u"ab<u> cd</u>", 0, 0, "abcd_", {{2, 4}}},
        {u"ab<s> cd</s>", 1, 0, "abcd_", {{2, 4}}},
        {u"<u>ab cd</u>", 1, 0, "abcd_", {{0, 4}}},
        {u"<s>ab cd</s>", 2, 5, "abcd_", {{0, 4}}},
        {u"<u>a</u>b<u>c</u>d", 1, 5, "a_bc_d", {{0, 0}, {2, 2}}},
        {u"<u>a</u>b<s>c</s>d", 0, 0, "a_bc_d", {{0, 0}, {2, 2}}},
    };
    for (const Case& c : cases)
    {
        const std::u16string text = c.text;
        const std::string what = std::string(text.begin(), text.end()) + " alignment " + std::to_string(c.alignment) +
                                 " overflow " + std::to_string(c.overflowMode);
        layout.m_textAlignment = c.alignment;
        layout.m_overflowMode = c.overflowMode;
        SetText(c.text);
        Run();
        ASSERT_EQ(layout.m_outputOffsets.size(), size_t(layout.m_characterCount)) << what;
        EXPECT_EQ(Record(0).bottomLeft, Vector3(0, 0, 0)) << what << ": the records keep the layout's place";
        EXPECT_EQ(Record(0).baseLine, 0) << what;
        if (c.alignment == 0)
            EXPECT_EQ(layout.m_outputOffsets[0], Vector3(-100, 50 - 30, 0)) << what;
        const std::vector<RecordedVertex>& v = policy.sink.vertices;
        size_t at = 0, bar = 0;
        for (const char* q = c.quads; *q != 0; ++q)
        {
            ASSERT_LT(at, v.size()) << what;
            if (*q != '_')
            {
                int32_t k = 0;
                while (k < layout.m_characterCount && Record(k).character != *q)
                    ++k;
                ASSERT_LT(k, layout.m_characterCount) << what;
                const Vector3 expected = c.overflowMode == 5 ? Vector3(0, 0, 0) : Placed(k).bottomLeft;
                EXPECT_EQ(v[at].position, expected) << what << ": the quad of " << *q;
                at += 4;
                continue;
            }
            ASSERT_LT(bar, c.bars.size()) << what;
            const Bar& b = c.bars[bar++];
            const bool strike = Record(b.first).style & 64;
            const float y = Placed(b.first).baseLine + (strike ? (30 - 10) / 2.75f : -4);
            EXPECT_FLOAT_EQ(v[at].position.x, Placed(b.first).bottomLeft.x) << what << ": bar " << bar;
            EXPECT_FLOAT_EQ(v[at + 11].position.x, Placed(b.last).topRight.x) << what << ": bar " << bar;
            EXPECT_FLOAT_EQ(v[at + 1].position.y, y) << what << ": bar " << bar;
            at += 12;
        }
        EXPECT_EQ(bar, c.bars.size()) << what;
        EXPECT_EQ(at, v.size()) << what << ": nothing else drawn";
    }
}
} // namespace TextLayoutTests
