// The external forces module: directional and spherical zones on a store, the pulse, zones far
// from the bounds, bad zone values, zones added after the records were built, and zones moved
// while the update jobs run.

#include "tests/Runtime/ParticleSystem/ParticleCollisionTestSupport.h"
#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"

#include "Runtime/Terrain/Wind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace particletest;

namespace
{
class ExternalForces : public ParticleWorld
{
protected:
    explicit ExternalForces(int workers = 0) : ParticleWorld(workers) {}
    ~ExternalForces() override
    {
        for (auto& zone : m_Zones)
            WindManager::RemoveZone(*zone);
    }
    WindZone& Zone(int mode, const Vector3f& position, float strength, float radius = 10.0f)
    {
        Transform& transform = *static_cast<Transform*>(MakeObject("Zone")->QueryComponentTransform());
        transform.SetPosition(position);
        m_Zones.push_back(std::make_unique<WindZone>(&transform));
        WindZone& zone = *m_Zones.back();
        zone.mode = mode;
        zone.strength = strength;
        zone.radius = radius;
        zone.pulseMagnitude = 0.0f;
        WindManager::GetInstance().AddZone(zone);
        return zone;
    }
    // A step's push on the particles at `positions` (world space, bounds around them).
    std::vector<Vector3f> Push(std::initializer_list<Vector3f> positions, float dt, float multiplier = 1.0f)
    {
        CollisionStep step;
        for (const Vector3f& p : positions)
        {
            step.Add(p, Vector3f(0, 0, 0));
            step.state.boundsMin = Min(step.state.boundsMin, p);
            step.state.boundsMax = Max(step.state.boundsMax, p);
        }
        ExternalForcesModule module;
        module.SetMultiplier(multiplier);
        ExternalForcesModule::Allocate(step.roState, step.state);
        module.Update(step.roState, step.state, step.particles, 0, step.particles.array_size(), dt);
        std::vector<Vector3f> out(step.particles.velocity.begin(), step.particles.velocity.end());
        return out;
    }
    std::vector<std::unique_ptr<WindZone>> m_Zones;
};

void ExpectNear(const Vector3f& a, const Vector3f& b, const char* what)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(a[axis], b[axis], 1e-5f) << what << " axis " << axis;
}

TEST_F(ExternalForces, DirectionalZonesPushAlongTheirScaledAxis)
{
    WindZone& zone = Zone(WindZone::Directional, Vector3f(4, 4, 4), 2.0f);
    ExpectNear(Push({Vector3f(0, 0, 0), Vector3f(100, 0, 0)}, 0.5f)[1], Vector3f(0, 0, 1), "strength 2, dt 0.5");
    zone.transform->SetLocalScale(Vector3f(1, 1, 3));
    ExpectNear(Push({Vector3f(0, 0, 0)}, 0.5f)[0], Vector3f(0, 0, 3), "scaled 3 along z");
    ExpectNear(Push({Vector3f(0, 0, 0)}, 0.5f, 0.5f)[0], Vector3f(0, 0, 1.5f), "the multiplier");
}

TEST_F(ExternalForces, SphericalZonesPullInsideTheirRadius)
{
    Zone(WindZone::Spherical, Vector3f(0, 0, 0), 1.0f, 10.0f);
    const float dt = 0.1f;
    const std::vector<Vector3f> v = Push({Vector3f(5, 0, 0), Vector3f(12, 0, 0), Vector3f(0, 0, 0)}, dt);
    ExpectNear(v[0], Vector3f(-0.75f * dt, 0, 0), "at half the radius");
    ExpectNear(v[1], Vector3f(0, 0, 0), "beyond the radius");
    ExpectNear(v[2], Vector3f(0, 0, 0), "at the centre");
    // A zone far from the bounds visits no particle, even with a NaN strength.
    m_Zones.back()->transform->SetPosition(Vector3f(1000, 0, 0));
    m_Zones.back()->strength = std::numeric_limits<float>::quiet_NaN();
    for (const Vector3f& p : Push({Vector3f(5, 0, 0), Vector3f(12, 0, 0)}, dt))
        ExpectNear(p, Vector3f(0, 0, 0), "far zone");
}

