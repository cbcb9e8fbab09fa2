// The script text generator's native side: best fit, overflow, anchoring around the pivot and the
// records it keeps, over the synthetic font (size s: glyphs s/2 wide advancing s/2 + 1, lines
// 19 s / 16 high).

#include "tests/Runtime/TextRendering/TextMeshTestSupport.h"

#include "Runtime/TextRendering/ScriptingTextGenerator.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using TextRenderingPrivate::ScriptingTextGenerator;

namespace
{
struct Settings
{
    int fontSize = 16;
    float scaleFactor = 1.0f;
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
    int vertical = TextRenderingPrivate::kVerticalTruncate;
    int horizontal = TextRenderingPrivate::kHorizontalWrap;
    bool updateBounds = false;
    int anchor = 0;
    Vector2f extents = Vector2f(1000.0f, 1000.0f);
    Vector2f pivot = Vector2f(0.0f, 1.0f);
    bool outOfBounds = false;
};

bool Generate(ScriptingTextGenerator& gen, TextRenderingPrivate::Font* font, const std::string& text,
              const Settings& s)
{
    return gen.GetStringRenderInfo(text, font, ColorRGBA32(255, 255, 255, 255), s.fontSize, s.scaleFactor, 1.0f, 0,
                                   true, s.bestFit, s.minSize, s.maxSize, s.vertical, s.horizontal, s.updateBounds,
                                   s.anchor, s.extents, s.pivot, s.outOfBounds, false);
}

// Vertices byte for byte, characters, lines and extents.
void ExpectSameResults(const ScriptingTextGenerator& a, const ScriptingTextGenerator& b, const std::string& where)
{
    ASSERT_EQ(a.IsValid(), b.IsValid()) << where;
    ASSERT_EQ(a.GetVertexCount(), b.GetVertexCount()) << where;
    ASSERT_EQ(a.GetVertices().size(), b.GetVertices().size()) << where;
    EXPECT_EQ(0, std::memcmp(a.GetVertices().data(), b.GetVertices().data(), a.GetVertices().size() * sizeof(UIVertex)))
        << where;
    ASSERT_EQ(a.GetCharacters().size(), b.GetCharacters().size()) << where;
    for (size_t i = 0; i < a.GetCharacters().size(); ++i)
    {
        EXPECT_EQ(a.GetCharacters()[i].cursorPos, b.GetCharacters()[i].cursorPos) << where << " " << i;
        EXPECT_EQ(a.GetCharacters()[i].charWidth, b.GetCharacters()[i].charWidth) << where << " " << i;
    }
    ASSERT_EQ(a.GetLines().size(), b.GetLines().size()) << where;
    for (size_t i = 0; i < a.GetLines().size(); ++i)
    {
        EXPECT_EQ(a.GetLines()[i].firstCharIndex, b.GetLines()[i].firstCharIndex) << where;
        EXPECT_EQ(a.GetLines()[i].height, b.GetLines()[i].height) << where;
        EXPECT_EQ(a.GetLines()[i].topY, b.GetLines()[i].topY) << where;
    }
    EXPECT_EQ(a.GetExtents(), b.GetExtents()) << where;
}

class ScriptTextTest : public TextMeshFixture
{
protected:
    Font* font = nullptr;
    ScriptingTextGenerator gen;
    ScriptTextTest() { font = MakeTextFont(); }
};
} // namespace

TEST_F(ScriptTextTest, BestFitBisectsToTheLargestSizeThatFits)
{
    // One line is 29 pixels high at size 24 and 30 at 25.
    Settings s;
    s.bestFit = true;
    s.extents = Vector2f(1000.0f, 29.0f);
    ASSERT_TRUE(Generate(gen, font, "abc", s));
    EXPECT_EQ(gen.GetFontSizeUsedForBestFit(), 24);

    struct Case
    {
        const char* what;
        int fontSize, minSize, maxSize, vertical, horizontal;
        int used;
    };
    const int over = TextRenderingPrivate::kVerticalOverflow, hover = TextRenderingPrivate::kHorizontalOverflow;
    const Case kCases[] = {
        {"min = max: no search, even when it does not fit", 16, 30, 30, 0, 0, 30},
        {"size below min starts at min", 5, 12, 12, 0, 0, 12},
        {"both overflow modes turn best fit off", 12, 10, 40, over, hover, 12},
        {"max below min counts as min", 16, 20, 8, 0, 0, 20},
    };
    for (const Case& c : kCases)
    {
        s.fontSize = c.fontSize;
        s.minSize = c.minSize;
        s.maxSize = c.maxSize;
        s.vertical = c.vertical;
        s.horizontal = c.horizontal;
        ASSERT_TRUE(Generate(gen, font, "abc", s)) << c.what;
        EXPECT_EQ(gen.GetFontSizeUsedForBestFit(), c.used) << c.what;
    }

    Settings big;
    big.fontSize = 600;
    ASSERT_TRUE(Generate(gen, font, "a", big));
    EXPECT_EQ(gen.GetFontSizeUsedForBestFit(), 500);
    EXPECT_EQ(gen.GetCharacters()[0].charWidth, 251.0f) << "laid out at 500";
}

