#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Terrain/Wind.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kWindEpsilon = 0.00001f;

void ApplyDirectionalForce(ParticleSystemParticles& particles, size_t first, size_t end, const Vector3f& direction,
                           float strength, float dt)
{
    const Vector3f push = direction * strength * dt;
    for (size_t i = first; i < end; ++i)
        particles.velocity[i] += push;
}

void ApplyRadialForce(ParticleSystemParticles& particles, size_t first, size_t end, const Vector3f& centre,
                      float radius, float strength, float dt)
{
    for (size_t i = first; i < end; ++i)
    {
        const Vector3f v = centre - particles.position[i];
        const float length = Magnitude(v);
        const Vector3f direction = length > kWindEpsilon ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
        // From the radius on, and for a NaN distance or radius, nothing: a NaN strength then
        // reaches no particle outside the zone.
        const float u = length / radius;
        if (!(u >= 0.0f && u < 1.0f))
            continue;
        particles.velocity[i] += direction * (strength * (1.0f - u * u) * dt);
    }
}
} // namespace

float ExternalForcesModule::PulsingStrength(float strength, float pulseMagnitude, float pulseFrequency, float t)
{
    const float x = t * 3.14159265358979323846f * pulseFrequency;
    return strength * (1.0f + pulseMagnitude * 0.333f * (std::cos(x) + std::cos(0.375f * x) + std::cos(0.05f * x)));
}

void ExternalForcesModule::Allocate(const ParticleSystemReadOnlyState&, ParticleSystemState& state)
{
    dynamic_array<WindZoneRecord>& records = state.windZones;
    records.clear_dealloc_none();
    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? float(time->GetTimeSinceSceneLoad()) : 0.0f;
    for (ListNode<WindZone>& node : WindManager::GetInstance().GetList())
    {
        const WindZone& zone = *node.GetData();
        WindZoneRecord record;
        if (zone.transform != nullptr)
        {
            record.position = zone.transform->GetPosition();
            record.direction = zone.transform->GetLocalToWorldMatrix().GetAxisZ();
        }
        record.mode = zone.mode;
        record.radius = zone.radius;
        record.strength = PulsingStrength(zone.strength, zone.pulseMagnitude, zone.pulseFrequency, t);
        records.push_back(record);
    }
}

void ExternalForcesModule::FreeCache(ParticleSystemState& state)
{
    state.windZones.clear();
}

void ExternalForcesModule::Update(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                  ParticleSystemParticles& particles, size_t first, size_t end, float dt) const
{
    if (first >= end)
        return;
    MinMaxAABB bounds;
    bounds.m_Min = state.boundsMin;
    bounds.m_Max = state.boundsMax;
    const AABB box(bounds.GetCenter(), bounds.GetExtent());
    const Matrix4x4f& M = roState.moveWithTransform ? state.worldToLocal : Matrix4x4f::identity;
    for (const WindZoneRecord& record : state.windZones)
    {
        const Vector3f p = M.MultiplyPoint3(record.position);
        const float s = record.strength * m_Multiplier;
        if (record.mode == WindZone::Directional)
            ApplyDirectionalForce(particles, first, end, M.MultiplyVector3(record.direction), s, dt);
        else if (record.mode == WindZone::Spherical)
        {
            if (IntersectAABBSphere(box, Sphere(p, record.radius)))
                ApplyRadialForce(particles, first, end, p, record.radius, s, dt);
        }
    }
}
