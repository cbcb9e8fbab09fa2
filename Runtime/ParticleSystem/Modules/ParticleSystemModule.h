#pragma once
// ParticleSystemModule: the base of the seventeen particle modules. Each module stores "enabled"
// and an alignment first, then its own fields. Modules whose settings are not built yet carry only
// the base (and, for the initial module, the start values the component's operations reach).

#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemGradients.h"

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabled) : m_Enabled(enabled) {}
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

protected:
    bool m_Enabled;
};

// A module whose own fields come with its own work: the base alone for now.
#define KORVO_PARTICLE_BASE_MODULE(Klass, enabledByDefault)                                   \
    class Klass : public ParticleSystemModule                                                 \
    {                                                                                         \
    public:                                                                                   \
        Klass() : ParticleSystemModule(enabledByDefault) {}                                   \
        static const char* GetTypeString() { return #Klass; }                                \
        static constexpr bool kMightContainPPtr = false;                                      \
        void CheckConsistency() {}                                                            \
    };

