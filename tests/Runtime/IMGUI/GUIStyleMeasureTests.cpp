// The native style's measuring, text cursor and selection with the fake text layer (glyphs of
// 10 x 16 points, a font whose line is 16 points at size 16).
#include "tests/Runtime/IMGUI/GUIStyleTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace guistyletest;

namespace
{
const char* const kTwentyGlyphs = "abcdefghijklmnopqrst"; // 200 points unwrapped
}

TEST_F(GUIStyleDrawTest, SizesOfTextEmptyContentAndFixedStyles)
{
    GUIStyle style;
    style.m_Offsets[GUIStyle::kPadding] = RectOffset{2, 3, 4, 5};
    EXPECT_EQ(Vector2f(5, 25), style.CalcSize(*state, GUIContent())) << "one line plus padding";
    EXPECT_EQ(Vector2f(45, 25), style.CalcSize(*state, Text("abcd")));

    style.m_FixedWidth = 70;
    EXPECT_EQ(Vector2f(70, 25), style.CalcSize(*state, Text("abcd"))) << "a fixed width replaces the width";
    style.m_FixedHeight = 12;
    text.requests.clear();
    EXPECT_EQ(Vector2f(70, 12), style.CalcSize(*state, Text("abcd")));
    EXPECT_TRUE(text.requests.empty()) << "both fixed: no layout";
    EXPECT_EQ(12.0f, style.CalcHeight(*state, Text("abcd"), 10));

    // Image left, 64 x 64, with a height limit of 32: the image scales to 32 x 32.
    GUIStyle plain;
    GUIContent withImage = Text("ab");
    withImage.image = PPtr<Object>(MakeTexture(64, 64));
    EXPECT_EQ(Vector2f(52, 32), plain.CalcSizeWithConstraints(*state, withImage, Vector2f(0, 32)));
    EXPECT_EQ(Vector2f(84, 64), plain.CalcSize(*state, withImage));
}

TEST_F(GUIStyleDrawTest, WrappedTextWidthsHeightsAndLineHeight)
{
    GUIStyle style;
    style.m_Offsets[GUIStyle::kPadding] = RectOffset{1, 2, 0, 0};
    float minWidth = 0, maxWidth = 0;
    style.m_WordWrap = true;
    style.CalcMinMaxWidth(*state, Text(kTwentyGlyphs), minWidth, maxWidth);
    EXPECT_EQ(35.0f, minWidth);
    EXPECT_EQ(203.0f, maxWidth);
    ASSERT_FALSE(text.requests.empty());
    EXPECT_EQ(0.0f, text.requests.back().wrapWidth) << "measured unwrapped";
    style.m_WordWrap = false;
    style.CalcMinMaxWidth(*state, Text(kTwentyGlyphs), minWidth, maxWidth);
    EXPECT_EQ(203.0f, minWidth);
    EXPECT_EQ(203.0f, maxWidth);

    // Wrapped at 100 points less padding: three lines.
    style.m_WordWrap = true;
    EXPECT_EQ(48.0f, style.CalcHeight(*state, Text(kTwentyGlyphs), 100));
    EXPECT_EQ(97.0f, text.requests.back().wrapWidth);

    EXPECT_EQ(16.0f, style.GetLineHeight());
    style.m_FontSize = 32;
    EXPECT_EQ(32.0f, style.GetLineHeight());
    style.m_FontSize = 800;
    EXPECT_EQ(500.0f, style.GetLineHeight()) << "sizes above 500 measure as 500";
    style.m_FontSize = -5;
    EXPECT_EQ(16.0f, style.GetLineHeight()) << "a negative size is the font's own";
    EXPECT_EQ(4, style.GetNumCharactersThatFitWithinWidth(UTF16String("abcdefgh"), 43));
}

TEST_F(GUIStyleDrawTest, CursorAndSelectionRects)
{
    GUIStyle style;
    const Rectf rect(0, 0, 100, 60);
    const ColorRGBAf white(1, 1, 1, 1), blue(0.5f, 0.5f, 1, 1);
    EXPECT_EQ(Vector2f(20, 0), style.GetCursorPixelPosition(*state, rect, Text("abc"), 2));
    EXPECT_EQ(2, style.GetCursorStringIndex(*state, rect, Text("abc"), Vector2f(21, 3)));

    // After the last character the cursor stands 1 point to the left.
    style.DrawTextSelection(*state, rect, Text("abc"), 3, 3, white, blue);
    ASSERT_EQ(1u, s_TextureDraws.size());
    EXPECT_EQ(Rectf(29, 0, 1, 16), s_TextureDraws[0].rect);
    EXPECT_EQ(builtintex::GetWhiteTexture(), s_TextureDraws[0].texture);
    s_TextureDraws.clear();
    style.DrawCursor(*state, rect, Text("abc"), 3, white);
    ASSERT_EQ(1u, s_TextureDraws.size());
    EXPECT_EQ(Rectf(30, 0, 1, 16), s_TextureDraws[0].rect) << "the plain cursor does not move";

    // Wrapped ten glyphs a line: a selection from 2 to 10 ends at the start of the second line and
    // draws only on the first.
    style.m_WordWrap = true;
    s_TextureDraws.clear();
    style.DrawTextSelection(*state, rect, Text(kTwentyGlyphs), 2, 10, white, blue);
    ASSERT_EQ(1u, s_TextureDraws.size());
    EXPECT_EQ(Rectf(20, 0, 80, 16), s_TextureDraws[0].rect);
    EXPECT_EQ(ColorRGBA32(128, 128, 255, 255), s_TextureDraws[0].color);
    // From 2 to 15: first line, then the second up to and including x 50.
    s_TextureDraws.clear();
    style.DrawTextSelection(*state, rect, Text(kTwentyGlyphs), 15, 2, white, blue);
    ASSERT_EQ(2u, s_TextureDraws.size());
    EXPECT_EQ(Rectf(0, 16, 51, 16), s_TextureDraws[1].rect);
    // On one line: from start to end plus one.
    s_TextureDraws.clear();
    style.DrawTextSelection(*state, rect, Text(kTwentyGlyphs), 1, 4, white, blue);
    ASSERT_EQ(1u, s_TextureDraws.size());
    EXPECT_EQ(Rectf(10, 0, 31, 16), s_TextureDraws[0].rect);
}

TEST_F(GUIStyleDrawTest, ADisabledGUIDrawsTextButNoCursorOrSelection)
{
    GUIStyle style;
    const ColorRGBAf white(1, 1, 1, 1);
    state->onGUIState.enabled = 0;
    style.DrawWithTextSelection(*state, Rectf(0, 0, 100, 20), Text("abc"), false, false, false, true, true, 0, 2,
                                white, white);
    style.DrawCursor(*state, Rectf(0, 0, 100, 20), Text("abc"), 1, white);
    EXPECT_TRUE(s_TextureDraws.empty());
    EXPECT_FALSE(text.requests.empty()) << "the text is laid out and drawn";
    state->onGUIState.enabled = 1;

    // Enabled with keyboard focus and composition: the underline strip, then the selection.
    style.DrawWithTextSelection(*state, Rectf(0, 0, 100, 20), Text("abc"), false, false, false, true, true, 0, 2,
                                white, white);
    ASSERT_EQ(2u, s_TextureDraws.size());
    EXPECT_EQ(Rectf(0, 0.95f * 16 - 1, 21, 1), s_TextureDraws[0].rect);
    EXPECT_EQ(Rectf(0, 0, 21, 16), s_TextureDraws[1].rect);
}
