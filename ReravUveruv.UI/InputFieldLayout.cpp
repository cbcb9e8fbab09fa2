#include "ReravUveruv.UI/InputFieldLayout.h"

#include <algorithm>

namespace ReravUveruv::UI
{
namespace
{
template <class T>
std::span<const T> SpanOf(const Ref<ScriptRuntime::List<T>>& list)
{
    if (list.Get() == nullptr || list->Count() == 0)
        return {};
    return std::span<const T>(&(*list)[0], size_t(list->Count()));
}
} // namespace

InputTextLayout InputTextLayout::Of(TextGenerator& generator)
{
    InputTextLayout layout;
    layout.characters = SpanOf(generator.get_characters());
    layout.lines = SpanOf(generator.get_lines());
    layout.visibleCharacterCount = generator.get_characterCountVisible();
    return layout;
}

float InputTextLayout::CursorX(int32_t index) const
{
    return index >= 0 && size_t(index) < characters.size() ? characters[size_t(index)].cursorPos.x : 0.0f;
}

float InputTextLayout::CharWidth(int32_t index) const
{
    return index >= 0 && size_t(index) < characters.size() ? characters[size_t(index)].charWidth : 0.0f;
}

int32_t DetermineCharacterLine(int32_t charPos, const InputTextLayout& layout)
{
    const int32_t count = int32_t(layout.lines.size());
    for (int32_t i = 0; i < count - 1; ++i)
        if (layout.lines[size_t(i + 1)].firstCharIndex > charPos)
            return i;
    return std::max(count - 1, 0);
}

int32_t GetLineStartPosition(const InputTextLayout& layout, int32_t line)
{
    if (layout.lines.empty())
        return 0;
    line = std::clamp(line, 0, int32_t(layout.lines.size()) - 1);
    return layout.lines[size_t(line)].firstCharIndex;
}

int32_t GetLineEndPosition(const InputTextLayout& layout, int32_t line)
{
    line = std::max(line, 0);
    if (size_t(line) + 1 < layout.lines.size())
        return layout.lines[size_t(line) + 1].firstCharIndex - 1;
    return layout.visibleCharacterCount;
}

int32_t LineUpCharacterPosition(const InputTextLayout& layout, int32_t originalPos, bool goToFirstChar)
{
    if (originalPos > layout.visibleCharacterCount || layout.lines.empty())
        return 0;
    const float originX = layout.CursorX(originalPos);
    const int32_t line = DetermineCharacterLine(originalPos, layout);
    if (line <= 0)
        return goToFirstChar ? 0 : originalPos;
    const int32_t end = layout.lines[size_t(line)].firstCharIndex - 1;
    for (int32_t i = layout.lines[size_t(line - 1)].firstCharIndex; i < end; ++i)
        if (layout.CursorX(i) >= originX)
            return i;
    return end;
}

int32_t LineDownCharacterPosition(const InputTextLayout& layout, int32_t originalPos, bool goToLastChar,
                                  int32_t textLength)
{
    if (originalPos >= layout.visibleCharacterCount || layout.lines.empty())
        return textLength;
    const float originX = layout.CursorX(originalPos);
    const int32_t line = DetermineCharacterLine(originalPos, layout);
    if (size_t(line) + 1 >= layout.lines.size())
        return goToLastChar ? textLength : originalPos;
    const int32_t end = GetLineEndPosition(layout, line + 1);
    for (int32_t i = layout.lines[size_t(line) + 1].firstCharIndex; i < end; ++i)
        if (layout.CursorX(i) >= originX)
            return i;
    return end;
}

void SetDrawRangeToContainCaretPosition(const InputTextLayout& layout, Vector2 extents, bool multiLine,
                                        int32_t caretPos, DrawRange& range)
{
    if (layout.lines.empty())
        return;
    const int32_t visible = layout.visibleCharacterCount;
    if (!multiLine)
    {
        if (range.end > visible)
            range.end = visible;
        float width = 0.0f;
        if (caretPos > range.end || (caretPos == range.end && range.start > 0))
        {
            range.end = caretPos;
            range.start = caretPos;
            for (int32_t i = caretPos - 1; i >= 0; --i)
            {
                const float next = width + layout.CharWidth(i);
                if (next > extents.x)
                    break;
                width = next;
                range.start = i;
            }
        }
        else
        {
            if (caretPos < range.start)
                range.start = caretPos;
            range.end = range.start;
        }
        while (range.end < visible)
        {
            width += layout.CharWidth(range.end);
            if (width > extents.x)
                break;
            ++range.end;
        }
        return;
    }

    const int32_t count = int32_t(layout.lines.size());
    auto fits = [&](int32_t first, int32_t last) {
        const UILineInfo& top = layout.lines[size_t(first)];
        const UILineInfo& bottom = layout.lines[size_t(last)];
        return top.topY - (bottom.topY - float(bottom.height)) <= extents.y;
    };
    const int32_t caretLine = DetermineCharacterLine(caretPos, layout);
    if (caretPos > range.end)
    {
        range.end = GetLineEndPosition(layout, caretLine);
        int32_t top = caretLine;
        while (top > 0 && fits(top - 1, caretLine))
            --top;
        range.start = GetLineStartPosition(layout, top);
        return;
    }
    if (caretPos < range.start)
        range.start = GetLineStartPosition(layout, caretLine);
    const int32_t startLine = DetermineCharacterLine(range.start, layout);
    int32_t endLine = startLine;
    while (endLine + 1 < count && fits(startLine, endLine + 1))
        ++endLine;
    range.end = GetLineEndPosition(layout, endLine);
    int32_t top = startLine;
    if (endLine == count - 1)
        while (top > 0 && fits(top - 1, endLine))
            --top;
    range.start = GetLineStartPosition(layout, top);
}

int32_t GetUnclampedCharacterLineFromPosition(const InputTextLayout& layout, Vector2 pos, float pixelsPerUnit,
                                              bool multiLine)
{
    if (!multiLine)
        return 0;
    const float y = pos.y * pixelsPerUnit;
    float lastBottom = 0.0f;
    const int32_t count = int32_t(layout.lines.size());
    for (int32_t i = 0; i < count; ++i)
    {
        const float top = layout.lines[size_t(i)].topY;
        const float bottom = top - float(layout.lines[size_t(i)].height);
        if (y > top)
            return y > top - 0.5f * (top - lastBottom) ? i - 1 : i;
        if (y > bottom)
            return i;
        lastBottom = bottom;
    }
    return count;
}

int32_t GetCharacterIndexFromPosition(const InputTextLayout& layout, Vector2 localPos, float pixelsPerUnit,
                                      bool multiLine)
{
    if (layout.lines.empty())
        return 0;
    if (!(pixelsPerUnit > 0.0f))
        pixelsPerUnit = 1.0f;
    const int32_t line = GetUnclampedCharacterLineFromPosition(layout, localPos, pixelsPerUnit, multiLine);
    if (line < 0)
        return 0;
    if (line >= int32_t(layout.lines.size()))
        return layout.visibleCharacterCount;
    const int32_t end = GetLineEndPosition(layout, line);
    for (int32_t i = layout.lines[size_t(line)].firstCharIndex; i < end && i < layout.visibleCharacterCount; ++i)
    {
        const float cx = layout.CursorX(i) / pixelsPerUnit;
        if (localPos.x - cx < cx + layout.CharWidth(i) / pixelsPerUnit - localPos.x)
            return i;
    }
    return end;
}

namespace
{
const UILineInfo& LineAt(const InputTextLayout& layout, int32_t line)
{
    return layout.lines[size_t(std::clamp(line, 0, int32_t(layout.lines.size()) - 1))];
}
float SafeScale(float pixelsPerUnit) { return pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f; }
} // namespace

bool CaretQuad(const InputTextLayout& layout, int32_t pos, float pixelsPerUnit, const Rect& textRect,
               int32_t caretWidth, TextQuad& quad)
{
    if (layout.lines.empty())
        return false;
    pixelsPerUnit = SafeScale(pixelsPerUnit);
    float x = layout.CursorX(pos) / pixelsPerUnit;
    x = std::min(x, textRect.xMax());
    const UILineInfo& line = LineAt(layout, DetermineCharacterLine(pos, layout));
    const float top = line.topY / pixelsPerUnit;
    const float height = float(line.height) / pixelsPerUnit;
    const float right = x + float(caretWidth);
    quad = {Vector2(x, top - height), Vector2(right, top - height), Vector2(right, top), Vector2(x, top)};
    return true;
}

void SelectionQuads(const InputTextLayout& layout, int32_t first, int32_t last, float pixelsPerUnit,
                    const Rect& textRect, std::vector<TextQuad>& quads)
{
    if (layout.lines.empty())
        return;
    pixelsPerUnit = SafeScale(pixelsPerUnit);
    int32_t start = first;
    int32_t line = DetermineCharacterLine(start, layout);
    int32_t lineEnd = GetLineEndPosition(layout, line);
    const int32_t count = int32_t(layout.characters.size());
    for (int32_t c = first; c <= last && c < count; ++c)
    {
        if (c != lineEnd && c != last)
            continue;
        const float left = layout.CursorX(start) / pixelsPerUnit;
        float right = (layout.CursorX(c) + layout.CharWidth(c)) / pixelsPerUnit;
        // Characters the layout did not place report no position.
        if (right > textRect.xMax() || right < textRect.xMin())
            right = textRect.xMax();
        const UILineInfo& info = LineAt(layout, line);
        const float top = info.topY / pixelsPerUnit;
        const float bottom = top - float(info.height) / pixelsPerUnit;
        quads.push_back({Vector2(left, bottom), Vector2(right, bottom), Vector2(right, top), Vector2(left, top)});
        start = c + 1;
        ++line;
        lineEnd = GetLineEndPosition(layout, line);
    }
}
} // namespace ReravUveruv::UI
