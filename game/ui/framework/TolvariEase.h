#pragma once
// Easing and interpolation curves on floats: power ease-in, ease-out and ease-in-out, the Hermite
// smoothstep, and six ramps named by their values at 0, at the split s and at 1. Nothing is
// clamped but the ramps; the ramps are defined for 0 < s < 1.

#include <cmath>

namespace Game
{
class TolvariEase
{
public:
    static float EaseIn(float t, float p) { return std::pow(t, p); }
    static float EaseOut(float t, float p) { return 1.0f - std::pow(1.0f - t, p); }
    static float EaseInOut(float t, float p)
    {
        const float u = 2.0f * t;
        return u < 1.0f ? 0.5f * std::pow(u, p) : 1.0f - 0.5f * std::pow(2.0f - u, p);
    }
    static float Hermite(float t) { return t * t * (3.0f - 2.0f * t); }
    static float Interp011(float t, float s) { return Clamp01(t * (1.0f / s)); }
    static float Interp001(float t, float s) { return Clamp01(t - s) * (1.0f / (1.0f - s)); }
    static float Interp010(float t, float s) { return t < s ? Interp011(t, s) : 1.0f - Interp001(t, s); }
    static float Interp100(float t, float s) { return 1.0f - Interp011(t, s); }
    static float Interp110(float t, float s) { return 1.0f - Interp001(t, s); }
    static float Interp101(float t, float s) { return 1.0f - Interp010(t, s); }

private:
    // NaN passes unchanged.
    static float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
};
}
