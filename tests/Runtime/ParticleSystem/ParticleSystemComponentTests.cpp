// The ParticleSystem component: its stored block (order, version 1, clamps), defaults, the playback
// states and their operations, awake modes, matrices per scaling mode and the prewarm precision
// failure.

#include "tests/Runtime/ParticleSystem/ParticleStoredForm.h"
#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"
#include "tests/Shared/TypeTreeNames.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace
{
struct LogRecord
{
    std::string message;
    int mode;
    int instanceID;
};
std::vector<LogRecord>& Logged()
{
    static std::vector<LogRecord> s_Logged;
    return s_Logged;
}

class ParticleSystemComponent : public ParticleWorld
{
};

// The stored block under the streamed writer.
dynamic_array<uint8_t> WriteBlock(ParticleSystem& system)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    system.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

void ReadBlock(ParticleSystem& system, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    system.VirtualRedirectTransfer(reader);
    EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
}

TEST_F(ParticleSystemComponent, StoredBlockOrderAndRoundTrip)
{
    ParticleSystem* system = MakeSystem();
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, system, int(sizeof(ParticleSystem)));
    system->VirtualRedirectTransfer(proxy);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type().c_str(), "ParticleSystem");
    EXPECT_EQ(root.GetNode().m_Version, 2);
    std::vector<std::string> names = korvotest::ChildNames(root);
    const std::vector<std::string> expected = {
        "m_GameObject", "lengthInSec", "startDelay", "speed", "randomSeed", "looping", "prewarm", "playOnAwake",
        "moveWithTransform", "scalingMode", "InitialModule", "ShapeModule", "EmissionModule", "SizeModule",
        "RotationModule", "ColorModule", "UVModule", "VelocityModule", "InheritVelocityModule", "ForceModule",
        "ExternalForcesModule", "ClampVelocityModule", "SizeBySpeedModule", "RotationBySpeedModule",
        "ColorBySpeedModule", "CollisionModule", "SubModule"};
    EXPECT_EQ(names, expected);
    // Each module is stored under its class name, the base first.
    for (TypeTreeIterator it = root.Children(); !it.IsNull(); it = it.Next())
        if (std::string(it.Name()) == "ExternalForcesModule")
        {
            EXPECT_STREQ(it.Type().c_str(), "ExternalForcesModule");
            EXPECT_EQ(korvotest::ChildNames(it), (std::vector<std::string>{"enabled", "multiplier"}));
        }

    ParticleSystemReadOnlyState& ro = system->GetReadOnlyState();
    ro.lengthInSec = 7.0f;
    ro.startDelay.SetScalar(1.5f);
    ro.speed = 2.0f;
    ro.randomSeed = 99;
    ro.looping = false;
    ro.prewarm = true;
    ro.scalingMode = 0;
    const dynamic_array<uint8_t> bytes = WriteBlock(*system);
    ParticleSystem* back = MakeSystem("Back");
    ReadBlock(*back, bytes);
    const ParticleSystemReadOnlyState& rb = back->GetReadOnlyState();
    EXPECT_EQ(rb.lengthInSec, 7.0f);
    EXPECT_EQ(rb.startDelay.scalar, 1.5f);
    EXPECT_EQ(rb.speed, 2.0f);
    EXPECT_EQ(rb.randomSeed, 99u);
    EXPECT_FALSE(rb.looping);
    EXPECT_TRUE(rb.prewarm);
    EXPECT_EQ(rb.scalingMode, 0);
    EXPECT_TRUE(back->GetState().transformChangePending) << "the scaling mode changed";
    EXPECT_TRUE(back->GetState().invalidateProcedural);
}

// The block as a version-1 writer stored it: a plain float start delay.
struct VersionOneBlock
{
    float lengthInSec = 3.0f;
    float startDelay = 2.0f;
    float speed = -4.0f;
    static const char* GetTypeString() { return "ParticleSystem"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
    }
};

TEST_F(ParticleSystemComponent, VersionOneStartDelayBecomesAConstantCurve)
{
    VersionOneBlock old;
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().startDelay.SetState(kMMCCurve);
    particletest::ReadOlderForm(old, [&](SafeBinaryRead& r) { system->VirtualRedirectTransfer(r); });
    const ParticleSystemReadOnlyState& ro = system->GetReadOnlyState();
    EXPECT_EQ(ro.startDelay.scalar, 2.0f);
    EXPECT_EQ(ro.startDelay.minMaxState, kMMCScalar);
    EXPECT_EQ(ro.lengthInSec, 3.0f);
    EXPECT_EQ(ro.speed, 0.0f) << "clamped after the read";
    EXPECT_TRUE(ro.looping) << "missing fields keep their defaults";
}

