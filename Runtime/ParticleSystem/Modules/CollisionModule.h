#pragma once
// CollisionModule: particles collide with up to six planes (scene transforms, their up axis the
// normal) or with the colliders of the 3D or 2D physics through batched casts. A hit reflects the
// particle about the surface, damps and bounces it, takes part of its lifetime, may kill it,
// triggers the collision sub-emitters and, with "collisionMessages", records an event that the end
// of the frame sends as "OnParticleCollision".
//
// World quality: 0 casts every particle; 1 and 2 cast a window of the ray budget that rotates
// through the particles and answer the rest from the plane collider cache (2 casts one frame in
// five). Below 0 counts as 0, above 2 as 1.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/BitField.h"
#include "Runtime/Utilities/PlaneColliderCache.h"

#include <cstddef>
#include <cstdint>

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct ParticleSystemParticles;
class ParticleSystem;
class Transform;
class IRaycast;
class IPhysics2D;

// A found surface per particle; a distance of the largest float marks none.
struct ColliderInfo
{
    Plane plane;
    uint32_t exactRay : 1;
    int32_t colliderInstanceID : 31;
    int rigidBodyOrColliderInstanceID;
};

struct CollisionInfo
{
    CollisionInfo() : colliders(kMemTempAlloc) {}
    uint32_t rayCount = 0;
    uint32_t cacheCount = 0;
    uint32_t planeHitCount = 0;
    dynamic_array<ColliderInfo> colliders;
};

struct ParticleSystemCollisionParameters
{
    const MinMaxCurve* bounce = nullptr;
    const MinMaxCurve* energyLoss = nullptr;
    const MinMaxCurve* dampen = nullptr;
    float minKillSpeedSqr = 0.0f;
    float radiusScale = 1.0f;
    PlaneColliderCache_dense_hashmap* cache = nullptr;
    const IRaycast* raycast = nullptr;
    IPhysics2D* physics2D = nullptr;
    int rayBudget = 0;
    size_t startIndex = 0;
    float voxelSize = 0.5f;
};

class CollisionModule : public ParticleSystemModule
{
public:
    enum { kPlaneCollision = 0, kWorldCollision = 1 };
    enum { kCollision3D = 0, kCollision2D = 1 };
    enum { kMaxNumPrimitives = 6 };

    CollisionModule();
    static const char* GetTypeString() { return "CollisionModule"; }
    static constexpr bool kMightContainPPtr = true;

    // The three curve scalars clamped (bounce 0..2, dampen and energy loss 0..1, NaN to 0) and
    // rebuilt; radiusScale at least 0.01.
    void CheckConsistency();
    void AwakeFromLoad(ParticleSystem& system, const ParticleSystemReadOnlyState& roState);
    void ResetSeed(const ParticleSystemReadOnlyState& roState);

    // Main thread, before the update job: the world-space planes of the live plane transforms.
    void Allocate(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state) const;
    // Update job: the planes moved into a local-space system's space.
    void Cache(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state) const;
    // Main thread, after the job.
    static void FreeCache(ParticleSystemState& state);
    // One collision step of the particles from fromIndex to the end of the store.
    void Update(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t fromIndex, float dt);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetCollisionMode() const { return m_CollisionMode; }
    void SetCollisionMode(int mode) { m_CollisionMode = mode; }
    PPtr<Transform> GetPlane(int i) const { return m_Primitives[i]; }
    void SetPlane(int i, PPtr<Transform> plane) { m_Primitives[i] = plane; }
    MinMaxCurve& GetDampen() { return m_Dampen; }
    MinMaxCurve& GetBounce() { return m_Bounce; }
    MinMaxCurve& GetEnergyLossOnCollision() { return m_EnergyLossOnCollision; }
    float GetMinKillSpeed() const { return m_MinKillSpeed; }
    void SetMinKillSpeed(float speed) { m_MinKillSpeed = speed; }
    float GetRadiusScale() const { return m_RadiusScale; }
    void SetRadiusScale(float scale) { m_RadiusScale = scale; }
    uint32_t GetCollidesWith() const { return m_CollidesWith.m_Bits; }
    void SetCollidesWith(uint32_t mask) { m_CollidesWith.m_Bits = mask; }
    int GetMaxCollisionShapes() const { return m_MaxCollisionShapes; }
    void SetMaxCollisionShapes(int count) { m_MaxCollisionShapes = count; }
    // 0 high, 1 medium, 2 low.
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    float GetVoxelSize() const { return m_VoxelSize; }
    void SetVoxelSize(float size) { m_VoxelSize = size; }
    bool GetSendCollisionMessages() const { return m_CollisionMessages; }
    void SetSendCollisionMessages(bool send) { m_CollisionMessages = send; }
    bool GetCollidesWithDynamic() const { return m_CollidesWithDynamic; }
    void SetCollidesWithDynamic(bool on) { m_CollidesWithDynamic = on; }
    bool GetInteriorCollisions() const { return m_InteriorCollisions; }
    void SetInteriorCollisions(bool on) { m_InteriorCollisions = on; }
    const PlaneColliderCache_dense_hashmap& GetPlaneCache() const { return m_PlaneCache; }
    Rand& GetRandom() { return m_Random; }

    // The parts of one step, for tests.
    static void PlaneCollision(CollisionInfo& info, const ParticleSystemState& state,
                               const ParticleSystemParticles& particles,
                               const ParticleSystemCollisionParameters& params, size_t fromIndex);
    void WorldCollision(CollisionInfo& info, const ParticleSystemReadOnlyState& roState,
                        const ParticleSystemState& state, const ParticleSystemParticles& particles,
                        const ParticleSystemCollisionParameters& params, size_t fromIndex, float dt);
    static size_t ReadCache(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                            const ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& params,
                            CollisionInfo& info, size_t fromIndex, size_t toIndex, float dt);

private:
    void PerformPlaneCollisions(bool isWorld, const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                                ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& params,
                                CollisionInfo& info, size_t fromIndex, float dt);

    int m_Type = kPlaneCollision;
    int m_CollisionMode = kCollision3D;
    PPtr<Transform> m_Primitives[kMaxNumPrimitives];
    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    float m_MinKillSpeed = 0.0f;
    float m_RadiusScale = 1.0f;
    BitField m_CollidesWith{0xFFFFFFFFu};
    int m_MaxCollisionShapes = 256;
    int m_Quality = 0;
    float m_VoxelSize = 0.5f;
    bool m_CollisionMessages = false;
    bool m_CollidesWithDynamic = true;
    bool m_InteriorCollisions = true;
    PlaneColliderCache_dense_hashmap m_PlaneCache;
    Rand m_Random{0};
};

// Sends "OnParticleCollision" for the events of the array the update does not write: once per
// hit object, to the system's game object (argument: the hit object) and to the hit object
// (argument: the system's game object), in ascending ID order. Stops when a receiver destroys the
// system.
void SendCollisionEvents(ParticleSystem& system);
