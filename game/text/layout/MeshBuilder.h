#pragma once
// Vertex data of the rich text layout: the four vertices of a glyph or sprite record, the quads a
// record adds to the vertex list, underline and strikethrough bars, and the packed second texture
// coordinate that carries the signed-distance scale (rescaled in place when only the object's
// scale changes). The sweeps write through a sink: the canvas vertex list (VertexHelperSink) or
// the 3D component's own buffers.
//
// A glyph record's uv2 is never written before packing, so its x packs from a zero fraction to 0
// (a new record holds zero); the vertex dumps of the layout tests pin that.

#include "game/text/assets/FontAsset.h"
#include "game/text/records/TextRecords.h"

#include "ReravUveruv.UI/VertexHelper.h"
#include "Runtime/ScriptApi/Math/Color.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>

namespace Game::Text
{
class ITextVertexSink
{
public:
    virtual ~ITextVertexSink() = default;
    virtual int32_t VertexCount() = 0;
    virtual void AddVertex(const Vector3& position, Color32 color, Vector2 uv, Vector2 uv2) = 0;
    virtual void AddTriangle(int32_t a, int32_t b, int32_t c) = 0;
    // Twelve vertices of a bar follow.
    virtual void BeginBar() {}
};

// The canvas vertex list: each vertex with the fixed normal (0, 0, -1) and tangent (1, 0, 0, -1).
class VertexHelperSink final : public ITextVertexSink
{
public:
    explicit VertexHelperSink(ReravUveruv::UI::VertexHelper& helper) : m_Helper(helper) {}
    int32_t VertexCount() override { return m_Helper.get_currentVertCount(); }
    void AddVertex(const Vector3& position, Color32 color, Vector2 uv, Vector2 uv2) override;
    void AddTriangle(int32_t a, int32_t b, int32_t c) override { m_Helper.AddTriangle(a, b, c); }

    static inline const Vector3 kNormal = Vector3(0, 0, -1);
    static inline const ReravUveruv::Vector4 kTangent = ReravUveruv::Vector4(1, 0, 0, -1);

private:
    ReravUveruv::UI::VertexHelper& m_Helper;
};

// x = round(fmod(u, 5) / 5 * 4096) + fmod(v, 5) / 5 with halves rounded to even; y = scale.
Vector2 PackUV(float u, float v, float scale);
// The part after the integer part (toward zero).
float Fraction(float value);

// What a glyph's atlas coordinates come from.
struct GlyphAtlas
{
    float atlasWidth = 0, atlasHeight = 0; // the face's; 0 gives coordinates 0
    float padding = 0;                     // the material padding
    float stylePadding = 0;                // the bold or regular weight padding, when the material has the weight
};

// Positions from the record's corners, atlas coordinates from the glyph, every colour `color` with
// its alpha limited to `baseAlpha`; the second coordinates are left as they are.
void SaveGlyphVertexInfo(LMT_CharacterInfo& record, const GlyphInfo& glyph, const GlyphAtlas& atlas, Color32 color,
                         uint8_t baseAlpha);
// Positions from the corners, atlas coordinates from the sprite's rect in a sheet of that size (no
// flip), white with alpha min(baseAlpha, color.a), second coordinates zero.
void SaveSpriteVertexInfo(LMT_CharacterInfo& record, const GlyphInfo& sprite, float sheetWidth, float sheetHeight,
                          Color32 color, uint8_t baseAlpha);
// Bottom-left, top-left, top-right, bottom-right, triangles (n, n+1, n+2) and (n+2, n+3, n).
void FillCharacterVertexBuffers(ITextVertexSink& sink, const LMT_CharacterInfo& record);
// The four sprite vertices at index ... index + 3 of the inline graphic's array (bottom-left,
// top-left, top-right, bottom-right; other channels zero); nothing when they do not fit.
void FillSpriteVertexBuffers(const LMT_CharacterInfo& record, ScriptRuntime::Array<ReravUveruv::UIVertex>* vertices,
                             int32_t index);

// A bar under or through a run of characters.
struct BarGlyph
{
    const GlyphInfo* glyph = nullptr; // the underline glyph; none draws nothing
    GlyphAtlas atlas;                 // stylePadding unused
    float sdfScaleFactor = 1;         // the object's lossy scale z
    uint8_t baseAlpha = 255;
};
// Three quads (twelve vertices): the caps take half the glyph's scaled width each, or half the
// bar when it is shorter, and the middle samples the glyph's centre column.
void DrawUnderlineMesh(ITextVertexSink& sink, Vector3 start, Vector3 end, float startScale, float endScale,
                       float maxScale, Color32 color, const BarGlyph& bar);

// Each y becomes newScale * (y / previousScale).
void RescaleSDF(ScriptRuntime::List<Vector2>& uv2s, float previousScale, float newScale);
}
