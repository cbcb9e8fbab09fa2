// One system's simulation: the step split and catch-up steps, the start delay, the end of a
// non-looping cycle, birth shares with a death inside the birth step, ageing and integration,
// emission records of the closed form and the particle bounds.

#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include "Runtime/Input/TimeManager.h"

#include <cmath>

namespace
{
std::vector<ParticleModulePass>& Passes()
{
    static std::vector<ParticleModulePass> s_Passes;
    return s_Passes;
}

class ParticleSimulation : public ParticleWorld
{
protected:
    // Plays a system with the given cycle; the emission module is off so that only time advances.
    ParticleSystem* MakePlaying(float lengthInSec, bool looping)
    {
        ParticleSystem* system = MakeSystem();
        system->GetReadOnlyState().lengthInSec = lengthInSec;
        system->SetLoop(looping);
        system->Play();
        return system;
    }
    // Appends n particles at rest with the given reciprocal lifetime, tagged by position x.
    static void Append(ParticleSystemParticles& p, size_t n, float invLifetime)
    {
        const size_t first = p.array_size();
        p.array_resize(first + n);
        for (size_t i = first; i < first + n; ++i)
        {
            p.position[i] = Vector3f(float(i), 0.0f, 0.0f);
            p.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            p.rotation[2][i] = 0.0f;
            p.size[i] = 1.0f;
            p.color[i] = ColorRGBA32(255, 255, 255, 255);
            p.randomSeed[i] = uint32_t(i);
            p.agePercent[i] = 0.0f;
            p.invStartLifetime[i] = invLifetime;
        }
    }
};

TEST_F(ParticleSimulation, StepLengthSplitsLongFrames)
{
    struct Case
    {
        float dt;
        bool fixed;
        float want;
    };
    const float fixedStep = GetTimeManager().GetFixedDeltaTime();
    const Case cases[] = {
        {0.1f, false, 0.025f}, {0.03f, false, 0.03f}, {0.031f, false, 0.0155f},
        {0.01f, false, 0.01f}, {0.1f, true, fixedStep},  {0.5f, true, fixedStep},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ParticleSystem::GetTimeStep(c.dt, c.fixed), c.want, 1e-7f) << c.dt << " fixed " << c.fixed;
}

TEST_F(ParticleSimulation, FrameTimeRunsInWholeStepsAndKeepsTheRest)
{
    ParticleSystem* system = MakePlaying(5.0f, true);
    ParticleSystemState& state = system->GetState();
    // A particle living 100 s ages by exactly the simulated time.
    Append(system->GetParticles(), 1, 0.01f);

    ParticleSystem::Update1(*system, system->GetParticles(), 0.1f, false, false, 0);
    EXPECT_NEAR(state.playbackTime, 0.1f, 1e-6f);
    EXPECT_NEAR(state.pendingTime, 0.0f, 1e-6f);

    // 12 s: seven steps of 1 s down to 5 s pending, then steps of 0.03 s; under a step stays pending.
    ParticleSystem::Update1(*system, system->GetParticles(), 12.0f, false, false, 0);
    EXPECT_NEAR(state.pendingTime, 0.02f, 1e-3f);
    EXPECT_LT(state.pendingTime, 0.03f);
    EXPECT_NEAR(state.playbackTime, std::fmod(0.1f + 12.0f - state.pendingTime, 5.0f), 1e-3f);
    EXPECT_EQ(state.numLoops, 2);
    EXPECT_NEAR(system->GetParticles().agePercent[0], 0.1f + 12.0f - state.pendingTime, 1e-3f);

    // Speed 0 gives a step below the smallest one: neither time, particles nor bounds change.
    system->GetReadOnlyState().speed = 0.0f;
    const float before = state.playbackTime;
    const Vector3f boundsMin = state.boundsMin;
    ParticleSystem::Update1(*system, system->GetParticles(), 0.1f, false, false, 0);
    EXPECT_EQ(state.playbackTime, before);
    EXPECT_EQ(state.boundsMin, boundsMin);
}

TEST_F(ParticleSimulation, HugeBacklogEndsInsteadOfHanging)
{
    ParticleSystem* system = MakePlaying(5.0f, true);
    // At 1e9 a step of 1 s cannot lower the pending time.
    ParticleSystem::Update1(*system, system->GetParticles(), 1e9f, false, false, 0);
    EXPECT_EQ(system->GetState().pendingTime, 0.0f);
}

TEST_F(ParticleSimulation, StartDelayEatsPendingTimeFirst)
{
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().startDelay.SetScalar(0.05f);
    system->Play();
    ParticleSystem::Update1(*system, system->GetParticles(), 0.03f, false, false, 0);
    EXPECT_EQ(system->GetState().playbackTime, 0.0f) << "the delay takes the whole frame";
    ParticleSystem::Update1(*system, system->GetParticles(), 0.07f, false, false, 0);
    // 0.05 s are left in steps of 0.07 / 3 s: two run, the rest stays pending.
    EXPECT_NEAR(system->GetState().playbackTime, 2.0f * 0.07f / 3.0f, 1e-6f);
    EXPECT_NEAR(system->GetState().playbackTime + system->GetState().pendingTime, 0.05f, 1e-6f);
    EXPECT_EQ(system->GetState().startDelayRemaining, 0.0f);
}

TEST_F(ParticleSimulation, EndOfNonLoopingCycleStopsEmitting)
{
    loop.Frames(3);
    ParticleSystem* system = MakePlaying(1.0f, false);
    ASSERT_GT(GetTimeManager().GetCurTime(), 0.0);
    ParticleSystem::Update1(*system, system->GetParticles(), 0.5f, false, false, 0);
    EXPECT_FALSE(system->GetState().stopEmitting);
    ParticleSystem::Update1(*system, system->GetParticles(), 0.6f, false, false, 0);
    const ParticleSystemState& state = system->GetState();
    EXPECT_EQ(state.playbackTime, 1.0f);
    EXPECT_TRUE(state.stopEmitting);
    EXPECT_TRUE(state.restartOnPlay);
    EXPECT_EQ(state.stopTime, GetTimeManager().GetCurTime());
}

TEST_F(ParticleSimulation, BirthSharesAndDeathDuringBirth)
{
    ParticleSystem* system = MakeSystem();
    system->GetShapeModule().SetEnabled(false);
    system->GetInitialModule().GetLifeTimeCurve().SetScalar(1.0f);
    system->GetInitialModule().GetSpeedCurve().SetScalar(0.0f);
    ParticleSystemParticles& p = system->GetParticles();
    ParticleSystemEmissionState emission;
    emission.emitSpacing = 0.25f;
    emission.emitRemainder = 0.5f;
    const Vector3f emitterVelocity(0.0f, 1.0f, 0.0f);

    // Four continuous particles and two bursts over a step of 1 s, one later step in this frame.
    Append(p, 6, 1.0f);
    ParticleSystem::StartModules(*system, emission, emitterVelocity, Matrix4x4f::identity, p, 0, 1.0f, 1.0f, 4,
                                 1.0f);
    const float wantShare[] = {0.125f, 0.375f, 0.625f, 0.875f, 0.0f, 0.0f};
    ASSERT_EQ(p.array_size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(p.agePercent[i], wantShare[i] * 100.0f) << i;
        EXPECT_FLOAT_EQ(p.position[i].y, -(wantShare[i] + 1.0f)) << "moved back to the emitter of its birth " << i;
    }

    // Living 0.3 s, the second particle dies in its share of 0.375; the last one takes its slot and
    // is started as the same k, so it dies too, and so on down to the first.
    system->GetInitialModule().GetLifeTimeCurve().SetScalar(0.3f);
    p.array_resize(0);
    Append(p, 3, 1.0f);
    ParticleSystem::StartModules(*system, emission, Vector3f(0.0f, 0.0f, 0.0f), Matrix4x4f::identity, p, 0, 1.0f,
                                 1.0f, 4, 0.0f);
    ASSERT_EQ(p.array_size(), 1u);
    EXPECT_NEAR(p.agePercent[0], 0.125f / 0.3f * 100.0f, 1e-3f);
}

TEST_F(ParticleSimulation, AgeingKillsBeforeIntegrating)
{
    ParticleSystemParticles p;
    Append(p, 3, 1.0f);
    p.SetUsesRotationalSpeed();
    for (size_t i = 0; i < 3; ++i)
    {
        p.velocity[i] = Vector3f(1.0f, 0.0f, 0.0f);
        p.animatedVelocity[i] = Vector3f(0.0f, 2.0f, 0.0f);
        p.rotationalSpeed[2][i] = 3.0f;
    }
    p.agePercent[0] = 95.0f;
    p.agePercent[2] = std::nanf("");
    ParticleSystem::SimulateParticles(p, 0, 0.1f);
    ASSERT_EQ(p.array_size(), 1u) << "above 100 % and NaN ages die";
    EXPECT_FLOAT_EQ(p.agePercent[0], 10.0f);
    EXPECT_FLOAT_EQ(p.position[0].x, 1.0f + 0.1f);
    EXPECT_FLOAT_EQ(p.position[0].y, 0.2f);
    EXPECT_FLOAT_EQ(p.rotation[2][0], 0.3f);

    // Particles below the first index are left alone.
    Append(p, 1, 1.0f);
    ParticleSystem::SimulateParticles(p, 1, 0.5f);
    EXPECT_FLOAT_EQ(p.agePercent[0], 10.0f);
    EXPECT_FLOAT_EQ(p.agePercent[1], 50.0f);
}

TEST_F(ParticleSimulation, RecordingNeverExceedsTheMaximum)
{
    ParticleSystem* system = MakeSystem();
    system->SetMaxNumParticles(100);
    ParticleSystemState& state = system->GetState();
    state.emissionState.emitSpacing = 0.5f;
    state.emissionState.emitRemainder = 0.25f;
    ParticleSystem::StartParticlesProcedural(*system, 1.0f, 0.02f, 2, 90);
    ParticleSystem::StartParticlesProcedural(*system, 1.5f, 0.02f, 30, 30);
    ASSERT_EQ(state.emitReplay.size(), 2u);
    const ParticleSystemEmitReplay& second = state.emitReplay[1];
    EXPECT_EQ(second.count, 10u);
    EXPECT_EQ(second.numContinuous, 30u);
    EXPECT_EQ(second.time, 1.5f);
    EXPECT_EQ(second.age, 0.0f);
    EXPECT_EQ(second.emitRemainder, 0.25f);
    EXPECT_FLOAT_EQ(second.emitInterval, 0.01f);
    ParticleSystem::StartParticlesProcedural(*system, 2.0f, 0.02f, 5, 5);
    EXPECT_EQ(state.emitReplay.size(), 2u) << "an emission that adds nothing is not recorded";
}

TEST_F(ParticleSimulation, BoundsFromParticlesWithSizeMargin)
{
    ParticleSystem* system = MakeSystem();
    system->SetStartSize(2.0f);
    ParticleSystemState& state = system->GetState();
    ParticleSystem::UpdateBounds(*system, system->GetParticles(), state);
    const float m = 0.71f * 2.0f;
    EXPECT_EQ(state.boundsMin, Vector3f(-m, -m, -m)) << "an empty system is the origin grown by the margin";
    EXPECT_EQ(state.boundsMax, Vector3f(m, m, m));

    ParticleSystemParticles& p = system->GetParticles();
    Append(p, 2, 1.0f);
    p.position[0] = Vector3f(-1.0f, 2.0f, 3.0f);
    p.position[1] = Vector3f(4.0f, -5.0f, 6.0f);
    ParticleSystem::UpdateBounds(*system, p, state);
    EXPECT_EQ(state.boundsMin, Vector3f(-1.0f - m, -5.0f - m, 3.0f - m));
    EXPECT_EQ(state.boundsMax, Vector3f(4.0f + m, 2.0f + m, 6.0f + m));

    // Local bounds follow the transform into world space; world bounds stay as they are.
    system->GetReadOnlyState().moveWithTransform = true;
    state.localToWorld.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
    const AABB world = system->CalculateWorldBounds();
    EXPECT_NEAR(world.GetCenter().x, 11.5f, 1e-5f);
    EXPECT_NEAR(world.GetExtent().y, 3.5f + m, 1e-5f);
    system->GetReadOnlyState().moveWithTransform = false;
    EXPECT_NEAR(system->CalculateWorldBounds().GetCenter().x, 1.5f, 1e-5f);
}
} // namespace

