#pragma once
// The particle systems updated each frame and the three phases of their update.
//
// Synchronisation rule: the phases are the only synchronisation. BeginUpdateAll prepares every
// listed system on the main thread and schedules one job per system; EndUpdateAll (or the first
// SyncJobs after it) waits for them. Between the two, a job reads nothing that main-thread code can
// change, and writes only its own system (state, read-only state, modules, stores). Main-thread
// code that touches a listed system while jobs are in flight calls ParticleSystem::SyncJobs first.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/Jobs.h"

#include <cstdint>

class ParticleSystem;
class Camera;
struct RendererCullData;
struct IndexList;

class ParticleSystemManager
{
public:
    // Registers the culling-output callback of the particle renderer type; the destructor
    // unregisters it.
    ParticleSystemManager();
    ~ParticleSystemManager();
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;

    dynamic_array<ParticleSystem*> systems;
    JobFence collisionJobFence;
    JobFence jobFence;
    uint32_t geometryFence = 0;
    bool jobsInFlight = false;
};

extern ParticleSystemManager* gParticleSystemManager;

// The module's set-up (installs the particle module interface) and clean-up, and their hand-over
// to the module list (done when the library loads).
void InitializeParticleSystemModule();
void CleanupParticleSystemModule();
void LinkParticleSystemModule();
// Tests: whether the last BeginUpdateAll kept its job lists on the stack, and an observer that
// every update job calls first (null: none).
bool ParticleSystemJobListsWereOnStack();
void SetParticleJobObserverForTests(void (*observer)(ParticleSystem& system));