TEST_F(ExternalForces, BadZonesReachNoParticleOutsideThem)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Zone(7, Vector3f(0, 0, 0), 5.0f);                          // an unknown mode
    Zone(WindZone::Spherical, Vector3f(0, 0, 0), 1.0f, nan);   // a NaN radius
    Zone(WindZone::Spherical, Vector3f(0, 0, 0), nan, 10.0f);  // a NaN strength
    const std::vector<Vector3f> v = Push({Vector3f(20, 0, 0), Vector3f(0, 30, 0)}, 0.1f);
    for (const Vector3f& p : v)
        ExpectNear(p, Vector3f(0, 0, 0), "outside every zone");
}

TEST_F(ExternalForces, ThePulseAndTheRecordsOfOneFrame)
{
    EXPECT_FLOAT_EQ(ExternalForcesModule::PulsingStrength(2.0f, 1.0f, 0.5f, 0.0f), 2.0f * 1.999f);
    EXPECT_FLOAT_EQ(ExternalForcesModule::PulsingStrength(2.0f, 0.0f, 0.5f, 123.0f), 2.0f);
    const float x = 3.0f * 3.14159265f * 0.25f;
    EXPECT_NEAR(ExternalForcesModule::PulsingStrength(1.0f, 1.0f, 0.25f, 3.0f),
                1.0f + 0.333f * (std::cos(x) + std::cos(0.375f * x) + std::cos(0.05f * x)), 1e-5f);

    // A zone added after the records were built is not read until the next frame.
    Zone(WindZone::Directional, Vector3f(0, 0, 0), 1.0f);
    CollisionStep step;
    step.Add(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    ExternalForcesModule module;
    ExternalForcesModule::Allocate(step.roState, step.state);
    Zone(WindZone::Directional, Vector3f(0, 0, 0), 100.0f);
    module.Update(step.roState, step.state, step.particles, 0, 1, 1.0f);
    ExpectNear(step.particles.velocity[0], Vector3f(0, 0, 1), "one record");
    ExternalForcesModule::FreeCache(step.state);
    EXPECT_TRUE(step.state.windZones.empty());
}

TEST_F(ExternalForces, LocalSystemsSeeTheZonesInTheirSpace)
{
    Zone(WindZone::Directional, Vector3f(0, 0, 0), 1.0f);
    CollisionStep step;
    step.roState.moveWithTransform = true;
    Matrix4x4f turn;
    turn.SetTR(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f * 0.5f));
    step.state.worldToLocal = turn;
    step.Add(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    ExternalForcesModule module;
    ExternalForcesModule::Allocate(step.roState, step.state);
    module.Update(step.roState, step.state, step.particles, 0, 1, 1.0f);
    ExpectNear(step.particles.velocity[0], turn.MultiplyVector3(Vector3f(0, 0, 1)), "rotated into local space");
}

class ExternalForcesOnWorkers : public ExternalForces
{
protected:
    ExternalForcesOnWorkers() : ExternalForces(4) {}
};

TEST_F(ExternalForcesOnWorkers, ZonesMovedWhileTheJobsRunAreReadOnlyBeforehand)
{
    WindZone& zone = Zone(WindZone::Directional, Vector3f(0, 0, 0), 1.0f);
    std::vector<ParticleSystem*> systems;
    for (int k = 0; k < 8; ++k)
    {
        ParticleSystem* system = MakeSystem();
        system->GetInitialModule().GetLifeTimeCurve().SetScalar(100.0f);
        system->GetEmissionModule().SetEnabled(false);
        system->GetExternalForcesModule().SetEnabled(true);
        system->Emit(200);
        systems.push_back(system);
    }
    for (int frame = 0; frame < 5; ++frame)
    {
        loop.time->Update();
        ParticleSystem::BeginUpdateAll();
        // A stand-in LateUpdate: the zone moves and turns while the jobs run.
        zone.transform->SetPosition(Vector3f(float(frame), 0, 0));
        zone.transform->SetLocalScale(Vector3f(1, 1, 1.0f + float(frame)));
        ParticleSystem::EndUpdateAll();
    }
    for (ParticleSystem* system : systems)
        EXPECT_GT(system->GetParticles().velocity[0].z, 0.0f);
}
} // namespace
