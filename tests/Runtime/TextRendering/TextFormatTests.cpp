// Rich-text tags: which markup is valid, the changes it gives (position, skip, flags, values),
// tag and parameter recognition, and the format stack.

#include "Runtime/TextRendering/TextFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TextRenderingPrivate;

namespace
{
std::vector<UTF16Char> U16(const std::string& s) { return std::vector<UTF16Char>(s.begin(), s.end()); }

TextFormatChanges Parse(const std::string& s)
{
    const std::vector<UTF16Char> text = U16(s);
    TextFormatChanges changes;
    GetFormatString(text.data(), int(text.size()), changes);
    return changes;
}

bool SameColor(ColorRGBA32 a, ColorRGBA32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
} // namespace

TEST(TextFormat, ValidAndInvalidMarkup)
{
    struct Case
    {
        const char* text;
        size_t changes; // 0: invalid (or no tags)
    };
    const Case kCases[] = {
        {"<b><i>x</i></b>", 4}, {"<b><i>x</b></i>", 0}, {"<color=#FF000080>x</color>", 2},
        {"<color=\"red\">x</color>", 2}, {"<COLOR=Red>x</color>", 2}, {"<color>x</color>", 2},
        {"<size=20>x</size>", 2}, {"<size=0>x</size>", 2}, {"<material=2>x</material>", 2},
        {"a</quad>b", 0}, {"<quad>x</quad>", 0}, {"<x>a", 0}, {"<width=3>a", 0}, {"abc<color=red", 0},
        {"<b>x", 0}, {"x</b>", 0}, {"<B>x</B>", 2}, {"<b>x</i>", 0}, {"<br>x", 0}, {"<", 0}, {"<b", 0},
        {"<quad size=20", 0}, {"a<quad>b", 2}, {"<b=1>x</b>", 2},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Parse(c.text).size(), c.changes) << c.text;
}

TEST(TextFormat, ChangesCarryPositionsSkipsFlagsAndValues)
{
    TextFormatChanges changes = Parse("ab<b><i>x</i></b>");
    ASSERT_EQ(changes.size(), 4u);
    const int kExpected[4][3] = {{2, 3, 1}, {5, 3, 2}, {9, 4, 0x8002}, {13, 4, 0x8001}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(changes[i].position, kExpected[i][0]) << i;
        EXPECT_EQ(changes[i].skipCount, kExpected[i][1]) << i;
        EXPECT_EQ(changes[i].flags, kExpected[i][2]) << i;
    }

    struct ColorCase
    {
        const char* text;
        ColorRGBA32 color;
    };
    const ColorCase kColors[] = {
        {"<color=#FF000080>x</color>", ColorRGBA32(255, 0, 0, 128)},
        {"<color=\"red\">x</color>", ColorRGBA32(255, 0, 0, 255)},
        {"<COLOR=Red>x</color>", ColorRGBA32(255, 0, 0, 255)},
        {"<color='#0f0'>x</color>", ColorRGBA32(0, 255, 0, 255)},
        {"<color=nonsense>x</color>", ColorRGBA32(255, 255, 255, 255)},
        {"<color>x</color>", ColorRGBA32(255, 255, 255, 255)},
        {"<color=\"\">x</color>", ColorRGBA32(255, 255, 255, 255)},
    };
    for (const ColorCase& c : kColors)
    {
        changes = Parse(c.text);
        ASSERT_EQ(changes.size(), 2u) << c.text;
        EXPECT_EQ(changes[0].flags, kFormatColor) << c.text;
        EXPECT_TRUE(SameColor(changes[0].format.color, c.color)) << c.text;
    }

    changes = Parse("<size=20>x</size><material=2>y</material><size=zz>z</size>");
    ASSERT_EQ(changes.size(), 6u);
    EXPECT_EQ(changes[0].format.size, 20);
    EXPECT_EQ(changes[2].flags, kFormatMaterial);
    EXPECT_EQ(changes[2].format.material, 2);
    EXPECT_EQ(changes[4].format.size, 0) << "not a number";
}

TEST(TextFormat, BoldWithAValueEndsAtTheEquals)
{
    // "<b=" is the tag; "1>" stays visible text.
    const TextFormatChanges changes = Parse("<b=1>x</b>");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].position, 0);
    EXPECT_EQ(changes[0].skipCount, 3);
    EXPECT_EQ(changes[1].position, 6);
}

