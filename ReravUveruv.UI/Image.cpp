#include "ReravUveruv.UI/Image.h"

#include "ReravUveruv.UI/SetPropertyUtility.h"
#include "ReravUveruv.UI/UILog.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Mathf.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>
#include <string>

namespace ReravUveruv::UI
{
namespace
{
// Shared by every image: geometry is generated on the main thread, one image at a time.
Vector2 s_VertScratch[4];
Vector2 s_UVScratch[4];
Vector3 s_Xy[4];
Vector3 s_Uv[4];
bool s_TiledCapWarned = false;

// The next tile start; a step too small to move the position ends the span instead.
float TileStep(float position, float step, float end)
{
    const float next = position + step;
    return next > position ? next : end;
}

void AddQuad(const Ref<VertexHelper>& vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax)
{
    const int32_t s = vh->get_currentVertCount();
    vh->AddVert(Vector3(posMin.x, posMin.y, 0), color, Vector2(uvMin.x, uvMin.y));
    vh->AddVert(Vector3(posMin.x, posMax.y, 0), color, Vector2(uvMin.x, uvMax.y));
    vh->AddVert(Vector3(posMax.x, posMax.y, 0), color, Vector2(uvMax.x, uvMax.y));
    vh->AddVert(Vector3(posMax.x, posMin.y, 0), color, Vector2(uvMax.x, uvMin.y));
    vh->AddTriangle(s, s + 1, s + 2);
    vh->AddTriangle(s + 2, s + 3, s);
}

void AddQuad(const Ref<VertexHelper>& vh, const Vector3* positions, Color32 color, const Vector3* uvs)
{
    const int32_t s = vh->get_currentVertCount();
    for (int i = 0; i < 4; ++i)
        vh->AddVert(positions[i], color, Vector2(uvs[i].x, uvs[i].y));
    vh->AddTriangle(s, s + 1, s + 2);
    vh->AddTriangle(s + 2, s + 3, s);
}

void RadialCutPoints(Vector3* p, float cos, float sin, bool invert, int32_t corner)
{
    const int32_t i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1;
            if (invert)
            {
                p[i1].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
                p[i2].x = p[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1;
            if (!invert)
            {
                p[i2].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
                p[i3].y = p[i2].y;
            }
        }
        else
            cos = sin = 1;
        if (!invert)
            p[i3].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
        else
            p[i1].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
    }
    else
    {
        if (cos > sin)
        {
            sin /= cos;
            cos = 1;
            if (!invert)
            {
                p[i1].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
                p[i2].y = p[i1].y;
            }
        }
        else if (sin > cos)
        {
            cos /= sin;
            sin = 1;
            if (invert)
            {
                p[i2].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
                p[i3].x = p[i2].x;
            }
        }
        else
            cos = sin = 1;
        if (invert)
            p[i3].y = Mathf::Lerp(p[i0].y, p[i2].y, sin);
        else
            p[i1].x = Mathf::Lerp(p[i0].x, p[i2].x, cos);
    }
}

} // namespace

Vector4 GetAdjustedBorders(Vector4 border, Rect rect)
{
    float* first[2] = {&border.x, &border.y};
    float* second[2] = {&border.z, &border.w};
    const float size[2] = {rect.width(), rect.height()};
    for (int axis = 0; axis < 2; ++axis)
    {
        const float combined = *first[axis] + *second[axis];
        if (size[axis] < combined && combined != 0)
        {
            const float ratio = size[axis] / combined;
            *first[axis] *= ratio;
            *second[axis] *= ratio;
        }
    }
    return border;
}

bool RadialCut(Vector3* positions, Vector3* uvs, float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // An origin out of range set at run time still indexes inside the four points.
    corner = ((corner % 4) + 4) % 4;
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::Clamp01(fill);
    if (invert)
        angle = 1.0f - angle;
    angle *= 1.5707964f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    RadialCutPoints(positions, c, s, invert, corner);
    RadialCutPoints(uvs, c, s, invert, corner);
    return true;
}

// [SECTION] Image properties

Image::Image() { set_useLegacyMeshGeneration(false); }

void Image::set_sprite(Ref<Sprite> value)
{
    if (SetPropertyUtility::SetClass(m_Sprite, value))
        SetAllDirty();
}

void Image::set_overrideSprite(Ref<Sprite> value)
{
    if (SetPropertyUtility::SetClass(m_OverrideSprite, value))
        SetAllDirty();
}

void Image::set_type(Type value)
{
    if (SetPropertyUtility::SetStruct(m_Type, value))
        SetVerticesDirty();
}

void Image::set_preserveAspect(bool value)
{
    if (SetPropertyUtility::SetStruct(m_PreserveAspect, value))
        SetVerticesDirty();
}

void Image::set_fillCenter(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillCenter, value))
        SetVerticesDirty();
}

