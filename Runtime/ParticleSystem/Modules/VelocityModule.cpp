#include "Runtime/ParticleSystem/Modules/VelocityModule.h"

#include "Runtime/ParticleSystem/Modules/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleCurves.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

namespace
{
struct Factors
{
    float r[3];
};

Factors DrawFactors(uint32_t seed, uint32_t offset)
{
    Rand random(seed + offset);
    Factors f;
    for (float& r : f.r)
        r = random.GetFloat();
    return f;
}

bool ConvertMatrix(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state, bool inWorldSpace,
                   Matrix4x4f& matrix)
{
    return GetTransformationMatrix(matrix, !roState.moveWithTransform, inWorldSpace, state.localToWorld,
                                   state.worldToLocal);
}

// out[i] += scale * curve value of [first, end), all three axes by one mode.
template <ParticleSystemCurveEvalMode Mode>
void UpdateTpl(const MinMaxCurve (&curves)[3], ParticleSystemParticles& particles, dynamic_array<Vector3f>& out,
               size_t first, size_t end, uint32_t offset, bool convert, const Matrix4x4f& matrix, float scale)
{
    for (size_t i = first; i < end; ++i)
    {
        const float t = particles.agePercent[i] * 0.01f;
        Factors f = {{0.0f, 0.0f, 0.0f}};
        if constexpr (Mode == kEMOptimizedMinMax || Mode == kEMSlow)
            f = DrawFactors(particles.randomSeed[i], offset);
        Vector3f v(EvaluateInMode<Mode>(curves[0], t, f.r[0]), EvaluateInMode<Mode>(curves[1], t, f.r[1]),
                   EvaluateInMode<Mode>(curves[2], t, f.r[2]));
        if (convert)
            v = matrix.MultiplyVector3(v);
        out[i] += scale * v;
    }
}

void UpdateByMode(const MinMaxCurve (&curves)[3], ParticleSystemParticles& particles, dynamic_array<Vector3f>& out,
                  size_t first, size_t end, uint32_t offset, bool convert, const Matrix4x4f& matrix, float scale)
{
    switch (GetCurveTripleEvalMode(curves))
    {
        case kEMScalar: UpdateTpl<kEMScalar>(curves, particles, out, first, end, offset, convert, matrix, scale); break;
        case kEMOptimized:
            UpdateTpl<kEMOptimized>(curves, particles, out, first, end, offset, convert, matrix, scale);
            break;
        case kEMOptimizedMinMax:
            UpdateTpl<kEMOptimizedMinMax>(curves, particles, out, first, end, offset, convert, matrix, scale);
            break;
        default: UpdateTpl<kEMSlow>(curves, particles, out, first, end, offset, convert, matrix, scale); break;
    }
}

bool AllOptimized(const MinMaxCurve (&curves)[3])
{
    return curves[0].IsOptimized() && curves[1].IsOptimized() && curves[2].IsOptimized();
}

// The integrated (and, for the force, double-integrated) copies of the three axes, made once per call.
template <class PolyCurves>
struct ProceduralAxes
{
    PolyCurves single[3];
    PolyCurves twice[3];
};

void BuildAxes(ProceduralAxes<MinMaxOptimizedPolyCurves>& axes, const MinMaxCurve (&curves)[3], bool twice)
{
    for (int a = 0; a < 3; ++a)
    {
        axes.single[a] = curves[a].GetPolyCurves();
        axes.single[a].Integrate();
        if (twice)
        {
            axes.twice[a] = curves[a].GetPolyCurves();
            axes.twice[a].DoubleIntegrate();
        }
    }
}

void BuildAxes(ProceduralAxes<MinMaxPolyCurves>& axes, const MinMaxCurve (&curves)[3], bool twice)
{
    for (int a = 0; a < 3; ++a)
    {
        BuildCurves(axes.single[a], curves[a].GetCurves(), curves[a].GetScalar(), curves[a].GetState());
        axes.single[a].Integrate();
        if (twice)
        {
            BuildCurves(axes.twice[a], curves[a].GetCurves(), curves[a].GetScalar(), curves[a].GetState());
            axes.twice[a].DoubleIntegrate();
        }
    }
}

template <class PolyCurves>
Vector3f Integrated(const PolyCurves (&axes)[3], float t, const Factors& f)
{
    float v[3];
    for (int a = 0; a < 3; ++a)
        v[a] = (1.0f - f.r[a]) * axes[a].min.EvaluateIntegrated(t) + f.r[a] * axes[a].max.EvaluateIntegrated(t);
    return Vector3f(v[0], v[1], v[2]);
}

template <class PolyCurves>
Vector3f DoubleIntegrated(const PolyCurves (&axes)[3], float t, const Factors& f)
{
    float v[3];
    for (int a = 0; a < 3; ++a)
        v[a] = (1.0f - f.r[a]) * axes[a].min.EvaluateDoubleIntegrated(t) +
               f.r[a] * axes[a].max.EvaluateDoubleIntegrated(t);
    return Vector3f(v[0], v[1], v[2]);
}

Vector3f EvaluateGeneral3(const MinMaxCurve (&curves)[3], float t, const Factors& f)
{
    return Vector3f(EvaluateGeneral(curves[0], t, f.r[0]), EvaluateGeneral(curves[1], t, f.r[1]),
                    EvaluateGeneral(curves[2], t, f.r[2]));
}

template <class PolyCurves>
void VelocityProceduralTpl(const MinMaxCurve (&curves)[3], ParticleSystemParticles& particles, bool convert,
                           const Matrix4x4f& matrix)
{
    ProceduralAxes<PolyCurves> axes;
    BuildAxes(axes, curves, false);
    const size_t n = particles.array_size();
    for (size_t i = 0; i < n; ++i)
    {
        const float t = particles.agePercent[i] * 0.01f;
        const Factors f = DrawFactors(particles.randomSeed[i], VelocityModule::kRandomOffset);
        Vector3f d = Integrated(axes.single, t, f) / particles.invStartLifetime[i];
        Vector3f v = EvaluateGeneral3(curves, t, f);
        if (convert)
        {
            d = matrix.MultiplyVector3(d);
            v = matrix.MultiplyVector3(v);
        }
        particles.position[i] += d;
        particles.animatedVelocity[i] += v;
    }
}

template <class PolyCurves>
void ForceProceduralTpl(const MinMaxCurve (&curves)[3], ParticleSystemParticles& particles, bool convert,
                        const Matrix4x4f& matrix)
{
    ProceduralAxes<PolyCurves> axes;
    BuildAxes(axes, curves, true);
    const size_t n = particles.array_size();
    for (size_t i = 0; i < n; ++i)
    {
        const float t = particles.agePercent[i] * 0.01f;
        const Factors f = DrawFactors(particles.randomSeed[i], ForceModule::kRandomOffset);
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        Vector3f g = Integrated(axes.single, t, f) * lifetime;
        Vector3f d = DoubleIntegrated(axes.twice, t, f) * (lifetime * lifetime);
        if (convert)
        {
            d = matrix.MultiplyVector3(d);
            g = matrix.MultiplyVector3(g);
        }
        particles.position[i] += d;
        particles.velocity[i] += g;
    }
}

// Per axis [lo, hi] x scale; a world-space box is turned by the matrix without its translation.
void AxisBounds(MinMaxAABB& bounds, const Vector2f (&ranges)[3], float scale, bool inWorldSpace,
                const Matrix4x4f& matrix)
{
    MinMaxAABB box;
    box.m_Min = Vector3f(ranges[0].x * scale, ranges[1].x * scale, ranges[2].x * scale);
    box.m_Max = Vector3f(ranges[0].y * scale, ranges[1].y * scale, ranges[2].y * scale);
    if (!inWorldSpace)
    {
        bounds = box;
        return;
    }
    Matrix4x4f rotation = matrix;
    rotation.Get(0, 3) = rotation.Get(1, 3) = rotation.Get(2, 3) = 0.0f;
    MinMaxAABB turned;
    TransformAABBSlow(box, rotation, turned);
    bounds = turned;
}

bool TripleSupportsProcedural(const MinMaxCurve (&curves)[3])
{
    for (const MinMaxCurve& curve : curves)
        if (!CurvesSupportProcedural(curve.GetCurves(), curve.GetState()))
            return false;
    return true;
}
} // namespace

