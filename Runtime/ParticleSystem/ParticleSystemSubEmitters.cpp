#include "Runtime/ParticleSystem/ParticleSystemSubEmitters.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <algorithm>
#include <cmath>

namespace
{
bool s_SharedGenerator = false;
} // namespace

void SetSharedSubEmitterGeneratorForTests(bool shared)
{
    s_SharedGenerator = shared;
}

bool UsesSharedSubEmitterGenerator()
{
    return s_SharedGenerator;
}

void ParticleSystemSubEmitterData::Init(ParticleSystem& subEmitter)
{
    ParticleSystem::AllocateParticleArrays(subEmitter);
    system = &subEmitter;
    emissionData = subEmitter.GetEmissionModule().GetEmissionData();
    random = subEmitter.GetEmissionModule().GetRandom();
    ParticleSystemState& state = subEmitter.GetState();
    state.stopEmitting = true;
    state.invalidateProcedural = true;
    state.isSubEmitter = true;
    subEmitter.AcquireShapeMeshDataForParent();
}

void CalculatePositionAndVelocity(Vector3f& position, Vector3f& velocity, const ParticleSystemReadOnlyState& roState,
                                  const ParticleSystemState& state, const ParticleSystemParticles& particles, size_t i)
{
    position = particles.position[i];
    velocity = particles.velocity[i] + particles.animatedVelocity[i];
    if (roState.moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
}

void RecordEmit(ParticleSystemEmissionState& emission, ParticleSystemSubEmitterData& entry,
                const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                const ParticleSystemParticles& particles, ParticleSystemSubType type, int index, size_t i, float a,
                float b, float c)
{
    SubEmitterEmitCommand command;
    CalculatePositionAndVelocity(command.position, command.velocity, roState, state, particles, i);
    size_t amount = 0, numContinuous = 0;
    Rand& random = s_SharedGenerator && entry.system != nullptr ? entry.system->GetEmissionModule().GetRandom()
                                                                : entry.random;
    EmissionModule::Emit(emission, amount, numContinuous, random, entry.emissionData, command.velocity,
                         std::max(0.0f, a - b), a, b, c);
    if (amount == 0)
        return;
    command.emitSpacing = emission.emitSpacing;
    command.emitRemainder = emission.emitRemainder;
    command.subType = type;
    command.subIndex = index;
    // The emission module's counts are bounded by its settings; a command holds a signed count.
    command.amount = int(std::min<size_t>(amount, 0x7FFFFFFF));
    command.numContinuous = int(std::min<size_t>(numContinuous, 0x7FFFFFFF));
    command.deltaTime = b;
    command.time = a;
    if (state.threadedUpdate)
    {
        if (state.subEmitterCommands.size() < size_t(state.subEmitterCommandCapacity))
            state.subEmitterCommands.push_back(command);
    }
    else if (entry.system != nullptr)
        ParticleSystem::Emit(*entry.system, command, kParticleSystemEmitStaging);
}

void RecordEventEmits(std::vector<ParticleSystemSubEmitterData>& entries, ParticleSystemSubType type,
                      const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                      const ParticleSystemParticles& particles, size_t i)
{
    for (size_t k = 0; k < entries.size(); ++k)
    {
        ParticleSystemEmissionState emission;
        RecordEmit(emission, entries[k], roState, state, particles, type, int(k), i, 0.0001f, 0.0001f, 1.0f);
    }
}

void KillParticle(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                  ParticleSystemParticles& particles, size_t i, size_t& n)
{
    RecordEventEmits(state.subEmittersDeath, SubTypeDeath, roState, state, particles, i);
    KillParticleSlot(particles, i, n);
}

// [SECTION] The parent's side (ParticleSystem)

namespace
{
const float kNoDurationLimit = 3.4028235e38f;
const int kMaxSubEmitterDepth = 8;

float FixedTimeStep()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
}
} // namespace

