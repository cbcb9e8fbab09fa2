// The native text generator over a font of synthetic glyphs (at size 16: 8 x 12 boxes advancing 9,
// the space 4; line spacing 19, ascent 15): sizes and indices, lines and wrapping, alignment, tabs,
// tags and images, kerning, pixel snapping, line heights, text that does not fit, and the limits
// on materials and length.

#include "tests/Runtime/TextRendering/TextTestFont.h"

#include "Runtime/TextRendering/NativeTextGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using TextRenderingPrivate::Font;
using TextRenderingPrivate::NativeTextGenerator;
using texttest::Box;

namespace
{
struct Options
{
    int fontSize = 0;
    float scaleFactor = 1.0f;
    Vector2f extents = Vector2f(1000.0f, 1000.0f);
    bool richText = true;
    int style = 0;
    float lineSpacing = 1.0f;
    int alignment = 0;
    int tabSize = 4;
    bool pixelCorrect = false;
    float pixelsPerPoint = 1.0f;
    float sizeScale = 1.0f;
    bool outOfBounds = false;
    bool byGeometry = false;
    bool glyphCache = true;
};

struct Layout
{
    std::vector<UIVertex> vertices;
    std::unique_ptr<NativeTextGenerator> gen;
    bool setup = false, fits = false;

    float X(int p, int corner) const { return vertices[size_t(p) * 4 + corner].position.x; }
    float Y(int p, int corner) const { return vertices[size_t(p) * 4 + corner].position.y; }
};

Layout LayOut(Font& font, const std::string& utf8, const Options& o = Options())
{
    Layout l;
    UTF16String text(utf8.c_str());
    l.vertices.resize(size_t(text.length + 1) * 4);
    l.gen.reset(new NativeTextGenerator(text, &font, ColorRGBA32(10, 20, 30, 255), o.fontSize, o.scaleFactor,
                                        o.extents, o.richText, o.style, o.lineSpacing, o.alignment, o.tabSize,
                                        o.pixelCorrect, o.pixelsPerPoint, o.sizeScale, o.outOfBounds, o.byGeometry,
                                        l.vertices.data(), l.vertices.size()));
    l.gen->SetGlyphCacheEnabled(o.glyphCache);
    l.setup = l.gen->Setup();
    l.fits = l.gen->ProcessString();
    return l;
}

// Every result of two passes, byte for byte: vertices, cursors, advances, line heights, lines,
// indices, bounds and whether the text fits.
void ExpectSameLayout(const NativeTextGenerator& a, const UIVertex* aVertices, const NativeTextGenerator& b,
                      const UIVertex* bVertices, bool aFits, bool bFits, const std::string& where)
{
    ASSERT_EQ(a.GetVertexCount(), b.GetVertexCount()) << where;
    for (size_t i = 0; i < a.GetVertexCount(); ++i)
        ASSERT_EQ(0, std::memcmp(&aVertices[i], &bVertices[i], sizeof(UIVertex))) << where << " vertex " << i;
    EXPECT_EQ(a.GetCursorPositions(), b.GetCursorPositions()) << where;
    EXPECT_EQ(a.GetAdvances(), b.GetAdvances()) << where;
    EXPECT_EQ(a.GetLineHeights(), b.GetLineHeights()) << where;
    ASSERT_EQ(a.GetLines().size(), b.GetLines().size()) << where;
    for (size_t i = 0; i < a.GetLines().size(); ++i)
    {
        EXPECT_EQ(a.GetLines()[i].firstCharIndex, b.GetLines()[i].firstCharIndex) << where;
        EXPECT_EQ(a.GetLines()[i].height, b.GetLines()[i].height) << where;
        EXPECT_EQ(a.GetLines()[i].topY, b.GetLines()[i].topY) << where;
    }
    for (int m = 0; m < NativeTextGenerator::kMaxMaterials; ++m)
        EXPECT_EQ(a.GetIndices(m), b.GetIndices(m)) << where;
    const Rectf ab = a.GetBounds(), bb = b.GetBounds();
    EXPECT_EQ(0, std::memcmp(&ab, &bb, sizeof(Rectf))) << where;
    EXPECT_EQ(a.GetCurrentLineHeight(), b.GetCurrentLineHeight()) << where;
    EXPECT_EQ(aFits, bFits) << where;
}

Box Glyph(float left, float top, unsigned width, unsigned height, float advance)
{
    Box box;
    box.left = left;
    box.top = top;
    box.width = width;
    box.height = height;
    box.advance = advance;
    return box;
}

class TextGeneratorTest : public TextFixture
{
protected:
    Font* font = nullptr;
    TextGeneratorTest() { font = MakeTextFont(16, 19.0f, 15.0f); }
};
} // namespace

