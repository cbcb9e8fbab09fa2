#include "Runtime/Camera/CurrentCamera.h"

#include <climits>
#include <cmath>

namespace
{
Camera* s_CurrentCamera = nullptr;

int RoundToInt(float v)
{
    const float r = std::floor(v + 0.5f);
    if (r != r)
        return 0;
    if (r >= 2147483648.0f)
        return INT_MAX;
    if (r < -2147483648.0f)
        return INT_MIN;
    return int(r);
}
} // namespace

Camera* GetCurrentCamera() { return s_CurrentCamera; }
void SetCurrentCamera(Camera* camera) { s_CurrentCamera = camera; }

RectInt RectfToRectInt(const Rectf& rect)
{
    return RectInt(RoundToInt(rect.x), RoundToInt(rect.y), RoundToInt(rect.width), RoundToInt(rect.height));
}