TEST_F(ScriptTextTest, PivotAndAnchorPlaceTheBlockWithYUpwards)
{
    Settings s;
    s.extents = Vector2f(100.0f, 50.0f);
    s.pivot = Vector2f(0.5f, 0.5f);
    const Vector3f offset =
        ScriptingTextGenerator::GetTextOffset(Vector2f(100.0001f, 50.0001f), 0.0f, 0, s.pivot, true);
    EXPECT_NEAR(offset.x, -50.00005f, 1e-4f);
    EXPECT_NEAR(offset.y, -25.00005f, 1e-4f);
    ASSERT_TRUE(Generate(gen, font, "ab", s));
    EXPECT_NEAR(gen.GetCharacters()[0].cursorPos.x, -50.0f, 1e-3f);
    EXPECT_NEAR(gen.GetCharacters()[0].cursorPos.y, 25.0f, 1e-3f);
    EXPECT_NEAR(gen.GetLines()[0].topY, 25.0f, 1e-3f);
    EXPECT_NEAR(gen.GetExtents().x, 100.0001f, 1e-4f);

    // Lower right with the default pivot (0, 1): the text ends at the box's bottom right.
    Settings lower;
    lower.anchor = 8;
    lower.extents = Vector2f(100.0f, 50.0f);
    lower.horizontal = TextRenderingPrivate::kHorizontalOverflow;
    ASSERT_TRUE(Generate(gen, font, "ab", lower));
    EXPECT_NEAR(gen.GetLines()[0].topY, -31.0f, 1e-3f) << "50 - 19 down, rounded";

    // Updated bounds with overflow: the placement rectangle is the text's own.
    lower.vertical = TextRenderingPrivate::kVerticalOverflow;
    lower.updateBounds = true;
    ASSERT_TRUE(Generate(gen, font, "ab", lower));
    EXPECT_EQ(gen.GetExtents(), Vector2f(18.0f, 19.0f));
}

TEST_F(ScriptTextTest, ABoxLowerThanOneLineDemotesToTheUpperRow)
{
    Settings s;
    s.extents = Vector2f(100.0f, 10.0f);
    s.anchor = 1;
    Generate(gen, font, "ab", s);
    const std::vector<UIVertex> upper = gen.GetVertices();
    for (int anchor : {4, 7})
    {
        s.anchor = anchor;
        Generate(gen, font, "ab", s);
        ASSERT_EQ(gen.GetVertices().size(), upper.size()) << anchor;
        for (size_t i = 0; i < upper.size(); ++i)
            EXPECT_EQ(gen.GetVertices()[i].position, upper[i].position) << anchor << " vertex " << i;
    }
}

TEST_F(ScriptTextTest, VertexCountsOfWholeAndCutLayouts)
{
    Settings s;
    ASSERT_TRUE(Generate(gen, font, "abc", s));
    EXPECT_EQ(gen.GetVertexCount(), 16);
    EXPECT_EQ(gen.GetCharacters().size(), 4u);
    EXPECT_EQ(gen.GetVertices().size(), 16u);

    // Room for two glyphs on one line: the third would start a line that does not fit.
    s.extents = Vector2f(20.0f, 19.0f);
    ASSERT_TRUE(Generate(gen, font, "abc", s));
    EXPECT_EQ(gen.GetVertexCount(), 12);
    EXPECT_EQ(gen.GetCharacters().size(), 2u);

    // Without a font nothing changes and the call fails.
    EXPECT_FALSE(Generate(gen, nullptr, "abc", s));
    EXPECT_FALSE(gen.IsValid());
}