namespace
{
class ParticleClosedForm : public ParticleSimulation
{
protected:
    // A local, looping system that rebuilds in closed form: lifetime 2, speed 3, rate 10, no shape.
    ParticleSystem* MakeClosedForm()
    {
        ParticleSystem* system = MakeSystem();
        system->GetShapeModule().SetEnabled(false);
        system->GetInitialModule().GetLifeTimeCurve().SetScalar(2.0f);
        system->GetInitialModule().GetSpeedCurve().SetScalar(3.0f);
        system->GetEmissionModule().GetEmissionData().rate.SetScalar(10.0f);
        return system;
    }
};

TEST_F(ParticleClosedForm, PrewarmRebuildsFromRecordsUnderGravity)
{
    ParticleSystem* system = MakeClosedForm();
    IPhysics* previous = GetIPhysics();
    struct Physics : IPhysics
    {
        Vector3f GetGravity() override { return Vector3f(0.0f, -10.0f, 0.0f); }
    } physics;
    SetIPhysics(&physics);
    system->GetInitialModule().SetGravityModifier(1.0f);
    system->Simulate(4.0f, true);
    SetIPhysics(previous);
    ASSERT_TRUE(system->DetermineSupportsProcedural());
    const ParticleSystemState& state = system->GetState();
    ASSERT_FALSE(state.emitReplay.empty()) << "the closed form recorded the emissions";
    const ParticleSystemParticles& p = system->GetParticles();
    EXPECT_NEAR(double(p.array_size()), 20.0, 1.0) << "rate x lifetime";
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        const float t = p.agePercent[i] * 0.01f * 2.0f;
        EXPECT_NEAR(p.position[i].z, 3.0f * t, 1e-3f) << i;
        EXPECT_NEAR(p.position[i].y, -5.0f * t * t, 1e-3f) << i;
        EXPECT_NEAR(p.velocity[i].y, -10.0f * t, 1e-3f) << i;
    }
    size_t recorded = 0;
    for (const ParticleSystemEmitReplay& replay : state.emitReplay)
        recorded += replay.count;
    EXPECT_LE(recorded, 21u) << "records whose particles all died are gone";

