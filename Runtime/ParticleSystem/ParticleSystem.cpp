#include "Runtime/ParticleSystem/ParticleSystem.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <algorithm>
#include <cmath>

KORVO_IMPLEMENT_CLASS_INIT(ParticleSystem, false, &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(ParticleSystem)

namespace
{
// The engine sets its modules up before the classes start: the module's functions are handed over
// when the library is loaded.
struct LinkAtLoad
{
    LinkAtLoad() { LinkParticleSystemModule(); }
} s_LinkAtLoad;

const ClassIDType kParticleSystemRendererClassID = 199;

double Now()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

float FixedStep()
{
    TimeManager* time = GetTimeManagerPtr();
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    return step > 0.0f ? step : 0.02f;
}

// Clamps that also turn NaN into the lower bound.
float AtLeast(float v, float lo)
{
    return v >= lo ? v : lo;
}
} // namespace

// [SECTION] Read-only state

ParticleSystemReadOnlyState::ParticleSystemReadOnlyState()
    : lengthInSec(5.0f), speed(1.0f), randomSeed(0), looping(true), prewarm(false), playOnAwake(true),
      moveWithTransform(true), scalingMode(1)
{
    startDelay.SetScalar(0.0f);
}

void ParticleSystemReadOnlyState::CheckConsistency()
{
    lengthInSec = std::min(AtLeast(lengthInSec, 0.1f), 100000.0f);
    if (!(startDelay.scalar >= 0.0f))
        startDelay.SetScalar(0.0f);
    speed = AtLeast(speed, 0.0f);
}

template <class TransferFunction>
void ParticleSystemReadOnlyState::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(lengthInSec, "lengthInSec");
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        float delay = 0.0f;
        transfer.Transfer(delay, "startDelay");
        startDelay.scalar = delay;
        startDelay.minMaxState = kMMCScalar;
        startDelay.RebuildOptimized();
    }
    else
        transfer.Transfer(startDelay, "startDelay");
    transfer.Transfer(speed, "speed");
    transfer.Transfer(randomSeed, "randomSeed");
    transfer.Transfer(looping, "looping");
    transfer.Transfer(prewarm, "prewarm");
    transfer.Transfer(playOnAwake, "playOnAwake");
    transfer.Transfer(moveWithTransform, "moveWithTransform");
    transfer.Align();
    transfer.Transfer(scalingMode, "scalingMode");
}

void ParticleSystemState::Tick(const ParticleSystemReadOnlyState& roState, float dt)
{
    for (SubEmitterEmitCommand& command : subEmitterCommands)
        command.age += dt;
    playbackTime += dt;
    if (roState.looping)
    {
        if (playbackTime > roState.lengthInSec)
        {
            playbackTime -= roState.lengthInSec;
            ++numLoops;
        }
    }
    else
        playbackTime = std::min(playbackTime, roState.lengthInSec);
}

void ParticleSystemState::ClearSubEmitterCommandBuffer()
{
    std::vector<ParticleSystemSubEmitterData>().swap(subEmittersBirth);
    std::vector<ParticleSystemSubEmitterData>().swap(subEmittersCollision);
    std::vector<ParticleSystemSubEmitterData>().swap(subEmittersDeath);
    subEmitterCommands.clear();
    subEmitterCommandCapacity = 0;
}

// [SECTION] Construction

ParticleSystem::ParticleSystem(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode)
{
    m_State = KORVO_NEW(ParticleSystemState, kMemParticles)();
    m_ReadOnlyState = KORVO_NEW(ParticleSystemReadOnlyState, kMemParticles)();
    m_InitialModule = KORVO_NEW(InitialModule, kMemParticles)();
    m_SizeModule = KORVO_NEW(SizeModule, kMemParticles)();
    m_RotationModule = KORVO_NEW(RotationModule, kMemParticles)();
    m_ColorModule = KORVO_NEW(ColorModule, kMemParticles)();
    m_UVModule = KORVO_NEW(UVModule, kMemParticles)();
    m_VelocityModule = KORVO_NEW(VelocityModule, kMemParticles)();
    m_InheritVelocityModule = KORVO_NEW(InheritVelocityModule, kMemParticles)();
    m_ForceModule = KORVO_NEW(ForceModule, kMemParticles)();
    m_ExternalForcesModule = KORVO_NEW(ExternalForcesModule, kMemParticles)();
    m_ClampVelocityModule = KORVO_NEW(ClampVelocityModule, kMemParticles)();
    m_SizeBySpeedModule = KORVO_NEW(SizeBySpeedModule, kMemParticles)();
    m_RotationBySpeedModule = KORVO_NEW(RotationBySpeedModule, kMemParticles)();
    m_ColorBySpeedModule = KORVO_NEW(ColorBySpeedModule, kMemParticles)();
    m_CollisionModule = KORVO_NEW(CollisionModule, kMemParticles)();
    m_SubModule = KORVO_NEW(SubModule, kMemParticles)();
    m_Particles = KORVO_NEW(ParticleSystemParticles, kMemParticles)();
}

ParticleSystem::~ParticleSystem()
{
    ThreadedCleanup();
}

void ParticleSystem::ThreadedCleanup()
{
    KORVO_DELETE(m_State, kMemParticles);
    KORVO_DELETE(m_ReadOnlyState, kMemParticles);
    KORVO_DELETE(m_VelocityModule, kMemParticles);
    KORVO_DELETE(m_InheritVelocityModule, kMemParticles);
    KORVO_DELETE(m_ForceModule, kMemParticles);
    KORVO_DELETE(m_ExternalForcesModule, kMemParticles);
    KORVO_DELETE(m_ClampVelocityModule, kMemParticles);
    KORVO_DELETE(m_CollisionModule, kMemParticles);
    KORVO_DELETE(m_SubModule, kMemParticles);
    // The render-time modules go with the live store, to whoever holds it last (a geometry job
    // releases its own reference when it ends).
    if (m_Particles->Release())
        FreeOrphanedStore(m_Particles, GetNonIncrementalModules());
    m_State = nullptr;
    m_ReadOnlyState = nullptr;
    m_Particles = nullptr;
}

ParticleSystemNonIncrementalModules ParticleSystem::GetNonIncrementalModules() const
{
    ParticleSystemNonIncrementalModules modules;
    modules.color = m_ColorModule;
    modules.colorBySpeed = m_ColorBySpeedModule;
    modules.initial = m_InitialModule;
    modules.rotation = m_RotationModule;
    modules.rotationBySpeed = m_RotationBySpeedModule;
    modules.size = m_SizeModule;
    modules.sizeBySpeed = m_SizeBySpeedModule;
    modules.uv = m_UVModule;
    return modules;
}

