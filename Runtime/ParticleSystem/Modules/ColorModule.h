#pragma once
// The render-time colour and size modules: ColorModule and ColorBySpeedModule tint, SizeModule and
// SizeBySpeedModule scale the per-frame copies of the particles' colours and sizes, by age or by
// speed mapped through a range. The stored particles are never written.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Serialize/TransferFunctions/VectorTransferTraits.h"

#include <cstddef>
#include <cstdint>

struct ParticleSystemParticles;

// The blend of the minimum and maximum gradients at t (each evaluated directly) by the byte r.
ColorRGBA32 EvaluateRandomGradient(const MinMaxGradient& gradient, float t, uint8_t r);

// A speed range whose minimum stays 0.001 below its maximum.
class ParticleSpeedRange
{
public:
    void CheckConsistency();
    Vector2f GetRange() const { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }

protected:
    Vector2f m_Range{0.0f, 1.0f};
};

class ColorModule : public ParticleSystemModule
{
public:
    enum : uint32_t { kRandomOffset = 0x591BC05Cu };

    ColorModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ColorModule"; }
    static constexpr bool kMightContainPPtr = false;
    void CheckConsistency() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Gradient, "gradient");
    }

    // colour[i] x gradient(age) for [from, to).
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* color, size_t from, size_t to) const;

    MinMaxGradient& GetGradient() { return m_Gradient; }
    const MinMaxGradient& GetGradient() const { return m_Gradient; }

protected:
    MinMaxGradient m_Gradient;
};

class ColorBySpeedModule : public ColorModule, public ParticleSpeedRange
{
public:
    enum : uint32_t { kRandomOffset = 0x40EB95E4u };

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    using ParticleSpeedRange::CheckConsistency;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ColorModule::Transfer(transfer);
        transfer.Transfer(m_Range, "range");
    }

    // colour[i] x gradient(speed) for [from, to).
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* color, size_t from, size_t to) const;
};

class SizeModule : public ParticleSystemModule
{
public:
    enum : uint32_t { kRandomOffset = 0x8D2C8431u };

    SizeModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SizeModule"; }
    static constexpr bool kMightContainPPtr = false;
    void CheckConsistency() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "curve");
    }

    // size[i] x max(0, curve(age)) for [from, to).
    void Update(const ParticleSystemParticles& particles, float* size, size_t from, size_t to) const;

    MinMaxCurve& GetCurve() { return m_Curve; }
    const MinMaxCurve& GetCurve() const { return m_Curve; }

protected:
    MinMaxCurve m_Curve;
};

class SizeBySpeedModule : public SizeModule, public ParticleSpeedRange
{
public:
    enum : uint32_t { kRandomOffset = 0xF3857F6Fu };

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    using ParticleSpeedRange::CheckConsistency;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        SizeModule::Transfer(transfer);
        transfer.Transfer(m_Range, "range");
    }

    // size[i] x max(0, curve(speed)) for [from, to).
    void Update(const ParticleSystemParticles& particles, float* size, size_t from, size_t to) const;
};
