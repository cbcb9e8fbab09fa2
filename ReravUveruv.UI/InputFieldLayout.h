#pragma once
// The questions the text entry control asks of laid-out text: which line holds a character, where
// lines start and end, the character one line up or down, the window of characters that fits the
// field, and the character under a point. Every index read is bounded by the layout's own arrays.

#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/TextRendering.h"

#include <cstdint>
#include <array>
#include <span>
#include <vector>

namespace ReravUveruv::UI
{
struct InputTextLayout
{
    std::span<const UICharInfo> characters;
    std::span<const UILineInfo> lines;
    int32_t visibleCharacterCount = 0;

    // The layout's results; empty spans for a generator without them.
    static InputTextLayout Of(TextGenerator& generator);
    float CursorX(int32_t index) const;
    float CharWidth(int32_t index) const;
};

int32_t DetermineCharacterLine(int32_t charPos, const InputTextLayout& layout);
int32_t GetLineStartPosition(const InputTextLayout& layout, int32_t line);
int32_t GetLineEndPosition(const InputTextLayout& layout, int32_t line);
int32_t LineUpCharacterPosition(const InputTextLayout& layout, int32_t originalPos, bool goToFirstChar);
int32_t LineDownCharacterPosition(const InputTextLayout& layout, int32_t originalPos, bool goToLastChar,
                                  int32_t textLength);

// The characters shown, [drawStart, drawEnd), moved just enough to hold the caret.
struct DrawRange
{
    int32_t start = 0;
    int32_t end = 0;
};
void SetDrawRangeToContainCaretPosition(const InputTextLayout& layout, Vector2 extents, bool multiLine,
                                        int32_t caretPos, DrawRange& range);

// The line under a point of the text rect (y in canvas units); -1 above, the line count below.
int32_t GetUnclampedCharacterLineFromPosition(const InputTextLayout& layout, Vector2 pos, float pixelsPerUnit,
                                              bool multiLine);
// The character edge nearest to a point of the text rect, as an index of the shown characters.
int32_t GetCharacterIndexFromPosition(const InputTextLayout& layout, Vector2 localPos, float pixelsPerUnit,
                                      bool multiLine);

// Corners in canvas units: bottom left, bottom right, top right, top left.
using TextQuad = std::array<Vector2, 4>;
// The caret before shown character pos; false without lines.
bool CaretQuad(const InputTextLayout& layout, int32_t pos, float pixelsPerUnit, const Rect& textRect,
               int32_t caretWidth, TextQuad& quad);
// One quad per line over the shown characters first..last (inclusive), each ending at its line's
// last selected character.
void SelectionQuads(const InputTextLayout& layout, int32_t first, int32_t last, float pixelsPerUnit,
                    const Rect& textRect, std::vector<TextQuad>& quads);
} // namespace ReravUveruv::UI