void Image::set_fillMethod(FillMethod value)
{
    if (SetPropertyUtility::SetStruct(m_FillMethod, value))
    {
        SetVerticesDirty();
        m_FillOrigin = 0;
    }
}

void Image::set_fillAmount(float value)
{
    if (SetPropertyUtility::SetStruct(m_FillAmount, Mathf::Clamp01(value)))
        SetVerticesDirty();
}

void Image::set_fillClockwise(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillClockwise, value))
        SetVerticesDirty();
}

void Image::set_fillOrigin(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_FillOrigin, value))
        SetVerticesDirty();
}

Ref<Texture> Image::get_mainTexture()
{
    Ref<Sprite> sprite = get_overrideSprite();
    if (sprite)
        return Ref<Texture>(sprite->get_texture().Get());
    Ref<Material> m = get_material();
    if (m && m->get_mainTexture())
        return m->get_mainTexture();
    return Ref<Texture>(s_DefaultMainTexture.Get());
}

bool Image::get_hasBorder()
{
    Ref<Sprite> sprite = get_overrideSprite();
    return sprite && sprite->get_border().sqrMagnitude() > 0.0f;
}

float Image::get_pixelsPerUnit()
{
    const float spritePixelsPerUnit = m_Sprite ? m_Sprite->get_pixelsPerUnit() : 100.0f;
    Ref<Canvas> c = get_canvas();
    const float referencePixelsPerUnit = c ? c->get_referencePixelsPerUnit() : 100.0f;
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

void Image::OnAfterDeserialize()
{
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if ((m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = Mathf::Clamp01(m_FillAmount);
}

// [SECTION] Geometry

void Image::OnPopulateMesh(Ref<VertexHelper> vh)
{
    if (!get_overrideSprite())
    {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    switch (m_Type)
    {
    case Type::Simple: GenerateSimpleSprite(vh, m_PreserveAspect); break;
    case Type::Sliced: GenerateSlicedSprite(vh); break;
    case Type::Tiled: GenerateTiledSprite(vh); break;
    case Type::Filled: GenerateFilledSprite(vh, m_PreserveAspect); break;
    default: vh->Clear(); break;
    }
}

Vector4 Image::GetDrawingDimensions(bool shouldPreserveAspect)
{
    Ref<Sprite> sprite = get_overrideSprite();
    const Vector4 padding = Sprites::DataUtility::GetPadding(sprite);
    const Rect spriteRect = sprite->get_rect();
    const Vector2 size(spriteRect.width(), spriteRect.height());
    Rect r = GetPixelAdjustedRect();
    const int32_t w = Mathf::RoundToInt(size.x);
    const int32_t h = Mathf::RoundToInt(size.y);
    const Vector4 f(padding.x / float(w), padding.y / float(h), (float(w) - padding.z) / float(w),
                    (float(h) - padding.w) / float(h));
    if (shouldPreserveAspect && size.sqrMagnitude() > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.width() / r.height();
        const Vector2 pivot = get_rectTransform()->get_pivot();
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.height();
            r.set_height(r.width() * (1.0f / spriteRatio));
            r.set_y(r.y() + (oldHeight - r.height()) * pivot.y);
        }
        else
        {
            const float oldWidth = r.width();
            r.set_width(r.height() * spriteRatio);
            r.set_x(r.x() + (oldWidth - r.width()) * pivot.x);
        }
    }
    return Vector4(r.x() + r.width() * f.x, r.y() + r.height() * f.y, r.x() + r.width() * f.z,
                   r.y() + r.height() * f.w);
}

void Image::GenerateSimpleSprite(const Ref<VertexHelper>& vh, bool preserveAspect)
{
    const Vector4 v = GetDrawingDimensions(preserveAspect);
    const Vector4 uv = Sprites::DataUtility::GetOuterUV(get_overrideSprite());
    const Color32 color32(get_color());
    vh->Clear();
    AddQuad(vh, Vector2(v.x, v.y), Vector2(v.z, v.w), color32, Vector2(uv.x, uv.y), Vector2(uv.z, uv.w));
}

void Image::GenerateSlicedSprite(const Ref<VertexHelper>& vh)
{
    if (!get_hasBorder())
    {
        GenerateSimpleSprite(vh, false);
        return;
    }
    Ref<Sprite> sprite = get_overrideSprite();
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(sprite);
    const Vector4 inner = Sprites::DataUtility::GetInnerUV(sprite);
    Vector4 padding = Sprites::DataUtility::GetPadding(sprite);
    Vector4 border = sprite->get_border();
    const Rect rect = GetPixelAdjustedRect();
    const float borderScale = get_pixelsPerUnit();
    border = GetAdjustedBorders(Vector4(border.x / borderScale, border.y / borderScale, border.z / borderScale,
                                        border.w / borderScale),
                                rect);
    const float paddingScale = get_pixelsPerUnit();
    padding = Vector4(padding.x / paddingScale, padding.y / paddingScale, padding.z / paddingScale,
                      padding.w / paddingScale);

    s_VertScratch[0] = Vector2(padding.x, padding.y);
    s_VertScratch[3] = Vector2(rect.width() - padding.z, rect.height() - padding.w);
    s_VertScratch[1] = Vector2(border.x, border.y);
    s_VertScratch[2] = Vector2(rect.width() - border.z, rect.height() - border.w);
    for (Vector2& p : s_VertScratch)
        p = Vector2(p.x + rect.x(), p.y + rect.y());
    s_UVScratch[0] = Vector2(outer.x, outer.y);
    s_UVScratch[1] = Vector2(inner.x, inner.y);
    s_UVScratch[2] = Vector2(inner.z, inner.w);
    s_UVScratch[3] = Vector2(outer.z, outer.w);

    const Color32 color32(get_color());
    vh->Clear();
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            AddQuad(vh, Vector2(s_VertScratch[x].x, s_VertScratch[y].y),
                    Vector2(s_VertScratch[x + 1].x, s_VertScratch[y + 1].y), color32,
                    Vector2(s_UVScratch[x].x, s_UVScratch[y].y), Vector2(s_UVScratch[x + 1].x, s_UVScratch[y + 1].y));
        }
}

void Image::GenerateTiledSprite(const Ref<VertexHelper>& vh)
{
    Ref<Sprite> sprite = get_overrideSprite();
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(sprite);
    const Vector4 inner = Sprites::DataUtility::GetInnerUV(sprite);
    Vector4 border = sprite->get_border();
    const Rect spriteRect = sprite->get_rect();
    const Rect rect = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    float tileWidth = (spriteRect.width() - border.x - border.z) / ppu;
    float tileHeight = (spriteRect.height() - border.y - border.w) / ppu;
    border = GetAdjustedBorders(Vector4(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu), rect);

    const Vector2 uvMin(inner.x, inner.y);
    const Vector2 uvMax(inner.z, inner.w);
    const float xMin = border.x;
    const float xMax = rect.width() - border.z;
    const float yMin = border.y;
    const float yMax = rect.height() - border.w;
    vh->Clear();
    Vector2 clipped = uvMax;
    if (tileWidth == 0)
        tileWidth = xMax - xMin;
    if (tileHeight == 0)
        tileHeight = yMax - yMin;
    // A tile that does not move the loop forward draws as one tile stretched over the span.
    if (!(tileWidth > 0) || xMin + tileWidth <= xMin)
        tileWidth = std::max(xMax - xMin, 0.0f);
    if (!(tileHeight > 0) || yMin + tileHeight <= yMin)
        tileHeight = std::max(yMax - yMin, 0.0f);
    const bool border_ = get_hasBorder();
    // Keep the mesh inside the vertex budget by growing the tiles.
    auto quadCount = [&]() {
        const double cols = tileWidth > 0 ? std::ceil(double(xMax - xMin) / tileWidth) : 0.0;
        const double rows = tileHeight > 0 ? std::ceil(double(yMax - yMin) / tileHeight) : 0.0;
        return (m_FillCenter ? std::max(cols, 0.0) * std::max(rows, 0.0) : 0.0) +
               (border_ ? 2.0 * std::max(cols, 0.0) + 2.0 * std::max(rows, 0.0) + 4.0 : 0.0);
    };
    const double maxQuads = double(kMaxTiledVertices / 4);
    if (quadCount() > maxQuads)
    {
        if (!s_TiledCapWarned)
        {
            s_TiledCapWarned = true;
            LogUIText(false, "Tiled image has too many tiles; the tiles are enlarged to keep the mesh under " +
                               std::to_string(kMaxTiledVertices) + " vertices",
                    Ref<Object>(this));
        }
        for (int i = 0; i < 64 && quadCount() > maxQuads; ++i)
        {
            const float grow = std::max(2.0f, float(std::sqrt(quadCount() / maxQuads)) * 1.05f);
            tileWidth *= grow;
            tileHeight *= grow;
        }
    }
    const Color32 color32(get_color());
    const Vector2 offset(rect.x(), rect.y());
    auto add = [&](float x1, float y1, float x2, float y2, Vector2 uv0, Vector2 uv1) {
        if (vh->get_currentVertCount() + 4 > kMaxTiledVertices)
            return;
        AddQuad(vh, Vector2(x1 + offset.x, y1 + offset.y), Vector2(x2 + offset.x, y2 + offset.y), color32, uv0, uv1);
    };
    if (m_FillCenter && tileHeight > 0 && tileWidth > 0)
    {
        for (float y1 = yMin; y1 < yMax; y1 = TileStep(y1, tileHeight, yMax))
        {
            float y2 = y1 + tileHeight;
            if (y2 > yMax)
            {
                clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                y2 = yMax;
            }
            clipped.x = uvMax.x;
            for (float x1 = xMin; x1 < xMax; x1 = TileStep(x1, tileWidth, xMax))
            {
                float x2 = x1 + tileWidth;
                if (x2 > xMax)
                {
                    clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                    x2 = xMax;
                }
                add(x1, y1, x2, y2, uvMin, clipped);
            }
        }
    }
    if (!border_)
        return;
    clipped = uvMax;
    if (tileHeight > 0)
        for (float y1 = yMin; y1 < yMax; y1 = TileStep(y1, tileHeight, yMax))
        {
            float y2 = y1 + tileHeight;
            if (y2 > yMax)
            {
                clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                y2 = yMax;
            }
            add(0, y1, xMin, y2, Vector2(outer.x, uvMin.y), Vector2(uvMin.x, clipped.y));
            add(xMax, y1, rect.width(), y2, Vector2(uvMax.x, uvMin.y), Vector2(outer.z, clipped.y));
        }
    clipped = uvMax;
    if (tileWidth > 0)
        for (float x1 = xMin; x1 < xMax; x1 = TileStep(x1, tileWidth, xMax))
        {
            float x2 = x1 + tileWidth;
            if (x2 > xMax)
            {
                clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                x2 = xMax;
            }
            add(x1, 0, x2, yMin, Vector2(uvMin.x, outer.y), Vector2(clipped.x, uvMin.y));
            add(x1, yMax, x2, rect.height(), Vector2(uvMin.x, uvMax.y), Vector2(clipped.x, outer.w));
        }
    add(0, 0, xMin, yMin, Vector2(outer.x, outer.y), Vector2(uvMin.x, uvMin.y));
    add(xMax, 0, rect.width(), yMin, Vector2(uvMax.x, outer.y), Vector2(outer.z, uvMin.y));
    add(0, yMax, xMin, rect.height(), Vector2(outer.x, uvMax.y), Vector2(uvMin.x, outer.w));
    add(xMax, yMax, rect.width(), rect.height(), Vector2(uvMax.x, uvMax.y), Vector2(outer.z, outer.w));
}

void Image::GenerateFilledSprite(const Ref<VertexHelper>& vh, bool preserveAspect)
{
    vh->Clear();
    if (m_FillAmount < 0.001f)
        return;
    Vector4 v = GetDrawingDimensions(preserveAspect);
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(get_overrideSprite());
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        if (m_FillMethod == FillMethod::Horizontal)
        {
            const float fill = (tx1 - tx0) * m_FillAmount;
            if (m_FillOrigin == 1)
            {
                v.x = v.z - (v.z - v.x) * m_FillAmount;
                tx0 = tx1 - fill;
            }
            else
            {
                v.z = v.x + (v.z - v.x) * m_FillAmount;
                tx1 = tx0 + fill;
            }
        }
        else
        {
            const float fill = (ty1 - ty0) * m_FillAmount;
            if (m_FillOrigin == 1)
            {
                v.y = v.w - (v.w - v.y) * m_FillAmount;
                ty0 = ty1 - fill;
            }
            else
            {
                v.w = v.y + (v.w - v.y) * m_FillAmount;
                ty1 = ty0 + fill;
            }
        }
    }
    s_Xy[0] = Vector3(v.x, v.y, 0);
    s_Xy[1] = Vector3(v.x, v.w, 0);
    s_Xy[2] = Vector3(v.z, v.w, 0);
    s_Xy[3] = Vector3(v.z, v.y, 0);
    s_Uv[0] = Vector3(tx0, ty0, 0);
    s_Uv[1] = Vector3(tx0, ty1, 0);
    s_Uv[2] = Vector3(tx1, ty1, 0);
    s_Uv[3] = Vector3(tx1, ty0, 0);

    const Color32 color32(get_color());
    const bool radial = m_FillMethod == FillMethod::Radial90 || m_FillMethod == FillMethod::Radial180 ||
                        m_FillMethod == FillMethod::Radial360;
    if (m_FillAmount >= 1.0f || !radial)
    {
        AddQuad(vh, s_Xy, color32, s_Uv);
        return;
    }
    auto subQuad = [&](float fx0, float fx1, float fy0, float fy1) {
        s_Xy[0] = Vector3(Mathf::Lerp(v.x, v.z, fx0), Mathf::Lerp(v.y, v.w, fy0), 0);
        s_Xy[1] = Vector3(s_Xy[0].x, Mathf::Lerp(v.y, v.w, fy1), 0);
        s_Xy[2] = Vector3(Mathf::Lerp(v.x, v.z, fx1), s_Xy[1].y, 0);
        s_Xy[3] = Vector3(s_Xy[2].x, s_Xy[0].y, 0);
        s_Uv[0] = Vector3(Mathf::Lerp(tx0, tx1, fx0), Mathf::Lerp(ty0, ty1, fy0), 0);
        s_Uv[1] = Vector3(s_Uv[0].x, Mathf::Lerp(ty0, ty1, fy1), 0);
        s_Uv[2] = Vector3(Mathf::Lerp(tx0, tx1, fx1), s_Uv[1].y, 0);
        s_Uv[3] = Vector3(s_Uv[2].x, s_Uv[0].y, 0);
    };
    if (m_FillMethod == FillMethod::Radial90)
    {
        if (RadialCut(s_Xy, s_Uv, m_FillAmount, m_FillClockwise, m_FillOrigin))
            AddQuad(vh, s_Xy, color32, s_Uv);
        return;
    }
    if (m_FillMethod == FillMethod::Radial180)
    {
        for (int32_t side = 0; side < 2; ++side)
        {
            const int32_t even = m_FillOrigin > 1 ? 1 : 0;
            float fx0, fx1, fy0, fy1;
            if (m_FillOrigin == 0 || m_FillOrigin == 2)
            {
                fy0 = 0;
                fy1 = 1;
                fx0 = side == even ? 0.0f : 0.5f;
                fx1 = side == even ? 0.5f : 1.0f;
            }
            else
            {
                fx0 = 0;
                fx1 = 1;
                fy0 = side == even ? 0.5f : 0.0f;
                fy1 = side == even ? 1.0f : 0.5f;
            }
            subQuad(fx0, fx1, fy0, fy1);
            const float val = m_FillClockwise ? m_FillAmount * 2 - float(side) : m_FillAmount * 2 - float(1 - side);
            if (RadialCut(s_Xy, s_Uv, Mathf::Clamp01(val), m_FillClockwise, (side + m_FillOrigin + 3) % 4))
                AddQuad(vh, s_Xy, color32, s_Uv);
        }
        return;
    }
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        const float fx0 = corner < 2 ? 0.0f : 0.5f;
        const float fx1 = corner < 2 ? 0.5f : 1.0f;
        const float fy0 = (corner == 0 || corner == 3) ? 0.0f : 0.5f;
        const float fy1 = (corner == 0 || corner == 3) ? 0.5f : 1.0f;
        subQuad(fx0, fx1, fy0, fy1);
        const int32_t k = (corner + m_FillOrigin) % 4;
        const float val = m_FillClockwise ? m_FillAmount * 4 - float(k) : m_FillAmount * 4 - float(3 - k);
        if (RadialCut(s_Xy, s_Uv, Mathf::Clamp01(val), m_FillClockwise, (corner + 2) % 4))
            AddQuad(vh, s_Xy, color32, s_Uv);
    }
}

