#pragma once
// NativeTextGenerator: lays one UTF-16 string out with one font in a single pass. Every character
// position gets a quad of four vertices (tags and control positions flat and without indices);
// lines break at spaces and tabs or inside over-long words and are aligned as they finish.
//
// Layout space: x to the right, y downwards from the first line's top; lines are aligned around
// x = 0. Construct, Setup, ProcessString, then read the results; the object is not reused.
//
// A pass that keeps resume points can be continued by the next pass over an edited text: that pass
// takes over everything laid out before the line the first changed character is on (the same
// results, byte for byte) and lays out only from there.
//
//   std::vector<UIVertex> vertices(4 * (text.length + 1));
//   NativeTextGenerator gen(text, font, white, 0, 1, Vector2f(200, 100), true, 0, 1, 0, 4, false, 1, 1,
//                           false, false, vertices.data(), vertices.size());
//   gen.Setup();
//   gen.ProcessString();

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/TextRendering/UIVertex.h"
#include "Runtime/Utilities/UTF16String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TextRenderingPrivate
{
struct LineInfo
{
    int firstCharIndex = 0;
    int height = 0; // the line height, truncated
    float topY = 0.0f;
};

class NativeTextGenerator
{
public:
    // A glyph's quad rectangles and advance (before snapping), as the font gives them.
    struct GlyphData
    {
        unsigned character = 0;
        int size = 0;
        unsigned style = 0;
        bool valid = false;
        bool flipped = false;
        Rectf vert, uv;
        float advance = 0.0f;
    };
    // Glyph data remembered across the passes that share it (direct-mapped by character code), for
    // the font it was read from while the font's layout data stays as it was.
    struct GlyphCache
    {
        static const int kSize = 128;
        const Font* font = nullptr;
        int fontInstanceID = 0;
        uint32_t fontGeneration = 0;
        GlyphData entries[kSize];
    };

    static const int kMaxMaterials = 8;
    // Vertex indices are 16-bit.
    static const int kMaxCharacters = 16382;

    // vertices: the caller's array, sized 4 x (text length + 1); it outlives the generator.
    NativeTextGenerator(const UTF16String& text, Font* font, ColorRGBA32 color, int fontSize, float scaleFactor,
                        Vector2f extents, bool richText, int fontStyle, float lineSpacing, int alignment, int tabSize,
                        bool pixelCorrect, float pixelsPerPoint, float sizeScale, bool generateOutOfBounds,
                        bool alignByGeometry, UIVertex* vertices, size_t vertexCapacity);
    NativeTextGenerator(const NativeTextGenerator&) = delete;
    NativeTextGenerator& operator=(const NativeTextGenerator&) = delete;

    // Glyph data is remembered for the pass (on by default); off looks every glyph up in the font,
    // for comparisons. Takes effect at Setup.
    void SetGlyphCacheEnabled(bool enabled) { m_GlyphCacheEnabled = enabled; }
    // Formats, glyphs and metrics; whether the first line fits vertically.
    bool Setup();
    // Before Setup: the glyph data to read and keep, shared with other passes (it outlives the pass);
    // without it the pass remembers glyphs for itself only.
    void SetGlyphCache(GlyphCache* cache) { m_SharedGlyphs = cache; }
    // Before Setup: the completed pass before this one over the same field (it outlives Setup). The
    // glyphs of the text both start with are then checked in the font's atlas once each. With it and
    // resume points kept, the per-position results of a Setup that fits exist once ResumeFrom or
    // ProcessString ran.
    void SetPreviousPass(const NativeTextGenerator* previous) { m_PreviousPass = previous; }
    // Remembers where each line began during ProcessString, for a later ResumeFrom (off by default).
    // Only a completed pass is gone on from: one that dropped lines stopped before its end.
    void SetKeepResumePoints(bool keep) { m_KeepResumePoints = keep; }
    // After Setup, before ProcessString: continues the completed pass `previous` when everything its
    // layout read up to one of its resume points is the same here (settings, the font and its layout
    // generation, the text and the format changes before that point). This pass's vertex array must
    // hold previous's vertices (the same array, or a copy). Takes previous's resume points up to the
    // point used and its results (previous is left without them). Returns the position the pass
    // goes on from; 0 when it starts afresh.
    int ResumeFrom(NativeTextGenerator& previous);
    int GetResumePosition() const { return m_ResumeAt; }
    // The first position the resumed pass may lay out differently from the one it went on from.
    int GetResumeLineStart() const { return m_ResumeLineStart; }
    // The whole string; whether it fits.
    bool ProcessString();
    Rectf GetBounds() const;

    // [SECTION] Results
    int GetFontSizePx() const { return m_FontSizePx; }
    int GetMaxChars() const { return m_MaxChars; }
    // Vertices written: four per laid-out position.
    size_t GetVertexCount() const { return m_VertexCount; }
    const UIVertex* GetVertices() const { return m_Vertices; }
    const std::vector<uint16_t>& GetIndices(int material) const { return m_Indices[material]; }
    int GetMaterialCount() const { return m_MaterialCount; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<float>& GetAdvances() const { return m_Advances; }
    const std::vector<float>& GetLineHeights() const { return m_LineHeights; }
    const std::vector<LineInfo>& GetLines() const { return m_Lines; }
    const TextFormatChanges& GetFormatChanges() const { return m_Changes; }
    float GetBaseLineHeight() const { return m_BaseLineHeight; }
    // The height of the line the layout ended in.
    float GetCurrentLineHeight() const { return m_CurrentLineHeight; }
    float GetTabWidth() const { return m_TabWidth; }

private:
    // The pass at the top of its loop for position `pos`, just after a line began: everything a
    // later pass needs to go on from there. Positions before lineStart are final; the vertices and
    // cursors of the line so far are copied (the line's end still moves them).
    struct ResumePoint
    {
        int pos = 0;
        float penX = 0.0f, penY = 0.0f, currentLineHeight = 0.0f, lineWidth = 0.0f, wordWidth = 0.0f,
              wordStartX = 0.0f, maxLineWidth = 0.0f;
        int wordStart = 0, lineStart = 0, lastWordEnd = 0, spaceRun = 0, prevChar = -1;
        bool fits = true;
        size_t nextChange = 0, vertexCount = 0, lineCount = 0, lineHeightCount = 0;
        size_t indexCounts[kMaxMaterials] = {};
        FormatStack formatStack{ColorRGBA32(0, 0, 0, 0), 0, 0};
        std::vector<UIVertex> lineVertices;
        std::vector<Vector2f> lineCursors;
    };
    void RecordResumePoint();
    // Whether previous's point can be taken over: the text and the format changes before it agree.
    bool CanResumeAt(const NativeTextGenerator& previous, const ResumePoint& point) const;
    bool SameSettings(const NativeTextGenerator& other) const;
    // The per-position arrays, empty, sized for the text.
    void PrepareArrays();
    // How many leading positions read the same characters and format changes as previous's text.
    int SameLeadingPositions(const NativeTextGenerator& previous) const;

    float Snap(float v) const;
    float LineHeight(int size) const;
    // The font's glyph data, remembered for the pass (the font does not change during it).
    const GlyphData& Glyph(unsigned c, int size, unsigned style);
    // Changes at the current position: tags become invisible positions, images quads.
    bool ProcessFormatForPosition();
    bool InsertImage(int p);
    bool InsertCharacter(unsigned c, int p);
    void InsertSpace(int p);
    bool InsertTab(int p);
    bool InsertLineBreak(int p);
    bool WordWrap(int p);
    void FixLineHorizontalOffset(int first, int last, int end);
    // A glyph's word handling and wrap, after its quad was placed.
    bool AdvanceGlyph(int p, float advance);
    void WriteFlatQuad(int p, float x0, float x1);
    void AddQuadIndices(int p, int material);
    void MoveVertices(int first, int last, float dx, float dy, bool cursors);
    // Drops positions from first on: the vertex count, cursor positions, advances and line heights
    // are cut, the quad at first stays as a flat one and no index refers to a dropped quad.
    void DropFrom(int first);

    UTF16String m_Text;
    Font* m_Font;
    ColorRGBA32 m_Color;
    int m_FontInstanceID = 0;
    uint32_t m_FontGeneration = 0;
    float m_ScaleFactor;
    Vector2f m_Extents;
    bool m_RichText;
    int m_FontStyle;
    float m_LineSpacing;
    int m_Alignment;
    int m_TabSize;
    bool m_PixelCorrect;
    float m_PixelsPerPoint;
    float m_SizeScale;
    bool m_GenerateOutOfBounds;
    bool m_AlignByGeometry;
    UIVertex* m_Vertices;
    size_t m_VertexCapacity;

    int m_FontSizePx = 0;
    FormatStack m_FormatStack;
    TextFormatChanges m_Changes;
    std::vector<uint16_t> m_Indices[kMaxMaterials];
    int m_MaterialCount = 1;
    std::vector<Vector2f> m_CursorPositions;
    std::vector<float> m_Advances;
    std::vector<float> m_LineHeights;
    std::vector<LineInfo> m_Lines;

    // Used only for dynamic fonts, whose look-ups log nothing: the shared cache, or one of the pass's own.
    GlyphCache* m_SharedGlyphs = nullptr;
    std::unique_ptr<GlyphCache> m_OwnGlyphs;
    GlyphData* m_GlyphCache = nullptr;
    // The last glyph looked up without a cache.
    GlyphData m_LookedUpGlyph;
    bool m_CacheGlyphs = false;
    bool m_GlyphCacheEnabled = true;

    float m_PenX = 0.0f, m_PenY = 0.0f;
    float m_CurrentLineHeight = 0.0f;
    float m_BaseLineHeight = 0.0f;
    float m_ExtraSpacing = 0.0f;
    float m_TabWidth = 0.0f;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    int m_WordStart = 0;
    float m_WordStartX = 0.0f;
    int m_LineStart = 0;
    int m_LastWordEnd = 0;
    int m_SpaceRun = 0;
    int m_PrevChar = -1;
    float m_MaxLineWidth = 0.0f;
    bool m_Fits = true;
    size_t m_NextChange = 0;
    int m_Pos = 0;
    int m_MaxChars = 0;
    size_t m_VertexCount = 0;
    bool m_SetUp = false;
    bool m_Completed = false;
    bool m_KeepResumePoints = false;
    int m_ResumeAt = 0;
    int m_ResumeLineStart = 0;
    int m_RecordedLineStart = 0;
    std::vector<ResumePoint> m_ResumePoints;
    const NativeTextGenerator* m_PreviousPass = nullptr;
    bool m_ArraysPending = false;
    // What Setup's glyph check of the text found, for the next pass (kept with the resume points).
    Font::CheckedGlyphs m_CheckedGlyphs;
};

// Round half up, saturated to the int range (NaN gives 0).
int RoundHalfUpToInt(float v);
// Truncation toward zero, saturated to the int range (NaN gives 0).
int TruncateToInt(float v);
} // namespace TextRenderingPrivate
