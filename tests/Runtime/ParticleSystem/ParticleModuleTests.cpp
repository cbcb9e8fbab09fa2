// The emission and initial modules: the generator's seeding, counting with remainder, bursts in
// ordinary and wrapped steps, stored field order and clamps, reseeding, the capacity estimate,
// birth values against the generator, and gravity with and without a physics module.

#include "tests/Runtime/ParticleSystem/ParticleStoredForm.h"
#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"
#include "tests/Shared/TypeTreeNames.h"

#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <set>
#include <string>

namespace
{
class ParticleModules : public ParticleWorld
{
};

template <class T>
std::vector<std::string> FieldNames(T& value)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &value, int(sizeof value));
    proxy.Transfer(value, "Base");
    return korvotest::ChildNames(tree.Root());
}

TEST(ParticleRand, SeedingWordsAndFloatDraw)
{
    Rand r(0);
    EXPECT_EQ(r.x, 0u);
    EXPECT_EQ(r.y, 1u);
    EXPECT_EQ(r.z, 0x6C078966u);
    EXPECT_EQ(r.w, 0x714ACB3Fu);
    Rand copy = r;
    const uint32_t w = copy.Get();
    EXPECT_EQ(r.GetFloat(), float(w & 0x7FFFFFu) * 1.1920930376163597e-07f);
}

size_t EmitOnce(ParticleSystemEmissionState& state, Rand& random, const ParticleSystemEmissionData& data, float from,
                float to, size_t* continuous = nullptr, float length = 5.0f)
{
    size_t amount = 99, numContinuous = 99;
    EmissionModule::Emit(state, amount, numContinuous, random, data, Vector3f(0.0f, 0.0f, 0.0f), from, to, 0.0f,
                         length);
    if (continuous != nullptr)
        *continuous = numContinuous;
    return amount;
}

TEST(ParticleEmission, RateCountsWithRemainder)
{
    ParticleSystemEmissionData data;
    data.rate.SetScalar(10.0f);
    ParticleSystemEmissionState state;
    Rand random(1);
    EXPECT_EQ(EmitOnce(state, random, data, 0.0f, 0.25f), 2u);
    EXPECT_FLOAT_EQ(state.emitRemainder, 0.5f);
    EXPECT_FLOAT_EQ(state.emitSpacing, 1.0f / 2.5f);
    EXPECT_EQ(EmitOnce(state, random, data, 0.25f, 0.5f), 3u);
    EXPECT_FLOAT_EQ(state.emitRemainder, 0.0f);

    data.rate.SetScalar(0.0f);
    size_t continuous = 7;
    EXPECT_EQ(EmitOnce(state, random, data, 0.5f, 0.75f, &continuous), 0u);
    EXPECT_EQ(continuous, 0u);
    EXPECT_EQ(state.emitSpacing, 1.0f);

    // A huge rate stays a bounded count.
    data.rate.SetScalar(1e30f);
    EXPECT_GT(EmitOnce(state, random, data, 0.0f, 1.0f), 0u);
    EXPECT_EQ(state.emitRemainder, 0.0f);
}

TEST(ParticleEmission, BurstWindowsAndCounts)
{
    ParticleSystemEmissionData data;
    data.rate.SetScalar(0.0f);
    data.burstCount = 3;
    const float times[] = {0.0f, 5.0f, 0.1f};
    const uint16_t counts[] = {1, 10, 100};
    for (int i = 0; i < 3; ++i)
    {
        data.burstTime[i] = times[i];
        data.burstParticleCount[i] = data.burstParticleMaxCount[i] = counts[i];
    }
    ParticleSystemEmissionState state;
    Rand random(3);
    size_t continuous = 0;
    EXPECT_EQ(EmitOnce(state, random, data, 4.9f, 0.1f, &continuous), 11u) << "wrapped: 0 and 5 fire, 0.1 does not";
    EXPECT_EQ(continuous, 0u) << "bursts never count as continuous";

    data.burstCount = 1;
    data.burstTime[0] = 2.0f;
    EXPECT_EQ(EmitOnce(state, random, data, 1.9f, 2.0f), 0u);
    EXPECT_EQ(EmitOnce(state, random, data, 2.0f, 2.1f), 1u);

    // 5 .. 8 draws 5, 6 or 7; 8 .. 8 takes no draw beyond the rate's.
    data.burstTime[0] = 0.0f;
    data.burstParticleCount[0] = 5;
    data.burstParticleMaxCount[0] = 8;
    std::set<size_t> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(EmitOnce(state, random, data, 0.0f, 0.01f));
    EXPECT_EQ(seen, (std::set<size_t>{5, 6, 7}));
    data.burstParticleCount[0] = 8;
    Rand expected = random;
    expected.Get();
    EXPECT_EQ(EmitOnce(state, random, data, 0.0f, 0.01f), 8u);
    EXPECT_EQ(random.w, expected.w);

    // By distance: nothing while the emitter stands still, and no bursts.
    data.type = kEmissionRateOverDistance;
    data.rate.SetScalar(10.0f);
    size_t amount = 0, numContinuous = 0;
    EmissionModule::Emit(state, amount, numContinuous, random, data, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 0.01f, 0.1f,
                         5.0f);
    EXPECT_EQ(amount, 0u);
}

