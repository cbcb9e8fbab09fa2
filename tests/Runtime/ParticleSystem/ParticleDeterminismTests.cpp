// The determinism harness: a scene of 40 systems built in code (every analytic shape, the motion
// and look modules, force with per-frame randomness, two wind zones, planes and world collisions at
// each quality against fake 3D physics, one system on fake 2D physics, and birth, death and
// collision sub-emitters with two parents sharing one child) runs a fixed script of 300 frame
// times while a stand-in LateUpdate moves a zone and a plane and plays, stops and emits between the
// frame's BeginUpdateAll and EndUpdateAll. A 64-bit digest per system and field each frame must be
// identical with 0 workers and with 1, 2, 4, 8 and the hardware's count, each run twice, and with the
// batches queued in a shuffled order; a mismatch
// names the frame, the system and the field. With one generator shared by the parents of a child
// (the test-only switch) the harness must find the cross-system write.

#include "tests/Runtime/ParticleSystem/ParticleCollisionTestSupport.h"
#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include "Runtime/Terrain/Wind.h"
#include "Runtime/Utilities/MurmurHash64A.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
const int kSystems = 40;
const int kFrames = 300;
const float kFrameTimes[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.0f, 0.25f, 6.0f, 0.031f, 1.0f / 60.0f, 0.013f};
const char* const kFields[] = {"position",  "velocity",  "animatedVelocity", "size",     "color",
                               "randomSeed", "agePercent", "invStartLifetime", "rotation", "times",
                               "emission",  "generators", "collisionEvents"};
const int kFieldCount = int(std::size(kFields));

template <class T>
uint64_t HashArray(const dynamic_array<T>& a)
{
    return MurmurHash64A(a.data(), a.size() * sizeof(T), a.size());
}
template <class T>
uint64_t HashValue(const T& value, uint64_t seed = 0)
{
    return MurmurHash64A(&value, sizeof(T), seed);
}

// digests[frame][system][field]
using Digests = std::vector<std::vector<std::vector<uint64_t>>>;

class DeterminismWorld : public ParticleWorld
{
public:
    explicit DeterminismWorld(int workers) : ParticleWorld(workers) {}
    void TestBody() override {}

    Digests Run()
    {
        ResetGlobalRandomSeedForTests();
        particletest::FakeRaycast raycast;
        particletest::FakePhysics2D physics2D;
        particletest::ScopedRaycast scoped3D(&raycast);
        particletest::ScopedPhysics2D scoped2D(&physics2D);
        // Hits carry fixed IDs (no objects): events are compared, no messages are sent.
        raycast.floor.picker = [](const Vector3f& from) { return std::make_pair(from.x < 0 ? 11 : 12, 20); };
        physics2D.floor.picker = raycast.floor.picker;
        raycast.floor.record = physics2D.floor.record = false;
        Build();
        Digests digests;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            loop.clock.Advance(kFrameTimes[frame % std::size(kFrameTimes)]);
            loop.time->Update();
            ParticleSystem::BeginUpdateAll();
            LateUpdate(frame);
            ParticleSystem::EndUpdateAll();
            digests.push_back(Digest());
        }
        for (auto& zone : m_Zones)
            WindManager::RemoveZone(*zone);
        return digests;
    }

