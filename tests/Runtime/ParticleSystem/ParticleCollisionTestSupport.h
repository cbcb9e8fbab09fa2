#pragma once
// Collision test support: a collision step on a bare store (no component), and fake world physics
// (3D batch and 2D batch) that see a floor at y = 0 and record the casts they are given.

#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <atomic>
#include <functional>
#include <vector>

namespace particletest
{
// A particle appended to the store with every maintained array set.
inline size_t AddCollisionParticle(ParticleSystemParticles& particles, const Vector3f& position,
                                   const Vector3f& velocity, float size = 0.0f, float agePercent = 10.0f)
{
    const size_t i = AddNewParticles(particles, 1, 100000);
    particles.position[i] = position;
    particles.velocity[i] = velocity;
    particles.animatedVelocity[i] = Vector3f(0, 0, 0);
    particles.rotation[2][i] = 0.0f;
    particles.size[i] = size;
    particles.color[i] = ColorRGBA32(255, 255, 255, 255);
    particles.randomSeed[i] = uint32_t(i) * 7919u + 1u;
    particles.agePercent[i] = agePercent;
    particles.invStartLifetime[i] = 0.1f;
    return i;
}

// One store with the read-only state and state a collision step reads; world space by default.
struct CollisionStep
{
    CollisionStep()
    {
        state.localToWorld = Matrix4x4f::identity;
        state.worldToLocal = Matrix4x4f::identity;
        module.SetEnabled(true);
    }
    size_t Add(const Vector3f& position, const Vector3f& velocity, float size = 0.0f, float agePercent = 10.0f)
    {
        return AddCollisionParticle(particles, position, velocity, size, agePercent);
    }
    void Run(float dt = 0.02f) { module.Update(roState, state, particles, 0, dt); }

    ParticleSystemReadOnlyState roState;
    ParticleSystemState state;
    ParticleSystemParticles particles;
    CollisionModule module;
};

// One world-collision step of a system's own store, then its end of frame: the events are swapped
// and sent as "OnParticleCollision" messages.
inline void CollideAndSend(ParticleSystem& system, float dt = 0.02f)
{
    ParticleSystemState& state = system.GetState();
    state.rayBudget = int(system.GetParticles().array_size());
    system.GetCollisionModule().Update(system.GetReadOnlyState(), state, system.GetParticles(), 0, dt);
    system.GetParticles().collisionEvents.SwapCollisionEventArrays();
    SendCollisionEvents(system);
}

// Which collider a cast hits, by the x of its start: (colliderID, bodyID); 0 for no hit.
using ColliderPicker = std::function<std::pair<int, int>(const Vector3f& from)>;

// A floor at y = 0 with the normal up: a cast hits where its segment crosses it (or, with
// `alwaysHit`, at its start). Results carry the picker's IDs.
struct FakeFloor
{
    std::vector<std::vector<BatchedRaycast>> calls;
    ColliderPicker picker = [](const Vector3f&) { return std::make_pair(1, 1); };
    bool alwaysHit = false;
    // Off where several update jobs cast at once (the calls are kept without a lock).
    bool record = true;
    // A count to report instead of the real one (a misbehaving backend), or -1.
    int reportedCount = -1;

    int Cast(const BatchedRaycast* casts, int count, BatchedRaycastResult* results)
    {
        if (record)
            calls.emplace_back(casts, casts + count);
        int written = 0;
        for (int k = 0; k < count; ++k)
        {
            const BatchedRaycast& c = casts[k];
            float t = 0.0f;
            if (!alwaysHit)
            {
                if (!(c.from.y >= 0.0f && c.to.y < 0.0f))
                    continue;
                t = c.from.y / (c.from.y - c.to.y);
            }
            const std::pair<int, int> ids = picker(c.from);
            if (ids.first == 0)
                continue;
            BatchedRaycastResult& r = results[written++];
            r.index = c.index;
            r.point = c.from + (c.to - c.from) * t;
            r.normal = Vector3f(0, 1, 0);
            r.colliderInstanceID = ids.first;
            r.rigidbodyInstanceID = ids.second;
        }
        return reportedCount >= 0 ? reportedCount : written;
    }
    size_t CastCount() const
    {
        size_t n = 0;
        for (const auto& call : calls)
            n += call.size();
        return n;
    }
};

class FakeRaycast : public IRaycast
{
public:
    int BatchIntersect(const BatchedRaycast* casts, int count, BatchedRaycastResult* results, unsigned layerMask,
                       bool, int, int, bool) const override
    {
        lastMask.store(layerMask);
        return floor.Cast(casts, count, results);
    }
    mutable FakeFloor floor;
    // Written by every job that casts.
    mutable std::atomic<unsigned> lastMask{0};
};

class FakePhysics2D : public IPhysics2D
{
public:
    int BatchIntersect(const dynamic_array<BatchedRaycast>& rays, dynamic_array<BatchedRaycastResult>& results,
                       unsigned, int) override
    {
        return floor.Cast(rays.data(), int(rays.size()), results.data());
    }
    FakeFloor floor;
};

// Installs a 3D or 2D fake for a scope.
struct ScopedRaycast
{
    explicit ScopedRaycast(IRaycast* raycast) : previous(GetRaycastInterface()) { SetRaycastInterface(raycast); }
    ~ScopedRaycast() { SetRaycastInterface(previous); }
    IRaycast* previous;
};
struct ScopedPhysics2D
{
    explicit ScopedPhysics2D(IPhysics2D* physics) : previous(GetIPhysics2D()) { SetIPhysics2D(physics); }
    ~ScopedPhysics2D() { SetIPhysics2D(previous); }
    IPhysics2D* previous;
};
} // namespace particletest
