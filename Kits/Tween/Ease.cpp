#include "Kits/Tween/Tween.h"

#include <cmath>
#include <numbers>

namespace Tween
{
namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

float OutBounce(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d)
    {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d)
    {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Power(float t, int n, int kind)
{
    switch (kind)
    {
    case 0: return std::pow(t, float(n));
    case 1: return 1.0f - std::pow(1.0f - t, float(n));
    default: return t < 0.5f ? std::pow(2.0f, float(n - 1)) * std::pow(t, float(n)) : 1.0f - std::pow(-2.0f * t + 2.0f, float(n)) / 2.0f;
    }
}
}

float Evaluate(Ease ease, float t)
{
    if (!(t > 0.0f))
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    int code = static_cast<int>(ease);
    if (code < 1 || code > kEaseCount)
        code = static_cast<int>(kDefaultEase);
    if (code == 1)
        return t;
    const int family = (code - 2) / 3; // Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Elastic, Back, Bounce
    const int kind = (code - 2) % 3;   // In, Out, InOut
    switch (family)
    {
    case 0:
        return kind == 0 ? 1.0f - std::cos(t * kPi / 2.0f) : kind == 1 ? std::sin(t * kPi / 2.0f) : -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case 1:
    case 2:
    case 3:
    case 4:
        return Power(t, family + 1, kind);
    case 5:
        if (t == 0.0f || t == 1.0f)
            return t;
        if (kind == 0)
            return std::pow(2.0f, 10.0f * t - 10.0f);
        if (kind == 1)
            return 1.0f - std::pow(2.0f, -10.0f * t);
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case 6:
        if (kind == 0)
            return 1.0f - std::sqrt(1.0f - t * t);
        if (kind == 1)
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                        : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
    case 7:
    {
        if (t == 0.0f || t == 1.0f)
            return t;
        constexpr float c4 = 2.0f * kPi / 3.0f;
        constexpr float c5 = 2.0f * kPi / 4.5f;
        if (kind == 0)
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c4);
        if (kind == 1)
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c4) + 1.0f;
        return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                        : std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5) / 2.0f + 1.0f;
    }
    case 8:
    {
        constexpr float c3 = kBack + 1.0f;
        constexpr float c2 = kBack * 1.525f;
        if (kind == 0)
            return c3 * t * t * t - kBack * t * t;
        if (kind == 1)
            return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + kBack * std::pow(t - 1.0f, 2.0f);
        return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                        : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) / 2.0f;
    }
    default:
        if (kind == 0)
            return 1.0f - OutBounce(1.0f - t);
        if (kind == 1)
            return OutBounce(t);
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
}
}
