#include "Runtime/ParticleSystem/Modules/UVModule.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <algorithm>
#include <cmath>

namespace
{
template <ParticleSystemCurveEvalMode Mode>
float FrameValue(const MinMaxCurve& curve, const ParticleSystemParticles& p, size_t i)
{
    if (curve.minMaxState == kMMCTwoConstants)
    {
        const float r = GenerateRandom(p.randomSeed[i], UVModule::kFrameOffset);
        const AnimationCurve& lo = curve.editorCurves.min;
        const AnimationCurve& hi = curve.editorCurves.max;
        const float a = lo.GetKeyCount() > 0 ? lo.GetKey(0).value : 0.0f;
        const float b = hi.GetKeyCount() > 0 ? hi.GetKey(0).value : 0.0f;
        return curve.scalar * ((1.0f - r) * a + r * b);
    }
    if constexpr (Mode == kEMScalar)
        return curve.scalar;
    else
    {
        const float t = p.agePercent[i] * 0.01f;
        if constexpr (Mode == kEMOptimized || Mode == kEMOptimizedMinMax)
        {
            const float r = GenerateRandom(p.randomSeed[i], UVModule::kFrameOffset);
            return (1.0f - r) * curve.polyCurves.min.Evaluate(t) + r * curve.polyCurves.max.Evaluate(t);
        }
        else
        {
            float v = curve.editorCurves.max.Evaluate(t) * curve.scalar;
            if (curve.minMaxState == kMMCTwoCurves)
            {
                const float r = GenerateRandom(p.randomSeed[i], UVModule::kFrameOffset);
                v = r * v + (1.0f - r) * curve.editorCurves.min.Evaluate(t) * curve.scalar;
            }
            return v;
        }
    }
}

// The frame value with the mode chosen per call, for the single-row loops.
float FrameValueOf(const MinMaxCurve& curve, const ParticleSystemParticles& p, size_t i)
{
    switch (curve.GetEvalMode())
    {
        case kEMScalar: return FrameValue<kEMScalar>(curve, p, i);
        case kEMOptimized: return FrameValue<kEMOptimized>(curve, p, i);
        case kEMOptimizedMinMax: return FrameValue<kEMOptimizedMinMax>(curve, p, i);
        default: return FrameValue<kEMSlow>(curve, p, i);
    }
}

inline float Fraction(float x)
{
    return x - std::floor(x);
}

template <ParticleSystemCurveEvalMode Mode>
void UpdateWholeSheetTpl(float cycles, const MinMaxCurve& curve, const ParticleSystemParticles& p, float* sheet,
                         size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        sheet[i] = Fraction(cycles * FrameValue<Mode>(curve, p, i));
}
} // namespace

void UVModule::CheckConsistency()
{
    m_AnimationType = std::clamp(m_AnimationType, 0, 1);
    m_TilesX = std::max(m_TilesX, 1);
    m_TilesY = std::max(m_TilesY, 1);
    // Truncation toward zero; NaN and values past the int range take 1.
    const int c = (m_Cycles > -2147483648.0f && m_Cycles < 2147483648.0f) ? int(m_Cycles) : 1;
    m_Cycles = c > 1 ? float(c) : 1.0f;
    m_RowIndex = std::clamp(m_RowIndex, 0, m_TilesY - 1);
    m_Curve.scalar = m_Curve.scalar >= 0.0f ? std::min(m_Curve.scalar, 1.0f) : 0.0f;
    m_Curve.RebuildOptimized();
}

void UVModule::Update(const ParticleSystemParticles& p, float* sheet, size_t from, size_t to) const
{
    if (from >= to)
        return;
    if (m_AnimationType == kWholeSheet)
    {
        switch (m_Curve.GetEvalMode())
        {
            case kEMScalar: UpdateWholeSheetTpl<kEMScalar>(m_Cycles, m_Curve, p, sheet, from, to); break;
            case kEMOptimized: UpdateWholeSheetTpl<kEMOptimized>(m_Cycles, m_Curve, p, sheet, from, to); break;
            case kEMOptimizedMinMax:
                UpdateWholeSheetTpl<kEMOptimizedMinMax>(m_Cycles, m_Curve, p, sheet, from, to);
                break;
            default: UpdateWholeSheetTpl<kEMSlow>(m_Cycles, m_Curve, p, sheet, from, to); break;
        }
        return;
    }
    if (m_AnimationType != kSingleRow)
        return;
    // The tile count is taken in 64 bits: 100000 x 100000 tiles must not overflow.
    const float rowLength = (1.0f / float(int64_t(m_TilesX) * int64_t(m_TilesY))) * float(m_TilesX);
    const float tilesY = float(m_TilesY);
    if (m_RandomRow)
    {
        for (size_t i = from; i < to; ++i)
        {
            const float x = m_Cycles * FrameValueOf(m_Curve, p, i);
            const float f = Fraction(x);
            const float R = std::floor(tilesY * GenerateRandom(p.randomSeed[i], kRowOffset));
            sheet[i] = (1.0f - f) * (R * rowLength) + f * (R * rowLength + rowLength);
        }
        return;
    }
    // Float arithmetic as authored: where tilesY x (rowLength x rowIndex) rounds to just below the
    // whole number (1 x 25 tiles, row 5), the row before is used.
    const float rowStart = rowLength * std::floor(tilesY * (rowLength * float(m_RowIndex)));
    const float rowEnd = rowLength + rowStart;
    for (size_t i = from; i < to; ++i)
    {
        const float f = Fraction(m_Cycles * FrameValueOf(m_Curve, p, i));
        sheet[i] = f * rowEnd + (1.0f - f) * rowStart;
    }
}
