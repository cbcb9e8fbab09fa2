#include "Runtime/TextRendering/ScriptingTextGenerator.h"

#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/UTF16String.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

namespace TextRenderingPrivate
{
namespace
{
const float kBoxMargin = 0.0001f;

// floor for the sizes the settings give, saturated, then capped at the largest glyph size.
int PixelSize(int value, float scaleFactor)
{
    float v = float(value) * scaleFactor;
    if (v < 0.0f)
        v += -0.99999994f;
    return std::min(TruncateToInt(v), int(Font::kMaxFontSize));
}

bool IsMiddleOrLower(int anchor) { return anchor >= 3 && anchor <= 8; }

bool IsSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDFFF; }
} // namespace

size_t ScriptingTextGenerator::UnitsAsReadFromUTF8(const UTF16Char* units, size_t count, UTF16String& out,
                                                   std::vector<UTF16Char>& buffer)
{
    // The UTF-8 form: one byte below U+0080, two below U+0800, four for a pair, three otherwise
    // (a lone surrogate as U+FFFD). Read back, it ends at its first NUL byte, U+0000's.
    size_t bytes = 0, end = count;
    bool replaced = false;
    for (size_t i = 0; i < count; ++i)
    {
        // Eight units of U+0001 to U+007F at a time: a byte each.
        while (i + 8 <= count)
        {
            unsigned outside = 0;
            for (size_t k = 0; k < 8; ++k)
                outside |= unsigned(uint16_t(units[i + k] - 1) >= 0x7F);
            if (outside != 0)
                break;
            bytes += 8;
            i += 8;
        }
        if (i == count)
            break;
        const unsigned u = units[i];
        if (u < 0x80)
        {
            if (u == 0 && end == count)
                end = i;
            bytes += 1;
        }
        else if (u < 0x800)
            bytes += 2;
        else if (!IsSurrogate(u))
            bytes += 3;
        else if (u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            bytes += 4;
            ++i;
        }
        else
        {
            bytes += 3;
            replaced = replaced || i < end;
        }
    }
    if (!replaced)
    {
        out.BorrowString(units, int(end));
        return bytes;
    }
    buffer.assign(units, units + end);
    for (size_t i = 0; i < end; ++i)
    {
        const unsigned u = buffer[i];
        if (u <= 0xDBFF && IsSurrogate(u) && i + 1 < end && buffer[i + 1] >= 0xDC00 && buffer[i + 1] <= 0xDFFF)
            ++i;
        else if (IsSurrogate(u))
            buffer[i] = 0xFFFD;
    }
    out.BorrowString(buffer.data(), int(end));
    return bytes;
}

Vector3f ScriptingTextGenerator::GetTextOffset(Vector2f size, float heightDelta, int anchor, Vector2f pivot, bool snap)
{
    float x = 0.0f, y = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        const int column = anchor % 3, row = anchor / 3;
        x = column == 1 ? size.x * 0.5f : column == 2 ? size.x : 0.0f;
        y = row == 1 ? heightDelta * 0.5f : row == 2 ? heightDelta : 0.0f;
        if (snap)
        {
            x = std::floor(x + 0.5f);
            y = std::floor(y + 0.5f);
        }
    }
    x -= size.x * pivot.x;
    y -= (1.0f - pivot.y) * size.y;
    return Vector3f(x, y, 0.0f);
}

bool ScriptingTextGenerator::GetStringRenderInfo(const std::string& text, Font* font, ColorRGBA32 color, int fontSize,
                                                 float scaleFactor, float lineSpacing, int fontStyle, bool richText,
                                                 bool resizeTextForBestFit, int resizeTextMinSize,
                                                 int resizeTextMaxSize, int verticalOverflow, int horizontalOverflow,
                                                 bool updateBounds, int anchor, Vector2f extents, Vector2f pivot,
                                                 bool generateOutOfBounds, bool alignByGeometry)
{
    if (font == nullptr)
        return m_Valid = false;
    const UTF16String utf16(text.c_str());
    return Generate(utf16, text.size(), font, color, fontSize, scaleFactor, lineSpacing, fontStyle, richText,
                    resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize, verticalOverflow, horizontalOverflow,
                    updateBounds, anchor, extents, pivot, generateOutOfBounds, alignByGeometry);
}

bool ScriptingTextGenerator::GetStringRenderInfo(const UTF16Char* units, size_t count, Font* font, ColorRGBA32 color,
                                                 int fontSize, float scaleFactor, float lineSpacing, int fontStyle,
                                                 bool richText, bool resizeTextForBestFit, int resizeTextMinSize,
                                                 int resizeTextMaxSize, int verticalOverflow, int horizontalOverflow,
                                                 bool updateBounds, int anchor, Vector2f extents, Vector2f pivot,
                                                 bool generateOutOfBounds, bool alignByGeometry)
{
    if (font == nullptr)
        return m_Valid = false;
    // The call's own buffer: a font rebuild during the layout runs script callbacks, which may lay
    // out with this generator again.
    std::vector<UTF16Char> replaced;
    UTF16String utf16;
    const size_t utf8Length = UnitsAsReadFromUTF8(units, count, utf16, replaced);
    return Generate(utf16, utf8Length, font, color, fontSize, scaleFactor, lineSpacing, fontStyle, richText,
                    resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize, verticalOverflow, horizontalOverflow,
                    updateBounds, anchor, extents, pivot, generateOutOfBounds, alignByGeometry);
}