void ParticleSystem::FreeOrphanedStore(ParticleSystemParticles* particles,
                                       const ParticleSystemNonIncrementalModules& modules)
{
    ParticleSystemNonIncrementalModules m = modules;
    KORVO_DELETE(m.color, kMemParticles);
    KORVO_DELETE(m.colorBySpeed, kMemParticles);
    KORVO_DELETE(m.initial, kMemParticles);
    KORVO_DELETE(m.rotation, kMemParticles);
    KORVO_DELETE(m.rotationBySpeed, kMemParticles);
    KORVO_DELETE(m.size, kMemParticles);
    KORVO_DELETE(m.sizeBySpeed, kMemParticles);
    KORVO_DELETE(m.uv, kMemParticles);
    KORVO_DELETE(particles, kMemParticles);
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    // A stand-in of the class (a program without the renderer) is no renderer.
    return go != nullptr ? dynamic_cast<ParticleSystemRenderer*>(
                               go->QueryComponentExactTypeImplementation(kParticleSystemRendererClassID))
                         : nullptr;
}

void ParticleSystem::MainThreadCleanup()
{
    // An update job may still be simulating this system.
    SyncJobs(true);
    RemoveFromManager();
    m_ShapeModule.ReleaseMeshData();
    m_ShapeModule.MainThreadCleanup();
    Super::MainThreadCleanup();
}

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    const int scalingModeBefore = m_ReadOnlyState->scalingMode;
    m_ReadOnlyState->Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
        m_ReadOnlyState->CheckConsistency();
    // Each module is one field named by its class; the consistency checks follow each read.
    auto module = [&transfer](auto& m) {
        transfer.Transfer(m, std::remove_reference_t<decltype(m)>::GetTypeString());
        if constexpr (TransferFunction::IsReading())
            m.CheckConsistency();
    };
    module(*m_InitialModule);
    module(m_ShapeModule);
    module(m_EmissionModule);
    module(*m_SizeModule);
    module(*m_RotationModule);
    module(*m_ColorModule);
    module(*m_UVModule);
    module(*m_VelocityModule);
    module(*m_InheritVelocityModule);
    module(*m_ForceModule);
    module(*m_ExternalForcesModule);
    module(*m_ClampVelocityModule);
    module(*m_SizeBySpeedModule);
    module(*m_RotationBySpeedModule);
    module(*m_ColorBySpeedModule);
    module(*m_CollisionModule);
    module(*m_SubModule);
    if constexpr (TransferFunction::IsReading())
    {
        // Older files keep the inherited velocity in the initial module.
        if (m_InitialModule->GetInheritVelocity() > 0.0f)
            m_InheritVelocityModule->SetEnabled(true);
        m_State->supportsProcedural = DetermineSupportsProcedural();
        m_State->invalidateProcedural = true;
        if (m_ReadOnlyState->scalingMode != scalingModeBefore)
            m_State->transformChangePending = true;
    }
}

template void ParticleSystem::Transfer(StreamedBinaryWrite<false>&);
template void ParticleSystem::Transfer(StreamedBinaryRead<false>&);
template void ParticleSystem::Transfer(StreamedBinaryRead<true>&);
template void ParticleSystem::Transfer(RemapPPtrTransfer&);
template void ParticleSystem::Transfer(ProxyTransfer&);
template void ParticleSystem::Transfer(SafeBinaryRead&);

bool ParticleSystem::IsGameObjectActive() const
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

void ParticleSystem::SmartReset()
{
    AddParticleSystemRenderer();
    *m_ReadOnlyState = ParticleSystemReadOnlyState();
    *m_InitialModule = InitialModule();
    m_ShapeModule.ResetToDefaults();
    m_EmissionModule = EmissionModule();
    *m_SizeModule = SizeModule();
    *m_RotationModule = RotationModule();
    *m_ColorModule = ColorModule();
    *m_UVModule = UVModule();
    *m_VelocityModule = VelocityModule();
    *m_InheritVelocityModule = InheritVelocityModule();
    *m_ForceModule = ForceModule();
    *m_ExternalForcesModule = ExternalForcesModule();
    *m_ClampVelocityModule = ClampVelocityModule();
    *m_SizeBySpeedModule = SizeBySpeedModule();
    *m_RotationBySpeedModule = RotationBySpeedModule();
    *m_ColorBySpeedModule = ColorBySpeedModule();
    *m_CollisionModule = CollisionModule();
    *m_SubModule = SubModule();
}

void ParticleSystem::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_InitialModule->AwakeFromLoad(*this, *m_ReadOnlyState);
    m_EmissionModule.AwakeFromLoad(*this, *m_ReadOnlyState);
    m_ShapeModule.AwakeFromLoad(*this, *m_ReadOnlyState);
    m_CollisionModule->AwakeFromLoad(*this, *m_ReadOnlyState);
    if (int(mode) == 0 || !IsGameObjectActive())
        return;
    UpdateMatricesAndScales();
    m_State->invalidateProcedural = false;
    if (IsWorldPlaying() && int(mode) != 16 && m_ReadOnlyState->playOnAwake)
    {
        Play(true);
        // Play may run a prewarm; the object can be gone from the game object after it.
        if (!IsGameObjectActive())
            return;
    }
    if (GetParticleCount() != 0 || m_State->playing)
        AddToManager();
}

void ParticleSystem::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    SyncJobs(true);
    m_State->restartOnPlay = true;
    m_State->stopEmitting = true;
    m_State->stopTime = Now();
    Clear(false, false);
    RemoveFromManager();
}

// [SECTION] Playback

void ParticleSystem::Play(bool autoPrewarm)
{
    if (!IsGameObjectActive())
        return;
    ParticleSystemState& state = *m_State;
    if (state.isSubEmitter)
    {
        if (state.playing)
            return;
        state.playing = true;
        state.restartOnPlay = true;
        AddToManager();
        return;
    }
    state.stopEmitting = false;
    state.playing = true;
    state.firstUpdateAfterPlay = true;
    if (state.restartOnPlay)
    {
        bool prewarmed = false;
        if (!m_ReadOnlyState->prewarm)
            state.startDelayRemaining =
                Evaluate(m_ReadOnlyState->startDelay, 0.0f, GenerateRandom(m_ReadOnlyState->randomSeed, 0));
        else if (autoPrewarm && m_ReadOnlyState->looping)
        {
            // The prewarm leaves the system paused at the prewarmed time; play resumes from there.
            AutoPrewarm();
            // A failed prewarm has stopped the system.
            if (!IsGameObjectActive() || state.restartOnPlay)
                return;
            prewarmed = true;
            state.stopEmitting = false;
            state.playing = true;
        }
        if (!prewarmed)
        {
            state.playbackTime = 0.0f;
            state.numLoops = 0;
            state.pendingTime = 0.0f;
            state.emissionState.Clear();
        }
        state.invalidateProcedural = false;
        state.supportsProcedural = DetermineSupportsProcedural();
    }
    if (state.culled && CheckSupportsProcedural())
        Cull();
    else
        AddToManager();
}

void ParticleSystem::Stop()
{
    m_State->restartOnPlay = true;
    m_State->stopEmitting = true;
    m_State->stopTime = Now();
}

