#pragma once
// InitialModule: the birth values of every particle (lifetime, speed, colour, size, rotation),
// gravity each step, the particle capacity, and the closed-form regeneration of recorded emissions.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct ParticleSystemParticles;
class ParticleSystem;

class InitialModule : public ParticleSystemModule
{
public:
    enum : uint32_t
    {
        kRotationSignOffset = uint32_t(-13913692),
        kStartSpeedOffset = uint32_t(-1767223837),
    };

    InitialModule() : ParticleSystemModule(true) {}
    static const char* GetTypeString() { return "InitialModule"; }
    static constexpr bool kMightContainPPtr = false;

    // Lifetime scalar to 0.05 ... 100000, size scalar and maximum count to at least 0, the
    // rotation-direction share to 0 ... 1.
    void CheckConsistency();
    void AwakeFromLoad(ParticleSystem& system, const ParticleSystemReadOnlyState& roState);
    void ResetSeed(const ParticleSystemReadOnlyState& roState);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Birth values of the particles from first to the end of the store; five generator steps each.
    void Start(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
               ParticleSystemParticles& particles, const Matrix4x4f& matrix, size_t first, float t);
    // Gravity (the state's snapshot) into velocity; animated velocity cleared; rotational speed
    // cleared when asked.
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt,
                bool clearRotationalSpeed) const;
    // Appends the particles of one recorded emission that are still alive, already aged.
    void GenerateProcedural(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                            ParticleSystemParticles& particles, const struct ParticleSystemEmitReplay& replay);
    // Gravity times the modifier, in simulation space; asks the physics module, which may be
    // absent (a default then, with a warning once per process). Main thread.
    Vector3f GetGravity(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state) const;

    MinMaxCurve& GetLifeTimeCurve() { return m_Lifetime; }
    const MinMaxCurve& GetLifeTimeCurve() const { return m_Lifetime; }
    MinMaxCurve& GetSpeedCurve() { return m_Speed; }
    const MinMaxCurve& GetSpeedCurve() const { return m_Speed; }
    MinMaxCurve& GetSizeCurve() { return m_Size; }
    const MinMaxCurve& GetSizeCurve() const { return m_Size; }
    MinMaxCurve& GetRotationCurve(int axis) { return m_Rotation[axis]; }
    MinMaxGradient& GetColor() { return m_Color; }
    int GetMaxNumParticles() const { return m_MaxNumParticles; }
    void SetMaxNumParticles(int count) { m_MaxNumParticles = count; }
    bool Get3DRotation() const { return m_Rotation3D; }
    void Set3DRotation(bool on) { m_Rotation3D = on; }
    float GetRandomizeRotationDirection() const { return m_RandomizeRotationDirection; }
    void SetRandomizeRotationDirection(float share) { m_RandomizeRotationDirection = share; }
    float GetGravityModifier() const { return m_GravityModifier; }
    void SetGravityModifier(float modifier) { m_GravityModifier = modifier; }
    float GetInheritVelocity() const { return m_InheritVelocity; }
    Rand& GetRandom() { return m_Random; }

private:
    // The rotation (sign from the particle's seed; X and Y only with rotation3D) and the optional
    // arrays of a new particle i.
    void StartRotationAndArrays(ParticleSystemParticles& p, size_t i, float nt, float rotationFactor,
                                bool rotation3D, const Vector3f& emitterVelocity) const;

    MinMaxCurve m_Lifetime;
    MinMaxCurve m_Speed;
    MinMaxGradient m_Color;
    MinMaxCurve m_Size;
    MinMaxCurve m_Rotation[3]; // X, Y, Z
    float m_RandomizeRotationDirection = 0.0f;
    float m_GravityModifier = 0.0f;
    float m_InheritVelocity = 0.0f;
    int m_MaxNumParticles = 1000;
    bool m_Rotation3D = false;
    Rand m_Random{0};
};

// Tests only: the default-gravity warning shows again.
void ResetGravityWarningForTests();

template <class TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    m_Enabled = true;
    ParticleSystemModule::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Lifetime, "startLifetime");
    transfer.Transfer(m_Speed, "startSpeed");
    transfer.Transfer(m_Color, "startColor");
    transfer.Transfer(m_Size, "startSize");
    transfer.Transfer(m_Rotation[0], "startRotationX");
    transfer.Transfer(m_Rotation[1], "startRotationY");
    transfer.Transfer(m_Rotation[2], "startRotation");
    transfer.Transfer(m_RandomizeRotationDirection, "randomizeRotationDirection");
    transfer.Transfer(m_GravityModifier, "gravityModifier");
    if (transfer.IsVersionSmallerOrEqual(1))
        transfer.Transfer(m_InheritVelocity, "inheritVelocity");
    transfer.Transfer(m_MaxNumParticles, "maxNumParticles");
    transfer.Transfer(m_Rotation3D, "rotation3D");
    transfer.Align();
}
