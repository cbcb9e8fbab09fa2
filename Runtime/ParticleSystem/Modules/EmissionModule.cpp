#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// Burst particles whose time lies in [fromT, toT).
size_t AccumulateBursts(const ParticleSystemEmissionData& data, float fromT, float toT, Rand& random)
{
    const int count = std::min<int>(data.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
    size_t total = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!(data.burstTime[i] >= fromT && data.burstTime[i] < toT))
            continue;
        const uint32_t mn = data.burstParticleCount[i];
        const uint32_t mx = data.burstParticleMaxCount[i];
        if (mn < mx)
            total += mn + random.Get() % (mx - mn);
        else if (mn > mx)
            total += mn - random.Get() % (mn - mx);
        else
            total += mn;
    }
    return total;
}

// The rate at normalised time t; below zero and NaN count as none.
float RateAt(const ParticleSystemEmissionData& data, float t, float r)
{
    const float rate = Evaluate(data.rate, t, r);
    return rate > 0.0f ? rate : 0.0f;
}
} // namespace

ParticleSystemEmissionData::ParticleSystemEmissionData() : type(kEmissionRateOverTime), burstCount(0)
{
    for (int i = 0; i < kMaxNumBursts; ++i)
    {
        burstTime[i] = 0.0f;
        burstParticleCount[i] = 30;
        burstParticleMaxCount[i] = 30;
    }
}

void EmissionModule::CheckConsistency()
{
    ParticleSystemEmissionData& d = m_EmissionData;
    d.rate.scalar = d.rate.scalar >= 0.0f ? d.rate.scalar : 0.0f;
    d.rate.RebuildOptimized();
    // A stored count above the four slots would index past them.
    d.burstCount = std::min<uint8_t>(d.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
    for (int i = 0; i < d.burstCount; ++i)
    {
        d.burstTime[i] = d.burstTime[i] >= 0.0f ? d.burstTime[i] : 0.0f;
        d.burstParticleMaxCount[i] = std::max(d.burstParticleCount[i], d.burstParticleMaxCount[i]);
    }
}

void EmissionModule::AwakeFromLoad(ParticleSystem&, const ParticleSystemReadOnlyState& roState)
{
    ResetSeed(roState);
}

void EmissionModule::ResetSeed(const ParticleSystemReadOnlyState& roState)
{
    m_Random.SetSeed(roState.randomSeed != 0 ? roState.randomSeed : GetGlobalRandomSeed());
}

void EmissionModule::Emit(ParticleSystemEmissionState& state, size_t& amount, size_t& numContinuous, Rand& random,
                          const ParticleSystemEmissionData& data, const Vector3f& velocity, float fromT, float toT,
                          float dt, float length)
{
    const float r = random.GetFloat();
    float continuous = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    const bool overTime = data.type != kEmissionRateOverDistance;
    if (overTime)
    {
        a = std::max(0.0f, fromT);
        b = std::max(0.0f, toT);
        if (b >= a)
            continuous = (b - a) * RateAt(data, b / length, r);
        else
            continuous = b * RateAt(data, b / length, r) + (length - a) * RateAt(data, 1.0f, r);
    }
    else
        continuous = RateAt(data, toT / length, r) * dt * Magnitude(velocity);

    state.emitSpacing = continuous >= 0.0001f ? 1.0f / continuous : 1.0f;
    const float total = continuous + state.emitRemainder;
    // Bounded so that a huge rate cannot overflow the count; the particle maximum caps it later.
    const float kMaxCount = 4294967040.0f;
    const float whole = total >= 0.0f ? std::min(std::trunc(total), kMaxCount) : 0.0f;
    const size_t n = size_t(whole);
    state.emitRemainder = total >= 0.0f && total < kMaxCount ? total - whole : 0.0f;
    amount = n;
    numContinuous = n;

    if (overTime)
    {
        if (b >= a)
            amount += AccumulateBursts(data, a, b, random);
        else
        {
            amount += AccumulateBursts(data, 0.0f, b, random);
            amount += AccumulateBursts(data, a, length + 0.0001f, random);
        }
    }
}
