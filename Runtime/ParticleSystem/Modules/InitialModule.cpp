#include "Runtime/ParticleSystem/Modules/InitialModule.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <atomic>

namespace
{
// Set once the default gravity was announced; update jobs may race for it.
std::atomic<bool> s_ShowedGravityWarning{false};

float DrawFloat(Rand& random)
{
    return float(random.Get() & 0x7FFFFFu) * 1.1920930376163597e-07f;
}
} // namespace

void ResetGravityWarningForTests()
{
    s_ShowedGravityWarning.store(false);
}

void InitialModule::CheckConsistency()
{
    m_Lifetime.scalar = m_Lifetime.scalar >= 0.05f ? std::min(m_Lifetime.scalar, 100000.0f) : 0.05f;
    m_Lifetime.RebuildOptimized();
    m_Size.scalar = m_Size.scalar >= 0.0f ? m_Size.scalar : 0.0f;
    m_Size.RebuildOptimized();
    m_MaxNumParticles = std::max(0, m_MaxNumParticles);
    m_RandomizeRotationDirection = m_RandomizeRotationDirection >= 0.0f ? std::min(m_RandomizeRotationDirection, 1.0f)
                                                                        : 0.0f;
}

void InitialModule::AwakeFromLoad(ParticleSystem&, const ParticleSystemReadOnlyState& roState)
{
    ResetSeed(roState);
}

void InitialModule::ResetSeed(const ParticleSystemReadOnlyState& roState)
{
    m_Random.SetSeed(roState.randomSeed != 0 ? roState.randomSeed : GetGlobalRandomSeed());
}

Vector3f InitialModule::GetGravity(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state) const
{
    if (m_GravityModifier == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f gravity(0.0f, -9.81f, 0.0f);
    if (IPhysics* physics = GetIPhysics())
        gravity = physics->GetGravity();
    else if (!s_ShowedGravityWarning.exchange(true))
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default "
                      "value for gravity. Disable stripping in Player Settings to fix this.");
    gravity *= m_GravityModifier;
    if (roState.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

void InitialModule::StartRotationAndArrays(ParticleSystemParticles& p, size_t i, float nt, float rotationFactor,
                                           bool rotation3D, const Vector3f& emitterVelocity) const
{
    const float sign = GenerateRandom(p.randomSeed[i], kRotationSignOffset) > m_RandomizeRotationDirection ? 1.0f : -1.0f;
    p.rotation[2][i] = sign * Evaluate(m_Rotation[2], nt, rotationFactor);
    if (p.uses3DRotation)
    {
        p.rotation[0][i] = rotation3D ? sign * Evaluate(m_Rotation[0], nt, rotationFactor) : 0.0f;
        p.rotation[1][i] = rotation3D ? sign * Evaluate(m_Rotation[1], nt, rotationFactor) : 0.0f;
    }
    if (p.usesRotationalSpeed)
    {
        p.rotationalSpeed[2][i] = 0.0f;
        if (p.uses3DRotation)
            p.rotationalSpeed[0][i] = p.rotationalSpeed[1][i] = 0.0f;
    }
    if (p.usesInitialVelocity)
        p.initialVelocity[i] = emitterVelocity;
    if (p.usesAxisOfRotation)
        p.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
    for (int a = 0; a < p.numEmitAccumulators; ++a)
        p.emitAccumulator[a][i] = 0.0f;
}

void InitialModule::Start(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                          ParticleSystemParticles& p, const Matrix4x4f& matrix, size_t first, float t)
{
    Vector3f direction = matrix.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    const float length = Magnitude(direction);
    direction = length > 0.00001f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f origin = matrix.GetPosition();
    const float nt = t / roState.lengthInSec;
    const size_t n = p.array_size();
    for (size_t i = first; i < n; ++i)
    {
        const uint32_t w1 = m_Random.Get();
        const float sizeFactor = DrawFloat(m_Random);
        const float lifetimeFactor = DrawFloat(m_Random);
        const float rotationFactor = DrawFloat(m_Random);
        p.color[i] = Evaluate(m_Color, nt, uint8_t((w1 >> 15) & 0xFF));
        const float size = Evaluate(m_Size, nt, sizeFactor);
        p.size[i] = size > 0.0f ? size : 0.0f;
        const float lifetime = Evaluate(m_Lifetime, nt, lifetimeFactor);
        p.randomSeed[i] = m_Random.Get();
        p.position[i] = origin;
        p.velocity[i] = direction;
        p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        p.agePercent[i] = 0.0f;
        p.invStartLifetime[i] = lifetime > 0.00001f ? 1.0f / lifetime : 100000.0f;
        StartRotationAndArrays(p, i, nt, rotationFactor, m_Rotation3D, state.emitterVelocity);
    }
}

void InitialModule::Update(const ParticleSystemReadOnlyState&, const ParticleSystemState& state,
                           ParticleSystemParticles& p, size_t first, size_t end, float dt,
                           bool clearRotationalSpeed) const
{
    const Vector3f g = state.gravity * dt;
    if (SqrMagnitude(g) > 1e-08f)
        for (size_t i = first; i < end; ++i)
            p.velocity[i] += g;
    for (size_t i = first; i < end; ++i)
        p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    if (clearRotationalSpeed && p.usesRotationalSpeed)
    {
        const int firstAxis = p.uses3DRotation ? 0 : 2;
        for (int axis = firstAxis; axis < 3; ++axis)
            for (size_t i = first; i < end; ++i)
                p.rotationalSpeed[axis][i] = 0.0f;
    }
}

void InitialModule::GenerateProcedural(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                       ParticleSystemParticles& p, const ParticleSystemEmitReplay& replay)
{
    const Matrix4x4f& matrix = roState.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    const Vector3f direction = matrix.GetAxisZ();
    const Vector3f origin = matrix.GetPosition();
    const float nt = replay.time / roState.lengthInSec;
    const size_t wanted = p.array_size() + replay.count;
    p.array_reserve((wanted + 63) & ~size_t(63));
    for (uint32_t k = 0; k < replay.count; ++k)
    {
        const uint32_t w1 = m_Random.Get();
        const float sizeFactor = DrawFloat(m_Random);
        const float lifetimeFactor = DrawFloat(m_Random);
        const float rotationFactor = DrawFloat(m_Random);
        const float lifetime = std::max(0.0f, Evaluate(m_Lifetime, nt, lifetimeFactor));
        const float offset = k < replay.numContinuous ? (float(k) + replay.emitRemainder) * replay.emitInterval : 0.0f;
        const float remaining = lifetime - replay.age - offset;
        if (!(remaining > 0.0f))
            continue;
        const size_t i = p.array_size();
        p.array_resize(i + 1);
        p.color[i] = Evaluate(m_Color, nt, uint8_t((w1 >> 15) & 0xFF));
        const float size = Evaluate(m_Size, nt, sizeFactor);
        p.size[i] = size > 0.0f ? size : 0.0f;
        p.randomSeed[i] = m_Random.Get();
        p.position[i] = origin;
        p.velocity[i] = direction;
        p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        p.agePercent[i] = (1.0f - remaining / lifetime) * 100.0f;
        p.invStartLifetime[i] = 1.0f / lifetime;
        StartRotationAndArrays(p, i, nt, rotationFactor, true, state.emitterVelocity);
    }
}
