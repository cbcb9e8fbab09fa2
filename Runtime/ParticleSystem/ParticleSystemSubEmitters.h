#pragma once
// Sub-emitter plumbing: the per-frame entries of a parent's sub-emitters, the counting of one
// emission with the sub-emitter's own settings (RecordEmit), and the commands that an update job
// records for the main thread to play into the sub-emitter systems.
//
// Each entry carries its own copy of the sub-emitter's emission generator, taken on the main thread
// when the entries are built and written back there when they are freed, so that two parents
// updating on two jobs never draw from one generator.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

#include <cstddef>
#include <vector>

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct ParticleSystemParticles;
struct ParticleSystemEmissionState;
class ParticleSystem;

enum ParticleSystemSubType
{
    SubTypeBirth = 0,
    SubTypeCollision = 1,
    SubTypeDeath = 2,
};

// Which store of the sub-emitter an emission fills.
enum ParticleSystemEmitMode
{
    kParticleSystemEmitLive = 0,    // playback on the main thread
    kParticleSystemEmitStaging = 1, // a synchronous parent update
};

struct ParticleSystemSubEmitterData
{
    // Copies the sub-emitter's emission settings and generator and marks it as driven by a parent.
    void Init(ParticleSystem& subEmitter);

    ParticleSystemEmissionData emissionData;
    float delay = 0.0f;
    float duration = 0.0f;
    ParticleSystem* system = nullptr;
    Rand random{0};
};

struct SubEmitterEmitCommand
{
    float emitSpacing = 0.0f;
    float emitRemainder = 0.0f;
    Vector3f position;
    Vector3f velocity;
    int subType = 0;
    int subIndex = 0;
    int amount = 0;
    int numContinuous = 0;
    float deltaTime = 0.0f;
    float time = 0.0f;
    float age = 0.0f;
};

// At most this many commands per system and frame; the rest are dropped.
const int kMaxSubEmitterCommands = 1024;

// The world position and total world velocity of particle i.
void CalculatePositionAndVelocity(Vector3f& position, Vector3f& velocity, const ParticleSystemReadOnlyState& roState,
                                  const ParticleSystemState& state, const ParticleSystemParticles& particles,
                                  size_t i);
// Counts the emission of entry `entry` for particle i over [max(0, a - b), a) of a cycle of length c
// and records it (a job: into the state's buffer while it has room) or emits it at once into the
// sub-emitter's staging store.
void RecordEmit(ParticleSystemEmissionState& emission, ParticleSystemSubEmitterData& entry,
                const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                const ParticleSystemParticles& particles, ParticleSystemSubType type, int index, size_t i, float a,
                float b, float c);
// The emissions of the entries of one list for particle i at a collision or a death.
void RecordEventEmits(std::vector<ParticleSystemSubEmitterData>& entries, ParticleSystemSubType type,
                      const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                      const ParticleSystemParticles& particles, size_t i);
// Records the death sub-emitters of particle i, then moves particle n - 1 over it and lowers n.
void KillParticle(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                  ParticleSystemParticles& particles, size_t i, size_t& n);

// Tests only: draw from the sub-emitter's own emission generator (one generator shared by every
// parent) instead of the entry's copy.
void SetSharedSubEmitterGeneratorForTests(bool shared);
bool UsesSharedSubEmitterGenerator();