TEST_F(TextGeneratorTest, SizesRoundHalvesUpAndQuadsIndexInOrder)
{
    struct Case
    {
        int fontSize;
        float sizeScale;
        int px;
    };
    const Case kCases[] = {{0, 1.0f, 16}, {15, 0.5f, 8}, {13, 0.5f, 7}, {0, 0.53125f, 9}, {-5, 0.5f, -3}, {-5, 0.4f, -2}};
    for (const Case& c : kCases)
    {
        Options o;
        o.fontSize = c.fontSize;
        o.sizeScale = c.sizeScale;
        EXPECT_EQ(LayOut(*font, "", o).gen->GetFontSizePx(), c.px) << c.fontSize << " x " << c.sizeScale;
    }
    EXPECT_EQ(TextRenderingPrivate::RoundHalfUpToInt(-1.5f), -2) << "negatives: v + 0.5 - 0.99999994, truncated";
    EXPECT_EQ(TextRenderingPrivate::RoundHalfUpToInt(1e20f), 2147483647);

    Layout l = LayOut(*font, "ab");
    const std::vector<uint16_t> expected = {1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4};
    EXPECT_EQ(l.gen->GetIndices(0), expected);
    EXPECT_EQ(l.gen->GetMaterialCount(), 1);
    // Glyph 'b': the quad at the pen, its UVs from the atlas record.
    EXPECT_EQ(l.X(1, 0), 9.0f);
    EXPECT_EQ(l.X(1, 1), 17.0f);
    const UIVertex& v0 = l.vertices[4];
    EXPECT_EQ(v0.color.r, 10);
    Rectf vert, uv;
    bool flipped;
    font->GetCharacterRenderInfo('b', 0, 0, vert, uv, flipped);
    EXPECT_EQ(l.vertices[4].uv0, Vector2f(uv.x, uv.y + uv.height));
    EXPECT_EQ(l.vertices[6].uv0, Vector2f(uv.x + uv.width, uv.y));
    EXPECT_EQ(l.vertices[4].normal.z, -1.0f);
}

TEST_F(TextGeneratorTest, AnEmptyStringIsOneLine)
{
    Layout l = LayOut(*font, "");
    EXPECT_TRUE(l.setup);
    EXPECT_TRUE(l.fits);
    EXPECT_EQ(l.gen->GetLines().size(), 1u);
    EXPECT_EQ(l.gen->GetVertexCount(), 4u);
    EXPECT_EQ(l.gen->GetCursorPositions().size(), 1u);
    EXPECT_EQ(l.gen->GetBounds().height, l.gen->GetBaseLineHeight());
    EXPECT_EQ(l.gen->GetBaseLineHeight(), 19.0f);
}

TEST_F(TextGeneratorTest, WrapsAtSpacesAndAlignsWithoutTheTrailingSpace)
{
    Options o;
    o.extents = Vector2f(15.0f, 1000.0f);
    for (int alignment = 0; alignment < 3; ++alignment)
    {
        o.alignment = alignment;
        Layout l = LayOut(*font, "a b", o);
        ASSERT_EQ(l.gen->GetLines().size(), 2u) << alignment;
        EXPECT_EQ(l.gen->GetLines()[1].firstCharIndex, 2);
        EXPECT_EQ(l.gen->GetLines()[1].topY, 19.0f);
        const float aLeft = l.X(0, 0);
        const float expectedLeft[3] = {0.0f, -4.5f, -9.0f};
        EXPECT_EQ(aLeft, expectedLeft[alignment]) << "the line's extent is 'a' alone";
        EXPECT_EQ(l.Y(2, 0), 19.0f + 3.0f) << "the second line's top plus the glyph's top offset";
        if (alignment == 0)
        {
            EXPECT_EQ(l.X(2, 0), 0.0f);
        }
        EXPECT_TRUE(l.fits);
    }
}

