#include "Runtime/Camera/FlareGeometry.h"

#include "Runtime/Math/ColorSpaceConversion.h"

#include <cmath>
#include <limits>

namespace
{
uint8_t Quantise(float v)
{
    const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return uint8_t(std::floor(clamped * 255.0f + 0.5f));
}
} // namespace

FlareAtlasRect GetFlareAtlasRect(int layout, int k, const Vector2f& half)
{
    const float hx = half.x, hy = half.y;
    if (k < 0)
        k = 0;
    if (layout == 0)
    {
        if (k == 0)
            return {hx, hy, 1.0f - hx, 0.5f - hy};
        const int j = k - 1, col = j % 2, row = j / 2;
        return {0.5f * col + hx, 0.5f + 0.25f * row + hy, 0.5f * (col + 1) - hx, 0.5f + 0.25f * (row + 1) - hy};
    }
    if (layout == 1)
    {
        if (k == 0)
            return {0.0f, 0.0f, 1.0f - hx, 0.5f - hy};
        if (k == 1)
            return {0.0f, 0.5f, 0.5f - hx, 0.75f - hy};
        if (k == 2)
            return {0.0f, 0.75f, 0.5f - hx, 1.0f - hy};
        const int j = k - 3, col = j % 2, row = j / 2;
        return {0.5f + 0.25f * col + hx, 0.5f + 0.125f * row + hy, 0.5f + 0.25f * (col + 1) - hx,
                0.5f + 0.125f * (row + 1) - hy};
    }
    // A grid of n x n pictures; a negative layout reads as the whole texture. An index past the
    // grid wraps to a picture of it (the same texels a repeating texture would give).
    const int n = layout >= 2 ? layout - 1 : 1;
    k = int(int64_t(k) % (int64_t(n) * n));
    const int col = k % n, row = k / n;
    return {float(col) / n + hx, float(row) / n + hy, float(col + 1) / n - hx, float(row + 1) / n - hy};
}

void WriteFlareElementQuad(const FlareElement& el, const Vector3f& c, float b, const ColorRGBAf& light, int layout,
                           const Vector2f& halfTexel, bool linear, FlareVertex* out)
{
    float nx = 1.0f, ny = 0.0f;
    const float length = std::sqrt(c.x * c.x + c.y * c.y);
    if (length > std::numeric_limits<float>::epsilon())
    {
        nx = c.x / length;
        ny = c.y / length;
    }
    const FlareAtlasRect r = GetFlareAtlasRect(layout, el.imageIndex, halfTexel);
    float h = el.size * c.z * 0.01f;
    if (el.zoom)
        h *= b;
    float a = h, bAxis = h;
    if (el.rotate)
    {
        bAxis = nx * h * 1.4f;
        a = ny * h * 1.4f;
    }
    const Vector3f centre((1.0f - el.position) * c.x, (1.0f - el.position) * c.y, c.z);

    const float gammaB = LinearToGammaSpace(b);
    ColorRGBAf tint;
    if (el.useLightColor)
    {
        tint = ColorRGBAf(el.color.r * light.r, el.color.g * light.g, el.color.b * light.b, el.color.a * light.a);
        if (el.fadeWithBrightness)
            tint = ColorRGBAf(tint.r * gammaB, tint.g * gammaB, tint.b * gammaB, tint.a * gammaB);
    }
    else
        tint = ColorRGBAf(el.color.r * gammaB, el.color.g * gammaB, el.color.b * gammaB, el.color.a * gammaB);
    ColorRGBA32 color(Quantise(tint.r), Quantise(tint.g), Quantise(tint.b), Quantise(tint.a));
    if (linear)
        for (int i = 0; i < 3; ++i)
            color[i] = Quantise(GammaToLinearSpace(float(color[i]) / 255.0f));

    out[0] = {Vector3f(centre.x - bAxis, centre.y - a, c.z), color, Vector2f(r.uMax, 1.0f - r.vMin)};
    out[1] = {Vector3f(centre.x + a, centre.y - bAxis, c.z), color, Vector2f(r.uMin, 1.0f - r.vMin)};
    out[2] = {Vector3f(centre.x + bAxis, centre.y + a, c.z), color, Vector2f(r.uMin, 1.0f - r.vMax)};
    out[3] = {Vector3f(centre.x - a, centre.y + bAxis, c.z), color, Vector2f(r.uMax, 1.0f - r.vMax)};
}