    // Once every particle outlived its lifetime, the records and the store are empty.
    for (ParticleSystemEmitReplay& replay : system->GetState().emitReplay)
        replay.age += 10.0f;
    ParticleSystem::UpdateProcedural(*system, system->GetParticles());
    EXPECT_TRUE(state.emitReplay.empty());
    EXPECT_EQ(p.array_size(), 0u);
}

TEST_F(ParticleClosedForm, BoundsFromTheSettings)
{
    ParticleSystem* system = MakeClosedForm();
    system->GetInitialModule().GetSpeedCurve().SetScalar(5.0f);
    system->SetStartSize(1.0f);
    system->Play();
    ASSERT_TRUE(system->CheckSupportsProcedural());
    ParticleSystemState& state = system->GetState();
    ParticleSystem::UpdateBounds(*system, system->GetParticles(), state);
    const float m = 0.71f;
    EXPECT_EQ(state.boundsMin, Vector3f(-m, -m, -m));
    EXPECT_EQ(state.boundsMax, Vector3f(m, m, 10.0f + m));

    // Settings that need stepping leave the closed form: the bounds come from the particles.
    system->GetCollisionModule().SetEnabled(true);
    system->Play();
    EXPECT_FALSE(system->CheckSupportsProcedural());
}
} // namespace

