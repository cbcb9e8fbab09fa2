#include "Runtime/Geometry/SpriteMeshRectPixelBounds.h"

#include <climits>
#include <cmath>

namespace
{
// floor or ceil of v as an int; false when v is not finite or out of the int range.
bool RoundToPixel(float v, bool up, int* out)
{
    const float r = up ? std::ceil(v) : std::floor(v);
    if (!std::isfinite(r) || r < static_cast<float>(INT_MIN) || r >= static_cast<float>(INT_MAX))
        return false;
    *out = static_cast<int>(r);
    return true;
}
}

bool GetSpriteMeshRectPixelBounds(int textureWidth, int textureHeight, const Rectf& rect, int* minX, int* minY,
                                  int* maxX, int* maxY)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!RoundToPixel(rect.x, false, &x0) || !RoundToPixel(rect.y, false, &y0) ||
        !RoundToPixel(rect.x + rect.width, true, &x1) || !RoundToPixel(rect.y + rect.height, true, &y1))
        return true;
    *minX = x0;
    *minY = y0;
    *maxX = x1;
    *maxY = y1;
    if (x0 < 0 || y0 < 0)
        return true;
    if (static_cast<long long>(y1) > static_cast<long long>(textureHeight) + 1 ||
        static_cast<long long>(x1) > static_cast<long long>(textureWidth) + 1)
        return true;
    if (x1 > textureWidth)
        x1 = textureWidth;
    if (y1 > textureHeight)
        y1 = textureHeight;
    *maxX = x1;
    *maxY = y1;
    // A negative size, or a start beyond the clamped far edge, would give a negative pixel count.
    return x1 < x0 || y1 < y0;
}
