#pragma once
// Ray queries against the 3D colliders (the physics manager's query object), and the engine's
// raycast interface over them with the batched segment test.

#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <vector>

// The kit query filter of every 3D query: layers, triggers, bodies that detect no collisions and
// ignored pairs, answering `hitType` for the shapes it accepts; hits at distance 0 or less (rays that
// start inside) are dropped.
class CastFilter : public physx::PxQueryFilterCallback
{
public:
    CastFilter(physx::PxQueryHitType::Enum hitType, std::uint32_t layerMask, bool hitTriggers)
        : m_HitType(hitType), m_LayerMask(layerMask), m_HitTriggers(hitTriggers)
    {
    }
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
                                          const physx::PxRigidActor* actor, physx::PxU32& queryFlags) override;
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData& filterData, const physx::PxRaycastHit& hit) override;
    bool Accepts(const physx::PxFilterData& filterData, const physx::PxShape& shape, const physx::PxRigidActor* actor) const;

private:
    physx::PxQueryHitType::Enum m_HitType;
    const physx::PxRigidActor* m_IgnoreActor = nullptr; // none in this system's queries
    std::uint32_t m_LayerMask;
    bool m_HitTriggers;
};

// The trigger rule: the global setting for 0, never for 1, always for 2.
bool QueriesHitTriggers(int queryTriggerInteraction);
// The distance a query hands the kit: +infinity becomes the largest float.
float KitQueryDistance(float distance);
// A kit hit as an engine hit: the shape's collider, the point, normal and distance, the face on a
// triangle mesh (else -1) and the barycentric coordinates.
void PxLocationHitToRaycastHit(const physx::PxRaycastHit& kitHit, RaycastHit& out);

namespace Korvo
{
class PhysicsQuery
{
public:
    static constexpr physx::PxU32 kTouchBufferSize = 128;
    PhysicsQuery();
    // The closest hit; `out` is untouched without one. The ray's direction must be a unit vector.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& out, int layerMask, int queryTriggerInteraction) const;
    // Every hit in the order found; the vector is reused by the next call.
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                              int queryTriggerInteraction);

private:
    physx::PxRaycastHit m_TouchBuffer[kTouchBufferSize];
    std::vector<RaycastHit> m_Results;
};
} // namespace Korvo

class PhysXRaycast : public IRaycast
{
public:
    // Creates the one instance and installs it; CleanupClass deletes it and installs null.
    static void InitializeClass();
    static void CleanupClass();

    int BatchIntersect(const BatchedRaycast* raycasts, int count, BatchedRaycastResult* results, unsigned layerMask,
                       bool includeDynamic, int maxCandidates, int queryTriggerInteraction,
                       bool acceptInside) const override;
    bool Raycast(const Ray& ray, float distance, int mask, int queryTriggerInteraction, RaycastHit& hit) override;
    void RaycastAll(const Ray& ray, float distance, int mask, int queryTriggerInteraction,
                    std::vector<RaycastHit>& out) override;
    Korvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit& hit) override;

    // Candidate shapes overlapping `box` on the mask's layers, at most maxCount, height fields
    // kept in preference to the last ordinary ones.
    static int GetShapes(const MinMaxAABB& box, int maxCount, physx::PxOverlapHit* out, unsigned layerMask,
                         bool includeDynamic, int queryTriggerInteraction);
    // The segment from ray's origin over `length` against the candidates whose boxes touch it.
    static bool Intersect(const Ray& ray, float length, const physx::PxOverlapHit* candidates, const AABB* boxes,
                          int count, BatchedRaycastResult& result, bool acceptInside);
};