bool ParticleSystem::IsAlive() const
{
    return m_State->playing || !m_State->restartOnPlay || GetParticleCount() != 0;
}

void ParticleSystem::KeepUpdating()
{
    if (!IsGameObjectActive())
        return;
    m_State->playing = true;
    m_State->stopEmitting = true;
    m_State->stopTime = Now();
    AddToManager();
}

void ParticleSystem::Emit(int count)
{
    if (count < 1 || !IsGameObjectActive())
        return;
    KeepUpdating();
    ParticleSystemParticles& particles = *m_Particles;
    if (particles.array_size() == 0)
        AllocateParticleArrays(*this);

    ParticleSystemState& state = *m_State;
    const Matrix4x4f savedLocalToWorld = state.localToWorld, savedWorldToLocal = state.worldToLocal;
    const Vector3f savedShapeScale = state.shapeScale, savedParticleScale = state.particleScale;
    UpdateMatricesAndScales();
    // Mesh data held by an update of this frame stays for its end; only what is taken here is let go.
    const bool heldMeshData = m_ShapeModule.HoldsMeshData();
    AcquireShapeMeshData();

    StartParticles(*this, particles, state.playbackTime, 0.0f, 0, size_t(count), 0.0f);

    state.localToWorld = savedLocalToWorld;
    state.worldToLocal = savedWorldToLocal;
    state.shapeScale = savedShapeScale;
    state.particleScale = savedParticleScale;
    if (!heldMeshData)
        m_ShapeModule.ReleaseMeshData();
}

void ParticleSystem::Clear(bool updateBounds, bool keepPlaying)
{
    m_Particles->array_resize(0);
    m_ParticlesStaging.array_resize(0);
    m_State->cullTime = 0.0;
    m_State->stopTime = 0.0;
    if (m_State->stopEmitting)
    {
        if (!keepPlaying)
            m_State->playing = false;
        RemoveFromManager();
    }
    if (updateBounds)
        Update2(*this);
}

void ParticleSystem::ApplyStartDelay(float& delay, float& dt)
{
    if (delay > 0.0f)
    {
        delay -= dt;
        dt = delay < 0.0f ? -delay : 0.0f;
    }
    delay = std::max(delay, 0.0f);
}

bool ParticleSystem::ComputePrewarmStartParameters(float& startTime, float t)
{
    const float step = FixedStep();
    const float L = m_InitialModule->GetLifeTimeCurve().FindMinMax().y;
    const float D = m_ReadOnlyState->lengthInSec;
    if (!m_ReadOnlyState->looping && t > L + D)
        return false;
    const float S = m_SubModule->GetEnabled() ? std::max(L, CalculateSubEmitterMaximumLifeTime(L, 0)) : L;
    const float e = std::fmod(t, step);
    float u = t - S - e;
    startTime = S + e;
    if (!m_ReadOnlyState->prewarm)
    {
        u = std::max(u, 0.0f);
        startTime = std::min(startTime, t);
    }
    const float uBefore = u;
    const float span = std::fabs(uBefore);
    // Checked before the wrap: a value that a step cannot change would never leave the loops below.
    if (!std::isfinite(u) || u + step == u || span + step == span)
    {
        DebugStringToFile("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.",
                          0, __FILE__, __LINE__, kModeError, GetInstanceID());
        return false;
    }
    u = std::fmod(u, D);
    if (u < 0.0f)
        u += D;
    m_State->playbackTime = std::fmod(u, D);
    // The emission of the skipped time is counted without emitting, for its remainder.
    ParticleSystemEmissionState skipped;
    const float end = span + u;
    for (size_t numContinuous = 0; u + 0.0001f < end; u += step)
        EmitFromModules(*this, skipped, numContinuous, Vector3f(0.0f, 0.0f, 0.0f), std::fmod(u, D),
                        std::fmod(u + step, D), step);
    const float remainder = skipped.emitRemainder;
    m_State->emissionState.emitRemainder = (uBefore < 0.0f ? 1.0f - remainder : remainder) + 0.0001f;
    return true;
}

void ParticleSystem::Simulate(float t, bool restart)
{
    ParticleSystemState& state = *m_State;
    if (!IsGameObjectActive())
        return;
    if (restart)
    {
        m_InitialModule->ResetSeed(*m_ReadOnlyState);
        m_EmissionModule.ResetSeed(*m_ReadOnlyState);
        m_ShapeModule.ResetSeed(*m_ReadOnlyState);
        m_CollisionModule->ResetSeed(*m_ReadOnlyState);
        Stop();
        Clear(true, true);
        Play(false);
        float dt = t;
        if (state.playbackTime == 0.0f)
            ApplyStartDelay(state.startDelayRemaining, dt);
        float startTime = 0.0f;
        if (ComputePrewarmStartParameters(startTime, dt))
        {
            SnapshotGravity();
            AcquireShapeMeshData();
            PrepareModules(startTime, true);
            Update1(*this, *m_Particles, startTime, true, CheckSupportsProcedural(), m_RayBudget);
            Update2(*this);
            state.playing = false;
            state.restartOnPlay = false;
            RemoveFromManager();
        }
        else
        {
            Stop();
            Clear(true, true);
            state.playing = false;
        }
    }
    else
    {
        state.playing = true;
        SnapshotGravity();
        AcquireShapeMeshData();
        PrepareModules(t, true);
        Update1(*this, *m_Particles, t, true, false, m_RayBudget);
        Update2(*this);
        state.playing = false;
        state.restartOnPlay = false;
        RemoveFromManager();
    }
    if (m_CollisionModule->GetEnabled() && m_CollisionModule->GetSendCollisionMessages())
    {
        m_Particles->collisionEvents.SwapCollisionEventArrays();
        SendCollisionEvents(*this);
    }
}

void ParticleSystem::AutoPrewarm()
{
    if (m_ReadOnlyState->prewarm && m_ReadOnlyState->looping)
        Simulate(0.0f, true);
}

void ParticleSystem::SetStartColor(const ColorRGBAf& color)
{
    ColorRGBA32 c;
    c.Set(color);
    m_InitialModule->GetColor().maxColor = c;
}

void ParticleSystem::GetNumTiles(int& tilesX, int& tilesY) const
{
    const bool sheet = m_UVModule->GetEnabled();
    tilesX = sheet ? m_UVModule->GetTilesX() : 1;
    tilesY = sheet ? m_UVModule->GetTilesY() : 1;
}

ParticleSystem* ParticleSystem::GetRootSystem()
{
    ParticleSystem* root = this;
    const Korvo::GameObject* go = GetGameObjectPtr();
    Transform* t = go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
    while (t != nullptr && t->GetParent() != nullptr)
    {
        Transform* parent = t->GetParent();
        const Korvo::GameObject* parentGO = parent->GetGameObjectPtr();
        ParticleSystem* system = parentGO != nullptr ? parentGO->QueryComponent<ParticleSystem>() : nullptr;
        if (system == nullptr)
            break;
        root = system;
        t = parent;
    }
    return root;
}

