#include "Runtime/ParticleSystem/Modules/ColorModule.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <algorithm>

namespace
{
// c x (g + 1) >> 8 per channel: 255 keeps c, 0 gives 0.
inline ColorRGBA32 Tint(const ColorRGBA32& c, const ColorRGBA32& g)
{
    ColorRGBA32 out;
    for (int k = 0; k < 4; ++k)
        out[k] = uint8_t((unsigned(c[k]) * (unsigned(g[k]) + 1u)) >> 8);
    return out;
}

// Mode 2: the states without an optimized table.
inline ColorRGBA32 EvaluateByState(const MinMaxGradient& gradient, float t, uint8_t r)
{
    if (gradient.minMaxState == kMMGColor)
        return gradient.maxColor;
    if (gradient.minMaxState == kMMGRandomBetweenTwoColors)
        return LerpColorByte(gradient.minColor, gradient.maxColor, r);
    return EvaluateRandomGradient(gradient, t, r);
}

template <MinMaxGradientEvalMode Mode, class TimeOf>
void TintTpl(const MinMaxGradient& gradient, const OptimizedMinMaxGradient& optimized,
             const ParticleSystemParticles& p, ColorRGBA32* color, size_t from, size_t to, uint32_t offset,
             TimeOf time)
{
    for (size_t i = from; i < to; ++i)
    {
        const float t = time(i);
        ColorRGBA32 g;
        if constexpr (Mode == kGEMGradient)
            g = optimized.max.Evaluate(GradientTime(t));
        else if constexpr (Mode == kGEMGradientMinMax)
        {
            const uint16_t u = GradientTime(t);
            g = LerpColorByte(optimized.min.Evaluate(u), optimized.max.Evaluate(u),
                              GenerateRandomByte(p.randomSeed[i], offset));
        }
        else
            g = EvaluateByState(gradient, t, GenerateRandomByte(p.randomSeed[i], offset));
        color[i] = Tint(color[i], g);
    }
}

template <class TimeOf>
void TintRange(const MinMaxGradient& gradient, const ParticleSystemParticles& p, ColorRGBA32* color, size_t from,
               size_t to, uint32_t offset, TimeOf time)
{
    if (from >= to)
        return;
    OptimizedMinMaxGradient optimized;
    gradient.InitializeOptimized(optimized);
    switch (gradient.GetEvalMode())
    {
        case kGEMGradient: TintTpl<kGEMGradient>(gradient, optimized, p, color, from, to, offset, time); break;
        case kGEMGradientMinMax:
            TintTpl<kGEMGradientMinMax>(gradient, optimized, p, color, from, to, offset, time);
            break;
        default: TintTpl<kGEMSlow>(gradient, optimized, p, color, from, to, offset, time); break;
    }
}

template <ParticleSystemCurveEvalMode Mode, class TimeOf>
void ScaleTpl(const MinMaxCurve& curve, const ParticleSystemParticles& p, float* size, size_t from, size_t to,
              uint32_t offset, TimeOf time)
{
    for (size_t i = from; i < to; ++i)
    {
        float v;
        if constexpr (Mode == kEMOptimized)
            v = curve.polyCurves.max.Evaluate(time(i));
        else if constexpr (Mode == kEMOptimizedMinMax)
        {
            const float r = GenerateRandom(p.randomSeed[i], offset);
            const float t = time(i);
            v = (1.0f - r) * curve.polyCurves.min.Evaluate(t) + r * curve.polyCurves.max.Evaluate(t);
        }
        else
        {
            const float t = time(i);
            v = curve.editorCurves.max.Evaluate(t) * curve.scalar;
            // Only two curves blend here; two constants take the maximum alone.
            if (curve.minMaxState == kMMCTwoCurves)
            {
                const float r = GenerateRandom(p.randomSeed[i], offset);
                v = r * v + (1.0f - r) * curve.editorCurves.min.Evaluate(t) * curve.scalar;
            }
        }
        // A negative value (and NaN) gives size 0.
        size[i] *= v > 0.0f ? v : 0.0f;
    }
}

template <class TimeOf>
void ScaleRange(const MinMaxCurve& curve, const ParticleSystemParticles& p, float* size, size_t from, size_t to,
                uint32_t offset, TimeOf time)
{
    if (from >= to)
        return;
    switch (curve.GetEvalMode())
    {
        case kEMScalar:
        {
            const float s = curve.scalar > 0.0f ? curve.scalar : 0.0f;
            for (size_t i = from; i < to; ++i)
                size[i] *= s;
            break;
        }
        case kEMOptimized: ScaleTpl<kEMOptimized>(curve, p, size, from, to, offset, time); break;
        case kEMOptimizedMinMax: ScaleTpl<kEMOptimizedMinMax>(curve, p, size, from, to, offset, time); break;
        default: ScaleTpl<kEMSlow>(curve, p, size, from, to, offset, time); break;
    }
}

struct AgeTime
{
    const ParticleSystemParticles& p;
    float operator()(size_t i) const { return p.agePercent[i] * 0.01f; }
};

struct SpeedTime
{
    const ParticleSystemParticles& p;
    Vector2f scaleOffset;
    float operator()(size_t i) const
    {
        const float t = Magnitude(p.velocity[i] + p.animatedVelocity[i]) * scaleOffset.x + scaleOffset.y;
        return t > 0.0f ? std::min(t, 1.0f) : 0.0f;
    }
};

// The direct evaluation of one gradient at u: colour keys for red, green and blue, alpha keys for alpha.
ColorRGBA32 EvaluateDirect(const GradientNEW& g, uint16_t u)
{
    const auto fraction = [u](const uint16_t* times, int count, int& k) {
        const uint32_t t = std::clamp<uint32_t>(u, times[0], times[count - 1]);
        k = 1;
        while (k < count - 1 && t > times[k])
            ++k;
        uint32_t d = uint32_t(times[k]) - times[k - 1];
        if (d == 0)
            d = 1;
        return int(std::min<uint32_t>((((t - times[k - 1]) << 16) / d) >> 8, 256));
    };
    const auto lerp = [](int a, int b, int f) { return uint8_t(a + (((b - a) * f) >> 8)); };
    ColorRGBA32 c(255, 255, 255, 255);
    const int colorCount = std::min<int>(g.GetNumColorKeys(), GradientNEW::kMaxNumKeys);
    const int alphaCount = std::min<int>(g.GetNumAlphaKeys(), GradientNEW::kMaxNumKeys);
    if (colorCount >= 2)
    {
        int k = 1;
        const int f = fraction(g.m_ColorTimes, colorCount, k);
        for (int ch = 0; ch < 4; ++ch)
            c[ch] = lerp(g.GetKey(k - 1)[ch], g.GetKey(k)[ch], f);
    }
    if (alphaCount >= 2)
    {
        int k = 1;
        const int f = fraction(g.m_AlphaTimes, alphaCount, k);
        c[3] = lerp(g.GetKey(k - 1)[3], g.GetKey(k)[3], f);
    }
    return c;
}
} // namespace

ColorRGBA32 EvaluateRandomGradient(const MinMaxGradient& gradient, float t, uint8_t r)
{
    const uint16_t u = GradientTime(t);
    return LerpColorByte(EvaluateDirect(gradient.minGradient, u), EvaluateDirect(gradient.maxGradient, u), r);
}

void ParticleSpeedRange::CheckConsistency()
{
    m_Range.x = std::min(m_Range.x, m_Range.y - 0.001f);
}

void ColorModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* color, size_t from, size_t to) const
{
    TintRange(m_Gradient, particles, color, from, to, kRandomOffset, AgeTime{particles});
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* color, size_t from,
                                size_t to) const
{
    TintRange(m_Gradient, particles, color, from, to, kRandomOffset,
              SpeedTime{particles, CalculateInverseLerpOffsetScale(m_Range)});
}

void SizeModule::Update(const ParticleSystemParticles& particles, float* size, size_t from, size_t to) const
{
    ScaleRange(m_Curve, particles, size, from, to, kRandomOffset, AgeTime{particles});
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* size, size_t from, size_t to) const
{
    ScaleRange(m_Curve, particles, size, from, to, kRandomOffset,
               SpeedTime{particles, CalculateInverseLerpOffsetScale(m_Range)});
}
