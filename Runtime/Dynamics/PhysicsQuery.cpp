#include "Runtime/Dynamics/PhysicsQuery.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PxConversions.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace physx;

namespace
{
constexpr float kLargestDistance = 3.4028235e38f;
constexpr PxU32 kHitFlagsAll = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eUV;
constexpr PxU32 kQueryFlagsAll =
    PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER | PxQueryFlag::ePOSTFILTER;

PhysXRaycast* s_Raycast = nullptr;
} // namespace

float KitQueryDistance(float distance) { return std::isinf(distance) && distance > 0 ? kLargestDistance : distance; }

namespace
{
// Appends every touch the kit hands over to the results.
struct RaycastCallback : PxRaycastCallback
{
    RaycastCallback(PxRaycastHit* buffer, PxU32 size, std::vector<RaycastHit>& results)
        : PxRaycastCallback(buffer, size), results(results)
    {
    }
    bool processTouches(const PxRaycastHit* buffer, PxU32 count) override
    {
        results.reserve(results.size() + count);
        for (PxU32 i = 0; i < count; ++i)
        {
            RaycastHit hit;
            PxLocationHitToRaycastHit(buffer[i], hit);
            results.push_back(hit);
        }
        return true;
    }
    std::vector<RaycastHit>& results;
};

// The candidates of a batch: height fields in their own list, the rest in the caller's array.
class CollectBroadphaseTerrain : public PxQueryFilterCallback
{
public:
    CollectBroadphaseTerrain(unsigned mask, bool hitTriggers, int capacity, PxOverlapHit* out)
        : m_Filter(PxQueryHitType::eTOUCH, mask, hitTriggers), m_Capacity(capacity), m_Out(out)
    {
        m_HeightFields.reserve(std::size_t(capacity));
    }
    PxQueryHitType::Enum preFilter(const PxFilterData& data, const PxShape* shape, const PxRigidActor* actor,
                                   PxU32&) override
    {
        if (shape == nullptr || !m_Filter.Accepts(data, *shape, actor))
            return PxQueryHitType::eNONE;
        PxOverlapHit hit;
        hit.actor = const_cast<PxRigidActor*>(actor);
        hit.shape = const_cast<PxShape*>(shape);
        if (shape->getGeometryType() == PxGeometryType::eHEIGHTFIELD)
        {
            if (int(m_HeightFields.size()) < m_Capacity)
                m_HeightFields.push_back(hit);
        }
        else if (m_Count < m_Capacity)
            m_Out[m_Count++] = hit;
        return PxQueryHitType::eNONE; // the kit itself records nothing
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxRaycastHit&) override { return PxQueryHitType::eNONE; }

    int Finish()
    {
        // Height fields go after the ordinary candidates; without room they take the places of the
        // last ordinary ones.
        int next = m_Count, replace = m_Count - 1;
        for (const PxOverlapHit& h : m_HeightFields)
            m_Out[next < m_Capacity ? next++ : replace--] = h;
        return std::min(m_Count + int(m_HeightFields.size()), m_Capacity);
    }

private:
    CastFilter m_Filter;
    int m_Capacity;
    PxOverlapHit* m_Out;
    int m_Count = 0;
    std::vector<PxOverlapHit> m_HeightFields;
};

AABB WorldBoxOf(const PxOverlapHit& candidate)
{
    const PxTransform pose = candidate.actor->getGlobalPose() * candidate.shape->getLocalPose();
    const PxBounds3 b = PxGeometryQuery::getWorldBounds(candidate.shape->getGeometry(), pose, 1.0f);
    return AABB(FromPx(b.getCenter()), FromPx(b.getExtents()));
}
} // namespace

// [SECTION] The filter

bool QueriesHitTriggers(int queryTriggerInteraction)
{
    switch (queryTriggerInteraction)
    {
    case kQueryTriggerInteractionIgnore: return false;
    case kQueryTriggerInteractionCollide: return true;
    default:
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager != nullptr && manager->GetQueriesHitTriggers();
    }
    }
}

bool CastFilter::Accepts(const PxFilterData& filterData, const PxShape& shape, const PxRigidActor* actor) const
{
    if (actor == m_IgnoreActor && actor != nullptr)
        return false;
    if ((shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) && !m_HitTriggers)
        return false;
    if (actor != nullptr && actor->getType() == PxActorType::eRIGID_DYNAMIC)
        if (const Rigidbody* body = static_cast<const Rigidbody*>(actor->userData))
            if (!body->GetDetectCollisions())
                return false;
    const PxFilterData own = shape.getQueryFilterData();
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
        if (manager->GetIgnoreCollision(filterData, own))
            return false;
    const PxU32 layer = own.word0 & 0xFF;
    return layer < 32 && ((m_LayerMask >> layer) & 1u) != 0;
}

