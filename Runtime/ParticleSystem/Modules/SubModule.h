#pragma once
// SubModule: up to two sub-emitter systems for each of the particle events birth, collision and
// death, and the continuous emission of the birth sub-emitters along each particle's life.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemSubEmitters.h"

#include <cstddef>

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct ParticleSystemParticles;
class ParticleSystem;

class SubModule : public ParticleSystemModule
{
public:
    enum { kMaxSubEmitters = 6 };

    SubModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SubModule"; }
    static constexpr bool kMightContainPPtr = true;
    void CheckConsistency() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_SubEmitters[0], "subEmitterBirth");
        transfer.Transfer(m_SubEmitters[1], "subEmitterBirth1");
        transfer.Transfer(m_SubEmitters[2], "subEmitterCollision");
        transfer.Transfer(m_SubEmitters[3], "subEmitterCollision1");
        transfer.Transfer(m_SubEmitters[4], "subEmitterDeath");
        transfer.Transfer(m_SubEmitters[5], "subEmitterDeath1");
    }

    // All six slots cleared, then the resolving systems packed in reference order.
    int GetSubEmitterPtrs(ParticleSystem** out) const;
    // The resolving references of one event, packed into out[0..1]; later slots untouched.
    int GetSubEmitterPtrsBirth(ParticleSystem** out) const { return Resolve(SubTypeBirth, out); }
    int GetSubEmitterPtrsCollision(ParticleSystem** out) const { return Resolve(SubTypeCollision, out); }
    int GetSubEmitterPtrsDeath(ParticleSystem** out) const { return Resolve(SubTypeDeath, out); }
    // 0 for a value that names no event.
    int GetSubEmitterTypeCount(int type) const;

    // Birth emission of the state's birth entries for the particles of [first, end).
    static void Update(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                       ParticleSystemParticles& particles, size_t first, size_t end, float dt);

    PPtr<ParticleSystem> GetSubEmitter(int slot) const { return m_SubEmitters[slot]; }
    void SetSubEmitter(int slot, PPtr<ParticleSystem> system) { m_SubEmitters[slot] = system; }

private:
    int Resolve(int type, ParticleSystem** out) const;

    // Birth 0, birth 1, collision 0, collision 1, death 0, death 1.
    PPtr<ParticleSystem> m_SubEmitters[kMaxSubEmitters];
};