TEST_F(TextGeneratorTest, OverLongWordsBreakAndLineFeedsAlwaysBreak)
{
    Options o;
    o.extents = Vector2f(20.0f, 1000.0f);
    Layout l = LayOut(*font, "abcd", o);
    ASSERT_EQ(l.gen->GetLines().size(), 2u);
    EXPECT_EQ(l.gen->GetLines()[1].firstCharIndex, 2) << "before the first character past the width";
    EXPECT_EQ(l.X(2, 0), 0.0f);
    EXPECT_FALSE(l.fits);

    o.extents = Vector2f(0.0f, 1000.0f);
    l = LayOut(*font, "ab cd ef gh ij", o);
    EXPECT_EQ(l.gen->GetLines().size(), 1u);
    EXPECT_TRUE(l.fits);
    l = LayOut(*font, "\n", o);
    EXPECT_EQ(l.gen->GetLines().size(), 2u);
    EXPECT_EQ(l.gen->GetLines()[1].firstCharIndex, 1);
}

TEST_F(TextGeneratorTest, TabsMoveToTheNextStopAndTagsAreInvisible)
{
    m_Raster.boxes['m'] = Glyph(0, 12, 8, 12, 24.0f);
    Layout l = LayOut(*font, "m\tx");
    EXPECT_EQ(l.gen->GetTabWidth(), 16.0f) << "4 spaces of 4";
    EXPECT_EQ(l.gen->GetCursorPositions()[2].x, 32.0f) << "1.5 tab widths go to 2";
    EXPECT_EQ(l.gen->GetAdvances()[1], 8.0f) << "the distance the tab moved";
    EXPECT_EQ(l.X(2, 0), 32.0f);

    Options noTabs;
    noTabs.tabSize = 0;
    l = LayOut(*font, "m\tx", noTabs);
    EXPECT_EQ(l.gen->GetCursorPositions()[2].x, 24.0f) << "a tab width of 0 does not move";
    EXPECT_EQ(l.gen->GetAdvances()[1], 0.0f);

    l = LayOut(*font, "a<b>x</b>y");
    for (int p : {1, 2, 3, 5, 6, 7, 8})
    {
        EXPECT_EQ(l.gen->GetAdvances()[size_t(p)], 0.0f) << p;
        EXPECT_EQ(l.gen->GetLineHeights()[size_t(p)], 0.0f) << p;
        const UIVertex& v = l.vertices[size_t(p) * 4 + 2];
        EXPECT_EQ(v.position.x, p < 5 ? 9.0f : 18.0f) << p;
        EXPECT_EQ(v.normal.z, -1.0f);
        EXPECT_EQ(v.color.a, 255);
        EXPECT_EQ(v.tangent.w, -1.0f);
    }
    EXPECT_EQ(l.gen->GetIndices(0).size(), 18u) << "three glyphs";
    EXPECT_EQ(l.gen->GetCursorPositions()[9].x, 18.0f);
}

TEST_F(TextGeneratorTest, KerningScalesByWholeMultiplesOfTheFontSize)
{
    font->GetKerningValues() = {{{uint16_t('a'), uint16_t('b')}, 2.0f}};
    struct Case
    {
        int size;
        float bLeft; // advance of 'a' (size / 2 + 1) plus the kerning
    };
    const Case kCases[] = {{16, 9 + 2}, {40, 21 + 4}, {24, 13 + 2}, {8, 5 + 0}};
    for (const Case& c : kCases)
    {
        Options o;
        o.fontSize = c.size;
        Layout l = LayOut(*font, "ab", o);
        EXPECT_EQ(l.X(1, 0), c.bLeft) << c.size;
    }
    // Spaces keep the pair.
    EXPECT_EQ(LayOut(*font, "a b").X(2, 0), 9 + 4 + 2);

    // A font without its own size is not scaled (and has no division by zero).
    Font* sizeless = MakeTextFont(0, 19.0f, 15.0f);
    sizeless->GetKerningValues() = {{{uint16_t('a'), uint16_t('b')}, 2.0f}};
    Options o;
    o.fontSize = 32;
    Layout l = LayOut(*sizeless, "ab", o);
    EXPECT_EQ(l.X(1, 0), 17 + 2);
    EXPECT_EQ(l.gen->GetBaseLineHeight(), 19.0f) << "line spacing alone";
}

