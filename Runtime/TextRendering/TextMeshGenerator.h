#pragma once
// TextMeshGenerator: a text laid out once into a mesh and kept for reuse. The 3D text component and
// the immediate-mode GUI ask for a text with its settings every frame and get the same entry while
// nothing changed. Entries not asked for in more than five frames are deleted by the per-frame
// collection; Flush empties the cache (scene loads, atlas rebuilds, shutdown). A caller must not keep
// an entry or its mesh across frames without asking Get again. Main thread only.
//
//   TextMeshGenerator* gen = TextMeshGenerator::Get(text, font, 0, 3, 0, 4, 1, true, false, white, 1, 0, 0);
//   Vector2f origin = gen->GetTextOffset(Rectf(0, 0, 200, 40));

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/UTF16String.h"

#include <vector>

class Mesh;

namespace TextRenderingPrivate
{
class Font;
}

namespace TextRendering
{
// What callers outside the text module read of an entry.
class TextMeshGenerator
{
public:
    enum
    {
        kNoAnchor = 9,          // measuring only: any anchor and alignment match
        kAlignmentOfAnchor = 3, // the alignment of the anchor's column
    };

    // Where the layout origin lies for the entry's anchor inside rect; (0, 0) for no anchor.
    Vector2f GetTextOffset(const Rectf& rect) const;
    // The pen before character index (clamped to the text) placed in rect.
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    // The character index nearest to point in rect.
    int GetCursorIndexAtPosition(const Rectf& rect, Vector2f point) const;

    Mesh* GetMesh() const { return m_Mesh; }
    const Rectf& GetBounds() const { return m_Bounds; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    TextRenderingPrivate::Font* GetFont() const;
    int GetAnchor() const { return m_Anchor; }
    int GetAlignment() const { return m_Alignment; }
    int GetFontSize() const { return m_FontSize; }
    int GetFontStyle() const { return m_FontStyle; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }

protected:
    TextMeshGenerator() = default;
    ~TextMeshGenerator() = default;

    Mesh* m_Mesh = nullptr;
    PPtr<TextRenderingPrivate::Font> m_Font;
    Rectf m_Bounds;
    int m_Anchor = 0;
    bool m_PixelCorrect = false;
    float m_Width = 0.0f;
    int m_Alignment = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_RichText = true;
    int m_FontSize = 0;
    float m_PixelsPerPoint = 1.0f;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color;
    UTF16String m_Text;
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
};
} // namespace TextRendering

namespace TextRenderingPrivate
{
class TextMeshGenerator : public TextRendering::TextMeshGenerator
{
public:
    // The cached entry for these settings, made and generated on a miss. A null font is the
    // built-in "Arial.ttf"; null when there is none.
    static TextMeshGenerator* Get(const UTF16String& text, Font* font, int anchor, int alignment, float width,
                                  float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
                                  ColorRGBA32 color, float pixelsPerPoint, int fontSize, int fontStyle);
    // Deletes the entries last asked for more than five frames ago.
    static void GarbageCollect();
    static void Flush();
    static size_t GetCacheSize();

    ~TextMeshGenerator();

private:
    TextMeshGenerator() = default;
    TextMeshGenerator(const TextMeshGenerator&) = delete;
    TextMeshGenerator& operator=(const TextMeshGenerator&) = delete;

    void Generate();
};

// The built-in font "Arial.ttf", looked up once and kept (null without one).
Font* GetBuiltinDefaultFont();
} // namespace TextRenderingPrivate
