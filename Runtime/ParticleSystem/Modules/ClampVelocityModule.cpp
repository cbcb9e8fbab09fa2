#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"

#include "Runtime/ParticleSystem/Modules/ParticleModuleCurves.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <algorithm>
#include <cmath>

namespace
{
// The engine's vector epsilon (float bits 0x3727C5AC).
const float kSpeedEpsilon = 0.00001f;

// A speed above its limit is pulled towards it by k; one at or below it is never raised.
inline float Pull(float speed, float limit, float k)
{
    return speed > limit ? speed * (1.0f - k) + limit * k : speed;
}

template <ParticleSystemCurveEvalMode Mode>
void MagnitudeUpdateTpl(const MinMaxCurve& curve, ParticleSystemParticles& particles, size_t first, size_t end,
                        float k)
{
    for (size_t i = first; i < end; ++i)
    {
        const Vector3f animated = particles.animatedVelocity[i];
        const Vector3f v = particles.velocity[i] + animated;
        const float s = Magnitude(v);
        const Vector3f d = s > kSpeedEpsilon ? v / s : Vector3f(0.0f, 0.0f, 0.0f);
        float r = 0.0f;
        if constexpr (Mode == kEMOptimizedMinMax || Mode == kEMSlow)
            r = Rand(particles.randomSeed[i] + ClampVelocityModule::kRandomOffset).GetFloat();
        const float limit = EvaluateInMode<Mode>(curve, particles.agePercent[i] * 0.01f, r);
        particles.velocity[i] = d * Pull(s, limit, k) - animated;
    }
}

template <ParticleSystemCurveEvalMode Mode>
void InheritUpdateTpl(const MinMaxCurve& curve, ParticleSystemParticles& particles, size_t first, size_t end,
                      const Vector3f* source, size_t sourceStride)
{
    for (size_t i = first; i < end; ++i)
    {
        float r = 0.0f;
        if constexpr (Mode == kEMOptimizedMinMax || Mode == kEMSlow)
            r = Rand(particles.randomSeed[i] + InheritVelocityModule::kRandomOffset).GetFloat();
        const float share = EvaluateInMode<Mode>(curve, particles.agePercent[i] * 0.01f, r);
        particles.animatedVelocity[i] += share * source[i * sourceStride];
    }
}
} // namespace

// [SECTION] Limit velocity

float ClampVelocityModule::DampingFactor(float dampen, float dt)
{
    // A value set since the last consistency check is bounded here: NaN damps nothing.
    dampen = dampen >= 0.0f ? std::min(dampen, 1.0f) : 0.0f;
    return 1.0f - std::pow(1.0f - dampen, 30.0f * dt);
}

void ClampVelocityModule::CheckConsistency()
{
    // NaN counts as below the range.
    m_Dampen = m_Dampen >= 0.0f ? std::min(m_Dampen, 1.0f) : 0.0f;
    MinMaxCurve* const curves[] = {&m_Curves[0], &m_Curves[1], &m_Curves[2], &m_Magnitude};
    for (MinMaxCurve* curve : curves)
    {
        if (!(curve->scalar > 0.0f))
            curve->scalar = 0.0f;
        curve->RebuildOptimized();
    }
}

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                 ParticleSystemParticles& particles, size_t first, size_t end, float dt) const
{
    const float k = DampingFactor(m_Dampen, dt);
    if (!m_SeparateAxis)
    {
        switch (m_Magnitude.GetEvalMode())
        {
            case kEMScalar: MagnitudeUpdateTpl<kEMScalar>(m_Magnitude, particles, first, end, k); break;
            case kEMOptimized: MagnitudeUpdateTpl<kEMOptimized>(m_Magnitude, particles, first, end, k); break;
            case kEMOptimizedMinMax:
                MagnitudeUpdateTpl<kEMOptimizedMinMax>(m_Magnitude, particles, first, end, k);
                break;
            default: MagnitudeUpdateTpl<kEMSlow>(m_Magnitude, particles, first, end, k); break;
        }
        return;
    }
    Matrix4x4f toModule, back;
    const bool convert = GetTransformationMatrices(toModule, back, !roState.moveWithTransform, m_InWorldSpace,
                                                   state.localToWorld, state.worldToLocal);
    for (size_t i = first; i < end; ++i)
    {
        const Vector3f animated = particles.animatedVelocity[i];
        Vector3f v = particles.velocity[i] + animated;
        if (convert)
            v = toModule.MultiplyVector3(v);
        Rand random(particles.randomSeed[i] + kRandomOffset);
        const float t = particles.agePercent[i] * 0.01f;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float limit = EvaluateGeneral(m_Curves[axis], t, random.GetFloat());
            const float c = v[axis];
            const float pulled = Pull(std::fabs(c), limit, k);
            v[axis] = c < 0.0f ? -pulled : pulled;
        }
        if (convert)
            v = back.MultiplyVector3(v);
        particles.velocity[i] = v - animated;
    }
}

// [SECTION] Inherit velocity

bool InheritVelocityModule::NeedsInitialVelocity() const
{
    return m_Enabled && !IsCurrentMode() && !HasConstantShare();
}

void InheritVelocityModule::StartBirthShare(const ParticleSystemReadOnlyState& roState,
                                            ParticleSystemParticles& particles, size_t first,
                                            const Vector3f& emitterVelocity, float tn) const
{
    if (!m_Enabled || roState.moveWithTransform || IsCurrentMode() || !HasConstantShare())
        return;
    const size_t n = particles.array_size();
    for (size_t i = first; i < n; ++i)
    {
        const float r = Rand(particles.randomSeed[i] + kRandomOffset).GetFloat();
        particles.velocity[i] += EvaluateGeneral(m_Curve, tn, r) * emitterVelocity;
    }
}

void InheritVelocityModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                   ParticleSystemParticles& particles, size_t first, size_t end) const
{
    if (roState.moveWithTransform || first >= end)
        return;
    const Vector3f* source = &state.emitterVelocity;
    size_t stride = 0;
    if (!IsCurrentMode())
    {
        // A constant initial share was given at birth; a changing one needs the birth velocities.
        if (HasConstantShare() || !particles.usesInitialVelocity)
            return;
        source = particles.initialVelocity.data();
        stride = 1;
    }
    switch (m_Curve.GetEvalMode())
    {
        case kEMScalar:
        {
            // Only the current mode gets here: one share for every particle.
            const Vector3f add = m_Curve.scalar * state.emitterVelocity;
            for (size_t i = first; i < end; ++i)
                particles.animatedVelocity[i] += add;
            break;
        }
        case kEMOptimized: InheritUpdateTpl<kEMOptimized>(m_Curve, particles, first, end, source, stride); break;
        case kEMOptimizedMinMax:
            InheritUpdateTpl<kEMOptimizedMinMax>(m_Curve, particles, first, end, source, stride);
            break;
        default: InheritUpdateTpl<kEMSlow>(m_Curve, particles, first, end, source, stride); break;
    }
}
