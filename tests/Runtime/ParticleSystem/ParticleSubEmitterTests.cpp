// Sub-emitters: the module's references and counts, birth emission along each parent particle's
// life, death and collision emission, the command buffer with its capacity, playback and catch-up,
// the synchronous path into the staging store, the maximum lifetime along chains (cycles
// included), and two parents sharing one child on several workers.

#include "tests/Runtime/ParticleSystem/ParticleCollisionTestSupport.h"
#include "tests/Runtime/ParticleSystem/ParticleStoredForm.h"
#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace particletest;

namespace
{
class ParticleSubEmitters : public ParticleWorld
{
protected:
    explicit ParticleSubEmitters(int workers = 0) : ParticleWorld(workers) {}

    // A child that emits only what its parents give it: rate `rate`, optionally one burst at 0.
    ParticleSystem* Child(const char* name, float rate = 0.0f, int burst = 0)
    {
        ParticleSystem* child = MakeSystem(name);
        child->GetInitialModule().GetLifeTimeCurve().SetScalar(100.0f);
        child->GetShapeModule().SetEnabled(false); // particles start at the parent particle
        ParticleSystemEmissionData& data = child->GetEmissionModule().GetEmissionData();
        data.rate.SetScalar(rate);
        data.burstCount = burst > 0 ? 1 : 0;
        data.burstTime[0] = 0.0f;
        data.burstParticleCount[0] = data.burstParticleMaxCount[0] = uint16_t(burst);
        return child;
    }
    ParticleSystem* Parent(const char* name = "Parent")
    {
        ParticleSystem* parent = MakeSystem(name);
        parent->GetInitialModule().GetLifeTimeCurve().SetScalar(10.0f);
        parent->GetEmissionModule().SetEnabled(false);
        parent->GetSubModule().SetEnabled(true);
        return parent;
    }
    static void Link(ParticleSystem& parent, int slot, ParticleSystem& child)
    {
        parent.GetSubModule().SetSubEmitter(slot, PPtr<ParticleSystem>(&child));
    }
    // Parent particles at (i, 0, 0) of the given ages in seconds (lifetime 10).
    static void Particles(ParticleSystem& parent, std::initializer_list<float> ages,
                          const Vector3f& velocity = Vector3f(0, 0, 0))
    {
        parent.Emit(int(ages.size()));
        ParticleSystemParticles& p = parent.GetParticles();
        size_t i = 0;
        for (float age : ages)
        {
            p.position[i] = Vector3f(float(i), 0, 0);
            p.velocity[i] = velocity;
            p.agePercent[i] = age * 10.0f;
            p.invStartLifetime[i++] = 0.1f;
        }
    }
    // The parent's entries and a buffer of room, as a threaded update's preparation leaves them.
    static void Prepare(ParticleSystem& parent, int capacity = kMaxSubEmitterCommands)
    {
        ParticleSystemState& state = parent.GetState();
        const int births = parent.GetSubModule().GetSubEmitterTypeCount(SubTypeBirth);
        if (births > 0)
            parent.GetParticles().SetUsesEmitAccumulator(births);
        ParticleSystem::SetupSubEmitters(parent, state);
        state.threadedUpdate = true;
        state.subEmitterCommandCapacity = capacity;
    }
};

// [SECTION] The module

TEST_F(ParticleSubEmitters, ReferencesResolvePackedAndCount)
{
    SubModule module;
    EXPECT_FALSE(module.GetEnabled());
    ParticleSystem* slots[6];
    for (ParticleSystem*& s : slots)
        s = reinterpret_cast<ParticleSystem*>(uintptr_t(8));
    EXPECT_EQ(module.GetSubEmitterPtrs(slots), 0);
    for (ParticleSystem* s : slots)
        EXPECT_EQ(s, nullptr);
    for (int type = 0; type < 4; ++type)
        EXPECT_EQ(module.GetSubEmitterTypeCount(type), 0);

    ParticleSystem* a = Child("A");
    module.SetSubEmitter(5, PPtr<ParticleSystem>(a)); // "subEmitterDeath1"
    for (ParticleSystem*& s : slots)
        s = reinterpret_cast<ParticleSystem*>(uintptr_t(8));
    EXPECT_EQ(module.GetSubEmitterPtrs(slots), 1);
    EXPECT_EQ(slots[0], a);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(slots[i], nullptr);
    EXPECT_EQ(module.GetSubEmitterTypeCount(SubTypeDeath), 1);
    EXPECT_EQ(module.GetSubEmitterTypeCount(3), 0);
    EXPECT_EQ(module.GetSubEmitterTypeCount(-1), 0);

    module.SetSubEmitter(0, PPtr<ParticleSystem>(a));
    module.SetSubEmitter(1, PPtr<ParticleSystem>(a));
    EXPECT_EQ(module.GetSubEmitterTypeCount(SubTypeBirth), 2) << "two references to one system count twice";
    ParticleSystem* births[2] = {nullptr, nullptr};
    EXPECT_EQ(module.GetSubEmitterPtrsBirth(births), 2);
    EXPECT_EQ(births[1], a);

    const std::vector<std::string> expected = {"enabled",          "subEmitterBirth",      "subEmitterBirth1",
                                               "subEmitterCollision", "subEmitterCollision1", "subEmitterDeath",
                                               "subEmitterDeath1"};
    EXPECT_EQ(FieldNames(module), expected);
}

// [SECTION] Birth

TEST_F(ParticleSubEmitters, BirthEmitsOnlyInsideTheChildsDelayAndDuration)
{
    ParticleSystem* child = Child("Child", 100.0f);
    child->GetReadOnlyState().startDelay.SetScalar(1.0f);
    child->GetReadOnlyState().lengthInSec = 2.0f;
    child->GetReadOnlyState().looping = false;
    ParticleSystem* parent = Parent();
    Link(*parent, 0, *child);
    Particles(*parent, {0.95f, 1.05f, 2.95f, 3.05f});
    Prepare(*parent);
    const ParticleSystemState& state = parent->GetState();
    ASSERT_EQ(state.subEmittersBirth.size(), 1u);
    EXPECT_EQ(state.subEmittersBirth[0].delay, 1.0f);
    EXPECT_EQ(state.subEmittersBirth[0].duration, 2.0f);
    EXPECT_TRUE(child->GetState().isSubEmitter);
    EXPECT_TRUE(child->GetState().stopEmitting);

    SubModule::Update(parent->GetReadOnlyState(), parent->GetState(), parent->GetParticles(), 0,
                      parent->GetParticleCount(), 0.05f);
    std::vector<float> emitters;
    for (const SubEmitterEmitCommand& c : state.subEmitterCommands)
        emitters.push_back(c.position.x);
    EXPECT_EQ(emitters, (std::vector<float>{1.0f, 2.0f})) << "ages 1.05 and 2.95 of [1, 3)";

    // A looping child has no limit.
    child->GetReadOnlyState().looping = true;
    Prepare(*parent);
    EXPECT_EQ(parent->GetState().subEmittersBirth[0].duration, 3.4028235e38f);
}

TEST_F(ParticleSubEmitters, BirthRateCarriesTheHalfParticlePerParent)
{
    ParticleSystem* child = Child("Child", 10.0f);
    ParticleSystem* parent = Parent();
    Link(*parent, 0, *child);
    Particles(*parent, {0.0f});
    Prepare(*parent);
    ParticleSystemParticles& p = parent->GetParticles();
    std::vector<size_t> perStep;
    for (int step = 0; step < 6; ++step)
    {
        p.agePercent[0] += 0.05f * 100.0f * p.invStartLifetime[0];
        const size_t before = parent->GetState().subEmitterCommands.size();
        SubModule::Update(parent->GetReadOnlyState(), parent->GetState(), p, 0, 1, 0.05f);
        perStep.push_back(parent->GetState().subEmitterCommands.size() - before);
        if (step == 0)
            EXPECT_NEAR(p.emitAccumulator[0][0], 0.5f, 1e-4f);
    }
    // Half a particle a step: one every second step, give or take the float rounding of the windows.
    size_t total = 0;
    for (size_t n : perStep)
    {
        EXPECT_LE(n, 1u);
        total += n;
    }
    EXPECT_EQ(perStep[0], 0u);
    EXPECT_EQ(perStep[1], 1u);
    // What was emitted and what is carried add up to rate x time.
    EXPECT_NEAR(float(total) + p.emitAccumulator[0][0], 10.0f * 0.3f, 1e-4f);
}

// [SECTION] Death and collision

TEST_F(ParticleSubEmitters, DeathBurstsLeaveFromTheLastPositionAlongTheLastVelocity)
{
    ParticleSystem* child = Child("Child", 0.0f, 5);
    child->GetInitialModule().GetSpeedCurve().SetScalar(2.0f);
    ParticleSystem* parent = Parent();
    Link(*parent, 4, *child);
    const float lifetime = 10.0f;
    Particles(*parent, {lifetime - 0.001f, lifetime - 0.001f, 1.0f}, Vector3f(3, 0, 4));
    parent->GetParticles().velocity[1] = Vector3f(0, 0, 0); // at rest: the identity frame
    loop.Frame();
    EXPECT_EQ(parent->GetParticleCount(), 1u);
    ParticleSystemParticles& c = child->GetParticles();
    ASSERT_EQ(c.array_size(), 10u) << "5 per dying parent";
    int moving = 0, resting = 0;
    for (size_t i = 0; i < c.array_size(); ++i)
    {
        const Vector3f v = c.velocity[i] + c.animatedVelocity[i];
        if (std::fabs(v.x - 1.2f) < 1e-3f && std::fabs(v.z - 1.6f) < 1e-3f)
            ++moving; // along (3, 0, 4) at the child's speed 2
        else if (std::fabs(v.z - 2.0f) < 1e-3f && std::fabs(v.x) < 1e-4f)
            ++resting; // +z: the identity rotation
    }
    EXPECT_EQ(moving, 5);
    EXPECT_EQ(resting, 5);
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_GE(child->GetManagerIndex(), 0);
}

TEST_F(ParticleSubEmitters, EventEmissionsUseTheShortWindowAndASynchronousParentFillsStaging)
{
    ParticleSystem* child = Child("Child", 0.0f, 3);
    ParticleSystem* parent = Parent();
    Link(*parent, 2, *child); // collision
    Particles(*parent, {1.0f}, Vector3f(0, -10, 0));
    Prepare(*parent);
    RecordEventEmits(parent->GetState().subEmittersCollision, SubTypeCollision, parent->GetReadOnlyState(),
                     parent->GetState(), parent->GetParticles(), 0);
    ASSERT_EQ(parent->GetState().subEmitterCommands.size(), 1u);
    const SubEmitterEmitCommand& command = parent->GetState().subEmitterCommands[0];
    EXPECT_EQ(command.subType, SubTypeCollision);
    EXPECT_EQ(command.amount, 3);
    EXPECT_EQ(command.time, 0.0001f);
    EXPECT_EQ(command.deltaTime, 0.0001f);

    // Planes collisions in a synchronous update emit at once into the child's staging store.
    parent->GetState().ClearSubEmitterCommandBuffer();
    parent->GetState().threadedUpdate = false;
    Korvo::GameObject* floor = MakeObject("Floor");
    CollisionModule& collision = parent->GetCollisionModule();
    collision.SetEnabled(true);
    collision.SetPlane(0, PPtr<Transform>(static_cast<Transform*>(floor->QueryComponentTransform())));
    parent->GetParticles().position[0] = Vector3f(0, 0.1f, 0);
    parent->Simulate(0.02f, false);
    EXPECT_EQ(child->GetStagingParticles().array_size(), 3u);
    EXPECT_EQ(child->GetParticleCount(), 0u) << "the live store gets them at the child's next update";
}

// [SECTION] Buffer and playback

TEST_F(ParticleSubEmitters, CapacityIsBoundedAndPlaybackKeepsOrderWithCatchUp)
{
    ParticleSystem* child = Child("Child", 0.0f, 1);
    ParticleSystem* other = Child("Other", 0.0f, 1);
    ParticleSystem* parent = Parent();
    Link(*parent, 4, *child);
    Link(*parent, 5, *other);
    parent->GetReadOnlyState().speed = 2.0f; // a step longer than the frame: n + 5 per entry
    parent->GetInitialModule().SetMaxNumParticles(100000);
    std::vector<float> ages(695, 1.0f);
    parent->Emit(695);
    ParticleSystemState& state = parent->GetState();
    EXPECT_EQ(ParticleSystem::CalculateMaximumSubEmitterEmitCount(*parent, state, 0.01f, false), 700u);
    state.threadedUpdate = true;
    ParticleSystem::Update0(*parent, 0.01f);
    EXPECT_EQ(state.subEmitterCommandCapacity, 1024) << "2 x 700, bounded";
    for (int i = 0; i < 1025; ++i)
    {
        ParticleSystemEmissionState emission;
        RecordEmit(emission, state.subEmittersDeath[0], parent->GetReadOnlyState(), state, parent->GetParticles(),
                   SubTypeDeath, 0, 0, 0.0001f, 0.0001f, 1.0f);
    }
    EXPECT_EQ(state.subEmitterCommands.size(), 1024u) << "the 1025th is dropped";

    // Playback in recording order, with the fixed-step catch-up of the command's age.
    state.subEmitterCommands.clear_dealloc_none();
    const float positions[] = {5.0f, 7.0f, 9.0f};
    for (float x : positions)
    {
        parent->GetParticles().position[0] = Vector3f(x, 0, 0);
        ParticleSystemEmissionState emission;
        RecordEmit(emission, state.subEmittersDeath[0], parent->GetReadOnlyState(), state, parent->GetParticles(),
                   SubTypeDeath, 0, 0, 0.0001f, 0.0001f, 1.0f);
    }
    SubEmitterEmitCommand late = state.subEmitterCommands[0];
    late.subIndex = 1;
    state.subEmitterCommands.push_back(late);
    state.subEmitterCommands.back().age = 0.05f; // two fixed steps of 0.02 to catch up
    late.subIndex = 7;                           // beyond the list: skipped
    state.subEmitterCommands.push_back(late);
    state.Tick(parent->GetReadOnlyState(), 0.0f);
    ParticleSystem::PlaybackSubEmitterCommandBuffer(*parent, state);
    EXPECT_TRUE(state.subEmitterCommands.empty());
    ParticleSystemParticles& c = child->GetParticles();
    ASSERT_EQ(c.array_size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.position[size_t(i)].x, positions[i]);
    ASSERT_EQ(other->GetParticleCount(), 1u);
    EXPECT_NEAR(other->GetParticles().agePercent[0], 0.04f * 100.0f / 100.0f, 1e-4f);
    ParticleSystem::SyncJobs(true);
}

TEST_F(ParticleSubEmitters, MaximumLifetimeSkipsItselfAndEndsOnCycles)
{
    ParticleSystem* a = Parent("A");
    ParticleSystem* b = Parent("B");
    a->GetInitialModule().GetLifeTimeCurve().SetScalar(1.0f);
    b->GetInitialModule().GetLifeTimeCurve().SetScalar(2.0f);
    Link(*a, 0, *a);
    EXPECT_EQ(a->CalculateSubEmitterMaximumLifeTime(1.0f, 0), 0.0f) << "a system listing itself is skipped";
    Link(*a, 4, *b);
    Link(*b, 4, *a); // A -> B -> A
    // The system already on the chain counts once more, and the chain ends there.
    EXPECT_EQ(a->CalculateSubEmitterMaximumLifeTime(1.0f, 0), 1.0f + 2.0f + 1.0f);
    EXPECT_EQ(b->CalculateSubEmitterMaximumLifeTime(2.0f, 0), 2.0f + 1.0f + 2.0f);
    // A chain of nine distinct systems stops after eight levels.
    std::vector<ParticleSystem*> chain = {a};
    for (int i = 0; i < 9; ++i)
    {
        ParticleSystem* next = Parent("Link");
        next->GetInitialModule().GetLifeTimeCurve().SetScalar(1.0f);
        Link(*chain.back(), 5, *next);
        chain.push_back(next);
    }
    Link(*a, 4, *chain[1]);
    EXPECT_EQ(a->CalculateSubEmitterMaximumLifeTime(0.0f, 0), 8.0f);
}

// [SECTION] Two parents, one child, on workers

class ParticleSubEmittersOnWorkers : public ParticleSubEmitters
{
protected:
    ParticleSubEmittersOnWorkers() : ParticleSubEmitters(4) {}

