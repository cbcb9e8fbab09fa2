#include "game/text/layout/MeshBuilder.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace Game::Text
{
void VertexHelperSink::AddVertex(const Vector3& position, Color32 color, Vector2 uv, Vector2 uv2)
{
    m_Helper.AddVert(position, color, uv, uv2, kNormal, kTangent);
}

Vector2 PackUV(float u, float v, float scale)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double whole = std::nearbyint(double(std::fmod(u, 5.0f)) / 5.0 * 4096.0);
    return Vector2(float(whole + double(std::fmod(v, 5.0f)) / 5.0), scale);
}

float Fraction(float value) { return value - std::trunc(value); }

namespace
{
Color32 LimitAlpha(Color32 color, uint8_t alpha)
{
    color.a = std::min(color.a, alpha);
    return color;
}
Vector2 UV(float x, float y) { return Vector2(x, y); }
} // namespace

void SaveGlyphVertexInfo(LMT_CharacterInfo& record, const GlyphInfo& glyph, const GlyphAtlas& atlas, Color32 color,
                         uint8_t baseAlpha)
{
    record.vertex_BL.position = record.bottomLeft;
    record.vertex_TL.position = record.topLeft;
    record.vertex_TR.position = record.topRight;
    record.vertex_BR.position = record.bottomRight;
    const Color32 c = LimitAlpha(color, baseAlpha);
    record.vertex_BL.color = record.vertex_TL.color = record.vertex_TR.color = record.vertex_BR.color = c;

    const float W = atlas.atlasWidth, H = atlas.atlasHeight;
    const float p = atlas.padding, h = atlas.stylePadding;
    float left = 0, right = 0, bottom = 0, top = 0;
    if (W > 0 && H > 0)
    {
        left = (glyph.x - p - h) / W;
        right = (glyph.x + glyph.width + p + h) / W;
        bottom = 1 - (glyph.y + glyph.height + p + h) / H;
        top = 1 - (glyph.y - p - h) / H;
    }
    record.vertex_BL.uv = UV(left, bottom);
    record.vertex_TL.uv = UV(left, top);
    record.vertex_TR.uv = UV(right, top);
    record.vertex_BR.uv = UV(right, bottom);
}

void SaveSpriteVertexInfo(LMT_CharacterInfo& record, const GlyphInfo& sprite, float sheetWidth, float sheetHeight,
                          Color32 color, uint8_t baseAlpha)
{
    record.vertex_BL.position = record.bottomLeft;
    record.vertex_TL.position = record.topLeft;
    record.vertex_TR.position = record.topRight;
    record.vertex_BR.position = record.bottomRight;
    const Color32 white(255, 255, 255, std::min(baseAlpha, color.a));
    record.vertex_BL.color = record.vertex_TL.color = record.vertex_TR.color = record.vertex_BR.color = white;
    float left = 0, right = 0, bottom = 0, top = 0;
    if (sheetWidth > 0 && sheetHeight > 0)
    {
        left = sprite.x / sheetWidth;
        right = (sprite.x + sprite.width) / sheetWidth;
        bottom = sprite.y / sheetHeight;
        top = (sprite.y + sprite.height) / sheetHeight;
    }
    record.vertex_BL.uv = UV(left, bottom);
    record.vertex_TL.uv = UV(left, top);
    record.vertex_TR.uv = UV(right, top);
    record.vertex_BR.uv = UV(right, bottom);
    record.vertex_BL.uv2 = record.vertex_TL.uv2 = record.vertex_TR.uv2 = record.vertex_BR.uv2 = Vector2(0, 0);
}

namespace
{
void AddQuad(ITextVertexSink& sink, const LMT_Vertex& bl, const LMT_Vertex& tl, const LMT_Vertex& tr, const LMT_Vertex& br)
{
    const int32_t n = sink.VertexCount();
    for (const LMT_Vertex* v : {&bl, &tl, &tr, &br})
        sink.AddVertex(v->position, v->color, v->uv, v->uv2);
    sink.AddTriangle(n, n + 1, n + 2);
    sink.AddTriangle(n + 2, n + 3, n);
}
} // namespace

