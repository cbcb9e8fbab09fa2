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

KORVO_PARTICLE_BASE_MODULE(ExternalForcesModule, false)
KORVO_PARTICLE_BASE_MODULE(SubModule, false)

// The collision settings the frame update reads; stored fields come with the collision work.
class CollisionModule : public ParticleSystemModule
{
public:
    enum { kPlaneCollision = 0, kWorldCollision = 1 };
    CollisionModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "CollisionModule"; }
    static constexpr bool kMightContainPPtr = false;
    void CheckConsistency() {}

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    // 0 high, 1 medium, 2 low.
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetSendCollisionMessages() const { return m_CollisionMessages; }
    void SetSendCollisionMessages(bool send) { m_CollisionMessages = send; }

private:
    int m_Type = kPlaneCollision;
    int m_Quality = 0;
    bool m_CollisionMessages = false;
};
