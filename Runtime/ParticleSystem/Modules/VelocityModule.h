#pragma once
// VelocityModule (velocity over lifetime, into the animated velocity of each step) and ForceModule
// (force over lifetime, into the persistent velocity), with their closed forms and bounds.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct ParticleSystemParticles;

class VelocityModule : public ParticleSystemModule
{
public:
    enum : uint32_t { kRandomOffset = 0xE0FBD834u };

    VelocityModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "VelocityModule"; }
    static constexpr bool kMightContainPPtr = false;
    void CheckConsistency() {}

    // Adds the curve velocity to animatedVelocity of [first, end).
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end) const;
    // Closed form over every particle: the integrated displacement into position, the current
    // velocity into animatedVelocity.
    void UpdateProcedural(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const;
    bool SupportsProcedural() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curves[0], "x");
        transfer.Transfer(m_Curves[1], "y");
        transfer.Transfer(m_Curves[2], "z");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Align();
    }

    MinMaxCurve& GetCurve(int axis) { return m_Curves[axis]; }
    const MinMaxCurve& GetCurve(int axis) const { return m_Curves[axis]; }
    bool GetInWorldSpace() const { return m_InWorldSpace; }
    void SetInWorldSpace(bool on) { m_InWorldSpace = on; }

private:
    MinMaxCurve m_Curves[3];
    bool m_InWorldSpace = false;
};

class ForceModule : public ParticleSystemModule
{
public:
    enum : uint32_t { kRandomOffset = 0x12460F3Bu };

    ForceModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ForceModule"; }
    static constexpr bool kMightContainPPtr = false;
    void CheckConsistency() {}

    // Adds dt times the curve acceleration to velocity of [first, end). With randomizePerFrame the
    // factors come from the module's own generator, three draws per particle in index order.
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt);
    // Closed form over every particle: the double integral into position, the integral into velocity.
    void UpdateProcedural(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const;
    // Per-frame factors have no closed form.
    bool SupportsProcedural() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curves[0], "x");
        transfer.Transfer(m_Curves[1], "y");
        transfer.Transfer(m_Curves[2], "z");
        transfer.Transfer(m_InWorldSpace, "inWorldSpace");
        transfer.Transfer(m_RandomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    MinMaxCurve& GetCurve(int axis) { return m_Curves[axis]; }
    const MinMaxCurve& GetCurve(int axis) const { return m_Curves[axis]; }
    bool GetInWorldSpace() const { return m_InWorldSpace; }
    void SetInWorldSpace(bool on) { m_InWorldSpace = on; }
    bool GetRandomizePerFrame() const { return m_RandomizePerFrame; }
    void SetRandomizePerFrame(bool on) { m_RandomizePerFrame = on; }
    // Seeded with 0 at construction and never reseeded.
    Rand& GetRandom() { return m_Random; }

private:
    MinMaxCurve m_Curves[3];
    bool m_InWorldSpace = false;
    bool m_RandomizePerFrame = false;
    Rand m_Random{0};
};

// The mode one loop uses for all three axes of a curve triple.
ParticleSystemCurveEvalMode GetCurveTripleEvalMode(const MinMaxCurve (&curves)[3]);