// The glyph data remembered for a pass gives exactly the layout of looking every glyph up, over the
// texts a field passes through while edited.
TEST_F(TextGeneratorTest, RememberedGlyphsLayOutExactlyAsLookUps)
{
    font->GetKerningValues() = {{{uint16_t('a'), uint16_t('b')}, 2.0f}};
    std::string appended;
    for (int i = 0; i < 60; ++i)
        appended.push_back(char('a' + i % 26));
    std::string inserted = appended, deleted = appended;
    inserted.insert(30, "XYZ ");
    deleted.erase(10, 5);
    const std::string kTexts[] = {
        appended,
        appended.substr(0, 22), // 22 advances of 9 fit in the width of 200
        appended.substr(0, 23),
        inserted,
        deleted,
        "ab ab\tab\nabc  de",
        "a<size=24>ab</size>a<color=#ff0000>b</color><b>ab</b><i>ab</i>",
        "a\xc3\xa1" "a\xc3\xa1", // 'a' and U+00E1 share a cache slot
        "<size=8>aa</size><size=40>aa</size>aa",
    };
    for (const std::string& text : kTexts)
        for (int alignment = 0; alignment < 3; ++alignment)
            for (bool pixelCorrect : {false, true})
            {
                Options o;
                o.extents = Vector2f(200.0f, 1000.0f);
                o.alignment = alignment;
                o.pixelCorrect = pixelCorrect;
                o.byGeometry = alignment == 1 && pixelCorrect;
                o.tabSize = 3;
                const Layout cached = LayOut(*font, text, o);
                o.glyphCache = false;
                const Layout looked = LayOut(*font, text, o);
                ExpectSameLayout(*cached.gen, cached.vertices.data(), *looked.gen, looked.vertices.data(), cached.fits,
                                 looked.fits, text + " alignment " + std::to_string(alignment));
            }
}

// Passes that go on from the previous one over an edited text, sharing its vertex array as a field's
// generator does, and taking over its glyph checks.
struct ResumingLayout
{
    std::vector<UIVertex> vertices;
    std::unique_ptr<NativeTextGenerator> last;
    bool fits = false;
    int resumedAt = 0;

    void Pass(Font& font, const std::string& utf8, const Options& o)
    {
        UTF16String text(utf8.c_str());
        vertices.resize(size_t(text.length + 1) * 4);
        auto gen = std::make_unique<NativeTextGenerator>(
            text, &font, ColorRGBA32(10, 20, 30, 255), o.fontSize, o.scaleFactor, o.extents, o.richText, o.style,
            o.lineSpacing, o.alignment, o.tabSize, o.pixelCorrect, o.pixelsPerPoint, o.sizeScale, o.outOfBounds,
            o.byGeometry, vertices.data(), vertices.size());
        gen->SetKeepResumePoints(true);
        gen->SetPreviousPass(last.get());
        resumedAt = 0;
        fits = gen->Setup();
        if (fits)
        {
            if (last)
                resumedAt = gen->ResumeFrom(*last);
            fits = gen->ProcessString();
        }
        last = std::move(gen);
    }
};