bool ScriptingTextGenerator::Generate(const UTF16String& utf16, size_t utf8Length, Font* font, ColorRGBA32 color,
                                      int fontSize, float scaleFactor, float lineSpacing, int fontStyle, bool richText,
                                      bool resizeTextForBestFit, int resizeTextMinSize, int resizeTextMaxSize,
                                      int verticalOverflow, int horizontalOverflow, bool updateBounds, int anchor,
                                      Vector2f extents, Vector2f pivot, bool generateOutOfBounds, bool alignByGeometry)
{
    m_Valid = false;
    if (font == nullptr)
        return false;
    const int maxSetting = std::max(resizeTextMinSize, resizeTextMaxSize);
    const int alignment = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;

    const Vector2f box(extents.x * scaleFactor + kBoxMargin, extents.y * scaleFactor + kBoxMargin);
    const Vector2f layoutExtents(horizontalOverflow == kHorizontalOverflow ? FLT_MAX : box.x,
                                 verticalOverflow == kVerticalOverflow ? FLT_MAX : box.y);
    const bool bestFit = resizeTextForBestFit &&
                         (horizontalOverflow != kHorizontalOverflow || verticalOverflow != kVerticalOverflow);

    const int size = PixelSize(fontSize, scaleFactor);
    const int minSize = PixelSize(resizeTextMinSize, scaleFactor);
    const int maxSize = PixelSize(maxSetting, scaleFactor);
    int start = size;
    if (bestFit)
        start = size < minSize ? minSize : std::min(size, maxSize);

    if (!m_Glyphs && font->IsDynamic())
        m_Glyphs = std::make_unique<NativeTextGenerator::GlyphCache>();
    // A single pass can go on from the last one's layout (an edited field or its label).
    const bool resumable = !bestFit;
    std::unique_ptr<NativeTextGenerator> gen;
    // Leading positions laid out exactly as by the last call: their results stay when placed alike.
    size_t unchanged = 0;
    int lo = minSize, hi = maxSize, cur = start;
    for (;;)
    {
        // Every vertex the pass counts is written whole, and the rest are cut below: no fill needed.
        // Resizing keeps the last pass's vertices for a pass that goes on from it.
        m_LayoutVertices.resize(4 * (utf8Length + 1));
        const float sizeScale = start == 0 ? 1.0f : float(cur) / float(start);
        gen.reset(new NativeTextGenerator(utf16, font, color, start, scaleFactor, layoutExtents, richText, fontStyle,
                                          lineSpacing, alignment, 4, true, 1.0f, sizeScale, generateOutOfBounds,
                                          alignByGeometry, m_LayoutVertices.data(), m_LayoutVertices.size()));
        gen->SetGlyphCache(m_Glyphs.get());
        gen->SetKeepResumePoints(resumable);
        if (resumable)
            gen->SetPreviousPass(m_LastPass.get());
        bool fits = gen->Setup();
        if (fits)
        {
            if (resumable && m_LastPass && gen->ResumeFrom(*m_LastPass) > 0)
                unchanged = size_t(gen->GetResumeLineStart());
            fits = gen->ProcessString();
        }
        m_LastPass.reset();
        if (!bestFit || lo >= hi)
            break;
        if (fits)
            lo = cur;
        else
            hi = cur - 1;
        cur = lo + (hi - lo + 1) / 2; // lo + ceil((hi - lo) / 2), with hi - lo >= -1 here
    }
    m_FontSizeUsedForBestFit = cur;

    if (gen->GetCurrentLineHeight() > layoutExtents.y && IsMiddleOrLower(anchor))
        anchor %= 3;

    const Rectf bounds = gen->GetBounds();
    const Vector2f placed(horizontalOverflow == kHorizontalWrap || !updateBounds ? box.x : bounds.width,
                          verticalOverflow == kVerticalTruncate || !updateBounds ? box.y : bounds.height);
    m_Extents = placed;
    const Vector3f offset = GetTextOffset(placed, placed.y - bounds.height, anchor, pivot, true);

    if (std::memcmp(&offset, &m_LastOffset, sizeof(offset)) != 0)
        unchanged = 0;
    m_LastOffset = offset;
    const size_t vertexCount = std::min(gen->GetVertexCount(), m_LayoutVertices.size());
    const size_t keptVertices = std::min({unchanged * 4, vertexCount, m_Vertices.size()});
    m_Vertices.resize(vertexCount);
    for (size_t i = keptVertices; i < vertexCount; ++i)
    {
        UIVertex v = m_LayoutVertices[i];
        v.position.x += offset.x;
        v.position.y = -(v.position.y + offset.y);
        v.position.z += offset.z;
        m_Vertices[i] = v;
    }
    const std::vector<Vector2f>& cursors = gen->GetCursorPositions();
    const std::vector<float>& advances = gen->GetAdvances();
    const size_t keptCharacters = std::min({unchanged, cursors.size(), m_Characters.size()});
    m_Characters.resize(cursors.size());
    for (size_t i = keptCharacters; i < cursors.size(); ++i)
    {
        m_Characters[i].cursorPos = Vector2f(cursors[i].x + offset.x, -(cursors[i].y + offset.y));
        m_Characters[i].charWidth = i < advances.size() ? advances[i] : 0.0f;
    }
    m_Lines = gen->GetLines();
    for (LineInfo& line : m_Lines)
        line.topY = -(line.topY + offset.y);
    m_VertexCount = int(vertexCount);
    m_Valid = true;
    if (resumable)
        m_LastPass = std::move(gen);
    return true;
}
} // namespace TextRenderingPrivate