size_t ParticleSystem::SetupSubEmitters(ParticleSystem& system, ParticleSystemState& state)
{
    const SubModule& module = *system.m_SubModule;
    ParticleSystem* found[3][2] = {};
    const int counts[3] = {module.GetSubEmitterPtrsBirth(found[0]), module.GetSubEmitterPtrsCollision(found[1]),
                           module.GetSubEmitterPtrsDeath(found[2])};
    std::vector<ParticleSystemSubEmitterData>* lists[3] = {&state.subEmittersBirth, &state.subEmittersCollision,
                                                             &state.subEmittersDeath};
    size_t total = 0;
    for (int type = 0; type < 3; ++type)
    {
        std::vector<ParticleSystemSubEmitterData>& list = *lists[type];
        list.clear();
        list.resize(size_t(counts[type]));
        for (int k = 0; k < counts[type]; ++k)
        {
            ParticleSystem& sub = *found[type][k];
            if (type == SubTypeBirth)
            {
                const ParticleSystemReadOnlyState& ro = *sub.m_ReadOnlyState;
                list[size_t(k)].delay = Evaluate(ro.startDelay, 0.0f, GenerateRandom(ro.randomSeed, 0));
                list[size_t(k)].duration = ro.looping ? kNoDurationLimit : ro.lengthInSec;
            }
        }
        for (int k = 0; k < counts[type]; ++k)
            list[size_t(k)].Init(*found[type][k]);
        total += size_t(counts[type]);
    }
    return total;
}

size_t ParticleSystem::CalculateMaximumSubEmitterEmitCount(ParticleSystem& system, ParticleSystemState& state, float dt,
                                                          bool fixedStep)
{
    const ParticleSystemReadOnlyState& ro = *system.m_ReadOnlyState;
    const float step = GetTimeStep(dt, fixedStep) * ro.speed;
    if (!(step >= 0.0001f))
        return 0;
    const size_t n = system.m_Particles->array_size();
    if (step > dt)
        return n + 5;
    ParticleSystemEmissionState local;
    float fromT = state.playbackTime;
    float remaining = dt;
    size_t R = n, S = 0;
    // A frame of at most a few hundred steps; the sums saturate long before they could wrap.
    const size_t kLimit = size_t(1) << 40;
    do
    {
        remaining -= step;
        float toT = fromT + step, window = step;
        if (ro.looping)
            toT = std::fmod(toT, ro.lengthInSec);
        else
        {
            toT = std::min(toT, ro.lengthInSec);
            window = toT - fromT;
        }
        size_t numContinuous = 0;
        R = std::min(kLimit, R + EmitFromModules(system, local, numContinuous, state.emitterVelocity, fromT, toT, window));
        S = std::min(kLimit, S + R);
        fromT = toT;
    } while (remaining >= step);
    return R + S + 5;
}

void ParticleSystem::PlaybackSubEmitterCommandBuffer(ParticleSystem& system, ParticleSystemState& state)
{
    const SubModule& module = *system.m_SubModule;
    ParticleSystem* resolved[3][2] = {};
    const int counts[3] = {module.GetSubEmitterPtrsBirth(resolved[0]), module.GetSubEmitterPtrsCollision(resolved[1]),
                           module.GetSubEmitterPtrsDeath(resolved[2])};
    // A sub-emitter's emission can reach back into this system's state (a chain back to it): play
    // from a copy.
    dynamic_array<SubEmitterEmitCommand> commands(kMemTempAlloc);
    commands.swap(state.subEmitterCommands);
    for (const SubEmitterEmitCommand& command : commands)
    {
        if (command.subType < SubTypeBirth || command.subType > SubTypeDeath)
            continue;
        if (command.subIndex < 0 || command.subIndex >= counts[command.subType])
            continue;
        Emit(*resolved[command.subType][command.subIndex], command, kParticleSystemEmitLive);
    }
}

