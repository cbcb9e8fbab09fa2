#pragma once
// ParticleSystem (class 198): one particle effect's settings (the read-only state and the
// modules), its run-time state, its live and staging particle stores, its place in the manager's
// update list, and the playback operations that scripts drive.
//
// Playback, as the state's flags combine:
//   Idle               !playing  restartOnPlay                 construction, last particle dead, deactivation
//   Playing             playing               !stopEmitting    Play
//   Stopping            playing  restartOnPlay stopEmitting    Stop, end of a non-looping cycle
//   Emitting on demand  playing                stopEmitting    Emit
//   Paused             !playing !restartOnPlay                 Simulate

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
// The look modules: rotation, colour and size, texture sheet.
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Serialize/SerializeObject.h"

class Transform;
class ParticleSystemRenderer;
struct ParticleSystemNonIncrementalModules;
struct ParticleSystemParticlesTempData;

struct ParticleSystemReadOnlyState
{
    ParticleSystemReadOnlyState();

    // lengthInSec to 0.1 ... 100000, the start delay's scalar and speed to at least 0 (NaN included).
    void CheckConsistency();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve startDelay;
    float lengthInSec;
    float speed;
    uint32_t randomSeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    bool moveWithTransform;
    int scalingMode;
};

struct ParticleSystemEmissionState
{
    // The share of a step between two continuous particles, and the fractional particle carried
    // into the next step.
    float emitSpacing = 0.0f;
    float emitRemainder = 0.0f;
    void Clear() { *this = ParticleSystemEmissionState(); }
};

// One recorded emission of the closed-form path.
struct ParticleSystemEmitReplay
{
    float time = 0.0f;
    float age = 0.0f;
    float emitRemainder = 0.0f;
    float emitInterval = 0.0f;
    uint32_t count = 0;
    uint32_t numContinuous = 0;
};

// What the bounds and the closed-form check read of the renderer, taken on the main thread so an
// update job never walks the game object's components.
struct ParticleSystemRendererSettings
{
    bool present = false;
    int renderMode = 0;
    float velocityScale = 0.0f;
    float lengthScale = 0.0f;
    float maxMeshExtent = 0.0f;
    Vector3f pivot = Vector3f(0.0f, 0.0f, 0.0f);
};

struct ParticleSystemState
{
    // Adds dt to playbackTime; looping wraps it once (counting a loop), otherwise it stops at
    // lengthInSec.
    void Tick(const ParticleSystemReadOnlyState& roState, float dt);

    float pendingTime = 0.0f;
    float startDelayRemaining = 0.0f;
    bool playing = false;
    bool restartOnPlay = true;
    bool stopEmitting = false;
    int rayBudget = 0;
    uint32_t nextRaycastIndex = 0;
    // The collision module's planes of this update (simulation space inside the job).
    dynamic_array<Plane> collisionPlanes;
    // This frame's sub-emitter entries and the emissions recorded on a job for the main thread;
    // built in the preparation phase, freed in the completion phase.
    std::vector<ParticleSystemSubEmitterData> subEmittersBirth;
    std::vector<ParticleSystemSubEmitterData> subEmittersCollision;
    std::vector<ParticleSystemSubEmitterData> subEmittersDeath;
    dynamic_array<SubEmitterEmitCommand> subEmitterCommands;
    int subEmitterCommandCapacity = 0;
    // The wind zones of this update, read on the main thread while it is prepared.
    dynamic_array<WindZoneRecord> windZones;
    // Frees the three lists and the buffer.
    void ClearSubEmitterCommandBuffer();
    bool isSubEmitter = false;
    bool threadedUpdate = false;
    bool supportsProcedural = false;
    bool invalidateProcedural = false;
    bool transformChangePending = false;
    bool culled = false;
    bool firstUpdateAfterPlay = true;
    double cullTime = 0.0;
    double stopTime = 0.0;
    int numLoops = 0;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f previousEmitterPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f particleScale = Vector3f(1.0f, 1.0f, 1.0f);
    // The initial module's gravity, taken on the main thread before the simulation runs.
    Vector3f gravity = Vector3f(0.0f, 0.0f, 0.0f);
    // The renderer's settings, taken with the gravity; read instead of the renderer while threadedUpdate is set.
    ParticleSystemRendererSettings renderer;
    float playbackTime = 0.0f;
    ParticleSystemEmissionState emissionState;
    dynamic_array<ParticleSystemEmitReplay> emitReplay;
    // Simulation space; empty until the first bounds update.
    Vector3f boundsMin = Vector3f::infinityVec;
    Vector3f boundsMax = -Vector3f::infinityVec;
};