TEST(TextFormat, QuadGivesTheImageAndItsPopAtOnePosition)
{
    const TextFormatChanges changes =
        Parse("a<quad material=1 size=20 x=0.1 y=0.2 width=0.5 height=0.25 color=#00ff00>b");
    ASSERT_EQ(changes.size(), 2u);
    const TextFormatChange& image = changes[0];
    EXPECT_EQ(image.flags, 0x3C) << "image, size, material and colour";
    EXPECT_EQ(image.position, 1);
    EXPECT_EQ(image.skipCount, 73);
    EXPECT_EQ(image.format.size, 20);
    EXPECT_EQ(image.format.material, 1);
    EXPECT_FLOAT_EQ(image.format.imageX, 0.1f);
    EXPECT_FLOAT_EQ(image.format.imageY, 0.2f);
    EXPECT_FLOAT_EQ(image.format.imageWidth, 0.5f);
    EXPECT_FLOAT_EQ(image.format.imageHeight, 0.25f);
    EXPECT_TRUE(SameColor(image.format.color, ColorRGBA32(0, 255, 0, 255)));
    EXPECT_EQ(changes[1].flags, 0x3C | kFormatPop);
    EXPECT_EQ(changes[1].position, 1);
    EXPECT_EQ(changes[1].skipCount, 0);

    const TextFormatChanges fullQuad = Parse("<quad material=1 size=20 x=0.1 y=0.1 width=0.5 height=0.5>");
    ASSERT_EQ(fullQuad.size(), 2u);
    EXPECT_EQ(fullQuad[0].flags, 0x38);

    // Repeats: the last one wins; unknown words, b and i are skipped; bad numbers keep the default.
    const TextFormatChanges repeated = Parse("<quad x=0.1 x=0.3 b=2 foo=1 y=zz width=nan height=1e30>");
    ASSERT_EQ(repeated.size(), 2u);
    EXPECT_FLOAT_EQ(repeated[0].format.imageX, 0.3f);
    EXPECT_FLOAT_EQ(repeated[0].format.imageY, 0.0f);
    EXPECT_FLOAT_EQ(repeated[0].format.imageWidth, 1.0f) << "a value that is not finite is not taken";
    EXPECT_FLOAT_EQ(repeated[0].format.imageHeight, 1.0e6f) << "coordinates are bounded";
    EXPECT_EQ(repeated[0].flags, kFormatImage);
}

TEST(TextFormat, TagAndParameterRecognition)
{
    struct Case
    {
        const char* text;
        int tag;
        int after;
        bool closing;
    };
    const Case kCases[] = {
        {"<b>", 0, 2, false},       {"</b>", 0, 3, true},      {"<I>", 1, 2, false},   {"<color=", 2, 6, false},
        {"</color=", -1, 0, true},  {"<quad ", 5, 5, false},   {"<size ", -1, 0, false}, {"<height>", 9, 7, false},
        {"<materia>", -1, 0, false}, {"<b", -1, 0, false},     {"b>", -1, 0, false},
    };
    for (const Case& c : kCases)
    {
        const std::vector<UTF16Char> text = U16(c.text);
        int pos = 0;
        bool closing = false;
        EXPECT_EQ(GetTag(text.data(), int(text.size()), pos, closing), c.tag) << c.text;
        if (c.tag >= 0)
        {
            EXPECT_EQ(pos, c.after) << c.text;
            EXPECT_EQ(closing, c.closing) << c.text;
        }
    }

    // Values: cut to 8 bits, quotes dropped only when more than two characters, stop at space.
    std::vector<UTF16Char> text = U16("=\"ab\" cd>");
    int pos = 0;
    EXPECT_EQ(GetParameter(text.data(), int(text.size()), pos, false), "\"ab\" cd");
    pos = 0;
    EXPECT_EQ(GetParameter(text.data(), int(text.size()), pos, true), "ab");
    EXPECT_EQ(pos, 5);
    text = {'=', 0x141, '>'};
    pos = 0;
    EXPECT_EQ(GetParameter(text.data(), int(text.size()), pos, false), std::string(1, char(0x41)));
    text = U16("x>");
    pos = 0;
    EXPECT_EQ(GetParameter(text.data(), int(text.size()), pos, false), "");
    EXPECT_EQ(pos, 0);
}

