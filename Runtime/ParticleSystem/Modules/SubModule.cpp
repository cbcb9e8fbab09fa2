#include "Runtime/ParticleSystem/Modules/SubModule.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

int SubModule::Resolve(int type, ParticleSystem** out) const
{
    if (type < SubTypeBirth || type > SubTypeDeath)
        return 0;
    int count = 0;
    for (int slot = type * 2; slot < type * 2 + 2; ++slot)
        if (ParticleSystem* system = m_SubEmitters[slot])
            out[count++] = system;
    return count;
}

int SubModule::GetSubEmitterPtrs(ParticleSystem** out) const
{
    for (int i = 0; i < kMaxSubEmitters; ++i)
        out[i] = nullptr;
    int count = 0;
    for (const PPtr<ParticleSystem>& reference : m_SubEmitters)
        if (ParticleSystem* system = reference)
            out[count++] = system;
    return count;
}

int SubModule::GetSubEmitterTypeCount(int type) const
{
    ParticleSystem* slots[2];
    return Resolve(type, slots);
}

void SubModule::Update(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                       ParticleSystemParticles& particles, size_t first, size_t end, float dt)
{
    std::vector<ParticleSystemSubEmitterData>& entries = state.subEmittersBirth;
    // The store keeps one accumulator per resolving birth reference; entries beyond them emit nothing.
    const size_t usable = std::min(entries.size(), size_t(std::max(0, particles.numEmitAccumulators)));
    for (size_t k = 0; k < usable; ++k)
    {
        ParticleSystemSubEmitterData& entry = entries[k];
        dynamic_array<float>& accumulator = particles.emitAccumulator[k];
        for (size_t j = first; j < end; ++j)
        {
            const float age = particles.agePercent[j] * 0.01f / particles.invStartLifetime[j];
            const float t = age - entry.delay;
            if (!(t >= 0.0f && t < entry.duration))
                continue;
            ParticleSystemEmissionState emission;
            emission.emitRemainder = accumulator[j];
            RecordEmit(emission, entry, roState, state, particles, SubTypeBirth, int(k), j, t, dt, entry.duration);
            accumulator[j] = emission.emitRemainder;
        }
    }
}