void ParticleSystem::SetPlayOnAwakeDirectChildren(ParticleSystem& system, bool value)
{
    system.m_ReadOnlyState->playOnAwake = value;
    const Korvo::GameObject* go = system.GetGameObjectPtr();
    Transform* t = go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
    if (t == nullptr)
        return;
    for (int i = 0; i < t->GetChildrenCount(); ++i)
    {
        const Korvo::GameObject* childGO = t->GetChild(i).GetGameObjectPtr();
        if (ParticleSystem* child = childGO != nullptr ? childGO->QueryComponent<ParticleSystem>() : nullptr)
            SetPlayOnAwakeDirectChildren(*child, value);
    }
}

void ParticleSystem::AddParticleSystemRenderer()
{
    Korvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || go->QueryComponentExactTypeImplementation(kParticleSystemRendererClassID) != nullptr)
        return;
    std::string error;
    if (AddComponent(*go, kParticleSystemRendererClassID, nullptr, &error) == nullptr && !error.empty())
        DebugStringToFile(error.c_str(), 0, __FILE__, __LINE__, 4, 0);
}

void ParticleSystem::UpdateLocalToWorldMatrixAndScales(const ParticleSystem&, const Transform& transform,
                                                       int scalingMode, Matrix4x4f& matrix, Vector3f& shapeScale,
                                                       Vector3f& particleScale)
{
    const Vector3f one(1.0f, 1.0f, 1.0f);
    if (scalingMode == 1)
    {
        particleScale = transform.GetLocalScale();
        shapeScale = one;
        matrix = transform.GetLocalToWorldMatrixNoScale();
        matrix.Scale(transform.GetLocalScale());
    }
    else if (scalingMode == 0)
    {
        shapeScale = one;
        matrix = transform.GetLocalToWorldMatrix();
        particleScale = Vector3f(Magnitude(matrix.GetAxisX()), Magnitude(matrix.GetAxisY()), Magnitude(matrix.GetAxisZ()));
    }
    else
    {
        particleScale = one;
        shapeScale = transform.GetWorldScaleLossy();
        matrix = transform.GetLocalToWorldMatrixNoScale();
        if (scalingMode != 2)
            matrix.Scale(transform.GetLocalScale());
    }
}

const Transform* ParticleSystem::GetEmitterTransform() const
{
    // Emission from a renderer's mesh follows that renderer (a skinned one's root bone).
    if (m_ShapeModule.GetEnabled())
    {
        const Transform* source = m_ShapeModule.GetRendererTransform();
        if (source != nullptr)
            return source;
    }
    const Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<const Transform*>(go->QueryComponentTransform()) : nullptr;
}

void ParticleSystem::UpdateMatricesAndScales()
{
    const Transform* transform = GetEmitterTransform();
    if (transform == nullptr)
        return;
    ParticleSystemState& state = *m_State;
    UpdateLocalToWorldMatrixAndScales(*this, *transform, m_ReadOnlyState->scalingMode, state.localToWorld,
                                      state.shapeScale, state.particleScale);
    InvertMatrix4x4_General3D(state.localToWorld.GetPtr(), state.worldToLocal.GetPtr());
}

// [SECTION] Stores

void ParticleSystem::SetUsesAxisOfRotation()
{
    if (!m_Particles->usesAxisOfRotation)
        m_Particles->SetUsesAxisOfRotation();
    if (!m_ParticlesStaging.usesAxisOfRotation)
        m_ParticlesStaging.SetUsesAxisOfRotation();
}

void ParticleSystem::SetUsesRotationalSpeed()
{
    if (!m_Particles->usesRotationalSpeed)
        m_Particles->SetUsesRotationalSpeed();
    if (!m_ParticlesStaging.usesRotationalSpeed)
        m_ParticlesStaging.SetUsesRotationalSpeed();
}

void ParticleSystem::SetUses3DRotation()
{
    if (!m_Particles->uses3DRotation)
        m_Particles->SetUses3DRotation();
    if (!m_ParticlesStaging.uses3DRotation)
        m_ParticlesStaging.SetUses3DRotation();
}

void ParticleSystem::SetUsesInitialVelocity()
{
    if (!m_Particles->usesInitialVelocity)
        m_Particles->SetUsesInitialVelocity();
    if (!m_ParticlesStaging.usesInitialVelocity)
        m_ParticlesStaging.SetUsesInitialVelocity();
}

void ParticleSystem::AllocateParticleArrays(ParticleSystem& system)
{
    // The renderer's mesh mode and the rotation and inherit-velocity settings join as they land.
    if (system.m_InitialModule->GetEnabled() && system.m_InitialModule->Get3DRotation())
        system.SetUses3DRotation();
    if (system.m_RotationModule->GetEnabled() || system.m_RotationBySpeedModule->GetEnabled())
        system.SetUsesRotationalSpeed();
    if (system.m_InheritVelocityModule->NeedsInitialVelocity())
        system.SetUsesInitialVelocity();
    if ((system.m_RotationModule->GetEnabled() && system.m_RotationModule->GetSeparateAxes()) ||
        (system.m_RotationBySpeedModule->GetEnabled() && system.m_RotationBySpeedModule->GetSeparateAxes()))
        system.SetUses3DRotation();
}

size_t ParticleSystem::AddNewParticles(ParticleSystemParticles& particles, size_t count) const
{
    return ::AddNewParticles(particles, count, size_t(std::max(0, m_InitialModule->GetMaxNumParticles())));
}

void ParticleSystem::AddStagingBuffer(ParticleSystem& system)
{
    AppendStagingParticles(*system.m_Particles, system.m_ParticlesStaging);
}