TEST_F(ParticleSystemComponent, DefaultsAndClamps)
{
    ParticleSystemReadOnlyState ro;
    EXPECT_EQ(ro.lengthInSec, 5.0f);
    EXPECT_EQ(ro.speed, 1.0f);
    EXPECT_TRUE(ro.looping);
    EXPECT_FALSE(ro.prewarm);
    EXPECT_TRUE(ro.playOnAwake);
    EXPECT_TRUE(ro.moveWithTransform);
    EXPECT_EQ(ro.scalingMode, 1);
    EXPECT_EQ(ro.startDelay.scalar, 0.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float length, speed, delay;
        float wantLength, wantSpeed, wantDelay;
    };
    const Case cases[] = {
        {0.0f, -1.0f, -3.0f, 0.1f, 0.0f, 0.0f},     {1e9f, -inf, 2.0f, 100000.0f, 0.0f, 2.0f},
        {nan, nan, nan, 0.1f, 0.0f, 0.0f},          {5.0f, 3.0f, 1.0f, 5.0f, 3.0f, 1.0f},
        {100000.0f, inf, 0.0f, 100000.0f, inf, 0.0f},
    };
    for (const Case& c : cases)
    {
        ParticleSystemReadOnlyState s;
        s.lengthInSec = c.length;
        s.speed = c.speed;
        s.startDelay.SetScalar(c.delay);
        s.CheckConsistency();
        EXPECT_EQ(s.lengthInSec, c.wantLength) << c.length;
        EXPECT_EQ(s.speed, c.wantSpeed) << c.speed;
        EXPECT_EQ(s.startDelay.scalar, c.wantDelay) << c.delay;
    }

    ParticleSystemState state;
    EXPECT_FALSE(state.playing);
    EXPECT_TRUE(state.restartOnPlay);
    EXPECT_TRUE(state.firstUpdateAfterPlay);
    ParticleSystem* system = MakeSystem();
    EXPECT_EQ(system->GetJobDeltaTime(), 1.0f);
    EXPECT_EQ(system->GetManagerIndex(), -1);
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsAlive());
}

enum Playback
{
    kIdle,
    kPlaying,
    kStopping,
    kEmittingOnDemand,
    kPaused,
};

Playback StateOf(const ParticleSystem& system)
{
    const ParticleSystemState& s = system.GetState();
    if (!s.playing)
        return s.restartOnPlay ? kIdle : kPaused;
    if (!s.stopEmitting)
        return kPlaying;
    return s.restartOnPlay ? kStopping : kEmittingOnDemand;
}

TEST_F(ParticleSystemComponent, PlaybackStateTable)
{
    struct Case
    {
        const char* name;
        void (*run)(ParticleSystem&);
        Playback want;
    };
    const Case cases[] = {
        {"constructed", [](ParticleSystem&) {}, kIdle},
        {"play", [](ParticleSystem& s) { s.Play(); }, kPlaying},
        {"play, stop", [](ParticleSystem& s) { s.Play(); s.Stop(); }, kStopping},
        {"play, stop, play", [](ParticleSystem& s) { s.Play(); s.Stop(); s.Play(); }, kPlaying},
        {"play, simulate, emit", [](ParticleSystem& s) { s.Play(); s.Simulate(0.1f, false); s.Emit(3); },
         kEmittingOnDemand},
        {"simulate", [](ParticleSystem& s) { s.Simulate(1.0f, true); }, kPaused},
        {"simulate, play", [](ParticleSystem& s) { s.Simulate(1.0f, true); s.Play(); }, kPlaying},
        {"play, stop, clear", [](ParticleSystem& s) { s.Play(); s.Stop(); s.Clear(); }, kIdle},
        {"play, deactivate", [](ParticleSystem& s) { s.Play(); s.GetGameObject().Deactivate(kNormalDeactivate); },
         kIdle},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* system = MakeSystem(c.name);
        c.run(*system);
        EXPECT_EQ(StateOf(*system), c.want) << c.name;
        const bool listed = system->GetManagerIndex() >= 0;
        EXPECT_EQ(listed, c.want == kPlaying || c.want == kStopping || c.want == kEmittingOnDemand) << c.name;
    }
}