void ParticleSystem::ReturnSubEmitterGenerators()
{
    if (UsesSharedSubEmitterGenerator())
        return;
    ParticleSystem* live[SubModule::kMaxSubEmitters];
    const int count = m_SubModule->GetSubEmitterPtrs(live);
    for (std::vector<ParticleSystemSubEmitterData>* list :
         {&m_State->subEmittersBirth, &m_State->subEmittersCollision, &m_State->subEmittersDeath})
        for (ParticleSystemSubEmitterData& entry : *list)
            // Only into a system still referenced (and so alive).
            if (std::find(live, live + count, entry.system) != live + count)
                entry.system->m_EmissionModule.GetRandom() = entry.random;
}

void ParticleSystem::Emit(ParticleSystem& sub, const SubEmitterEmitCommand& command, ParticleSystemEmitMode mode)
{
    if (command.amount < 1)
        return;
    const float length = Magnitude(command.velocity);
    const Vector3f d = length > 0.00001f ? command.velocity / length : Vector3f(0.0f, 0.0f, 0.0f);
    const float c = std::fabs(d.z);
    const Vector3f up = (1.0f - c) * Vector3f(0.0f, 0.0f, 1.0f) + c * Vector3f(0.0f, 1.0f, 0.0f);
    Matrix3x3f rotation;
    Matrix4x4f M;
    if (LookRotationToMatrix(d, up, &rotation))
        M = Matrix4x4f(rotation);
    M.SetColumn(3, Vector4f(command.position.x, command.position.y, command.position.z, 1.0f));
    Vector3f u = command.velocity;
    const ParticleSystemReadOnlyState& ro = *sub.m_ReadOnlyState;
    if (ro.moveWithTransform)
    {
        Matrix4x4f local = sub.m_State->worldToLocal;
        local *= M;
        M = local;
        u = sub.m_State->worldToLocal.MultiplyVector3(command.velocity);
    }
    float t = command.time;
    if (ro.looping)
        t = std::fmod(t, ro.lengthInSec);
    ParticleSystemParticles& store = mode == kParticleSystemEmitLive ? *sub.m_Particles : sub.m_ParticlesStaging;
    if (store.array_size() == 0)
        AllocateParticleArrays(sub);
    sub.AcquireShapeMeshData();
    const size_t first = sub.AddNewParticles(store, size_t(command.amount));
    ParticleSystemEmissionState emission;
    emission.emitSpacing = command.emitSpacing;
    emission.emitRemainder = command.emitRemainder;
    StartModules(sub, emission, u, M, store, first, command.deltaTime, t, size_t(std::max(0, command.numContinuous)),
                 0.0f);
    if (first == 0)
        sub.KeepUpdating();
    const float F = FixedTimeStep();
    if (F > 0.0001f)
        for (float age = command.age; age >= F && first < store.array_size(); age -= F)
            UpdateModulesIncremental(sub, store, first, F);
}

float ParticleSystem::CalculateSubEmitterMaximumLifeTime(float lifetime, int depth) const
{
    dynamic_array<const ParticleSystem*> chain(kMemTempAlloc);
    chain.push_back(this);
    return SubEmitterMaximumLifeTime(lifetime, depth, chain);
}

float ParticleSystem::SubEmitterMaximumLifeTime(float lifetime, int depth,
                                                dynamic_array<const ParticleSystem*>& chain) const
{
    ParticleSystem* slots[SubModule::kMaxSubEmitters];
    const int count = m_SubModule->GetSubEmitterPtrs(slots);
    float m = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystem* sub = slots[i];
        if (sub == this)
            continue;
        const float x = lifetime + sub->m_InitialModule->GetLifeTimeCurve().FindMinMax().y;
        m = std::max(m, x);
        // A chain back to a system already on it, or deeper than the cap, stops here.
        if (depth + 1 >= kMaxSubEmitterDepth || std::find(chain.begin(), chain.end(), sub) != chain.end())
            continue;
        chain.push_back(sub);
        m = std::max(m, sub->SubEmitterMaximumLifeTime(x, depth + 1, chain));
        chain.pop_back();
    }
    return m;
}