// A pass resumed from the last one lays out exactly as a fresh pass, over the edits of a field: at
// the start, in the middle and at the end, across wraps inside a word and at spaces, deletes,
// pastes, line breaks and tabs, markup that turns valid or invalid, and back again.
TEST_F(TextGeneratorTest, ResumedPassesLayOutExactlyAsFreshOnes)
{
    font->GetKerningValues() = {{{uint16_t('a'), uint16_t('b')}, 2.0f}};
    std::string solid;
    for (int i = 0; i < 100; ++i)
        solid.push_back(char('a' + i % 26));
    const std::string words = "ab cd efgh ij klmnop qr st uvw xyz ab cd efgh ij klmnop qr st uvw xyz ab cd efgh";
    auto insert = [](std::string text, size_t at, const std::string& what) { return text.insert(at, what); };
    auto erase = [](std::string text, size_t at, size_t count) { return text.erase(at, count); };
    struct Edit
    {
        const char* name;
        std::string before, after;
    };
    const Edit kEdits[] = {
        {"a key at the end", solid, solid + "x"},
        {"a delete at the end", solid + "x", solid},
        {"a key at the start", solid, "x" + solid},
        {"a key in the middle", solid, insert(solid, 50, "x")},
        {"a delete in the middle", solid, erase(solid, 50, 1)},
        {"a key on the wrap boundary", solid, insert(solid, 22, "x")},
        {"a space that wraps", words, insert(words, 40, " ")},
        {"a word that wraps at the end", words, words + " abcdefghijklmnop"},
        {"the space a line wrapped at deleted", words, erase(words, 21, 1)},
        {"a paste across lines", words, insert(words, 30, "PASTED TEXT with\na break ")},
        {"a cut of several lines", words, erase(words, 10, 45)},
        // The pair a-b kerns across the line break.
        {"line breaks and tabs", "ab\ncd\tef a\nbh ij\tkl mn", "ab\ncd\tef a\nbXh ij\tkl mn"},
        {"a key after a size tag", "a<size=24>ab</size> cd ef " + words, "a<size=24>ab</size> cd ef " + words + "x"},
        {"a tag closed later", "<b>ab " + words, "<b>ab " + words + "</b>"},
        {"a tag made invalid", "<b>ab</b> " + words, "<b>ab</b> " + words + " <i>"},
        {"the same text", words, words},
        {"all deleted", words, ""},
        {"typed into an empty field", "", words},
    };
    int resumed = 0, passes = 0;
    for (const Edit& edit : kEdits)
        for (int alignment = 0; alignment < 3; ++alignment)
            for (bool pixelCorrect : {false, true})
                for (float height : {1000.0f, 30.0f})
                    for (bool outOfBounds : {true, false})
                {
                    Options o;
                    o.extents = Vector2f(200.0f, height);
                    o.outOfBounds = outOfBounds;
                    o.alignment = alignment;
                    o.pixelCorrect = pixelCorrect;
                    o.byGeometry = alignment == 1 && pixelCorrect;
                    o.tabSize = 3;
                    const std::string where = std::string(edit.name) + " alignment " + std::to_string(alignment) +
                                              (pixelCorrect ? " snapped" : "") + " height " + std::to_string(int(height)) +
                                              (outOfBounds ? " out of bounds" : "");
                    ResumingLayout field;
                    field.Pass(*font, edit.before, o);
                    field.Pass(*font, edit.after, o);
                    resumed += field.resumedAt > 0;
                    ++passes;
                    const Layout fresh = LayOut(*font, edit.after, o);
                    ExpectSameLayout(*field.last, field.vertices.data(), *fresh.gen, fresh.vertices.data(), field.fits,
                                     fresh.fits, where);
                    // And back: the points handed over serve the next pass too.
                    field.Pass(*font, edit.before, o);
                    const Layout back = LayOut(*font, edit.before, o);
                    ExpectSameLayout(*field.last, field.vertices.data(), *back.gen, back.vertices.data(), field.fits,
                                     back.fits, where + " back");
                }
    // Most edits go on from a later line; a change on the first line, markup that changed before it,
    // or a last pass that dropped lines, starts afresh.
    EXPECT_GT(resumed, passes / 3) << resumed << " of " << passes;
}

TEST_F(TextGeneratorTest, APassResumesFromTheLineOfTheFirstChangeAndOnlyWhenNothingElseChanged)
{
    std::string solid;
    for (int i = 0; i < 100; ++i)
        solid.push_back(char('a' + i % 26));
    Options o;
    o.extents = Vector2f(200.0f, 30.0f); // 22 glyphs a line
    o.outOfBounds = true;
    ResumingLayout field;
    field.Pass(*font, solid, o);
    EXPECT_EQ(0, field.resumedAt) << "nothing to go on from";
    field.Pass(*font, solid + "x", o);
    EXPECT_EQ(89, field.resumedAt) << "the last line began with the 89th glyph";
    field.Pass(*font, "x" + solid, o);
    EXPECT_EQ(0, field.resumedAt) << "the first line changed";

    // The settings, the font or its layout data differ: a fresh pass.
    field.Pass(*font, solid, o);
    Options wider = o;
    wider.extents.x = 210.0f;
    field.Pass(*font, solid + "x", wider);
    EXPECT_EQ(0, field.resumedAt);
    field.Pass(*font, solid, o);
    font->SetTracking(font->GetTracking());
    field.Pass(*font, solid + "x", o);
    EXPECT_EQ(0, field.resumedAt) << "a setter was called";
    Font* other = MakeTextFont(16, 19.0f, 15.0f);
    field.Pass(*other, solid, o);
    EXPECT_EQ(0, field.resumedAt);

    // A pass that does not generate out of bounds keeps no points.
    Options bounded = o;
    bounded.outOfBounds = false;
    field.Pass(*font, solid, bounded);
    field.Pass(*font, solid + "x", bounded);
    EXPECT_EQ(0, field.resumedAt);
}