private:
    Transform& NewTransform(const char* name, const Vector3f& position)
    {
        Transform& t = *static_cast<Transform*>(MakeObject(name)->QueryComponentTransform());
        t.SetPosition(position);
        return t;
    }

    void Build()
    {
        m_Floor = &NewTransform("Floor", Vector3f(0, -1, 0));
        for (int z = 0; z < 2; ++z)
        {
            m_Zones.push_back(std::make_unique<WindZone>(&NewTransform("Zone", Vector3f(float(z) * 3.0f, 0, 0))));
            WindZone& zone = *m_Zones.back();
            zone.mode = z;
            zone.strength = 1.5f;
            zone.radius = 8.0f;
            zone.pulseMagnitude = 0.4f;
            zone.pulseFrequency = 0.3f;
            WindManager::GetInstance().AddZone(zone);
        }
        static const int kShapes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
        for (int k = 0; k < kSystems; ++k)
        {
            ParticleSystem* s = MakeSystem("Effect");
            m_Systems.push_back(s);
            TransformOf(*s).SetPosition(Vector3f(float(k % 8) - 4.0f, 1.0f + float(k % 3), float(k / 8)));
            ParticleSystemReadOnlyState& ro = s->GetReadOnlyState();
            ro.randomSeed = uint32_t(1000 + k);
            ro.moveWithTransform = k % 7 == 0;
            ro.lengthInSec = 2.0f + float(k % 3);
            s->GetInitialModule().GetLifeTimeCurve().SetScalar(1.0f + 0.25f * float(k % 5));
            s->GetInitialModule().SetMaxNumParticles(400);
            s->GetEmissionModule().GetEmissionData().rate.SetScalar(40.0f + 10.0f * float(k % 4));
            s->GetEmissionModule().GetEmissionData().burstCount = k % 2;
            s->GetShapeModule().SetType(kShapes[k % std::size(kShapes)]);
            s->GetVelocityModule().SetEnabled(k % 2 == 0);
            s->GetForceModule().SetEnabled(k % 3 == 0);
            s->GetForceModule().SetRandomizePerFrame(k % 6 == 0);
            s->GetClampVelocityModule().SetEnabled(k % 4 == 1);
            s->GetInheritVelocityModule().SetEnabled(k % 5 == 2);
            s->GetRotationModule().SetEnabled(k % 3 == 1);
            s->GetRotationBySpeedModule().SetEnabled(k % 6 == 5);
            s->GetColorModule().SetEnabled(k % 2 == 1);
            s->GetSizeModule().SetEnabled(k % 3 == 2);
            s->GetExternalForcesModule().SetEnabled(k % 4 == 3);
            CollisionModule& c = s->GetCollisionModule();
            const int collision = k % 10;
            if (collision <= 4)
            {
                c.SetEnabled(true);
                c.SetSendCollisionMessages(true);
                c.GetBounce().SetScalar(0.6f);
                c.GetEnergyLossOnCollision().SetScalar(0.1f);
                c.SetPlane(0, PPtr<Transform>(m_Floor));
                c.SetType(collision == 0 ? CollisionModule::kPlaneCollision : CollisionModule::kWorldCollision);
                c.SetQuality(std::max(0, collision - 1) % 3);
                c.SetCollisionMode(collision == 4 ? CollisionModule::kCollision2D : CollisionModule::kCollision3D);
            }
        }
        // Sub-emitters: system 36 is the child of the birth parent 37 and the death parent 38; 39
        // emits system 35 on collisions with the floor plane.
        ParticleSystem* child = m_Systems[36];
        child->GetEmissionModule().GetEmissionData().rate.SetScalar(20.0f);
        child->GetEmissionModule().GetEmissionData().burstCount = 1;
        child->GetEmissionModule().GetEmissionData().burstTime[0] = 0.0f;
        child->GetEmissionModule().GetEmissionData().burstParticleCount[0] = 1;
        child->GetEmissionModule().GetEmissionData().burstParticleMaxCount[0] = 6;
        for (int p : {37, 38, 39})
            m_Systems[size_t(p)]->GetSubModule().SetEnabled(true);
        m_Systems[37]->GetSubModule().SetSubEmitter(0, PPtr<ParticleSystem>(child));
        m_Systems[38]->GetSubModule().SetSubEmitter(4, PPtr<ParticleSystem>(child));
        m_Systems[39]->GetSubModule().SetSubEmitter(2, PPtr<ParticleSystem>(m_Systems[35]));
        m_Systems[39]->GetCollisionModule().SetEnabled(true);
        m_Systems[39]->GetCollisionModule().SetType(CollisionModule::kPlaneCollision);
        m_Systems[39]->GetCollisionModule().SetPlane(0, PPtr<Transform>(m_Floor));
        for (int k = 0; k < kSystems; ++k)
        {
            ParticleSystem* s = m_Systems[size_t(k)];
            s->GetEmissionModule().ResetSeed(s->GetReadOnlyState());
            s->GetInitialModule().ResetSeed(s->GetReadOnlyState());
            s->GetShapeModule().ResetSeed(s->GetReadOnlyState());
            s->GetCollisionModule().ResetSeed(s->GetReadOnlyState());
            if (k != 35 && k != 36)
                s->Play();
        }
    }

    // Between BeginUpdateAll and EndUpdateAll: the jobs may be running.
    void LateUpdate(int frame)
    {
        m_Zones[0]->transform->SetPosition(Vector3f(std::sin(float(frame) * 0.1f) * 4.0f, 0, 0));
        m_Floor->SetPosition(Vector3f(0, -1.0f + 0.002f * float(frame % 50), 0));
        // Play, Stop and Emit as the script API makes them: after waiting for the particle jobs.
        if (frame % 50 == 10 || frame % 50 == 30 || frame % 30 == 7)
            ParticleSystem::SyncJobs(true);
        if (frame % 50 == 10)
            m_Systems[5]->Stop();
        if (frame % 50 == 30)
            m_Systems[5]->Play();
        if (frame % 30 == 7)
            m_Systems[7]->Emit(10);
    }

    std::vector<std::vector<uint64_t>> Digest() const
    {
        std::vector<std::vector<uint64_t>> out;
        for (ParticleSystem* s : m_Systems)
        {
            const ParticleSystemParticles& p = s->GetParticles();
            const ParticleSystemState& st = s->GetState();
            std::vector<uint64_t> f(static_cast<size_t>(kFieldCount), 0);
            f[0] = HashArray(p.position);
            f[1] = HashArray(p.velocity);
            f[2] = HashArray(p.animatedVelocity);
            f[3] = HashArray(p.size);
            f[4] = HashArray(p.color);
            f[5] = HashArray(p.randomSeed);
            f[6] = HashArray(p.agePercent);
            f[7] = HashArray(p.invStartLifetime);
            f[8] = HashArray(p.rotation[2]) ^ HashArray(p.rotation[0]) ^ HashArray(p.rotation[1]);
            const float times[] = {st.playbackTime, st.pendingTime, st.startDelayRemaining};
            f[9] = HashValue(times) ^ HashValue(st.numLoops) ^ HashValue(st.playing) ^ HashValue(st.stopEmitting, 1);
            f[10] = HashValue(st.emissionState);
            Rand generators[] = {const_cast<ParticleSystem*>(s)->GetEmissionModule().GetRandom(),
                                 const_cast<ParticleSystem*>(s)->GetCollisionModule().GetRandom()};
            f[11] = HashValue(generators);
            f[12] = HashArray(p.collisionEvents.events[0]) ^ (HashArray(p.collisionEvents.events[1]) * 31u);
            out.push_back(f);
        }
        return out;
    }

    Transform* m_Floor = nullptr;
    std::vector<ParticleSystem*> m_Systems;
    std::vector<std::unique_ptr<WindZone>> m_Zones;
};

