#include "Runtime/ParticleSystem/Modules/RotationModule.h"

#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <cmath>

namespace
{
float RotationSign(uint32_t seed, float randomizeRotationDirection)
{
    return GenerateRandom(seed, InitialModule::kRotationSignOffset) > randomizeRotationDirection ? 1.0f : -1.0f;
}

// rotationalSpeed[axis][i] += sign x curve(time(i), r) for [first, end).
template <ParticleSystemCurveEvalMode Mode, class TimeOf>
void AddSpeedTpl(const MinMaxCurve& curve, ParticleSystemParticles& p, float share, uint32_t offset, int axis,
                 size_t first, size_t end, TimeOf time)
{
    float* speed = p.rotationalSpeed[axis].data();
    for (size_t i = first; i < end; ++i)
    {
        const float sign = RotationSign(p.randomSeed[i], share);
        if constexpr (Mode == kEMScalar)
            speed[i] += sign * curve.scalar;
        else
            speed[i] += sign * Evaluate<Mode>(curve, time(i), GenerateRandom(p.randomSeed[i], offset));
    }
}

template <class TimeOf>
void AddSpeed(const MinMaxCurve& curve, ParticleSystemParticles& p, float share, uint32_t offset, int axis,
              size_t first, size_t end, TimeOf time)
{
    switch (curve.GetEvalMode())
    {
        case kEMScalar: AddSpeedTpl<kEMScalar>(curve, p, share, offset, axis, first, end, time); break;
        case kEMOptimized: AddSpeedTpl<kEMOptimized>(curve, p, share, offset, axis, first, end, time); break;
        case kEMOptimizedMinMax:
            AddSpeedTpl<kEMOptimizedMinMax>(curve, p, share, offset, axis, first, end, time);
            break;
        default: AddSpeedTpl<kEMSlow>(curve, p, share, offset, axis, first, end, time); break;
    }
}

template <class Curves>
void UpdateProceduralTpl(const Curves& integrated, ParticleSystemParticles& p, float share, int axis)
{
    const size_t n = p.array_size();
    for (size_t i = 0; i < n; ++i)
    {
        const float t = p.agePercent[i] * 0.01f;
        const float sign = RotationSign(p.randomSeed[i], share);
        const float r = GenerateRandom(p.randomSeed[i], RotationModule::kRandomOffset);
        const float I = (1.0f - r) * integrated.min.EvaluateIntegrated(t) + r * integrated.max.EvaluateIntegrated(t);
        p.rotation[axis][i] += sign * I / p.invStartLifetime[i];
    }
}
} // namespace

void RotationModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
                            ParticleSystemParticles& particles, float randomizeRotationDirection, size_t first,
                            size_t end) const
{
    if (!particles.usesRotationalSpeed || first >= end)
        return;
    const auto age = [&particles](size_t i) { return particles.agePercent[i] * 0.01f; };
    for (int axis = particles.uses3DRotation ? 0 : 2; axis < 3; ++axis)
        AddSpeed(m_SeparateAxes ? GetCurve(axis) : m_Curve, particles, randomizeRotationDirection, kRandomOffset,
                 axis, first, end, age);
}

void RotationModule::UpdateProcedural(const ParticleSystemState&, ParticleSystemParticles& particles,
                                      float randomizeRotationDirection) const
{
    for (int axis = m_SeparateAxes ? 0 : 2; axis < 3; ++axis)
    {
        const MinMaxCurve& curve = GetCurve(axis);
        if (curve.IsOptimized())
        {
            MinMaxOptimizedPolyCurves integrated = curve.GetPolyCurves();
            integrated.Integrate();
            UpdateProceduralTpl(integrated, particles, randomizeRotationDirection, axis);
        }
        else
        {
            MinMaxPolyCurves integrated;
            BuildCurves(integrated, curve.GetCurves(), curve.GetScalar(), curve.GetState());
            integrated.Integrate();
            UpdateProceduralTpl(integrated, particles, randomizeRotationDirection, axis);
        }
    }
}

bool RotationModule::SupportsProcedural() const
{
    for (int axis = m_SeparateAxes ? 0 : 2; axis < 3; ++axis)
        if (!CurvesSupportProcedural(GetCurve(axis).GetCurves(), GetCurve(axis).GetState()))
            return false;
    return true;
}

void RotationBySpeedModule::CheckConsistency()
{
    // NaN ends up as minimum + 0.001 too.
    if (!(m_Range.x + 0.001f < m_Range.y))
        m_Range.y = m_Range.x + 0.001f;
}

void RotationBySpeedModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState&,
                                   ParticleSystemParticles& particles, float randomizeRotationDirection,
                                   size_t first, size_t end) const
{
    if (!particles.usesRotationalSpeed || first >= end)
        return;
    const Vector2f so = CalculateInverseLerpOffsetScale(m_Range);
    const auto speed = [&particles, so](size_t i) {
        const float u = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]) * so.x + so.y;
        return u > 0.0f ? std::min(u, 1.0f) : 0.0f;
    };
    for (int axis = particles.uses3DRotation ? 0 : 2; axis < 3; ++axis)
        AddSpeed(m_SeparateAxes ? GetCurve(axis) : m_Curve, particles, randomizeRotationDirection, kRandomOffset,
                 axis, first, end, speed);
}