PxQueryHitType::Enum CastFilter::preFilter(const PxFilterData& filterData, const PxShape* shape,
                                           const PxRigidActor* actor, PxU32&)
{
    return shape != nullptr && Accepts(filterData, *shape, actor) ? m_HitType : PxQueryHitType::eNONE;
}

PxQueryHitType::Enum CastFilter::postFilter(const PxFilterData&, const PxRaycastHit& hit)
{
    return hit.distance > 0 ? m_HitType : PxQueryHitType::eNONE;
}

void PxLocationHitToRaycastHit(const PxRaycastHit& kitHit, RaycastHit& out)
{
    out.collider = kitHit.shape != nullptr ? static_cast<Collider*>(kitHit.shape->userData) : nullptr;
    out.point = FromPx(kitHit.position);
    out.normal = FromPx(kitHit.normal);
    out.distance = kitHit.distance;
    // Cooked triangle meshes keep the mesh's triangle order, so the face is the cooked list's index.
    const bool mesh = kitHit.shape != nullptr && kitHit.shape->getGeometryType() == PxGeometryType::eTRIANGLEMESH;
    out.faceID = mesh ? int(kitHit.faceIndex) : -1;
    out.textureCoord = Vector2f(kitHit.u, kitHit.v);
}

// [SECTION] The manager's queries

namespace Korvo
{
PhysicsQuery::PhysicsQuery() { m_Results.reserve(kTouchBufferSize); }

bool PhysicsQuery::Raycast(const Ray& ray, float maxDistance, RaycastHit& out, int layerMask,
                           int queryTriggerInteraction) const
{
    PxScene* scene = PhysicsManager::GetDynamicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(PxQueryHitType::eBLOCK, std::uint32_t(layerMask), QueriesHitTriggers(queryTriggerInteraction));
    PxRaycastBuffer buffer;
    scene->raycast(ToPx(ray.m_Origin), ToPx(ray.m_Direction), KitQueryDistance(maxDistance), buffer, kHitFlagsAll,
                   PxQueryFilterData(PxFilterData(), kQueryFlagsAll), &filter);
    if (!buffer.hasBlock)
        return false;
    PxLocationHitToRaycastHit(buffer.block, out);
    return true;
}

const std::vector<RaycastHit>& PhysicsQuery::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                        int queryTriggerInteraction)
{
    m_Results.clear();
    PxScene* scene = PhysicsManager::GetDynamicsScene();
    if (scene == nullptr)
        return m_Results;
    CastFilter filter(PxQueryHitType::eTOUCH, std::uint32_t(layerMask), QueriesHitTriggers(queryTriggerInteraction));
    RaycastCallback callback(m_TouchBuffer, kTouchBufferSize, m_Results);
    scene->raycast(ToPx(ray.m_Origin), ToPx(ray.m_Direction), KitQueryDistance(maxDistance), callback, kHitFlagsAll,
                   PxQueryFilterData(PxFilterData(), kQueryFlagsAll), &filter);
    return m_Results;
}
} // namespace Korvo

// [SECTION] The raycast interface

void PhysXRaycast::InitializeClass()
{
    if (s_Raycast == nullptr)
        s_Raycast = new PhysXRaycast();
    SetRaycastInterface(s_Raycast);
}

void PhysXRaycast::CleanupClass()
{
    SetRaycastInterface(nullptr);
    delete s_Raycast;
    s_Raycast = nullptr;
}

bool PhysXRaycast::Raycast(const Ray& ray, float distance, int mask, int queryTriggerInteraction, RaycastHit& hit)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->Raycast(ray, distance, hit, mask, queryTriggerInteraction);
}

void PhysXRaycast::RaycastAll(const Ray& ray, float distance, int mask, int queryTriggerInteraction,
                              std::vector<RaycastHit>& out)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    const std::vector<RaycastHit>& hits = manager->RaycastAll(ray, distance, mask, queryTriggerInteraction);
    out.reserve(out.size() + hits.size());
    out.insert(out.end(), hits.begin(), hits.end());
}