TEST(TextFormat, UnpairedSurrogatesAndNulsArePlainText)
{
    std::vector<UTF16Char> text = {0xD800, '<', 'b', '>', 0, 0xDC00, '<', '/', 'b', '>', 0xDFFF};
    TextFormatChanges changes;
    GetFormatString(text.data(), int(text.size()), changes);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].position, 1);
    EXPECT_EQ(changes[1].position, 6);
}

TEST(TextFormat, FormatStackAppliesChangesInOrder)
{
    FormatStack stack(ColorRGBA32(1, 2, 3, 4), 16, 0);
    EXPECT_EQ(stack.Current().size, 16);
    const TextFormatChanges changes = Parse("<b><color=red><size=30><i><material=3>x</material></i></size></color></b>");
    ASSERT_EQ(changes.size(), 10u);
    for (int i = 0; i < 5; ++i)
        stack.PushFormat(changes[i]);
    EXPECT_EQ(stack.Current().style, 3);
    EXPECT_TRUE(SameColor(stack.Current().color, ColorRGBA32(255, 0, 0, 255)));
    EXPECT_EQ(stack.Current().size, 30);
    EXPECT_EQ(stack.Current().material, 3);
    stack.PushFormat(changes[5]);
    stack.PushFormat(changes[6]);
    EXPECT_EQ(stack.Current().style, 1);
    EXPECT_EQ(stack.Current().material, 0);
    for (int i = 7; i < 10; ++i)
        stack.PushFormat(changes[i]);
    EXPECT_EQ(stack.Depth(), 1u);
    EXPECT_TRUE(SameColor(stack.Current().color, ColorRGBA32(1, 2, 3, 4)));
    // The base entry is never popped.
    stack.PushFormat(changes[9]);
    EXPECT_EQ(stack.Depth(), 1u);

    // Deeper than the inline entries.
    TextFormatChange bold;
    bold.flags = kFormatSize;
    for (int i = 0; i < 20; ++i)
    {
        bold.format.size = i;
        stack.PushFormat(bold);
    }
    EXPECT_EQ(stack.Current().size, 19);
    TextFormatChange pop;
    pop.flags = kFormatSize | kFormatPop;
    for (int i = 0; i < 12; ++i)
        stack.PushFormat(pop);
    EXPECT_EQ(stack.Current().size, 7);
    EXPECT_EQ(stack.Depth(), 9u);
}

// The word-at-a-time scans against a unit-by-unit walk: every start, length and place of the
// sought unit, with neighbours that match it in one byte only.
TEST(TextFormat, WordScansAgreeWithAUnitByUnitWalk)
{
    const UTF16Char fillers[] = {UTF16Char('a'), UTF16Char(0x3C00), UTF16Char(0x013C), UTF16Char(0x3C3C)};
    for (UTF16Char filler : fillers)
        for (int length = 0; length <= 13; ++length)
            for (int at = -1; at < length; ++at)
            {
                std::vector<UTF16Char> text(size_t(length) + 4, filler), other = text;
                if (at >= 0)
                {
                    text[size_t(at)] = UTF16Char('<');
                    other[size_t(at)] = UTF16Char('<' | 0x100);
                }
                for (int pos = 0; pos <= length; ++pos)
                {
                    int expected = pos;
                    while (expected < length && text[size_t(expected)] != '<')
                        ++expected;
                    EXPECT_EQ(FindUnit(text.data(), pos, length, UTF16Char('<')), expected)
                        << filler << " " << length << " " << at << " " << pos;
                }
                EXPECT_EQ(CommonPrefixLength(text.data(), other.data(), length), at < 0 ? length : at)
                    << filler << " " << length << " " << at;
            }
}
