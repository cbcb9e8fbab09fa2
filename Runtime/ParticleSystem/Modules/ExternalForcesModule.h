#pragma once
// ExternalForcesModule: every wind zone pushes the particles, its strength pulsing over time and
// scaled by the module's multiplier. Directional zones push along their (scaled) z axis; spherical
// zones pull towards their centre, fully there and not at all from their radius on.
//
// The zones are read once per frame into flat records on the main thread (Allocate), while the
// update is prepared; the update job reads only those records, never the zones or the time.

#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct ParticleSystemParticles;

struct WindZoneRecord
{
    Vector3f position;
    Vector3f direction; // the zone matrix's third column: scaled, not normalised
    int mode = 0;
    float radius = 0.0f;
    float strength = 0.0f;
};

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "ExternalForcesModule"; }
    static constexpr bool kMightContainPPtr = false;
    void CheckConsistency() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Multiplier, "multiplier");
    }

    // Main thread: one record per zone in the list now, with its pulsing strength at the time since
    // the scene loaded.
    static void Allocate(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state);
    // The update job's start: the records are already built.
    static void Cache(const ParticleSystemReadOnlyState&, ParticleSystemState&) {}
    static void FreeCache(ParticleSystemState& state);
    void Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt) const;
    // strength x (1 + magnitude x 0.333 x (cos x + cos 0.375x + cos 0.05x)), x = t x pi x frequency.
    static float PulsingStrength(float strength, float pulseMagnitude, float pulseFrequency, float t);

    float GetMultiplier() const { return m_Multiplier; }
    void SetMultiplier(float multiplier) { m_Multiplier = multiplier; }

private:
    float m_Multiplier = 1.0f;
};