Korvo::GameObject* PhysXRaycast::GetGameObjectForRaycastHit(const RaycastHit& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody* body = hit.collider->GetRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

int PhysXRaycast::GetShapes(const MinMaxAABB& box, int maxCount, PxOverlapHit* out, unsigned layerMask,
                            bool includeDynamic, int queryTriggerInteraction)
{
    PxScene* scene = PhysicsManager::GetDynamicsScene();
    if (scene == nullptr || maxCount < 1)
        return 0;
    const Vector3f centre = (box.m_Min + box.m_Max) * 0.5f, half = (box.m_Max - box.m_Min) * 0.5f;
    CollectBroadphaseTerrain collect(layerMask, QueriesHitTriggers(queryTriggerInteraction), maxCount, out);
    PxOverlapHit one;
    PxOverlapBuffer buffer(&one, 1);
    const PxU32 flags = includeDynamic ? PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER
                                       : PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER;
    scene->overlap(PxBoxGeometry(ToPx(half)), PxTransform(ToPx(centre)), buffer,
                   PxQueryFilterData(PxFilterData(), flags), &collect);
    return collect.Finish();
}

bool PhysXRaycast::Intersect(const Ray& ray, float length, const PxOverlapHit* candidates, const AABB* boxes,
                             int count, BatchedRaycastResult& result, bool acceptInside)
{
    const Vector3f half = ray.m_Direction * (length * 0.5f);
    const AABB segment(ray.m_Origin + half, Vector3f(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)) +
                                                Vector3f(1e-5f, 1e-5f, 1e-5f));
    float best = std::numeric_limits<float>::infinity();
    const float threshold = acceptInside ? -1.0f : 0.0f;
    const PxU32 flags = acceptInside ? PxHitFlag::ePOSITION | PxHitFlag::eNORMAL
                                     : PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
    for (int i = 0; i < count; ++i)
    {
        const PxOverlapHit& c = candidates[i];
        if (c.shape == nullptr || c.actor == nullptr || !IntersectAABBAABBInclusive(segment, boxes[i]))
            continue;
        const Collider* collider = static_cast<const Collider*>(c.shape->userData);
        if (collider == nullptr || collider->GetIsTrigger())
            continue;
        PxRaycastHit hit;
        if (PxGeometryQuery::raycast(ToPx(ray.m_Origin), ToPx(ray.m_Direction), c.shape->getGeometry(),
                                     c.actor->getGlobalPose() * c.shape->getLocalPose(), length, flags, 1, &hit) == 0)
            continue;
        const Vector3f point = FromPx(hit.position);
        const float squared = SqrMagnitude(point - ray.m_Origin);
        if (!(hit.distance > threshold) || !(squared < best))
            continue;
        best = squared;
        result.point = point;
        result.normal = FromPx(hit.normal);
        result.colliderInstanceID = collider->GetInstanceID();
        const Rigidbody* body = collider->GetRigidbody();
        result.rigidbodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
    }
    return best < std::numeric_limits<float>::infinity();
}

int PhysXRaycast::BatchIntersect(const BatchedRaycast* raycasts, int count, BatchedRaycastResult* results,
                                 unsigned layerMask, bool includeDynamic, int maxCandidates,
                                 int queryTriggerInteraction, bool acceptInside) const
{
    if (maxCandidates < 1 || raycasts == nullptr || results == nullptr)
        return 0;
    MinMaxAABB box = ComputeBatchAABB(raycasts, count);
    box.m_Min -= Vector3f(1e-5f, 1e-5f, 1e-5f);
    box.m_Max += Vector3f(1e-5f, 1e-5f, 1e-5f);
    std::vector<PxOverlapHit> candidates;
    candidates.resize(std::size_t(maxCandidates));
    const int found = GetShapes(box, maxCandidates, candidates.data(), layerMask, includeDynamic, queryTriggerInteraction);
    if (found == 0 || count <= 0)
        return 0;
    std::vector<AABB> boxes;
    boxes.resize(std::size_t(found));
    for (int i = 0; i < found; ++i)
        boxes[std::size_t(i)] = WorldBoxOf(candidates[std::size_t(i)]);
    int written = 0;
    for (int j = 0; j < count; ++j)
    {
        const BatchedRaycast& cast = raycasts[j];
        if (!IntersectAny(cast, boxes.data(), found))
            continue;
        const Vector3f delta = cast.to - cast.from;
        const float length = Magnitude(delta);
        if (!(length > 1e-6f))
            continue;
        BatchedRaycastResult result;
        if (!Intersect(Ray(cast.from, delta / length), length, candidates.data(), boxes.data(), found, result,
                       acceptInside))
            continue;
        result.index = j;
        results[written++] = result;
    }
    return written;
}