TEST_F(ParticleSystemComponent, PlayRestartsUntilSimulatedThenContinues)
{
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().startDelay.SetScalar(0.75f);
    system->Play();
    EXPECT_EQ(system->GetState().startDelayRemaining, 0.75f);
    system->GetState().playbackTime = 1.0f;
    system->GetState().startDelayRemaining = 0.0f;
    system->Play();
    EXPECT_EQ(system->GetState().playbackTime, 0.0f) << "never simulated: restarts";
    EXPECT_EQ(system->GetState().startDelayRemaining, 0.75f) << "the delay is drawn again";

    system->GetReadOnlyState().startDelay.SetScalar(0.0f);
    system->Simulate(1.25f, true);
    EXPECT_FALSE(system->IsStopped());
    EXPECT_FALSE(system->IsPlaying());
    const float simulated = system->GetState().playbackTime;
    EXPECT_GT(simulated, 0.0f);
    system->Play();
    EXPECT_EQ(system->GetState().playbackTime, simulated) << "continues from the simulated time";
    EXPECT_TRUE(system->IsPlaying());
}

TEST_F(ParticleSystemComponent, EmitAndInactiveObjectsChangeNothing)
{
    ParticleSystem* system = MakeSystem();
    for (int count : {0, -5, INT_MIN})
    {
        system->Emit(count);
        EXPECT_EQ(system->GetParticleCount(), 0u) << count;
        EXPECT_EQ(StateOf(*system), kIdle) << count;
        EXPECT_EQ(system->GetManagerIndex(), -1);
    }
    system->Emit(3);
    EXPECT_EQ(system->GetParticleCount(), 3u);
    EXPECT_TRUE(system->IsPlaying()) << "plays until these particles die";
    EXPECT_TRUE(system->GetState().stopEmitting) << "without continuous emission";
    system->SetMaxNumParticles(2);
    EXPECT_EQ(system->GetParticleCount(), 3u) << "the cap applies at the next growth";
    system->Emit(1);
    EXPECT_EQ(system->GetParticleCount(), 2u);

    ParticleSystem* inactive = MakeSystem("Inactive");
    inactive->GetGameObject().Deactivate(kNormalDeactivate);
    inactive->Play();
    inactive->Emit(5);
    inactive->Simulate(1.0f, true);
    EXPECT_EQ(StateOf(*inactive), kIdle);
    EXPECT_EQ(inactive->GetParticleCount(), 0u);
    EXPECT_EQ(inactive->GetManagerIndex(), -1);
    EXPECT_EQ(inactive->GetState().playbackTime, 0.0f);
}

// Emit starts its particles like the emission does: the initial module's values, placed and aimed by
// the shape, in world space at the emitter when the system does not move with its transform.
TEST_F(ParticleSystemComponent, EmitStartsParticlesThroughTheShape)
{
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().randomSeed = 7;
    system->GetReadOnlyState().moveWithTransform = false;
    system->GetInitialModule().GetSpeedCurve().SetScalar(3.0f);
    system->GetInitialModule().GetLifeTimeCurve().SetScalar(2.0f);
    ShapeModule& shape = system->GetShapeModule();
    shape.SetType(kShapeSphere);
    shape.SetRadius(5.0f);
    TransformOf(*system).SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    system->Emit(200);
    const ParticleSystemParticles& p = system->GetParticles();
    ASSERT_EQ(p.array_size(), 200u);
    float farthest = 0.0f;
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        const Vector3f offset = p.position[i] - Vector3f(10.0f, 0.0f, 0.0f);
        farthest = std::max(farthest, Magnitude(offset));
        ASSERT_LE(Magnitude(offset), 5.0f + 1e-4f) << i;
        ASSERT_NEAR(Magnitude(p.velocity[i]), 3.0f, 1e-4f) << i;
        ASSERT_NEAR(1.0f / p.invStartLifetime[i], 2.0f, 1e-5f) << i;
        ASSERT_EQ(p.agePercent[i], 0.0f) << i;
    }
    EXPECT_GT(farthest, 2.5f) << "spread over the sphere, not at the emitter";
    EXPECT_FALSE(shape.HoldsMeshData());
    EXPECT_EQ(system->GetState().localToWorld.GetPosition().x, 0.0f) << "the saved matrices are restored";

}

