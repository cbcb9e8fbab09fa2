#pragma once
// RotationModule and RotationBySpeedModule: angular speed each step from a curve over the
// particle's age or over its speed, signed like the particle's start rotation.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferFunctions/VectorTransferTraits.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct ParticleSystemParticles;

class RotationModule : public ParticleSystemModule
{
public:
    enum : uint32_t { kRandomOffset = 0x6AED452Eu };

    RotationModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "RotationModule"; }
    static constexpr bool kMightContainPPtr = false;
    void CheckConsistency() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Adds sign x curve(age) to the rotational speed of particles [first, end).
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, float randomizeRotationDirection, size_t first,
                size_t end) const;
    // Adds the integral over each particle's age to its rotation; Z only without separate axes.
    void UpdateProcedural(const ParticleSystemState& state, ParticleSystemParticles& particles,
                          float randomizeRotationDirection) const;
    // The axes used support the closed form.
    bool SupportsProcedural() const;

    MinMaxCurve& GetCurve(int axis) { return axis == 0 ? m_X : axis == 1 ? m_Y : m_Curve; }
    const MinMaxCurve& GetCurve(int axis) const { return axis == 0 ? m_X : axis == 1 ? m_Y : m_Curve; }
    bool GetSeparateAxes() const { return m_SeparateAxes; }
    void SetSeparateAxes(bool on) { m_SeparateAxes = on; }

protected:
    MinMaxCurve m_X;
    MinMaxCurve m_Y;
    MinMaxCurve m_Curve;
    bool m_SeparateAxes = false;
};

template <class TransferFunction>
void RotationModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(m_X, "x");
    transfer.Transfer(m_Y, "y");
    transfer.Transfer(m_Curve, "curve");
    transfer.Transfer(m_SeparateAxes, "separateAxes");
    transfer.Align();
}

class RotationBySpeedModule : public RotationModule
{
public:
    enum : uint32_t { kRandomOffset = 0xDEC4AEA1u };

    RotationBySpeedModule() = default;
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    // The range's maximum stays at least 0.001 above its minimum.
    void CheckConsistency();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        RotationModule::Transfer(transfer);
        transfer.Transfer(m_Range, "range");
    }

    // Adds sign x curve(speed mapped through the range) to the rotational speed of [first, end).
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, float randomizeRotationDirection, size_t first,
                size_t end) const;

    Vector2f GetRange() const { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }

private:
    Vector2f m_Range{0.0f, 1.0f};
};
