#pragma once
// ScriptingTextGenerator: the native side of the script text generator. One call lays a string out
// for a rectangle with the overflow modes, an optional best-fit search of the font size and the
// anchoring of the block around a pivot, and keeps the quads, characters and lines (y upwards)
// until the next call. Main thread only.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/TextRendering/NativeTextGenerator.h"
#include "Runtime/TextRendering/UIVertex.h"

#include <memory>
#include <string>
#include <vector>

namespace TextRenderingPrivate
{
class Font;

struct CharInfo
{
    Vector2f cursorPos;
    float charWidth = 0.0f;
};

enum
{
    kHorizontalWrap = 0,
    kHorizontalOverflow = 1,
    kVerticalTruncate = 0,
    kVerticalOverflow = 1,
};

class ScriptingTextGenerator
{
public:
    // false without a font (the previous results stay).
    bool GetStringRenderInfo(const std::string& text, Font* font, ColorRGBA32 color, int fontSize, float scaleFactor,
                             float lineSpacing, int fontStyle, bool richText, bool resizeTextForBestFit,
                             int resizeTextMinSize, int resizeTextMaxSize, int verticalOverflow,
                             int horizontalOverflow, bool updateBounds, int anchor, Vector2f extents, Vector2f pivot,
                             bool generateOutOfBounds, bool alignByGeometry);
    // The same for a script string's UTF-16 units, with the results the call above gives for their
    // UTF-8 form (a lone surrogate reads as U+FFFD, the text ends at the first U+0000).
    bool GetStringRenderInfo(const UTF16Char* units, size_t count, Font* font, ColorRGBA32 color, int fontSize,
                             float scaleFactor, float lineSpacing, int fontStyle, bool richText,
                             bool resizeTextForBestFit, int resizeTextMinSize, int resizeTextMaxSize,
                             int verticalOverflow, int horizontalOverflow, bool updateBounds, int anchor,
                             Vector2f extents, Vector2f pivot, bool generateOutOfBounds, bool alignByGeometry);

    // Where the layout origin goes in a rectangle of the size for the anchor and the pivot.
    static Vector3f GetTextOffset(Vector2f size, float heightDelta, int anchor, Vector2f pivot, bool snap);

    const std::vector<UIVertex>& GetVertices() const { return m_Vertices; }
    const std::vector<CharInfo>& GetCharacters() const { return m_Characters; }
    const std::vector<LineInfo>& GetLines() const { return m_Lines; }
    bool IsValid() const { return m_Valid; }
    Vector2f GetExtents() const { return m_Extents; }
    int GetVertexCount() const { return m_VertexCount; }
    int GetFontSizeUsedForBestFit() const { return m_FontSizeUsedForBestFit; }

    // The position the last call's layout went on from the one before (0: laid out afresh).
    int GetLastResumePosition() const { return m_LastPass ? m_LastPass->GetResumePosition() : 0; }

private:
    // utf8Length: the byte count of the text's UTF-8 form (it sizes the vertex array).
    bool Generate(const UTF16String& utf16, size_t utf8Length, Font* font, ColorRGBA32 color, int fontSize,
                  float scaleFactor, float lineSpacing, int fontStyle, bool richText, bool resizeTextForBestFit,
                  int resizeTextMinSize, int resizeTextMaxSize, int verticalOverflow, int horizontalOverflow,
                  bool updateBounds, int anchor, Vector2f extents, Vector2f pivot, bool generateOutOfBounds,
                  bool alignByGeometry);
    // Sets out to the text UTF16String gives for the units' UTF-8 form (borrowing the units, or
    // buffer when a surrogate is replaced) and returns that form's byte count.
    static size_t UnitsAsReadFromUTF8(const UTF16Char* units, size_t count, UTF16String& out,
                                      std::vector<UTF16Char>& buffer);

    std::vector<UIVertex> m_Vertices;
    // The last pass's vertices in layout space, and the pass itself while a next one may go on from it.
    std::vector<UIVertex> m_LayoutVertices;
    std::unique_ptr<NativeTextGenerator> m_LastPass;
    // The glyph data every pass of this generator reads and keeps (made for a dynamic font).
    std::unique_ptr<NativeTextGenerator::GlyphCache> m_Glyphs;
    Vector3f m_LastOffset;
    std::vector<CharInfo> m_Characters;
    std::vector<LineInfo> m_Lines;
    bool m_Valid = false;
    Vector2f m_Extents;
    int m_VertexCount = 0;
    int m_FontSizeUsedForBestFit = 0;
};
} // namespace TextRenderingPrivate