TEST_F(ParticleSimulation, ModulesRunInTheirFixedOrderAndTheInitialModuleAlways)
{
    ParticleSystem* system = MakePlaying(5.0f, true);
    system->GetEmissionModule().SetEnabled(false);
    Append(system->GetParticles(), 2, 0.01f);
    ParticleSystemModule* const modules[] = {
        &system->GetRotationModule(),       &system->GetVelocityModule(),     &system->GetInheritVelocityModule(),
        &system->GetForceModule(),          &system->GetExternalForcesModule(), &system->GetClampVelocityModule(),
        &system->GetRotationBySpeedModule(), &system->GetSubModule(),         &system->GetCollisionModule()};
    // Switched on in reverse, so the order cannot come from the order of switching.
    for (int i = 8; i >= 0; --i)
        modules[i]->SetEnabled(true);
    Passes().clear();
    SetParticleModulePassObserverForTests([](ParticleModulePass pass) { Passes().push_back(pass); });
    ParticleSystem::UpdateModulesIncremental(*system, system->GetParticles(), 0, 0.02f);
    EXPECT_EQ(Passes(), (std::vector<ParticleModulePass>{
                            kParticlePassInitial, kParticlePassRotation, kParticlePassVelocity,
                            kParticlePassInheritVelocity, kParticlePassForce, kParticlePassExternalForces,
                            kParticlePassClampVelocity, kParticlePassRotationBySpeed, kParticlePassSimulate,
                            kParticlePassSubEmitter, kParticlePassCollision}));

    for (ParticleSystemModule* module : modules)
        module->SetEnabled(false);
    system->GetInitialModule().SetEnabled(false);
    Passes().clear();
    ParticleSystem::UpdateModulesIncremental(*system, system->GetParticles(), 0, 0.02f);
    SetParticleModulePassObserverForTests(nullptr);
    EXPECT_EQ(Passes(), (std::vector<ParticleModulePass>{kParticlePassInitial, kParticlePassSimulate}));
}