size_t ParticleSystem::CalculateMaxActiveParticles() const
{
    const float lifetime = m_InitialModule->GetLifeTimeCurve().FindMinMax().y;
    const ParticleSystemEmissionData& data = m_EmissionModule.GetEmissionData();
    const float rate = data.rate.FindMinMax().y;
    // Bounded: a huge or NaN product must not overflow the conversion.
    const float product = std::ceil(rate * lifetime);
    const size_t base = product >= 0.0f ? size_t(std::min(product, 4294967040.0f)) : 0;
    const int bursts = std::min<int>(data.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
    size_t mostBursts = 0;
    for (int i = 0; i < bursts; ++i)
    {
        size_t sum = data.burstParticleMaxCount[i];
        for (int j = i + 1; j < bursts && !(data.burstTime[j] > data.burstTime[i] + lifetime); ++j)
            sum += data.burstParticleMaxCount[j];
        mostBursts = std::max(mostBursts, sum);
    }
    return base + mostBursts;
}

// [SECTION] One system's update steps

void ParticleSystem::Update0(ParticleSystem& system, float dt)
{
    ParticleSystemState& state = *system.m_State;
    state.previousEmitterPosition = state.localToWorld.GetPosition();
    system.UpdateMatricesAndScales();
    system.SnapshotGravity();
    AddStagingBuffer(system);
    system.AcquireShapeMeshData();
    system.PrepareModules(dt, false);
}

void ParticleSystem::PrepareModules(float dt, bool fixedStep)
{
    ParticleSystemState& state = *m_State;
    size_t entries = 0;
    if (m_SubModule->GetEnabled())
    {
        const int births = m_SubModule->GetSubEmitterTypeCount(SubTypeBirth);
        if (births >= 1)
        {
            m_Particles->SetUsesEmitAccumulator(births);
            m_ParticlesStaging.SetUsesEmitAccumulator(births);
        }
        entries = SetupSubEmitters(*this, state);
    }
    if (state.threadedUpdate)
    {
        // Sized up front so that recording on a job never allocates; no entries need no room.
        const size_t perEntry = entries != 0 ? CalculateMaximumSubEmitterEmitCount(*this, state, dt, fixedStep) : 0;
        const size_t need = perEntry > size_t(kMaxSubEmitterCommands) ? size_t(kMaxSubEmitterCommands) : entries * perEntry;
        state.subEmitterCommandCapacity = int(std::min(need, size_t(kMaxSubEmitterCommands)));
        state.subEmitterCommands.clear_dealloc_none();
        if (state.subEmitterCommandCapacity > 0)
            state.subEmitterCommands.reserve(size_t(state.subEmitterCommandCapacity));
    }
    if (m_ExternalForcesModule->GetEnabled())
        ExternalForcesModule::Allocate(*m_ReadOnlyState, state);
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->Allocate(*m_ReadOnlyState, state);
}

void ParticleSystem::AcquireShapeMeshData()
{
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.AcquireMeshData(m_State->worldToLocal);
}

void ParticleSystem::SnapshotGravity()
{
    m_State->gravity = m_InitialModule->GetGravity(*m_ReadOnlyState, *m_State);
    m_State->renderer = ReadRendererSettings();
}

ParticleSystemRendererSettings ParticleSystem::ReadRendererSettings() const
{
    ParticleSystemRendererSettings settings;
    if (const ParticleSystemRenderer* renderer = GetRenderer())
    {
        const ParticleSystemRendererData& data = renderer->GetData();
        settings.present = true;
        settings.renderMode = data.m_RenderMode;
        settings.velocityScale = data.m_VelocityScale;
        settings.lengthScale = data.m_LengthScale;
        settings.maxMeshExtent = data.maxMeshExtent;
        settings.pivot = data.m_Pivot;
    }
    return settings;
}

ParticleSystemRendererSettings ParticleSystem::GetRendererSettings() const
{
    return m_State->threadedUpdate ? m_State->renderer : ReadRendererSettings();
}

void ParticleSystem::Update1(ParticleSystem& system, ParticleSystemParticles& particles, float dt, bool fixedTimeStep,
                             bool procedural, int rayBudget)
{
    ParticleSystemState& state = *system.m_State;
    const ParticleSystemReadOnlyState& roState = *system.m_ReadOnlyState;
    state.rayBudget = rayBudget;
    if (system.m_CollisionModule->GetEnabled())
        system.m_CollisionModule->Cache(roState, state);
    if (state.firstUpdateAfterPlay)
    {
        state.previousEmitterPosition = state.localToWorld.GetPosition();
        if (state.cullTime == 0.0)
            state.startDelayRemaining = Evaluate(roState.startDelay, 0.0f, GenerateRandom(roState.randomSeed, 0));
        state.firstUpdateAfterPlay = false;
    }
    if (dt > 0.0001f && state.playing)
        state.emitterVelocity = roState.moveWithTransform
                                    ? Vector3f(0.0f, 0.0f, 0.0f)
                                    : (state.localToWorld.GetPosition() - state.previousEmitterPosition) / dt;
    AllocateParticleArrays(system);

    const float scaled = AtLeast(roState.speed, 0.0f) * dt;
    const float step = GetTimeStep(scaled, fixedTimeStep);
    if (!(step >= 0.00001f))
        return;
    if (state.playing)
    {
        state.pendingTime += scaled;
        if (IsRateOverDistance(system) && !state.stopEmitting)
        {
            float toT = state.playbackTime + state.pendingTime;
            toT = roState.looping ? std::fmod(toT, roState.lengthInSec) : std::min(toT, roState.lengthInSec);
            size_t numContinuous = 0;
            const size_t amount = EmitFromModules(system, state.emissionState, numContinuous, state.emitterVelocity,
                                                  state.playbackTime, toT, scaled);
            StartParticles(system, particles, toT, scaled, numContinuous, amount, 0.0f);
        }
        Update1Incremental(system, particles, 0, step, procedural);
        if (procedural)
            UpdateProcedural(system, particles);
    }
    UpdateBounds(system, particles, state);
}

void ParticleSystem::Update2(ParticleSystem& system)
{
    if (!system.m_State->subEmitterCommands.empty())
        PlaybackSubEmitterCommandBuffer(system, *system.m_State);
    system.ReturnSubEmitterGenerators();
    system.m_State->ClearSubEmitterCommandBuffer();
    AddStagingBuffer(system);
    system.m_ShapeModule.ReleaseMeshData();
    ParticleSystemState& state = *system.m_State;
    CollisionModule::FreeCache(state);
    ExternalForcesModule::FreeCache(state);
    if (ParticleSystemRenderer* renderer = system.GetRenderer())
        renderer->Update(system.CalculateWorldBounds());
    if (state.transformChangePending)
    {
        state.transformChangePending = false;
        const Korvo::GameObject* go = system.GetGameObjectPtr();
        if (go != nullptr && go->QueryComponentTransform() != nullptr)
            static_cast<Transform*>(go->QueryComponentTransform())->SendTransformChanged(8);
    }
}

// [SECTION] Simulation steps

bool ParticleSystem::IsRateOverDistance(const ParticleSystem& system)
{
    return system.m_EmissionModule.GetEmissionData().type == kEmissionRateOverDistance;
}

float ParticleSystem::GetTimeStep(float dt, bool fixedStep)
{
    if (fixedStep)
        return FixedStep();
    const float kMaxStep = 0.03f;
    if (dt > kMaxStep)
        return dt / std::ceil(dt / kMaxStep);
    return dt;
}

void ParticleSystem::Update1Incremental(ParticleSystem& system, ParticleSystemParticles& particles, size_t first,
                                        float h, bool procedural)
{
    ParticleSystemState& state = *system.m_State;
    const ParticleSystemReadOnlyState& roState = *system.m_ReadOnlyState;
    float& pending = state.pendingTime;
    if (state.playbackTime == 0.0f)
        ApplyStartDelay(state.startDelayRemaining, pending);
    if (!(pending >= h))
        return;
    float d = h;
    for (;;)
    {
        // A backlog after a long pause is worked off in coarse steps.
        if (pending > 10.0f)
            d = d > 1.0f ? d : std::min(1.0f, roState.lengthInSec);
        else if (pending > 5.0f)
            d = d > 0.2f ? d : std::min(0.2f, roState.lengthInSec);
        else
            d = h;

        const float tBefore = state.playbackTime;
        state.Tick(roState, d);
        const float tAfter = state.playbackTime;
        const float remaining = std::max(0.0f, pending / d - 1.0f);
        if (tAfter >= roState.lengthInSec && !roState.looping)
        {
            state.restartOnPlay = true;
            state.stopEmitting = true;
            state.stopTime = Now();
        }

        if (procedural)
        {
            for (ParticleSystemEmitReplay& replay : state.emitReplay)
                replay.age += d;
        }
        else
            UpdateModulesIncremental(system, particles, first, d);

        if (!IsRateOverDistance(system) && !state.stopEmitting)
        {
            size_t numContinuous = 0;
            const size_t amount =
                EmitFromModules(system, state.emissionState, numContinuous, state.emitterVelocity, tBefore, tAfter, d);
            if (procedural)
                StartParticlesProcedural(system, tAfter, d, numContinuous, amount);
            else
                StartParticles(system, particles, tAfter, d, numContinuous, amount, remaining);
        }

        const float before = pending;
        pending -= d;
        AddStagingBuffer(system);
        if (pending >= d && !procedural && system.m_ExternalForcesModule->GetEnabled())
            UpdateBounds(system, particles, state);
        // A step too small to lower the pending time would never end the loop: drop the backlog.
        if (!(pending < before))
        {
            pending = 0.0f;
            break;
        }
        if (!(pending >= d))
            break;
    }
}

namespace
{
void (*s_PassObserver)(ParticleModulePass) = nullptr;

void ModulePass(ParticleModulePass pass)
{
    if (s_PassObserver != nullptr)
        s_PassObserver(pass);
}
} // namespace

void SetParticleModulePassObserverForTests(void (*observer)(ParticleModulePass pass))
{
    s_PassObserver = observer;
}

void ParticleSystem::UpdateModulesIncremental(ParticleSystem& system, ParticleSystemParticles& particles,
                                              size_t first, float dt)
{
    UpdateModulesPreSimulationIncremental(system, particles, first, particles.array_size(), dt);
    SimulateParticles(particles, first, dt, system.m_ReadOnlyState, system.m_State);
    UpdateModulesPostSimulationIncremental(system, particles, first, dt);
}

void ParticleSystem::UpdateModulesPreSimulationIncremental(ParticleSystem& system, ParticleSystemParticles& particles,
                                                           size_t first, size_t end, float dt)
{
    if (first >= end)
        return;
    const bool clearRotationalSpeed =
        system.m_RotationModule->GetEnabled() || system.m_RotationBySpeedModule->GetEnabled();
    // The initial module runs even when disabled: it zeroes the animated velocity of the step.
    ModulePass(kParticlePassInitial);
    system.m_InitialModule->Update(*system.m_ReadOnlyState, *system.m_State, particles, first, end, dt,
                                   clearRotationalSpeed);
    // Each module's update joins its pass as the module gains its settings.
    const float rotationShare = system.m_InitialModule->GetRandomizeRotationDirection();
    if (system.m_RotationModule->GetEnabled())
    {
        ModulePass(kParticlePassRotation);
        system.m_RotationModule->Update(*system.m_ReadOnlyState, *system.m_State, particles, rotationShare, first,
                                        end);
    }
    if (system.m_VelocityModule->GetEnabled())
    {
        ModulePass(kParticlePassVelocity);
        system.m_VelocityModule->Update(*system.m_ReadOnlyState, *system.m_State, particles, first, end);
    }
    if (system.m_InheritVelocityModule->GetEnabled())
    {
        ModulePass(kParticlePassInheritVelocity);
        system.m_InheritVelocityModule->Update(*system.m_ReadOnlyState, *system.m_State, particles, first, end);
    }
    if (system.m_ForceModule->GetEnabled())
    {
        ModulePass(kParticlePassForce);
        system.m_ForceModule->Update(*system.m_ReadOnlyState, *system.m_State, particles, first, end, dt);
    }
    if (system.m_ExternalForcesModule->GetEnabled())
    {
        ModulePass(kParticlePassExternalForces);
        system.m_ExternalForcesModule->Update(*system.m_ReadOnlyState, *system.m_State, particles, first, end, dt);
    }
    if (system.m_ClampVelocityModule->GetEnabled())
    {
        ModulePass(kParticlePassClampVelocity);
        system.m_ClampVelocityModule->Update(*system.m_ReadOnlyState, *system.m_State, particles, first, end, dt);
    }
    if (system.m_RotationBySpeedModule->GetEnabled())
    {
        ModulePass(kParticlePassRotationBySpeed);
        system.m_RotationBySpeedModule->Update(*system.m_ReadOnlyState, *system.m_State, particles, rotationShare,
                                               first, end);
    }
}

void ParticleSystem::SimulateParticles(ParticleSystemParticles& particles, size_t first, float dt,
                                       const ParticleSystemReadOnlyState* roState, ParticleSystemState* state)
{
    ModulePass(kParticlePassSimulate);
    size_t n = particles.array_size();
    for (size_t i = first; i < n;)
    {
        particles.agePercent[i] += dt * 100.0f * particles.invStartLifetime[i];
        // A NaN age dies too.
        if (!(particles.agePercent[i] <= 100.0f))
        {
            if (state != nullptr)
                KillParticle(*roState, *state, particles, i, n);
            else
                KillParticleSlot(particles, i, n);
        }
        else
            ++i;
    }
    particles.array_resize(n);
    for (size_t i = first; i < n; ++i)
        particles.position[i] += dt * (particles.velocity[i] + particles.animatedVelocity[i]);
    if (particles.usesRotationalSpeed)
    {
        const int firstAxis = particles.uses3DRotation ? 0 : 2;
        for (int axis = firstAxis; axis < 3; ++axis)
            for (size_t i = first; i < n; ++i)
                particles.rotation[axis][i] += dt * particles.rotationalSpeed[axis][i];
    }
}

void ParticleSystem::UpdateModulesPostSimulationIncremental(ParticleSystem& system,
                                                            ParticleSystemParticles& particles, size_t first,
                                                            float dt)
{
    if (system.m_SubModule->GetEnabled())
    {
        ModulePass(kParticlePassSubEmitter);
        SubModule::Update(*system.m_ReadOnlyState, *system.m_State, particles, first, particles.array_size(), dt);
    }
    if (system.m_CollisionModule->GetEnabled())
    {
        ModulePass(kParticlePassCollision);
        system.m_CollisionModule->Update(*system.m_ReadOnlyState, *system.m_State, particles, first, dt);
    }
}

size_t ParticleSystem::EmitFromModules(ParticleSystem& system, ParticleSystemEmissionState& emission,
                                       size_t& numContinuous, const Vector3f& emitterVelocity, float fromT, float toT,
                                       float dt)
{
    EmissionModule& module = system.m_EmissionModule;
    if (!module.GetEnabled())
        return 0;
    size_t amount = 0;
    EmissionModule::Emit(emission, amount, numContinuous, module.GetRandom(), module.GetEmissionData(),
                         emitterVelocity, fromT, toT, dt, system.m_ReadOnlyState->lengthInSec);
    return amount;
}

void ParticleSystem::StartParticles(ParticleSystem& system, ParticleSystemParticles& particles, float t, float dt,
                                    size_t numContinuous, size_t amount, float remaining)
{
    if (amount == 0)
        return;
    const ParticleSystemState& state = *system.m_State;
    const size_t first = system.AddNewParticles(particles, amount);
    const Matrix4x4f& matrix =
        system.m_ReadOnlyState->moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    StartModules(system, state.emissionState, state.emitterVelocity, matrix, particles, first, dt, t, numContinuous,
                 remaining);
}

void ParticleSystem::StartModules(ParticleSystem& system, const ParticleSystemEmissionState& emission,
                                  const Vector3f& emitterVelocity, const Matrix4x4f& emitterMatrix,
                                  ParticleSystemParticles& particles, size_t first, float dt, float t,
                                  size_t numContinuous, float remaining)
{
    system.m_InitialModule->Start(*system.m_ReadOnlyState, *system.m_State, particles, emitterMatrix, first, t);
    if (system.m_ShapeModule.GetEnabled())
        system.m_ShapeModule.Start(*system.m_ReadOnlyState, *system.m_State, particles, emitterMatrix, first, t, true);
    StartVelocity(system, particles, first, emitterVelocity, t);
    size_t n = particles.array_size();
    for (size_t i = first; i < n;)
    {
        const size_t k = i - first;
        float frac = 0.0f;
        if (k < numContinuous)
        {
            frac = (float(k) + emission.emitRemainder) * emission.emitSpacing;
            frac = frac >= 0.0f ? std::min(frac, 1.0f) : 0.0f;
        }
        const float share = frac * dt;
        UpdateModulesPreSimulationIncremental(system, particles, i, i + 1, share);
        particles.position[i] -= (frac + remaining) * dt * emitterVelocity;
        particles.agePercent[i] += share * 100.0f * particles.invStartLifetime[i];
        if (!(particles.agePercent[i] <= 100.0f))
        {
            // The particle moved into slot i is started next, with the same k.
            KillParticle(*system.m_ReadOnlyState, *system.m_State, particles, i, n);
            continue;
        }
        particles.position[i] += share * (particles.velocity[i] + particles.animatedVelocity[i]);
        if (particles.usesRotationalSpeed)
        {
            particles.rotation[2][i] += share * particles.rotationalSpeed[2][i];
            if (particles.uses3DRotation)
            {
                particles.rotation[0][i] += share * particles.rotationalSpeed[0][i];
                particles.rotation[1][i] += share * particles.rotationalSpeed[1][i];
            }
        }
        if (system.m_SubModule->GetEnabled())
            SubModule::Update(*system.m_ReadOnlyState, *system.m_State, particles, i, i + 1, share);
        ++i;
    }
    particles.array_resize(n);
}

void ParticleSystem::UpdateModulesNonIncremental(const ParticleSystemNonIncrementalModules& modules,
                                                 const ParticleSystemParticles& particles,
                                                 ParticleSystemParticlesTempData& temp, size_t first, size_t end)
{
    end = std::min({end, particles.array_size(), size_t(temp.count)});
    for (size_t i = first; i < end; ++i)
    {
        temp.color[i] = particles.color[i];
        temp.size[i] = particles.size[i];
    }
    if (first >= end)
        return;
    if (modules.color != nullptr && modules.color->GetEnabled())
        modules.color->Update(particles, temp.color, first, end);
    if (modules.colorBySpeed != nullptr && modules.colorBySpeed->GetEnabled())
        modules.colorBySpeed->Update(particles, temp.color, first, end);
    if (modules.size != nullptr && modules.size->GetEnabled())
        modules.size->Update(particles, temp.size, first, end);
    if (modules.sizeBySpeed != nullptr && modules.sizeBySpeed->GetEnabled())
        modules.sizeBySpeed->Update(particles, temp.size, first, end);
    if (temp.sheetIndex == nullptr)
        return;
    if (modules.uv != nullptr && modules.uv->GetEnabled())
        modules.uv->Update(particles, temp.sheetIndex, first, end);
    else
        for (size_t i = first; i < end; ++i)
            temp.sheetIndex[i] = 0.0f;
}

void ParticleSystem::StartVelocity(ParticleSystem& system, ParticleSystemParticles& particles, size_t first,
                                   const Vector3f& emitterVelocity, float t)
{
    const float tn = t / system.m_ReadOnlyState->lengthInSec;
    const MinMaxCurve& speed = system.m_InitialModule->GetSpeedCurve();
    const size_t n = particles.array_size();
    for (size_t i = first; i < n; ++i)
        particles.velocity[i] *=
            Evaluate(speed, tn, GenerateRandom(particles.randomSeed[i], InitialModule::kStartSpeedOffset));
    system.m_InheritVelocityModule->StartBirthShare(*system.m_ReadOnlyState, particles, first, emitterVelocity, tn);
}

// [SECTION] Closed form and bounds

namespace
{
// The offsets a module can add within the lifetime, starting from the origin.
template <class Module>
void AddModuleBounds(MinMaxAABB& box, const Module& module, const Matrix4x4f& worldToLocal, float lifetime)
{
    MinMaxAABB offsets;
    offsets.Encapsulate(Vector3f(0.0f, 0.0f, 0.0f));
    module.CalculateProceduralBounds(offsets, worldToLocal, lifetime);
    box.m_Min += offsets.m_Min;
    box.m_Max += offsets.m_Max;
}
} // namespace

void ParticleSystem::StartParticlesProcedural(ParticleSystem& system, float t, float dt, size_t numContinuous,
                                              size_t amount)
{
    ParticleSystemState& state = *system.m_State;
    uint64_t recorded = 0;
    for (const ParticleSystemEmitReplay& replay : state.emitReplay)
        recorded += replay.count;
    const uint64_t maxParticles = uint64_t(std::max(0, system.m_InitialModule->GetMaxNumParticles()));
    const uint64_t total = std::min<uint64_t>(maxParticles, recorded + amount);
    if (total <= recorded)
        return;
    ParticleSystemEmitReplay replay;
    replay.time = t;
    replay.age = 0.0f;
    replay.emitRemainder = state.emissionState.emitRemainder;
    replay.emitInterval = state.emissionState.emitSpacing * dt;
    replay.count = uint32_t(total - recorded);
    replay.numContinuous = uint32_t(std::min<uint64_t>(numContinuous, UINT32_MAX));
    state.emitReplay.push_back(replay);
}

bool ParticleSystem::DetermineSupportsProcedural() const
{
    const ParticleSystemModule* const stepped[] = {
        m_ExternalForcesModule, m_ClampVelocityModule, m_RotationBySpeedModule, m_CollisionModule, m_SubModule};
    for (const ParticleSystemModule* module : stepped)
        if (module->GetEnabled())
            return false;
    if (m_VelocityModule->GetEnabled() && !m_VelocityModule->SupportsProcedural())
        return false;
    if (m_ForceModule->GetEnabled() && !m_ForceModule->SupportsProcedural())
        return false;
    if (m_RotationModule->GetEnabled() && !m_RotationModule->SupportsProcedural())
        return false;
    return m_ReadOnlyState->moveWithTransform && !IsRateOverDistance(*this);
}

bool ParticleSystem::CheckSupportsProcedural() const
{
    // Stretched particles need their velocities, which the closed form does not keep.
    if (GetRendererSettings().renderMode == kParticleRenderStretched)
        return false;
    return m_State->supportsProcedural && !m_State->invalidateProcedural;
}

void ParticleSystem::UpdateProcedural(ParticleSystem& system, ParticleSystemParticles& particles)
{
    ParticleSystemState& state = *system.m_State;
    const ParticleSystemReadOnlyState& roState = *system.m_ReadOnlyState;
    InitialModule& initial = *system.m_InitialModule;
    dynamic_array<ParticleSystemEmitReplay>& replays = state.emitReplay;
    size_t recorded = 0;
    for (const ParticleSystemEmitReplay& replay : replays)
        recorded += replay.count;
    particles.array_resize(0);
    particles.array_reserve(recorded);
    const Vector3f g = state.gravity;
    const MinMaxCurve& speed = initial.GetSpeedCurve();
    for (size_t r = 0; r < replays.size();)
    {
        const ParticleSystemEmitReplay& replay = replays[r];
        const size_t first = particles.array_size();
        initial.GenerateProcedural(roState, state, particles, replay);
        if (system.m_ShapeModule.GetEnabled())
            system.m_ShapeModule.Start(roState, state, particles,
                                       roState.moveWithTransform ? Matrix4x4f::identity : state.localToWorld, first,
                                       replay.time, true);
        const float tn = replay.time / roState.lengthInSec;
        const size_t end = particles.array_size();
        for (size_t i = first; i < end; ++i)
        {
            const size_t k = i - first;
            particles.velocity[i] *=
                Evaluate(speed, tn, GenerateRandom(particles.randomSeed[i], InitialModule::kStartSpeedOffset));
            const float t = k < replay.numContinuous
                                ? replay.age + (float(k) + replay.emitRemainder) * replay.emitInterval
                                : replay.age;
            particles.position[i] += particles.velocity[i] * t + 0.5f * g * t * t;
            particles.velocity[i] += g * t;
        }
        if (end == first)
        {
            // Every particle of this record died: the last record takes its place.
            replays[r] = replays.back();
            replays.pop_back();
            continue;
        }
        ++r;
    }
    if (system.m_VelocityModule->GetEnabled())
        system.m_VelocityModule->UpdateProcedural(roState, state, particles);
    if (system.m_ForceModule->GetEnabled())
        system.m_ForceModule->UpdateProcedural(roState, state, particles);
    if (system.m_RotationModule->GetEnabled())
        system.m_RotationModule->UpdateProcedural(state, particles, initial.GetRandomizeRotationDirection());
}

void ParticleSystem::UpdateBounds(const ParticleSystem& system, const ParticleSystemParticles& particles,
                                  ParticleSystemState& state)
{
    MinMaxAABB box;
    const size_t n = particles.array_size();
    const ParticleSystemRendererSettings renderer = system.GetRendererSettings();
    if (system.CheckSupportsProcedural())
    {
        // From the settings alone.
        const InitialModule& initial = *system.m_InitialModule;
        const float lifetime = initial.GetLifeTimeCurve().FindMinMax().y;
        const Vector2f speed = initial.GetSpeedCurve().FindMinMax();
        box.Encapsulate(Vector3f(0.0f, 0.0f, 0.0f));
        box.Encapsulate(Vector3f(0.0f, 0.0f, lifetime * speed.x));
        box.Encapsulate(Vector3f(0.0f, 0.0f, lifetime * speed.y));
        if (system.m_ShapeModule.GetEnabled())
            system.m_ShapeModule.CalculateProceduralBounds(box, state.shapeScale,
                                                          Vector2f(lifetime * speed.x, lifetime * speed.y));
        const Vector3f g = 0.5f * state.gravity * lifetime * lifetime;
        box.m_Min += Min(g, Vector3f(0.0f, 0.0f, 0.0f));
        box.m_Max += Max(g, Vector3f(0.0f, 0.0f, 0.0f));
        if (system.m_VelocityModule->GetEnabled())
            AddModuleBounds(box, *system.m_VelocityModule, state.worldToLocal, lifetime);
        if (system.m_ForceModule->GetEnabled())
            AddModuleBounds(box, *system.m_ForceModule, state.worldToLocal, lifetime);
    }
    else if (n == 0)
        box.Encapsulate(Vector3f(0.0f, 0.0f, 0.0f));
    else
    {
        for (size_t i = 0; i < n; ++i)
            box.Encapsulate(particles.position[i]);
        // A stretched particle reaches back to its tail.
        if (renderer.renderMode == kParticleRenderStretched)
            for (size_t i = 0; i < n; ++i)
            {
                const Vector3f w = particles.velocity[i] + particles.animatedVelocity[i];
                const float speed2 = SqrMagnitude(w);
                if (speed2 > 0.00001f)
                    box.Encapsulate(particles.position[i] -
                                    w * (renderer.velocityScale + renderer.lengthScale * particles.size[i] / std::sqrt(speed2)));
            }
    }
    float margin = AtLeast(0.71f * system.m_InitialModule->GetSizeCurve().FindMinMax().y, 0.0f);
    if (renderer.renderMode == kParticleRenderMesh && renderer.maxMeshExtent != 0.0f)
        margin *= renderer.maxMeshExtent;
    if (renderer.present)
    {
        const Vector3f& pivot = renderer.pivot;
        margin += std::max({std::fabs(pivot.x), std::fabs(pivot.y), std::fabs(pivot.z)});
    }
    const Vector3f grow(margin, margin, margin);
    state.boundsMin = box.GetMin() - grow;
    state.boundsMax = box.GetMax() + grow;
}

AABB ParticleSystem::CalculateWorldBounds() const
{
    const AABB local(MinMaxAABB(m_State->boundsMin, m_State->boundsMax));
    if (!m_ReadOnlyState->moveWithTransform)
        return local;
    AABB world;
    TransformAABB(local, m_State->localToWorld, world);
    return world;
}