void FillCharacterVertexBuffers(ITextVertexSink& sink, const LMT_CharacterInfo& record)
{
    AddQuad(sink, record.vertex_BL, record.vertex_TL, record.vertex_TR, record.vertex_BR);
}

void FillSpriteVertexBuffers(const LMT_CharacterInfo& record, ScriptRuntime::Array<ReravUveruv::UIVertex>* vertices,
                             int32_t index)
{
    if (vertices == nullptr || index < 0 || int64_t(index) + 4 > int64_t(vertices->GetLength()))
        return;
    const LMT_Vertex* order[] = {&record.vertex_BL, &record.vertex_TL, &record.vertex_TR, &record.vertex_BR};
    for (int32_t k = 0; k < 4; ++k)
    {
        ReravUveruv::UIVertex vertex{};
        vertex.position = order[k]->position;
        vertex.color = order[k]->color;
        vertex.uv0 = order[k]->uv;
        (*vertices)[index + k] = vertex;
    }
}

void DrawUnderlineMesh(ITextVertexSink& sink, Vector3 start, Vector3 end, float startScale, float endScale,
                       float maxScale, Color32 color, const BarGlyph& bar)
{
    if (bar.glyph == nullptr)
        return;
    sink.BeginBar();
    const GlyphInfo& glyph = *bar.glyph;
    const float y = std::min(start.y, end.y);
    const float length = end.x - start.x;
    const float scale = maxScale;
    const float cap = length < glyph.width * scale ? length / 2 : glyph.width / 2 * scale;
    const float p = bar.atlas.padding;
    const float top = y + scale * p, bottom = y - scale * (glyph.height + p);
    const float xs[4] = {start.x, start.x + cap, end.x - cap, end.x};

    const float W = bar.atlas.atlasWidth, H = bar.atlas.atlasHeight;
    float uLeft = 0, uCentre = 0, uRight = 0, vBottom = 0, vTop = 0;
    if (W > 0 && H > 0 && maxScale != 0)
    {
        uLeft = (glyph.x - p * startScale / maxScale) / W;
        uCentre = (glyph.x + glyph.width / 2) / W;
        uRight = (glyph.x + glyph.width + p * endScale / maxScale) / W;
        vBottom = 1 - (glyph.y + glyph.height + p) / H;
        vTop = 1 - (glyph.y - p) / H;
    }
    const float us[3][2] = {{uLeft, uCentre}, {uCentre * 0.999f, uCentre * 1.001f}, {uCentre, uRight}};
    const float sdf = maxScale * bar.sdfScaleFactor;
    const Color32 c = LimitAlpha(color, bar.baseAlpha);
    for (int q = 0; q < 3; ++q)
    {
        const float x0 = xs[q], x1 = xs[q + 1];
        const auto packed = [&](float x, float v) {
            return PackUV(length != 0 ? (x - start.x) / length : 0.0f, v, sdf);
        };
        LMT_Vertex bl{Vector3(x0, bottom, start.z), UV(us[q][0], vBottom), packed(x0, 0), c};
        LMT_Vertex tl{Vector3(x0, top, start.z), UV(us[q][0], vTop), packed(x0, 1), c};
        LMT_Vertex tr{Vector3(x1, top, start.z), UV(us[q][1], vTop), packed(x1, 1), c};
        LMT_Vertex br{Vector3(x1, bottom, start.z), UV(us[q][1], vBottom), packed(x1, 0), c};
        AddQuad(sink, bl, tl, tr, br);
    }
}

void RescaleSDF(ScriptRuntime::List<Vector2>& uv2s, float previousScale, float newScale)
{
    for (int32_t i = 0; i < uv2s.Count(); ++i)
    {
        Vector2 value = uv2s[i];
        value.y = newScale * (value.y / previousScale);
        uv2s[i] = value;
    }
}
} // namespace Game::Text