// A field's generator, or its label's, goes on from its last layout; every result equals a fresh
// generator's, also when the edit moves the block (a growing text anchored in the middle), cuts
// lines that do not fit or comes after a call without a font.
TEST_F(ScriptTextTest, AnEditedTextGivesTheResultsOfAFreshGenerator)
{
    std::string text;
    for (int i = 0; i < 120; ++i)
        text.push_back(char('a' + i % 26));
    for (int anchor : {0, 4, 8})
        for (bool updateBounds : {false, true})
            for (bool outOfBounds : {true, false})
                for (int vertical : {TextRenderingPrivate::kVerticalOverflow, TextRenderingPrivate::kVerticalTruncate})
        {
            Settings s;
            s.extents = Vector2f(160.0f, 30.0f);
            s.outOfBounds = outOfBounds;
            s.anchor = anchor;
            s.updateBounds = updateBounds;
            s.vertical = vertical;
            const std::string where = " anchor " + std::to_string(anchor) + (updateBounds ? " bounds" : "") +
                                      (outOfBounds ? " out of bounds" : "") +
                                      (vertical == TextRenderingPrivate::kVerticalTruncate ? " cut" : "");
            ScriptingTextGenerator field;
            std::string typed = text;
            const std::string kEdits[] = {text + "x", text + "xy", text, text.substr(0, 60) + " ab " + text.substr(60),
                                          text.substr(0, 100), "x" + text, text + "\nnext line", text + "\nnext line!"};
            ASSERT_TRUE(Generate(field, font, text, s));
            int resumed = 0;
            for (const std::string& edit : kEdits)
            {
                EXPECT_FALSE(Generate(field, nullptr, edit, s)) << "no font: nothing changes";
                ASSERT_TRUE(Generate(field, font, edit, s));
                resumed += field.GetLastResumePosition() > 0;
                ScriptingTextGenerator fresh;
                ASSERT_TRUE(Generate(fresh, font, edit, s));
                ExpectSameResults(field, fresh, edit + where);
            }
            // A cut layout stopped before its end: the next one starts afresh.
            if (outOfBounds || vertical == TextRenderingPrivate::kVerticalOverflow)
                EXPECT_GE(resumed, 4) << "keys at the end go on from the last line" << where;
        }
}

TEST_F(ScriptTextTest, ScriptUnitsLayOutAsTheirUTF8Form)
{
    // Lone surrogates, pairs and U+0000 as the UTF-8 form reads back; wrapped and cut layouts too.
    struct Case
    {
        const char* what;
        std::u16string units;
    };
    const Case kCases[] = {
        {"empty", u""},
        {"ASCII", u"abc def"},
        {"two- and three-byte forms", u"a\u00e9\u0800\uffefz"},
        {"a pair", u"a\xd83d\xde00" u"b"},
        {"a lone high surrogate", u"a\xd83d" u"b"},
        {"a lone low surrogate", u"a\xde00" u"b"},
        {"a high surrogate at the end", u"ab\xd83d"},
        {"reversed pair", u"\xde00\xd83d"},
        {"U+0000 ends the text", std::u16string(u"ab\0cd", 5)},
        {"U+0000 first", std::u16string(u"\0abc", 4)},
        {"a lone surrogate after U+0000", std::u16string(u"ab\0\xd83d", 4)},
        {"rich text with a pair", u"<b>a\xd83d\xde00</b> b"},
    };
    for (bool outOfBounds : {false, true})
        for (float width : {1000.0f, 20.0f})
            for (const Case& c : kCases)
            {
                Settings s;
                s.outOfBounds = outOfBounds;
                s.extents = Vector2f(width, 30.0f);
                ScriptingTextGenerator fromUnits, fromUTF8;
                const bool a = fromUnits.GetStringRenderInfo(
                    reinterpret_cast<const UTF16Char*>(c.units.data()), c.units.size(), font,
                    ColorRGBA32(255, 255, 255, 255), s.fontSize, s.scaleFactor, 1.0f, 0, true, s.bestFit, s.minSize,
                    s.maxSize, s.vertical, s.horizontal, s.updateBounds, s.anchor, s.extents, s.pivot, s.outOfBounds,
                    false);
                const bool b =
                    Generate(fromUTF8, font, ScriptRuntime::UTF16ToUTF8(c.units.data(), c.units.size()), s);
                EXPECT_EQ(a, b) << c.what;
                ExpectSameResults(fromUnits, fromUTF8, std::string(c.what) + (outOfBounds ? " out of bounds" : ""));
            }
}

// The glyph data a generator's passes share is read again once the atlas was emptied and refilled
// in another order: its quads then carry the glyphs' new places, as a fresh generator's do.
TEST_F(ScriptTextTest, GlyphsAreReadAgainAfterTheAtlasWasRebuilt)
{
    Settings s;
    s.extents = Vector2f(200.0f, 100.0f);
    for (bool outOfBounds : {true, false})
    {
        s.outOfBounds = outOfBounds;
        ScriptingTextGenerator field;
        ASSERT_TRUE(Generate(field, font, "abcdef", s));
        const std::vector<UIVertex> before = field.GetVertices();
        ASSERT_TRUE(font->ResetCachedTexture());
        // Other glyphs first, in another order each time.
        ASSERT_TRUE(Cache(*font, outOfBounds ? "zyxwvutsrqponmlk" : "0123456789ABCDEFGHIJ"));
        ASSERT_TRUE(Generate(field, font, "abcdefg", s));
        ScriptingTextGenerator fresh;
        ASSERT_TRUE(Generate(fresh, font, "abcdefg", s));
        ExpectSameResults(field, fresh, outOfBounds ? "out of bounds" : "bounded");
        ASSERT_GE(field.GetVertices().size(), before.size());
        EXPECT_NE(0, std::memcmp(field.GetVertices().data(), before.data(), 4 * sizeof(UIVertex)))
            << "the first glyph moved in the atlas";
    }
}
