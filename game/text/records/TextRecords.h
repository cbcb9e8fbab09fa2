#pragma once
// The plain value records of the rich text layout: one per laid-out character, one per line, and
// the helpers for words, links, pages, sprites, bounds, colour gradients and tag attributes. Fields
// keep their declared order (copies to and from native layout rely on it); nothing here has
// behaviour beyond the constructors, Extents::ToString and LMT_WordInfo::GetWord.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <string>

namespace Game::Text
{
using ReravUveruv::Color;
using ReravUveruv::Color32;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;

// The style bits.
enum FontStyles : int32_t
{
    kStyleNormal = 0,
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleUnderline = 4,
    kStyleLowercase = 8,
    kStyleUppercase = 16,
    kStyleSmallCaps = 32,
    kStyleStrikethrough = 64,
    kStyleScriptA = 128,
    kStyleScriptB = 256,
};

// Vertical mode * 4 + horizontal mode (vertical 0 top, 1 middle, 2 bottom, 3 baseline, 4 midline;
// horizontal 0 left, 1 centre, 2 right, 3 justified).
enum class TextAlignmentOptions : int32_t
{
    TopLeft = 0, Top = 1, TopRight = 2, TopJustified = 3,
    Left = 4, Center = 5, Right = 6, Justified = 7,
    BottomLeft = 8, Bottom = 9, BottomRight = 10, BottomJustified = 11,
    BaselineLeft = 12, Baseline = 13, BaselineRight = 14, BaselineJustified = 15,
    MidlineLeft = 16, Midline = 17, MidlineRight = 18, MidlineJustified = 19,
};

enum class TextOverflowModes : int32_t
{
    Overflow = 0,
    Ellipsis = 1,
    Masking = 2,
    Truncate = 3,
    ScrollRect = 4,
    Page = 5,
};

enum class TextureMappingOptions : int32_t
{
    Character = 0,
    Line = 1,
    Paragraph = 2,
    MatchAspect = 3,
};

// The code of the first sprite; a sprite record's character is this plus its index.
inline constexpr int32_t kSpriteCharacterBase = 0xE000;

struct LMT_Vertex
{
    Vector3 position;
    Vector2 uv;
    Vector2 uv2;
    Color32 color;
};

struct LMT_CharacterInfo
{
    char16_t character = 0;
    int32_t type = 0; // 0 character, 1 sprite
    float pointSize = 0;
    int16_t lineNumber = 0;
    int16_t index = 0;
    int32_t vertexIndex = 0; // widened: 4 vertices a glyph pass 32,767 after 8,191 glyphs
    LMT_Vertex vertex_TL, vertex_BL, vertex_TR, vertex_BR;
    Vector3 topLeft, bottomLeft, topRight, bottomRight;
    float ascender = 0;
    float baseLine = 0;
    float descender = 0;
    float xAdvance = 0;
    float aspectRatio = 0;
    float padding = 0;
    float scale = 0;
    Color32 color;
    int32_t style = 0;
    bool isVisible = false;
};

struct Extents
{
    Vector2 min;
    Vector2 max;

    Extents() = default;
    Extents(Vector2 inMin, Vector2 inMax) : min(inMin), max(inMax) {}
    // "Min (x, y)   Max (x, y)" with two decimals each.
    std::string ToString() const;
};

struct Mesh_Extents
{
    Vector2 min;
    Vector2 max;

    Mesh_Extents() = default;
    Mesh_Extents(Vector2 inMin, Vector2 inMax) : min(inMin), max(inMax) {}
    std::string ToString() const;
};

struct LMT_LineInfo
{
    int32_t characterCount = 0;
    int32_t spaceCount = 0;
    int32_t unusedCount = 0;
    int32_t firstCharacterIndex = 0;
    int32_t firstVisibleCharacterIndex = 0;
    int32_t lastCharacterIndex = 0;
    int32_t lastVisibleCharacterIndex = 0;
    float lineLength = 0;
    float unusedLength = 0;
    float ascenderTracker = 0;  // -1,000,000 when the line buffer is reset
    float descenderTracker = 0; // +1,000,000 when the line buffer is reset
    float maxAdvance = 0;
    float width = 0;
    float marginLeft = 0;
    float unusedMargin = 0;
    float maxScale = 0;
    int32_t alignment = 0;
    Extents lineExtents;
};

// The layout state of the 3D tag set at a break position.
struct TagLayoutSnapshot
{
    float extraCharSpacing = 0, monospaceWidth = 0, lineHeightOverride = 0;
    float indent = 0, lineIndent = 0;
    float tagMarginLeft = 0, tagMarginRight = 0, tagWidth = -1;
    int32_t lineJustification = 0;
    bool noParse = false, noBreak = false;
    int32_t pageNumber = 0;
};

struct WordWrapState
{
    int32_t previousWordBreak = 0;
    int32_t totalCharacterCount = 0;
    int32_t visibleCharacterCount = 0;
    int32_t visibleSpriteCount = 0;
    int32_t unusedCount = 0;
    int32_t firstCharacterIndex = 0;
    int32_t firstVisibleCharacterIndex = 0;
    int32_t unusedIndex = 0;
    int32_t lastVisibleCharIndex = 0;
    int32_t lineNumber = 0;
    float maxAscender = 0;
    float maxDescender = 0;
    float xAdvance = 0;
    float preferredWidth = 0;
    float preferredHeight = 0;
    float maxFontScale = 0;
    float unusedA = 0;
    float unusedB = 0;
    int32_t fontStyle = 0;
    float fontScale = 0;
    float currentFontSize = 0;
    float baselineOffset = 0;
    float lineOffset = 0;
    LMT_LineInfo lineInfo;
    Color32 vertexColor;
    int32_t colorStackIndex = 0;
    Extents meshExtents;
    // The 3D tag fields (at rest on the canvas), so a wrap does not lose a tag between break and restore.
    TagLayoutSnapshot tagLayout;
};

struct LMT_WordInfo
{
    int32_t firstCharacterIndex = 0;
    int32_t lastCharacterIndex = 0;
    int32_t characterCount = 0; // not set by this kit
    float length = 0;           // not set by this kit

    // Records first to last inclusive joined; empty when first > last. Indices outside the given
    // records are left out.
    ScriptRuntime::String GetWord(const LMT_CharacterInfo* characterInfo, int32_t count) const;
};

struct LMT_LinkInfo
{
    int32_t hashCode = 0;
    int32_t linkIdFirstCharacterIndex = 0;
    int32_t linkIdLength = 0;
    int32_t linkTextfirstCharacterIndex = 0;
};

struct LMT_PageInfo
{
    int32_t firstCharacterIndex = 0;
    int32_t lastCharacterIndex = 0;
    float ascender = 0;
    float baseLine = 0;
    float descender = 0;
};

struct LMT_SpriteInfo
{
    int32_t spriteIndex = 0;
    int32_t characterIndex = 0;
    int32_t vertexIndex = 0;
};

struct VertexGradient
{
    Color topLeft, topRight, bottomLeft, bottomRight;

    VertexGradient() = default;
    explicit VertexGradient(Color color) : topLeft(color), topRight(color), bottomLeft(color), bottomRight(color) {}
    VertexGradient(Color color0, Color color1, Color color2, Color color3)
        : topLeft(color0), topRight(color1), bottomLeft(color2), bottomRight(color3)
    {
    }
};

struct TagAttribute
{
    int32_t startIndex = 0;
    int32_t length = 0;
    int32_t hashCode = 0;
};
}