class ParticleSystem : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(ParticleSystem, Korvo::Component, 198)
    KORVO_DECLARE_SERIALIZE
public:
    ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SmartReset() override;
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // [SECTION] Playback

    void Play(bool autoPrewarm = true);
    void Stop();
    bool IsPlaying() const { return m_State->playing; }
    bool IsStopped() const { return !m_State->playing && m_State->restartOnPlay; }
    bool IsAlive() const;
    void Emit(int count);
    // Plays without emission of its own and joins the manager (a sub-emitter fed by its parent).
    void KeepUpdating();
    void Clear(bool updateBounds = true, bool keepPlaying = false);
    void Simulate(float t, bool restart);
    void AutoPrewarm();
    void SetLoop(bool loop) { m_ReadOnlyState->looping = loop; }
    float GetLengthInSec() const { return m_ReadOnlyState->lengthInSec; }
    float GetStartLifeTime() const { return m_InitialModule->GetLifeTimeCurve().scalar; }
    void SetStartSize(float size) { m_InitialModule->GetSizeCurve().SetScalar(size); }
    void SetStartColor(const ColorRGBAf& color);
    void SetMaxNumParticles(int count) { m_InitialModule->SetMaxNumParticles(count); }
    // 1 x 1 until the texture-sheet settings are built.
    void GetNumTiles(int& tilesX, int& tilesY) const;

    // Out: the time to simulate. False when nothing would be alive or the times lose precision
    // (logged, with the component's instance ID).
    bool ComputePrewarmStartParameters(float& startTime, float t);
    static void ApplyStartDelay(float& delay, float& dt);

    ParticleSystem* GetRootSystem();
    static void SetPlayOnAwakeDirectChildren(ParticleSystem& system, bool value);
    void AddParticleSystemRenderer();
    static void UpdateLocalToWorldMatrixAndScales(const ParticleSystem& system, const Transform& transform,
                                                  int scalingMode, Matrix4x4f& matrix, Vector3f& shapeScale,
                                                  Vector3f& particleScale);
    void UpdateMatricesAndScales();

    // [SECTION] Stores

    ParticleSystemParticles& GetParticles(int = 0) { return *m_Particles; }
    const ParticleSystemParticles& GetParticles(int = 0) const { return *m_Particles; }
    ParticleSystemParticles& GetStagingParticles() { return m_ParticlesStaging; }
    size_t GetParticleCount() const { return m_Particles->array_size(); }
    void SetUsesAxisOfRotation();
    void SetUsesRotationalSpeed();
    void SetUses3DRotation();
    void SetUsesInitialVelocity();
    static void AllocateParticleArrays(ParticleSystem& system);
    // Capped at the initial module's maximum particle count; returns the first new index.
    size_t AddNewParticles(ParticleSystemParticles& particles, size_t count) const;
    static void AddStagingBuffer(ParticleSystem& system);

    // [SECTION] Frame update (the manager's side)

    void AddToManager();
    void RemoveFromManager();
    int GetManagerIndex() const { return m_ManagerIndex; }
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void SyncJobs(bool renderJobsToo = true);
    static void SyncRenderJobs();
    static void OnGeometryJobsScheduled(uint32_t fence);
    static void AssignRayBudgets();
    static bool SystemWannaRayCast(const ParticleSystem& system);
    static bool CompareJobs(const ParticleSystem& a, const ParticleSystem& b);
    static void UpdateFunction(void* system);
    // An estimate of the most particles alive at once: rate x lifetime plus the largest run of
    // bursts within one lifetime.
    size_t CalculateMaxActiveParticles() const;
    // Whether the settings allow the closed form: local simulation by time, and none of the
    // modules that need stepping.
    bool DetermineSupportsProcedural() const;
    // Whether the closed form may be used now: it also decides the kind of bounds and whether an
    // invisible system may be culled.
    bool CheckSupportsProcedural() const;
    void TransformChanged(int mask);
    void RendererBecameVisible();
    void RendererBecameInvisible();
    void Cull();

    // The per-system steps of one update: prepare (main thread), simulate (a job), complete
    // (main thread).
    static void Update0(ParticleSystem& system, float dt);
    static void Update1(ParticleSystem& system, ParticleSystemParticles& particles, float dt, bool fixedTimeStep,
                        bool useProcedural, int rayBudget);
    static void Update2(ParticleSystem& system);

    // [SECTION] Simulation steps

    // The fixed step with fixedStep; otherwise dt split into the fewest equal steps of at most 0.03 s.
    static float GetTimeStep(float dt, bool fixedStep);
    // Consumes pendingTime in steps of about h; less than one step stays pending.
    static void Update1Incremental(ParticleSystem& system, ParticleSystemParticles& particles, size_t first, float h,
                                   bool procedural);
    static void UpdateModulesIncremental(ParticleSystem& system, ParticleSystemParticles& particles, size_t first,
                                         float dt);
    static void UpdateModulesPreSimulationIncremental(ParticleSystem& system, ParticleSystemParticles& particles,
                                                      size_t first, size_t end, float dt);
    // Ages, removes the dead and integrates position and rotation.
    // Dying particles fire the state's death sub-emitters when a state is given.
    static void SimulateParticles(ParticleSystemParticles& particles, size_t first, float dt,
                                  const ParticleSystemReadOnlyState* roState = nullptr,
                                  ParticleSystemState* state = nullptr);
    static void UpdateModulesPostSimulationIncremental(ParticleSystem& system, ParticleSystemParticles& particles,
                                                       size_t first, float dt);
    // The particle count of the window [fromT, toT); 0 while the emission module is disabled.
    static size_t EmitFromModules(ParticleSystem& system, ParticleSystemEmissionState& emission,
                                  size_t& numContinuous, const Vector3f& emitterVelocity, float fromT, float toT,
                                  float dt);
    static void StartParticles(ParticleSystem& system, ParticleSystemParticles& particles, float t, float dt,
                               size_t numContinuous, size_t amount, float remaining);
    // Starts the particles from first to the end of the store, each for its share of the step; one
    // that dies in its share leaves the store at once.
    static void StartModules(ParticleSystem& system, const ParticleSystemEmissionState& emission,
                             const Vector3f& emitterVelocity, const Matrix4x4f& emitterMatrix,
                             ParticleSystemParticles& particles, size_t first, float dt, float t,
                             size_t numContinuous, float remaining);

    // The render-time colour, size and sheet values of [first, end); the store is not changed.
    static void UpdateModulesNonIncremental(const ParticleSystemNonIncrementalModules& modules,
                                            const ParticleSystemParticles& particles,
                                            ParticleSystemParticlesTempData& temp, size_t first, size_t end);
    ParticleSystemNonIncrementalModules GetNonIncrementalModules() const;
    // Frees a live store and its render-time modules for the last holder, once the system is gone.
    static void FreeOrphanedStore(ParticleSystemParticles* particles, const ParticleSystemNonIncrementalModules& modules);

    // Start speed times the unit direction of the particles from first on.
    static void StartVelocity(ParticleSystem& system, ParticleSystemParticles& particles, size_t first,
                              const Vector3f& emitterVelocity, float t);

    // [SECTION] Sub-emitters

    // Rebuilds the state's three entry lists from the sub-emitter module; returns their total length.
    static size_t SetupSubEmitters(ParticleSystem& system, ParticleSystemState& state);
    // Commands one entry may record this frame: a death or collision per particle and a birth
    // emission per particle and step. Advances the emission module's generator.
    static size_t CalculateMaximumSubEmitterEmitCount(ParticleSystem& system, ParticleSystemState& state, float dt,
                                                      bool fixedStep);
    // Plays the recorded commands in order into the sub-emitters the references resolve to now,
    // then empties the buffer; main thread.
    static void PlaybackSubEmitterCommandBuffer(ParticleSystem& system, ParticleSystemState& state);
    // One command's particles into sub-emitter C, started by C's own modules at the parent particle.
    static void Emit(ParticleSystem& subEmitter, const SubEmitterEmitCommand& command, ParticleSystemEmitMode mode);
    // The longest lifetime along the sub-emitter chains below this system: a system naming itself
    // is skipped, a chain ends at a system already on it, and at most 8 levels are followed.
    float CalculateSubEmitterMaximumLifeTime(float lifetime, int depth) const;
    // The shape module's mesh data for a parent that starts this system's particles.
    void AcquireShapeMeshDataForParent() { AcquireShapeMeshData(); }

    // [SECTION] Closed form and bounds

    // Records an emission in place of starting it; the recorded total never exceeds the maximum
    // particle count.
    static void StartParticlesProcedural(ParticleSystem& system, float t, float dt, size_t numContinuous,
                                         size_t amount);
    // Rebuilds every particle from the recorded emissions; records whose particles all died go.
    static void UpdateProcedural(ParticleSystem& system, ParticleSystemParticles& particles);
    static void UpdateBounds(const ParticleSystem& system, const ParticleSystemParticles& particles,
                             ParticleSystemState& state);
    // World space; local bounds go through localToWorld.
    AABB CalculateWorldBounds() const;

    // [SECTION] Access

    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    ParticleSystemState& GetState() { return *m_State; }
    const ParticleSystemState& GetState() const { return *m_State; }
    InitialModule& GetInitialModule() { return *m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    const ShapeModule& GetShapeModule() const { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    const EmissionModule& GetEmissionModule() const { return m_EmissionModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    InheritVelocityModule& GetInheritVelocityModule() { return *m_InheritVelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    SubModule& GetSubModule() { return *m_SubModule; }
    // The render-time look modules.
    ColorModule& GetColorModule() { return *m_ColorModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    const CollisionModule& GetCollisionModule() const { return *m_CollisionModule; }
    float GetJobDeltaTime() const { return m_JobDeltaTime; }
    int GetRayBudget() const { return m_RayBudget; }
    int GetRayCountdown() const { return m_RayCountdown; }

private:
    friend class ParticleSystemManager;
    static bool IsRateOverDistance(const ParticleSystem& system);
    // The gravity snapshot the update reads; main thread.
    void SnapshotGravity();
    // The shape module's mesh data for this update, when the module is enabled.
    void AcquireShapeMeshData();
    // The sub-emitter entries and command buffer, and the collision planes, of this update; main
    // thread, before the update runs.
    void PrepareModules(float dt, bool fixedStep);
    // Main thread: each entry's generator back into the sub-emitter it was copied from.
    void ReturnSubEmitterGenerators();
    float SubEmitterMaximumLifeTime(float lifetime, int depth, dynamic_array<const ParticleSystem*>& chain) const;
    // The system's transform, or the renderer's that the shape module emits from.
    const Transform* GetEmitterTransform() const;
    // The renderer's settings now: live on the main thread, the snapshot while an update job may run.
    ParticleSystemRendererSettings GetRendererSettings() const;
    ParticleSystemRendererSettings ReadRendererSettings() const;
    void ThreadedCleanup();
    bool IsGameObjectActive() const;
    ParticleSystemRenderer* GetRenderer() const;

    ParticleSystemParticles* m_Particles;
    ParticleSystemParticles m_ParticlesStaging;
    ParticleSystemReadOnlyState* m_ReadOnlyState;
    ParticleSystemState* m_State;
    InitialModule* m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule* m_SizeModule;
    RotationModule* m_RotationModule;
    ColorModule* m_ColorModule;
    UVModule* m_UVModule;
    VelocityModule* m_VelocityModule;
    InheritVelocityModule* m_InheritVelocityModule;
    ForceModule* m_ForceModule;
    ExternalForcesModule* m_ExternalForcesModule;
    ClampVelocityModule* m_ClampVelocityModule;
    SizeBySpeedModule* m_SizeBySpeedModule;
    RotationBySpeedModule* m_RotationBySpeedModule;
    ColorBySpeedModule* m_ColorBySpeedModule;
    CollisionModule* m_CollisionModule;
    SubModule* m_SubModule;
    float m_JobDeltaTime = 1.0f;
    int m_CachedCollisionQuality = 0;
    int m_RayInterval = 0;
    int m_RayCountdown = 0;
    int m_RayBudget = 0;
    int m_ManagerIndex = -1;
};

// The incremental passes of one step, in the order they run.
enum ParticleModulePass
{
    kParticlePassInitial,
    kParticlePassRotation,
    kParticlePassVelocity,
    kParticlePassInheritVelocity,
    kParticlePassForce,
    kParticlePassExternalForces,
    kParticlePassClampVelocity,
    kParticlePassRotationBySpeed,
    kParticlePassSimulate, // age, kill, integrate
    kParticlePassSubEmitter,
    kParticlePassCollision,
};
// Called with each pass as it runs (tests; null for none).
void SetParticleModulePassObserverForTests(void (*observer)(ParticleModulePass pass));

void RegisterClass_ParticleSystem();