// [SECTION] Sizes and hits

void Image::SetNativeSize()
{
    Ref<Sprite> sprite = get_overrideSprite();
    if (!sprite)
        return;
    const Rect r = sprite->get_rect();
    const float ppu = get_pixelsPerUnit();
    Ref<RectTransform> rt = get_rectTransform();
    rt->set_anchorMax(rt->get_anchorMin());
    rt->set_sizeDelta(Vector2(r.width() / ppu, r.height() / ppu));
    SetAllDirty();
}

float Image::get_preferredWidth()
{
    Ref<Sprite> sprite = get_overrideSprite();
    if (!sprite)
        return 0;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return Sprites::DataUtility::GetMinSize(sprite).x / get_pixelsPerUnit();
    return sprite->get_rect().width() / get_pixelsPerUnit();
}

float Image::get_preferredHeight()
{
    Ref<Sprite> sprite = get_overrideSprite();
    if (!sprite)
        return 0;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return Sprites::DataUtility::GetMinSize(sprite).y / get_pixelsPerUnit();
    return sprite->get_rect().height() / get_pixelsPerUnit();
}

Vector2 Image::MapCoordinate(Vector2 local, Rect rect)
{
    Ref<Sprite> sprite = get_overrideSprite();
    const Rect spriteRect = sprite->get_rect();
    if (m_Type == Type::Simple || m_Type == Type::Filled)
        return Vector2(local.x * spriteRect.width() / rect.width(), local.y * spriteRect.height() / rect.height());
    const Vector4 border = sprite->get_border();
    const float ppu = get_pixelsPerUnit();
    const Vector4 adj = GetAdjustedBorders(Vector4(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu), rect);
    float* value[2] = {&local.x, &local.y};
    const float rectSize[2] = {rect.width(), rect.height()};
    const float spriteSize[2] = {spriteRect.width(), spriteRect.height()};
    const float adjFirst[2] = {adj.x, adj.y}, adjSecond[2] = {adj.z, adj.w};
    const float bFirst[2] = {border.x, border.y}, bSecond[2] = {border.z, border.w};
    for (int i = 0; i < 2; ++i)
    {
        float& l = *value[i];
        if (l <= adjFirst[i])
            continue;
        if (rectSize[i] - l <= adjSecond[i])
        {
            l -= rectSize[i] - spriteSize[i];
            continue;
        }
        if (m_Type == Type::Sliced)
        {
            const float t = Mathf::InverseLerp(adjFirst[i], rectSize[i] - adjSecond[i], l);
            l = Mathf::Lerp(bFirst[i], spriteSize[i] - bSecond[i], t);
        }
        else
            l = Mathf::Repeat(l - adjFirst[i], spriteSize[i] - bFirst[i] - bSecond[i]) + bFirst[i];
    }
    return local;
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera)
{
    if (m_EventAlphaThreshold >= 1.0f)
        return true;
    Ref<Sprite> sprite = get_overrideSprite();
    if (!sprite)
        return true;
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(get_rectTransform(), screenPoint, eventCamera, local);
    const Rect rect = GetPixelAdjustedRect();
    const Vector2 pivot = get_rectTransform()->get_pivot();
    local.x += pivot.x * rect.width();
    local.y += pivot.y * rect.height();
    local = MapCoordinate(local, rect);
    try
    {
        const Rect tr = sprite->get_textureRect();
        Ref<Texture2D> texture = sprite->get_texture();
        const Vector2 n(local.x / tr.width(), local.y / tr.height());
        const float u = Mathf::Lerp(tr.x(), tr.xMax(), n.x) / float(texture->get_width());
        const float v = Mathf::Lerp(tr.y(), tr.yMax(), n.y) / float(texture->get_height());
        return texture->GetPixelBilinear(u, v).a >= m_EventAlphaThreshold;
    }
    catch (...)
    {
        ScriptingException* exception = ScriptRuntime::ExceptionFromCurrent();
        if (!exception || !dynamic_cast<KorvoException*>(exception))
            throw;
        LogUIText(true, "Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. " +
                          exception->message.ToUTF8() + " Also make sure to disable sprite packing for this sprite.",
                Ref<Object>(this));
        return true;
    }
}