TEST(ParticleEmission, StoredFieldsAndConsistency)
{
    EmissionModule module;
    const std::vector<std::string> expected = {"enabled", "m_Type", "rate", "cnt0", "cnt1", "cnt2", "cnt3",
                                               "cntmax0", "cntmax1", "cntmax2", "cntmax3", "time0", "time1",
                                               "time2", "time3", "m_BurstCount"};
    EXPECT_EQ(FieldNames(module), expected);

    ParticleSystemEmissionData& data = module.GetEmissionData();
    data.burstCount = 255;
    data.burstParticleCount[0] = 10;
    data.burstParticleMaxCount[0] = 4;
    data.burstTime[1] = -1.0f;
    data.rate.scalar = -3.0f;
    module.CheckConsistency();
    EXPECT_EQ(data.burstCount, 4) << "never past the fourth slot";
    EXPECT_EQ(data.burstParticleMaxCount[0], 10);
    EXPECT_EQ(data.burstTime[1], 0.0f);
    EXPECT_EQ(data.rate.scalar, 0.0f);
}

// The emission block as a version-1 writer stored it: minimum counts only.
struct VersionOneEmission
{
    bool enabled = true;
    int type = 0;
    MinMaxCurve rate;
    uint16_t cnt[4] = {3, 4, 5, 6};
    float time[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    uint8_t burstCount = 2;
    static const char* GetTypeString() { return "EmissionModule"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(rate, "rate");
        const char* const names[] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        const char* const timeNames[] = {"time0", "time1", "time2", "time3"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(cnt[i], names[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(time[i], timeNames[i]);
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
    }
};

TEST(ParticleEmission, VersionOneCopiesMinimumsIntoMaximums)
{
    VersionOneEmission old;
    EmissionModule module;
    particletest::ReadOlderForm(old, [&](SafeBinaryRead& r) { r.Transfer(module, "Base"); });
    const ParticleSystemEmissionData& data = module.GetEmissionData();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(data.burstParticleCount[i], old.cnt[i]) << i;
        EXPECT_EQ(data.burstParticleMaxCount[i], old.cnt[i]) << i;
    }
    EXPECT_EQ(data.burstCount, 2);
}

TEST_F(ParticleModules, SeedsPerSystem)
{
    ParticleSystem* a = MakeSystem("A");
    ParticleSystem* b = MakeSystem("B");
    a->AwakeFromLoad(kDefaultAwakeFromLoad);
    b->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(a->GetEmissionModule().GetRandom().x, b->GetEmissionModule().GetRandom().x) << "seed 0: fresh seeds";

    for (ParticleSystem* s : {a, b})
    {
        s->GetReadOnlyState().randomSeed = 77;
        s->GetEmissionModule().GetEmissionData().burstCount = 1;
        s->GetEmissionModule().GetEmissionData().burstParticleMaxCount[0] = 60;
        s->GetEmissionModule().ResetSeed(s->GetReadOnlyState());
    }
    for (int i = 0; i < 20; ++i)
    {
        size_t ca = 0, cb = 0;
        const size_t na = ParticleSystem::EmitFromModules(*a, a->GetState().emissionState, ca, Vector3f(), 0.0f,
                                                          0.3f, 0.3f);
        const size_t nb = ParticleSystem::EmitFromModules(*b, b->GetState().emissionState, cb, Vector3f(), 0.0f,
                                                          0.3f, 0.3f);
        EXPECT_EQ(na, nb) << i;
    }
    a->GetEmissionModule().SetEnabled(false);
    size_t c = 5;
    EXPECT_EQ(ParticleSystem::EmitFromModules(*a, a->GetState().emissionState, c, Vector3f(), 0.0f, 1.0f, 1.0f), 0u);
}

TEST_F(ParticleModules, MaxActiveParticlesEstimate)
{
    ParticleSystem* system = MakeSystem();
    system->GetInitialModule().GetLifeTimeCurve().SetScalar(2.0f);
    ParticleSystemEmissionData& data = system->GetEmissionModule().GetEmissionData();
    data.rate.SetScalar(10.0f);
    EXPECT_EQ(system->CalculateMaxActiveParticles(), 20u);
    data.burstCount = 2;
    data.burstTime[0] = 0.0f;
    data.burstTime[1] = 1.0f;
    EXPECT_EQ(system->CalculateMaxActiveParticles(), 80u);
    data.burstTime[1] = 3.0f;
    EXPECT_EQ(system->CalculateMaxActiveParticles(), 50u);
    data.burstCount = 255;
    EXPECT_GE(system->CalculateMaxActiveParticles(), 50u) << "an unchecked count stays within the slots";
}

TEST_F(ParticleModules, InitialStartFollowsTheGenerator)
{
    ParticleSystem* system = MakeSystem();
    InitialModule& initial = system->GetInitialModule();
    system->GetReadOnlyState().randomSeed = 1234;
    initial.ResetSeed(system->GetReadOnlyState());
    initial.GetLifeTimeCurve().SetState(kMMCTwoConstants);
    initial.GetLifeTimeCurve().SetScalar(4.0f);
    MinMaxCurve& size = initial.GetSizeCurve();
    size.SetScalar(2.0f);
    initial.GetRotationCurve(2).SetScalar(1.5f);
    initial.GetColor().minMaxState = kMMGRandomBetweenTwoColors;
    initial.GetColor().minColor = ColorRGBA32(0, 0, 0, 255);
    initial.GetColor().maxColor = ColorRGBA32(255, 255, 255, 255);

    ParticleSystemParticles& p = system->GetParticles();
    p.array_resize(3);
    initial.Start(system->GetReadOnlyState(), system->GetState(), p, Matrix4x4f::identity, 0, 0.0f);

    Rand r(1234);
    for (size_t i = 0; i < 3; ++i)
    {
        const uint32_t w1 = r.Get();
        const float wSize = r.GetFloat();
        const float wLife = r.GetFloat();
        const float wRot = r.GetFloat();
        const uint32_t seed = r.Get();
        EXPECT_EQ(p.color[i].r, uint8_t((255 * ((w1 >> 15) & 0xFF)) / 256)) << i;
        EXPECT_EQ(p.size[i], Evaluate(size, 0.0f, wSize)) << i;
        const float life = Evaluate(initial.GetLifeTimeCurve(), 0.0f, wLife);
        EXPECT_FLOAT_EQ(p.invStartLifetime[i], life > 0.00001f ? 1.0f / life : 100000.0f) << i;
        EXPECT_EQ(p.randomSeed[i], seed) << i;
        const float sign = GenerateRandom(seed, uint32_t(-13913692)) > 0.0f ? 1.0f : -1.0f;
        EXPECT_EQ(p.rotation[2][i], sign * Evaluate(initial.GetRotationCurve(2), 0.0f, wRot)) << i;
        EXPECT_EQ(p.velocity[i], Vector3f(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(p.agePercent[i], 0.0f);
    }

    // A lifetime of nothing dies in the first step.
    initial.GetLifeTimeCurve().SetState(kMMCScalar);
    initial.GetLifeTimeCurve().SetScalar(0.0f);
    initial.Start(system->GetReadOnlyState(), system->GetState(), p, Matrix4x4f::identity, 2, 0.0f);
    EXPECT_EQ(p.invStartLifetime[2], 100000.0f);
}

TEST_F(ParticleModules, InitialFieldsAndClamps)
{
    InitialModule module;
    const std::vector<std::string> expected = {"enabled", "startLifetime", "startSpeed", "startColor", "startSize",
                                               "startRotationX", "startRotationY", "startRotation",
                                               "randomizeRotationDirection", "gravityModifier", "maxNumParticles",
                                               "rotation3D"};
    EXPECT_EQ(FieldNames(module), expected);
    module.GetLifeTimeCurve().SetScalar(0.01f);
    module.GetSizeCurve().SetScalar(-1.0f);
    module.SetMaxNumParticles(-5);
    module.SetRandomizeRotationDirection(3.0f);
    module.CheckConsistency();
    EXPECT_EQ(module.GetLifeTimeCurve().scalar, 0.05f);
    EXPECT_EQ(module.GetSizeCurve().scalar, 0.0f);
    EXPECT_EQ(module.GetMaxNumParticles(), 0);
    EXPECT_EQ(module.GetRandomizeRotationDirection(), 1.0f);
}

struct GravityPhysics : IPhysics
{
    Vector3f GetGravity() override
    {
        ++calls;
        return Vector3f(0.0f, -9.81f, 0.0f);
    }
    int calls = 0;
};

std::vector<std::string>& GravityLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

void RecordGravityLog(const std::string& message, std::string&, std::string&, int, std::string&, int*, int, int)
{
    GravityLog().push_back(message);
}

TEST_F(ParticleModules, GravityFromPhysicsOrTheDefault)
{
    ParticleSystem* system = MakeSystem();
    InitialModule& initial = system->GetInitialModule();
    ParticleSystemReadOnlyState& ro = system->GetReadOnlyState();
    ParticleSystemState& state = system->GetState();
    IPhysics* previous = GetIPhysics();
    GravityPhysics physics;
    SetIPhysics(&physics);
    ro.moveWithTransform = false;
    EXPECT_EQ(initial.GetGravity(ro, state), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(physics.calls, 0) << "modifier 0 asks no physics";

    initial.SetGravityModifier(2.0f);
    state.gravity = initial.GetGravity(ro, state);
    ParticleSystemParticles& p = system->GetParticles();
    p.array_resize(2);
    for (size_t i = 0; i < 2; ++i)
        p.velocity[i] = p.animatedVelocity[i] = Vector3f(1.0f, 1.0f, 1.0f);
    initial.Update(ro, state, p, 0, 2, 0.5f, false);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(p.velocity[i].y, 1.0f - 9.81f, 1e-5f);
        EXPECT_EQ(p.animatedVelocity[i], Vector3f(0.0f, 0.0f, 0.0f));
    }

    // Local space: rotated into the system's frame (a quarter turn about z maps -y to +x there).
    ro.moveWithTransform = true;
    state.worldToLocal.SetIdentity();
    state.worldToLocal.Get(0, 0) = 0.0f;
    state.worldToLocal.Get(0, 1) = -1.0f;
    state.worldToLocal.Get(1, 0) = 1.0f;
    state.worldToLocal.Get(1, 1) = 0.0f;
    const Vector3f local = initial.GetGravity(ro, state);
    EXPECT_NEAR(local.x, 2.0f * 9.81f, 1e-4f);
    EXPECT_NEAR(local.y, 0.0f, 1e-4f);

    // Without physics: the default, announced once per process.
    SetIPhysics(nullptr);
    ro.moveWithTransform = false;
    ResetGravityWarningForTests();
    GravityLog().clear();
    const LogPreprocessor before = GetLogPreprocessor();
    RegisterLogPreprocessor(&RecordGravityLog);
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(quiet);
    const Vector3f g1 = initial.GetGravity(ro, state);
    initial.GetGravity(ro, state);
    SetConsoleFile(nullptr);
    std::fclose(quiet);
    RegisterLogPreprocessor(before);
    SetIPhysics(previous);
    EXPECT_NEAR(g1.y, -2.0f * 9.81f, 1e-5f);
    ASSERT_EQ(GravityLog().size(), 1u);
    EXPECT_EQ(GravityLog()[0], "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using "
                               "a default value for gravity. Disable stripping in Player Settings to fix this.");
}
} // namespace
