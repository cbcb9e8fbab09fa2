#pragma once
// EmissionModule: how many particles one step creates, from a rate over time or over the
// emitter's distance, with a carried remainder and up to four bursts in the cycle.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

struct ParticleSystemReadOnlyState;
struct ParticleSystemEmissionState;
class ParticleSystem;

enum EmissionRateMode
{
    kEmissionRateOverTime = 0,
    kEmissionRateOverDistance = 1
};

struct ParticleSystemEmissionData
{
    enum { kMaxNumBursts = 4 };

    ParticleSystemEmissionData();

    int type;
    MinMaxCurve rate;
    float burstTime[kMaxNumBursts];
    uint16_t burstParticleCount[kMaxNumBursts];
    uint16_t burstParticleMaxCount[kMaxNumBursts];
    // Slots in use; never above kMaxNumBursts once the module's consistency check ran.
    uint8_t burstCount;
};

class EmissionModule : public ParticleSystemModule
{
public:
    EmissionModule() : ParticleSystemModule(true) {}
    static const char* GetTypeString() { return "EmissionModule"; }
    static constexpr bool kMightContainPPtr = false;

    // Rate scalar to at least 0, the rate's optimized form rebuilt, burst times to at least 0,
    // each maximum to at least its minimum, the burst count to 4.
    void CheckConsistency();
    void AwakeFromLoad(ParticleSystem& system, const ParticleSystemReadOnlyState& roState);
    // The system's seed, or a fresh process-wide one when that is 0.
    void ResetSeed(const ParticleSystemReadOnlyState& roState);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Rand& GetRandom() { return m_Random; }
    ParticleSystemEmissionData& GetEmissionData() { return m_EmissionData; }
    const ParticleSystemEmissionData& GetEmissionData() const { return m_EmissionData; }

    // The particles of the window [fromT, toT) of a cycle of the given length (toT below fromT
    // when a looping cycle wrapped); numContinuous of them come from the rate.
    static void Emit(ParticleSystemEmissionState& state, size_t& amount, size_t& numContinuous, Rand& random,
                     const ParticleSystemEmissionData& data, const Vector3f& velocity, float fromT, float toT,
                     float dt, float length);

private:
    ParticleSystemEmissionData m_EmissionData;
    Rand m_Random{0};
};

template <class TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    transfer.SetVersion(2);
    ParticleSystemEmissionData& d = m_EmissionData;
    transfer.Transfer(d.type, "m_Type");
    transfer.Transfer(d.rate, "rate");
    static const char* const kCount[] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kMaxCount[] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
    static const char* const kTime[] = {"time0", "time1", "time2", "time3"};
    for (int i = 0; i < ParticleSystemEmissionData::kMaxNumBursts; ++i)
        transfer.Transfer(d.burstParticleCount[i], kCount[i]);
    for (int i = 0; i < ParticleSystemEmissionData::kMaxNumBursts; ++i)
        transfer.Transfer(d.burstParticleMaxCount[i], kMaxCount[i]);
    for (int i = 0; i < ParticleSystemEmissionData::kMaxNumBursts; ++i)
        transfer.Transfer(d.burstTime[i], kTime[i]);
    transfer.Transfer(d.burstCount, "m_BurstCount");
    transfer.Align();
    if (transfer.IsVersionSmallerOrEqual(1))
        for (int i = 0; i < ParticleSystemEmissionData::kMaxNumBursts; ++i)
            d.burstParticleMaxCount[i] = d.burstParticleCount[i];
}