    // Two birth parents of one child; the child's particles after `frames` frames.
    std::vector<float> Run(int frames)
    {
        // Systems without a seed take theirs from the process-wide counter: both runs start it
        // again, so the parents' emitted particles match.
        ResetGlobalRandomSeedForTests();
        ParticleSystem* child = Child("Child", 0.0f);
        ParticleSystemEmissionData& data = child->GetEmissionModule().GetEmissionData();
        data.burstCount = 1;
        data.burstTime[0] = 0.03f; // once along each parent particle's life
        data.burstParticleCount[0] = 1;
        data.burstParticleMaxCount[0] = 9; // a random count: draws from the generator
        child->GetReadOnlyState().looping = true;
        child->GetReadOnlyState().lengthInSec = 0.05f;
        child->GetReadOnlyState().randomSeed = 5;
        child->GetEmissionModule().ResetSeed(child->GetReadOnlyState());
        std::vector<ParticleSystem*> parents;
        for (int k = 0; k < 2; ++k)
        {
            ParticleSystem* parent = Parent(k == 0 ? "P0" : "P1");
            Link(*parent, 0, *child);
            std::vector<float> ages(50, 0.5f);
            parent->Emit(50);
            parents.push_back(parent);
        }
        for (int f = 0; f < frames; ++f)
            loop.Frame();
        ParticleSystem::SyncJobs(true);
        std::vector<float> out;
        for (size_t i = 0; i < child->GetParticleCount(); ++i)
            out.push_back(child->GetParticles().position[i].x + child->GetParticles().agePercent[i]);
        out.push_back(float(child->GetEmissionModule().GetRandom().w));
        return out;
    }
};

TEST_F(ParticleSubEmittersOnWorkers, TwoParentsSharingAChildDrawFromTheirOwnGenerators)
{
    const std::vector<float> first = Run(6);
    EXPECT_GT(first.size(), 1u);
    for (int object : m_Objects)
        if (Object* o = Object::IDToPointer(object))
            DestroyObjectHighLevel(o, true);
    m_Objects.clear();
    EXPECT_EQ(Run(6), first) << "the same frames give the same child";
}
} // namespace
