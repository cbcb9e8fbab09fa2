#pragma once
// ClampVelocityModule (limit velocity over lifetime: speed or per-axis limits, damped at a rate per
// second that does not depend on the step) and InheritVelocityModule (a share of the emitter's
// velocity, at birth or in every step, for world-space systems).

#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct ParticleSystemParticles;

class ClampVelocityModule : public ParticleSystemModule
{
public:
    enum : uint32_t { kRandomOffset = 0x13371337u };

    ClampVelocityModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    static constexpr bool kMightContainPPtr = false;

    // dampen to 0 ... 1; the four scalars to at least 0 (NaN to 0), their optimized forms rebuilt.
    void CheckConsistency();
    // Pulls the total velocity of [first, end) towards the limit; the correction goes into velocity.
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt) const;
    // 1 - (1 - dampen)^(30 dt).
    static float DampingFactor(float dampen, float dt);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curves[0], "x");
        transfer.Transfer(m_Curves[1], "y");
        transfer.Transfer(m_Curves[2], "z");
        transfer.Transfer(m_Magnitude, "magnitude");
        transfer.Transfer(m_SeparateAxis, "separateAxis");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(m_Dampen, "dampen");
    }

    MinMaxCurve& GetCurve(int axis) { return m_Curves[axis]; }
    MinMaxCurve& GetMagnitude() { return m_Magnitude; }
    const MinMaxCurve& GetMagnitude() const { return m_Magnitude; }
    bool GetInWorldSpace() const { return m_InWorldSpace; }
    void SetInWorldSpace(bool on) { m_InWorldSpace = on; }
    bool GetSeparateAxis() const { return m_SeparateAxis; }
    void SetSeparateAxis(bool on) { m_SeparateAxis = on; }
    float GetDampen() const { return m_Dampen; }
    void SetDampen(float dampen) { m_Dampen = dampen; }

private:
    MinMaxCurve m_Curves[3];
    MinMaxCurve m_Magnitude;
    bool m_InWorldSpace = false;
    bool m_SeparateAxis = false;
    float m_Dampen = 1.0f;
};

class InheritVelocityModule : public ParticleSystemModule
{
public:
    enum : uint32_t { kRandomOffset = 0x0033E627u };
    enum { kInitial = 0, kCurrent = 1 };

    InheritVelocityModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "InheritVelocityModule"; }
    static constexpr bool kMightContainPPtr = false;
    void CheckConsistency() {}

    // Adds share x source to animatedVelocity of [first, end); nothing in a local-space system.
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end) const;
    // Adds the birth share to velocity of the particles from first to the end of the store: initial
    // mode with a constant share only (curve evaluated at the system's normalised time tn).
    void StartBirthShare(const ParticleSystemReadOnlyState& roState, ParticleSystemParticles& particles,
                         size_t first, const Vector3f& emitterVelocity, float tn) const;
    // The initial mode with a share that changes over the particle's life reads initialVelocity.
    bool NeedsInitialVelocity() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Curve, "m_Curve");
    }

    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    MinMaxCurve& GetCurve() { return m_Curve; }
    const MinMaxCurve& GetCurve() const { return m_Curve; }

private:
    // Any stored mode other than current is treated as initial.
    bool IsCurrentMode() const { return m_Mode == kCurrent; }
    bool HasConstantShare() const { return m_Curve.GetState() == kMMCScalar || m_Curve.GetState() == kMMCTwoConstants; }

    int m_Mode = kInitial;
    MinMaxCurve m_Curve;
};