TEST_F(TextGeneratorTest, RightAlignedLinesEndAtZero)
{
    Options o;
    o.alignment = 2;
    Layout l = LayOut(*font, "ab\nabc", o);
    EXPECT_EQ(l.gen->GetCursorPositions()[1].x + l.gen->GetAdvances()[1], 0.0f);
    EXPECT_EQ(l.gen->GetCursorPositions()[5].x + l.gen->GetAdvances()[5], 0.0f);
    const Rectf bounds = l.gen->GetBounds();
    EXPECT_EQ(bounds.width, 27.0f);
    EXPECT_EQ(bounds.x, -27.0f);
    EXPECT_EQ(bounds.height, 38.0f);

    o.alignment = 1;
    EXPECT_EQ(LayOut(*font, "ab", o).gen->GetBounds().x, -9.0f);
    o.alignment = 5;
    l = LayOut(*font, "ab", o);
    EXPECT_EQ(l.gen->GetBounds().width, 0.0f);
    EXPECT_EQ(l.X(0, 0), 0.0f);

    // By geometry: the glyph quads, not the advances, are aligned.
    o.alignment = 2;
    o.byGeometry = true;
    l = LayOut(*font, "ab", o);
    EXPECT_EQ(l.X(1, 1), 0.0f);
}

TEST_F(TextGeneratorTest, PixelCorrectSnapsEveryEdge)
{
    m_Raster.boxes['p'] = Glyph(0.3f, 11.7f, 8, 12, 9.3f);
    Options o;
    o.pixelCorrect = true;
    o.pixelsPerPoint = 2.0f;
    o.alignment = 1;
    o.lineSpacing = 1.3f;
    Layout l = LayOut(*font, "pp p\npp", o);
    for (size_t i = 0; i < l.gen->GetVertexCount(); ++i)
    {
        const Vector3f& p = l.vertices[i].position;
        EXPECT_EQ(p.x * 2.0f, std::floor(p.x * 2.0f)) << i;
        EXPECT_EQ(p.y * 2.0f, std::floor(p.y * 2.0f)) << i;
    }
}

TEST_F(TextGeneratorTest, LineHeightsFollowTheSize)
{
    Layout l = LayOut(*font, "<size=32>a</size>b<size=1000>c</size>");
    EXPECT_EQ(l.gen->GetLineHeights()[9], 19.0f * 32 / 16);
    EXPECT_EQ(l.gen->GetLineHeights()[17], 19.0f);
    EXPECT_EQ(l.gen->GetLineHeights()[29], 19.0f * 500 / 16);
    ASSERT_EQ(l.gen->GetLines().size(), 1u);
    EXPECT_EQ(l.gen->GetLines()[0].height, int(19.0f * 500 / 16));

    // Sizes of tags scale with scaleFactor and sizeScale; size 0 is the layout's size.
    Options o;
    o.scaleFactor = 2.0f;
    o.sizeScale = 0.5f;
    l = LayOut(*font, "<size=20>a</size><size=0>b</size>", o);
    EXPECT_EQ(l.gen->GetFormatChanges()[0].format.size, 20);
    EXPECT_EQ(l.gen->GetFormatChanges()[2].format.size, 16) << "8 px x scale factor 2";
}