TEST_F(ParticleSystemComponent, AwakeModes)
{
    ParticleSystem* system = MakeSystem();
    system->AwakeFromLoad(AwakeFromLoadMode(0));
    EXPECT_FALSE(system->IsPlaying()) << "mode 0: nothing";
    system->AwakeFromLoad(AwakeFromLoadMode(16));
    EXPECT_FALSE(system->IsPlaying()) << "mode 16: no play on awake";
    TransformOf(*system).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    system->AwakeFromLoad(AwakeFromLoadMode(16));
    EXPECT_EQ(system->GetState().localToWorld.GetPosition().y, 2.0f) << "the matrices are computed";
    system->AwakeFromLoad(kActivateAwakeFromLoad);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_GE(system->GetManagerIndex(), 0);

    // Without a game object nothing happens.
    ParticleSystem* loose = ProduceObject<ParticleSystem>();
    loose->AwakeFromLoad(kActivateAwakeFromLoad);
    loose->Play();
    loose->Emit(2);
    EXPECT_FALSE(loose->IsPlaying());
    EXPECT_EQ(loose->GetParticleCount(), 0u);
    DestroySingleObject(loose);
}

TEST_F(ParticleSystemComponent, MatricesPerScalingMode)
{
    ParticleSystem* system = MakeSystem();
    Korvo::GameObject* parentGO = MakeObject("Parent");
    Transform& parent = *static_cast<Transform*>(parentGO->QueryComponentTransform());
    parent.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    Transform& t = TransformOf(*system);
    t.SetParent(&parent, Transform::kKeepLocalPose);
    t.SetLocalScale(Vector3f(3.0f, 1.0f, 1.0f));
    t.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    struct Case
    {
        int mode;
        Vector3f particleScale, shapeScale;
        float axisX; // length of the matrix's first column
    };
    const Case cases[] = {
        {0, Vector3f(6.0f, 2.0f, 2.0f), Vector3f(1.0f, 1.0f, 1.0f), 6.0f},
        {1, Vector3f(3.0f, 1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f), 3.0f},
        {2, Vector3f(1.0f, 1.0f, 1.0f), Vector3f(6.0f, 2.0f, 2.0f), 1.0f},
        {7, Vector3f(1.0f, 1.0f, 1.0f), Vector3f(6.0f, 2.0f, 2.0f), 3.0f},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        Vector3f shape, particle;
        ParticleSystem::UpdateLocalToWorldMatrixAndScales(*system, t, c.mode, m, shape, particle);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(particle[i], c.particleScale[i], 1e-5f) << c.mode;
            EXPECT_NEAR(shape[i], c.shapeScale[i], 1e-5f) << c.mode;
        }
        EXPECT_NEAR(Magnitude(m.GetAxisX()), c.axisX, 1e-5f) << c.mode;
        EXPECT_NEAR(m.GetPosition().x, 2.0f, 1e-5f) << c.mode;
    }
}

void Record(const std::string& message, std::string&, std::string&, int, std::string&, int*, int mode, int instanceID)
{
    Logged().push_back({message, mode, instanceID});
}

TEST_F(ParticleSystemComponent, PrewarmPrecisionFailureStopsTheSystem)
{
    ParticleSystem* system = MakeSystem();
    system->GetReadOnlyState().prewarm = true;
    system->GetInitialModule().GetLifeTimeCurve().SetScalar(1e9f);
    Logged().clear();
    const LogPreprocessor previous = GetLogPreprocessor();
    RegisterLogPreprocessor(&Record);
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(quiet);
    system->Play();
    SetConsoleFile(nullptr);
    std::fclose(quiet);
    RegisterLogPreprocessor(previous);
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0].message, "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' "
                                   "is likely a too large value.");
    EXPECT_EQ(Logged()[0].mode & 1, 1);
    EXPECT_EQ(Logged()[0].instanceID, system->GetInstanceID());
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(system->GetManagerIndex(), -1);
}

TEST_F(ParticleSystemComponent, StartValueSetters)
{
    ParticleSystem* system = MakeSystem();
    system->GetInitialModule().GetLifeTimeCurve().SetState(kMMCCurve);
    system->GetInitialModule().GetLifeTimeCurve().SetScalar(4.0f);
    EXPECT_EQ(system->GetStartLifeTime(), 4.0f);
    system->SetStartSize(2.5f);
    EXPECT_EQ(system->GetInitialModule().GetSizeCurve().scalar, 2.5f);
    system->GetInitialModule().GetColor().minMaxState = kMMGGradient;
    system->SetStartColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(system->GetInitialModule().GetColor().maxColor, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(system->GetInitialModule().GetColor().minMaxState, kMMGGradient) << "the mode is unchanged";
    int x = 0, y = 0;
    system->GetNumTiles(x, y);
    EXPECT_EQ(x * y, 1);
}
} // namespace