Digests RunWith(int workers)
{
    particletest::StartObjectsOnce();
    DeterminismWorld world(workers);
    return world.Run();
}

// "" when equal, else the first frame, system, field that differ.
std::string FirstDifference(const Digests& reference, const Digests& run)
{
    for (size_t frame = 0; frame < reference.size(); ++frame)
        for (size_t system = 0; system < reference[frame].size(); ++system)
            for (int field = 0; field < kFieldCount; ++field)
                if (reference[frame][system][size_t(field)] != run[frame][system][size_t(field)])
                {
                    std::ostringstream text;
                    text << "frame " << frame << ", system " << system << ", field " << kFields[field];
                    return text.str();
                }
    return "";
}

TEST(ParticleDeterminism, EveryWorkerCountGivesTheReferenceFrames)
{
    const Digests reference = RunWith(0);
    ASSERT_EQ(reference.size(), size_t(kFrames));
    EXPECT_EQ(FirstDifference(reference, RunWith(0)), "") << "0 workers again";
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    for (int workers : {1, 2, 4, 8, hardware})
        for (int repeat = 0; repeat < 2; ++repeat)
            EXPECT_EQ(FirstDifference(reference, RunWith(workers)), "") << workers << " workers, run " << repeat;
    // The batches queued in a shuffled order.
    SetJobShuffleSeed(77);
    for (int workers : {0, 4})
        EXPECT_EQ(FirstDifference(reference, RunWith(workers)), "") << workers << " workers, shuffled";
    SetJobShuffleSeed(0);
}

TEST(ParticleDeterminism, TheSceneExercisesWhatItCovers)
{
    const Digests reference = RunWith(0);
    // Something moves in every system, and the harness would see a change of any field.
    for (size_t system = 0; system < size_t(kSystems); ++system)
        EXPECT_NE(reference[10][system][0], reference[kFrames - 1][system][0]) << "system " << system;
    Digests changed = reference;
    changed[123][7][8] ^= 1;
    EXPECT_EQ(FirstDifference(reference, changed), "frame 123, system 7, field rotation");
}

#if !defined(__has_feature)
#define __has_feature(x) 0
#endif
#if !__has_feature(thread_sanitizer)
// A shared generator is a data race by design: left out of the race-checked build.
TEST(ParticleDeterminism, ASharedSubEmitterGeneratorIsCaught)
{
    SetSharedSubEmitterGeneratorForTests(true);
    const Digests reference = RunWith(0); // the shared generator on one thread: still one order
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt)
        caught = FirstDifference(reference, RunWith(4)) != "";
    SetSharedSubEmitterGeneratorForTests(false);
    EXPECT_TRUE(caught) << "the cross-system write went unnoticed";
}
#endif
} // namespace
