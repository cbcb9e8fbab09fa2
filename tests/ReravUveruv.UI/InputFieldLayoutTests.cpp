// The layout questions of the text entry control on a hand-made layout: lines, the character one
// line up or down, the window of shown characters and the character under a point.

#include "ReravUveruv.UI/InputFieldLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace UILibraryTests
{
namespace
{
using namespace ReravUveruv::UI;
using ReravUveruv::UICharInfo;
using ReravUveruv::UILineInfo;
using ReravUveruv::Vector2;

// Characters 10 wide, lines 20 high; each line's characters start at x 0.
struct HandLayout
{
    std::vector<UICharInfo> characters;
    std::vector<UILineInfo> lines;
    InputTextLayout layout;

    explicit HandLayout(std::vector<int32_t> lineLengths)
    {
        int32_t index = 0;
        for (size_t line = 0; line < lineLengths.size(); ++line)
        {
            lines.push_back({index, 20, -20.0f * float(line)});
            for (int32_t column = 0; column < lineLengths[line]; ++column, ++index)
                characters.push_back({Vector2(10.0f * float(column), -20.0f * float(line)), 10.0f});
        }
        characters.push_back({Vector2(10.0f * float(lineLengths.back()), 0.0f), 0.0f});
        layout.characters = characters;
        layout.lines = lines;
        layout.visibleCharacterCount = index;
    }
};

// "abcd\n", "ef\n", "ghij": lines start at 0, 5 and 8; 12 characters.
HandLayout ThreeLines() { return HandLayout({5, 3, 4}); }

TEST(InputFieldLayout, LinesAndTheCharacterOneLineAway)
{
    const HandLayout hand = ThreeLines();
    const InputTextLayout& layout = hand.layout;
    const int32_t lineOf[][2] = {{0, 0}, {4, 0}, {5, 1}, {7, 1}, {8, 2}, {12, 2}, {99, 2}};
    for (const auto& row : lineOf)
        EXPECT_EQ(DetermineCharacterLine(row[0], layout), row[1]) << row[0];
    EXPECT_EQ(GetLineStartPosition(layout, -1), 0);
    EXPECT_EQ(GetLineStartPosition(layout, 9), 8);
    EXPECT_EQ(GetLineEndPosition(layout, 0), 4);
    EXPECT_EQ(GetLineEndPosition(layout, 2), 12);

    EXPECT_EQ(LineDownCharacterPosition(layout, 2, true, 12), 7) << "onto a shorter line: its end";
    EXPECT_EQ(LineDownCharacterPosition(layout, 1, true, 12), 6);
    EXPECT_EQ(LineDownCharacterPosition(layout, 9, true, 12), 12);
    EXPECT_EQ(LineDownCharacterPosition(layout, 9, false, 12), 9);
    EXPECT_EQ(LineDownCharacterPosition(layout, 12, false, 12), 12);
    EXPECT_EQ(LineUpCharacterPosition(layout, 9, true), 6);
    EXPECT_EQ(LineUpCharacterPosition(layout, 6, true), 1);
    EXPECT_EQ(LineUpCharacterPosition(layout, 2, true), 0) << "up from the first line";
    EXPECT_EQ(LineUpCharacterPosition(layout, 2, false), 2);
    EXPECT_EQ(LineUpCharacterPosition(layout, 40, false), 0);

    const InputTextLayout empty;
    EXPECT_EQ(LineUpCharacterPosition(empty, 0, true), 0);
    EXPECT_EQ(LineDownCharacterPosition(empty, 0, true, 3), 3);
}

TEST(InputFieldLayout, ASingleLineWindowFollowsTheCaretByOneCharacter)
{
    const HandLayout hand({10});
    struct Step
    {
        int32_t caret;
        int32_t start, end;
    };
    // 35 units show three characters.
    const Step steps[] = {
        {10, 7, 10}, // typing at the end: the caret is the right edge
        {0, 0, 3},   // home shows the start
        {3, 0, 3},   {4, 1, 4}, {5, 2, 5}, // moving right shifts by one
        {2, 2, 5},   {1, 1, 4},            // moving left of the window shifts by one
    };
    DrawRange range{0, 0};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.caret);
        SetDrawRangeToContainCaretPosition(hand.layout, Vector2(35.0f, 20.0f), false, step.caret, range);
        EXPECT_EQ(range.start, step.start);
        EXPECT_EQ(range.end, step.end);
    }
    DrawRange wide{0, 10};
    SetDrawRangeToContainCaretPosition(hand.layout, Vector2(500.0f, 20.0f), false, 10, wide);
    EXPECT_EQ(wide.start, 0);
    EXPECT_EQ(wide.end, 10);
}