// [SECTION] RawImage

Ref<Texture> RawImage::get_mainTexture()
{
    if (m_Texture)
        return m_Texture;
    Ref<Material> m = get_material();
    if (m && m->get_mainTexture())
        return m->get_mainTexture();
    return Ref<Texture>(s_DefaultMainTexture.Get());
}

void RawImage::set_texture(Ref<Texture> value)
{
    if (m_Texture == value)
        return;
    m_Texture = value;
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect == value)
        return;
    m_UVRect = value;
    SetVerticesDirty();
}

void RawImage::SetNativeSize()
{
    Ref<Texture> t = get_mainTexture();
    if (!t)
        return;
    const int32_t w = Mathf::RoundToInt(float(t->get_width()) * m_UVRect.width());
    const int32_t h = Mathf::RoundToInt(float(t->get_height()) * m_UVRect.height());
    Ref<RectTransform> rt = get_rectTransform();
    rt->set_anchorMax(rt->get_anchorMin());
    rt->set_sizeDelta(Vector2(float(w), float(h)));
}

void RawImage::OnPopulateMesh(Ref<VertexHelper> vh)
{
    Ref<Texture> t = get_mainTexture();
    vh->Clear();
    if (!t)
        return;
    const Rect r = GetPixelAdjustedRect();
    const Vector4 v(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
    AddQuad(vh, Vector2(v.x, v.y), Vector2(v.z, v.w), Color32(get_color()), Vector2(m_UVRect.xMin(), m_UVRect.yMin()),
            Vector2(m_UVRect.xMax(), m_UVRect.yMax()));
}

// [SECTION] Registration

void RegisterImageClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    image.Enum<Image::Type>("ReravUveruv.UI.Image", "Type");
    image.Enum<Image::FillMethod>("ReravUveruv.UI.Image", "FillMethod");
    image.Class<Image>(ui, "Image")
        .Implements<ICanvasRaycastFilter>()
        .Implements<ILayoutElement>()
        .Implements<ISerializationCallbackReceiver>()
        .Field("m_Sprite", &Image::m_Sprite, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(
            []() -> ScriptingObject* { return Serialization::FormerlySerializedAsAttribute::Create(String("m_Frame")).Get(); })
        .Field("m_Type", &Image::m_Type, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_PreserveAspect", &Image::m_PreserveAspect, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_FillCenter", &Image::m_FillCenter, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_FillMethod", &Image::m_FillMethod, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_FillAmount", &Image::m_FillAmount, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_FillClockwise", &Image::m_FillClockwise, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_FillOrigin", &Image::m_FillOrigin, kPrivate)
        .FieldAttribute<SerializeField>()
        .VirtualMethod<&Image::OnBeforeSerialize>("OnBeforeSerialize")
        .VirtualMethod<&Image::OnAfterDeserialize>("OnAfterDeserialize");
    image.Class<RawImage>(ui, "RawImage")
        .Field("m_Texture", &RawImage::m_Texture, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(
            []() -> ScriptingObject* { return Serialization::FormerlySerializedAsAttribute::Create(String("m_Tex")).Get(); })
        .Field("m_UVRect", &RawImage::m_UVRect, kPrivate)
        .FieldAttribute<SerializeField>();
}
} // namespace ReravUveruv::UI