ParticleSystemCurveEvalMode GetCurveTripleEvalMode(const MinMaxCurve (&curves)[3])
{
    auto all = [&](auto test) { return test(curves[0]) && test(curves[1]) && test(curves[2]); };
    if (all([](const MinMaxCurve& c) { return c.GetState() == kMMCScalar; }))
        return kEMScalar;
    const bool optimized = AllOptimized(curves);
    if (optimized && all([](const MinMaxCurve& c) { return UsesMinCurveState(c.GetState()); }))
        return kEMOptimizedMinMax;
    // One mode for the three axes: where their states differ, a random axis is evaluated without its
    // random factor (modes 1 and 3). Authored effects rely on this.
    return optimized ? kEMOptimized : kEMSlow;
}

// [SECTION] Velocity over lifetime

void VelocityModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                            ParticleSystemParticles& particles, size_t first, size_t end) const
{
    Matrix4x4f matrix;
    const bool convert = ConvertMatrix(roState, state, m_InWorldSpace, matrix);
    UpdateByMode(m_Curves, particles, particles.animatedVelocity, first, end, kRandomOffset, convert, matrix, 1.0f);
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                      ParticleSystemParticles& particles) const
{
    Matrix4x4f matrix;
    const bool convert = ConvertMatrix(roState, state, m_InWorldSpace, matrix);
    if (AllOptimized(m_Curves))
        VelocityProceduralTpl<MinMaxOptimizedPolyCurves>(m_Curves, particles, convert, matrix);
    else
        VelocityProceduralTpl<MinMaxPolyCurves>(m_Curves, particles, convert, matrix);
}

void VelocityModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const
{
    const Vector2f ranges[3] = {m_Curves[0].FindMinMaxIntegrated(), m_Curves[1].FindMinMaxIntegrated(),
                                m_Curves[2].FindMinMaxIntegrated()};
    AxisBounds(bounds, ranges, maxLifetime, m_InWorldSpace, matrix);
}

bool VelocityModule::SupportsProcedural() const
{
    return TripleSupportsProcedural(m_Curves);
}

// [SECTION] Force over lifetime

void ForceModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                         ParticleSystemParticles& particles, size_t first, size_t end, float dt)
{
    Matrix4x4f matrix;
    const bool convert = ConvertMatrix(roState, state, m_InWorldSpace, matrix);
    if (!m_RandomizePerFrame)
    {
        UpdateByMode(m_Curves, particles, particles.velocity, first, end, kRandomOffset, convert, matrix, dt);
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        Factors f;
        for (float& r : f.r)
            r = m_Random.GetFloat();
        Vector3f a = EvaluateGeneral3(m_Curves, particles.agePercent[i] * 0.01f, f);
        if (convert)
            a = matrix.MultiplyVector3(a);
        particles.velocity[i] += dt * a;
    }
}

void ForceModule::UpdateProcedural(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                   ParticleSystemParticles& particles) const
{
    Matrix4x4f matrix;
    const bool convert = ConvertMatrix(roState, state, m_InWorldSpace, matrix);
    if (AllOptimized(m_Curves))
        ForceProceduralTpl<MinMaxOptimizedPolyCurves>(m_Curves, particles, convert, matrix);
    else
        ForceProceduralTpl<MinMaxPolyCurves>(m_Curves, particles, convert, matrix);
}

void ForceModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const
{
    const Vector2f ranges[3] = {m_Curves[0].FindMinMaxDoubleIntegrated(), m_Curves[1].FindMinMaxDoubleIntegrated(),
                                m_Curves[2].FindMinMaxDoubleIntegrated()};
    AxisBounds(bounds, ranges, maxLifetime * maxLifetime, m_InWorldSpace, matrix);
}

bool ForceModule::SupportsProcedural() const
{
    return !m_RandomizePerFrame && TripleSupportsProcedural(m_Curves);
}