TEST(InputFieldLayout, AMultiLineWindowShowsWholeLines)
{
    const HandLayout hand = ThreeLines();
    DrawRange range{0, 12};
    const Vector2 twoLines(100.0f, 45.0f);
    SetDrawRangeToContainCaretPosition(hand.layout, twoLines, true, 0, range);
    EXPECT_EQ(range.start, 0);
    EXPECT_EQ(range.end, 7);
    SetDrawRangeToContainCaretPosition(hand.layout, twoLines, true, 9, range);
    EXPECT_EQ(range.start, 5) << "the caret line is the last one shown";
    EXPECT_EQ(range.end, 12);
    SetDrawRangeToContainCaretPosition(hand.layout, twoLines, true, 2, range);
    EXPECT_EQ(range.start, 0);
    EXPECT_EQ(range.end, 7);
}

TEST(InputFieldLayout, APointMapsToTheNearerCharacterEdge)
{
    const HandLayout single({10});
    struct Row
    {
        float x;
        int32_t index;
    };
    const Row rows[] = {{-5.0f, 0}, {4.0f, 0}, {6.0f, 1}, {14.0f, 1}, {16.0f, 2}, {300.0f, 10}};
    for (const Row& row : rows)
        EXPECT_EQ(GetCharacterIndexFromPosition(single.layout, Vector2(row.x, -5.0f), 1.0f, false), row.index)
            << row.x;
    EXPECT_EQ(GetCharacterIndexFromPosition(single.layout, Vector2(16.0f, 0.0f), 2.0f, false), 3)
        << "positions are canvas units: the layout's pixels over pixelsPerUnit";

    const HandLayout hand = ThreeLines();
    EXPECT_EQ(GetUnclampedCharacterLineFromPosition(hand.layout, Vector2(0.0f, 5.0f), 1.0f, true), -1);
    EXPECT_EQ(GetUnclampedCharacterLineFromPosition(hand.layout, Vector2(0.0f, -30.0f), 1.0f, true), 1);
    EXPECT_EQ(GetUnclampedCharacterLineFromPosition(hand.layout, Vector2(0.0f, -90.0f), 1.0f, true), 3);
    EXPECT_EQ(GetCharacterIndexFromPosition(hand.layout, Vector2(16.0f, -30.0f), 1.0f, true), 7)
        << "past the end of a short line: its end";
    EXPECT_EQ(GetCharacterIndexFromPosition(hand.layout, Vector2(12.0f, -45.0f), 1.0f, true), 9);
    EXPECT_EQ(GetCharacterIndexFromPosition(hand.layout, Vector2(0.0f, 40.0f), 1.0f, true), 0);
    EXPECT_EQ(GetCharacterIndexFromPosition(hand.layout, Vector2(0.0f, -200.0f), 1.0f, true), 12);
    EXPECT_EQ(GetCharacterIndexFromPosition(InputTextLayout{}, Vector2(3.0f, 3.0f), 1.0f, true), 0);
}

TEST(InputFieldLayout, TheCaretAndTheSelectionSitOnTheLayoutsCursorPositions)
{
    const HandLayout hand = ThreeLines();
    const ReravUveruv::Rect rect(0.0f, -60.0f, 100.0f, 60.0f);
    TextQuad caret;
    ASSERT_TRUE(CaretQuad(hand.layout, 6, 2.0f, rect, 1, caret));
    EXPECT_EQ(caret[0], Vector2(5.0f, -20.0f));
    EXPECT_EQ(caret[2], Vector2(6.0f, -10.0f));
    const ReravUveruv::Rect narrow(0.0f, -60.0f, 8.0f, 60.0f);
    ASSERT_TRUE(CaretQuad(hand.layout, 3, 1.0f, narrow, 2, caret));
    EXPECT_EQ(caret[0].x, 8.0f) << "held inside the text rect";
    EXPECT_FALSE(CaretQuad(InputTextLayout{}, 0, 1.0f, rect, 1, caret));

    // From "c" on the first line to "h" on the last: three quads, each to its line's last character.
    std::vector<TextQuad> quads;
    SelectionQuads(hand.layout, 2, 9, 1.0f, rect, quads);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0][0], Vector2(20.0f, -20.0f));
    EXPECT_EQ(quads[0][2], Vector2(50.0f, 0.0f));
    EXPECT_EQ(quads[1][0], Vector2(0.0f, -40.0f));
    EXPECT_EQ(quads[1][2], Vector2(30.0f, -20.0f));
    EXPECT_EQ(quads[2][0], Vector2(0.0f, -60.0f));
    EXPECT_EQ(quads[2][2], Vector2(20.0f, -40.0f));

    quads.clear();
    SelectionQuads(hand.layout, 1, 2, 1.0f, narrow, quads);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0][1].x, 8.0f) << "an edge beyond the rect is held at its right";
    quads.clear();
    SelectionQuads(hand.layout, 10, 40, 1.0f, rect, quads);
    EXPECT_EQ(quads.size(), 1u) << "a range past the layout stops at its last character";
}
} // namespace
} // namespace UILibraryTests