TEST_F(TextGeneratorTest, TextThatDoesNotFitDropsLinesAndWords)
{
    Options o;
    o.extents = Vector2f(1000.0f, 30.0f);
    Layout l = LayOut(*font, "a\nb\nc", o);
    EXPECT_FALSE(l.fits);
    EXPECT_EQ(l.gen->GetLines().size(), 2u) << "the dropped line's record stays";
    EXPECT_EQ(l.gen->GetCursorPositions().size(), 2u);
    EXPECT_EQ(l.gen->GetVertexCount(), 12u);
    EXPECT_EQ(l.gen->GetIndices(0).size(), 6u) << "no index of a dropped glyph";
    EXPECT_EQ(l.X(2, 1), l.X(2, 0)) << "the kept quad is flat";

    // The last line alone not fitting is reported as well.
    l = LayOut(*font, "a\nb", o);
    EXPECT_FALSE(l.fits);
    EXPECT_EQ(l.gen->GetIndices(0).size(), 6u);

    o.outOfBounds = true;
    l = LayOut(*font, "a\nb\nc", o);
    EXPECT_EQ(l.gen->GetLines().size(), 3u);
    EXPECT_EQ(l.gen->GetIndices(0).size(), 18u);

    o.outOfBounds = false;
    o.extents = Vector2f(20.0f, 30.0f);
    l = LayOut(*font, "aa bb", o);
    EXPECT_FALSE(l.fits);
    EXPECT_EQ(l.gen->GetCursorPositions().size(), 3u) << "cut at the dropped word";
    EXPECT_EQ(l.gen->GetIndices(0).size(), 12u);

    o.extents = Vector2f(1000.0f, 10.0f);
    l = LayOut(*font, "a", o);
    EXPECT_FALSE(l.setup) << "not even the first line fits";
    EXPECT_FALSE(l.fits);
}

TEST_F(TextGeneratorTest, MaterialsAndLengthAreLimited)
{
    Layout l = LayOut(*font, "<material=3>x</material><material=9>y</material>");
    EXPECT_EQ(Count("Only 8 materials are allowed per TextMesh."), 1);
    EXPECT_EQ(l.gen->GetMaterialCount(), 4);
    EXPECT_EQ(l.gen->GetIndices(3).size(), 6u);
    EXPECT_EQ(l.gen->GetIndices(0).size(), 6u) << "y in material 0";

    const std::string longText(16390, 'a');
    Options o;
    o.richText = false;
    l = LayOut(*font, longText, o);
    EXPECT_EQ(Count("String too long for TextMeshGenerator. Cutting off characters."), 1);
    EXPECT_EQ(l.gen->GetMaxChars(), 16382);
    EXPECT_LE(l.gen->GetVertexCount(), 65532u);
    for (uint16_t index : l.gen->GetIndices(0))
        ASSERT_LT(index, 65532);
}

TEST_F(TextGeneratorTest, InlineImagesTakeTheirOwnQuad)
{
    Layout l = LayOut(*font, "a<quad size=20 x=0.5 y=0.25 width=0.5 height=0.25 material=1>b");
    const int p = 1;
    // Width = size x width / height; the bottom sits at the pen plus (font size - ascent).
    EXPECT_EQ(l.gen->GetAdvances()[p], 40.0f);
    EXPECT_EQ(l.X(p, 0), 9.0f);
    EXPECT_EQ(l.X(p, 1), 49.0f);
    EXPECT_EQ(l.Y(p, 2) - l.Y(p, 0), 20.0f);
    EXPECT_EQ(l.vertices[p * 4].uv0, Vector2f(0.5f, 0.5f));
    EXPECT_EQ(l.vertices[p * 4 + 2].uv0, Vector2f(1.0f, 0.25f));
    EXPECT_EQ(l.gen->GetIndices(1).size(), 6u);
    EXPECT_EQ(l.gen->GetMaterialCount(), 2);
    EXPECT_EQ(l.gen->GetCursorPositions()[61].x, 49.0f) << "b after the image";
}

TEST_F(TextGeneratorTest, AFontWithoutLineSpacingShiftsNoBaseLine)
{
    Font* flat = MakeTextFont(16, 0.0f, 15.0f);
    Layout l = LayOut(*flat, "ab\ncd");
    ASSERT_EQ(l.gen->GetLines().size(), 2u);
    for (size_t i = 0; i < l.gen->GetVertexCount(); ++i)
        EXPECT_TRUE(std::isfinite(l.vertices[i].position.y)) << i;
    EXPECT_EQ(l.Y(0, 0), -12.0f) << "the glyph's top, no shift";
}
