// Scene queries: candidates from Bullet's broad phase, then each shape's own geometry test (exact
// for boxes, spheres and capsules, Bullet's ray test for convex meshes, Bullet's tree walk for
// triangle meshes, a walk over the cells for height fields) under the query filter.
#include "Platform/PhysX/PxPhysics.h"

#include "Platform/PhysX/PxBullet.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace physx
{
namespace
{
using namespace bullet;

constexpr float kParallel = 1e-12f;

PxVec3 Normalized(const PxVec3& v)
{
    const float m = v.magnitude();
    return m > 0 ? v * (1.0f / m) : v;
}

// A ray in a shape's own frame: the hit distance and normal there.
struct LocalHit
{
    float t = 0;
    PxVec3 normal;
};

bool RaySphere(const PxVec3& o, const PxVec3& d, const PxVec3& centre, float r, LocalHit& out)
{
    const PxVec3 oc = o - centre;
    const float b = oc.dot(d);
    const float c = oc.dot(oc) - r * r;
    const float disc = b * b - c;
    if (disc < 0)
        return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0)
        return false;
    out.t = t;
    out.normal = Normalized(o + d * t - centre);
    return true;
}

bool RayBox(const PxVec3& o, const PxVec3& d, const PxVec3& h, LocalHit& out, bool& inside)
{
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, ha[3] = {h.x, h.y, h.z};
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int axis = 0;
    float sign = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(da[i]) < kParallel)
        {
            if (oa[i] < -ha[i] || oa[i] > ha[i])
                return false;
            continue;
        }
        float t1 = (-ha[i] - oa[i]) / da[i], t2 = (ha[i] - oa[i]) / da[i];
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > tmin)
        {
            tmin = t1;
            axis = i;
            sign = da[i] > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
    }
    if (tmax < std::max(tmin, 0.0f))
        return false;
    inside = tmin < 0;
    out.t = inside ? 0 : tmin;
    float n[3] = {0, 0, 0};
    n[axis] = sign;
    out.normal = PxVec3(n[0], n[1], n[2]);
    return true;
}

bool RayCapsule(const PxVec3& o, const PxVec3& d, float r, float hh, LocalHit& out, bool& inside)
{
    const float px = std::clamp(o.x, -hh, hh);
    const PxVec3 fromAxis = o - PxVec3(px, 0, 0);
    if (fromAxis.dot(fromAxis) <= r * r)
    {
        inside = true;
        out.t = 0;
        return true;
    }
    inside = false;
    bool found = false;
    const float a = d.y * d.y + d.z * d.z;
    if (a > kParallel)
    {
        const float b = o.y * d.y + o.z * d.z;
        const float c = o.y * o.y + o.z * o.z - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0)
        {
            const float t = (-b - std::sqrt(disc)) / a;
            const float x = o.x + d.x * t;
            if (t >= 0 && x >= -hh && x <= hh)
            {
                out.t = t;
                out.normal = Normalized(PxVec3(0, o.y + d.y * t, o.z + d.z * t));
                found = true;
            }
        }
    }
    for (float end : {-hh, hh})
    {
        LocalHit cap;
        if (RaySphere(o, d, PxVec3(end, 0, 0), r, cap) && (!found || cap.t < out.t))
        {
            out = cap;
            found = true;
        }
    }
    return found;
}

bool RayConvex(const PxVec3& origin, const PxVec3& dir, const PxGeometry& g, const PxTransform& pose, float maxDist,
               LocalHit& out)
{
    if (g.convexMesh == nullptr || g.convexMesh->points().empty())
        return false;
    btConvexHullShape hull;
    for (const PxVec3& p : g.convexMesh->points())
        hull.addPoint(ToBt(p), false);
    hull.recalcLocalAabb();
    hull.setLocalScaling(ToBt(g.meshScale));
    hull.setMargin(0);
    // The segment is kept to the shape's bounds, so Bullet's test runs over a short ray.
    btVector3 lo, hi;
    hull.getAabb(ToBt(pose), lo, hi);
    float enter = 0, leave = maxDist;
    const btVector3 o = ToBt(origin), d = ToBt(dir);
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(d[i]) < kParallel)
        {
            if (o[i] < lo[i] || o[i] > hi[i])
                return false;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
    }
    if (enter > leave)
        return false;
    const float start = std::max(0.0f, enter - 1e-3f), end = std::min(maxDist, leave + 1e-3f);
    const btVector3 from = o + d * start, to = o + d * end;
    btCollisionObject object;
    object.setCollisionShape(&hull);
    object.setWorldTransform(ToBt(pose));
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    btTransform fromT, toT;
    fromT.setIdentity();
    toT.setIdentity();
    fromT.setOrigin(from);
    toT.setOrigin(to);
    btCollisionWorld::rayTestSingle(fromT, toT, &object, &hull, ToBt(pose), result);
    if (!result.hasHit())
        return false;
    out.t = start + result.m_closestHitFraction * (end - start);
    out.normal = FromBt(result.m_hitNormalWorld.normalized());
    return true;
}

// The closest triangle of a mesh along the segment, in the mesh's unscaled frame: both faces count,
// the normal faces the ray's start.
struct ClosestTriangle : btTriangleRaycastCallback
{
    ClosestTriangle(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangleIndex) override
    {
        if (fraction < m_hitFraction)
        {
            hitNormal = normal;
            triangle = triangleIndex;
        }
        return std::min(fraction, m_hitFraction);
    }
    btVector3 hitNormal{0, 0, 0};
    int triangle = -1;
};

// `o` and `d` in the shape's frame; the mesh scale is taken out before the tree is walked (a linear
// map keeps the segment's fractions), and the face's barycentric coordinates come from its corners.
bool RayTriangleMesh(const PxVec3& o, const PxVec3& d, const PxGeometry& g, float maxDist, LocalHit& out, PxU32& face,
                     float& u, float& v)
{
    const PxTriangleMesh* mesh = g.triangleMesh;
    if (mesh == nullptr || mesh->bulletShape() == nullptr || mesh->getNbTriangles() == 0)
        return false;
    const PxVec3 s = g.meshScale;
    if (s.x == 0 || s.y == 0 || s.z == 0 || !s.isFinite())
        return false;
    // A far end past the float range would make the walk's fractions meaningless: the segment stops
    // a little past the mesh's bounds.
    const btVector3 lo = mesh->bulletShape()->getLocalAabbMin(), hi = mesh->bulletShape()->getLocalAabbMax();
    const float extent = (lo.length() + hi.length()) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    const float reach = std::min(maxDist, o.magnitude() + extent + 1.0f);
    const PxVec3 inv(1.0f / s.x, 1.0f / s.y, 1.0f / s.z);
    const PxVec3 from(o.x * inv.x, o.y * inv.y, o.z * inv.z);
    const PxVec3 end = o + d * reach;
    const PxVec3 to(end.x * inv.x, end.y * inv.y, end.z * inv.z);
    ClosestTriangle closest(ToBt(from), ToBt(to));
    mesh->bulletShape()->performRaycast(&closest, ToBt(from), ToBt(to));
    if (closest.triangle < 0 || PxU32(closest.triangle) >= mesh->getNbTriangles())
        return false;
    out.t = closest.m_hitFraction * reach;
    // A normal maps by the inverse transpose of the scale.
    const PxVec3 n = FromBt(closest.hitNormal);
    out.normal = Normalized(PxVec3(n.x * inv.x, n.y * inv.y, n.z * inv.z));
    face = PxU32(closest.triangle);
    const PxU32* corner = mesh->indices().data() + size_t(face) * 3;
    const PxVec3 a = mesh->vertices()[corner[0]], b = mesh->vertices()[corner[1]], c = mesh->vertices()[corner[2]];
    const PxVec3 p = from + (to - from) * closest.m_hitFraction;
    // Barycentric coordinates of p in (a, b, c): p = (1 - u - v) a + u b + v c.
    const PxVec3 e1 = b - a, e2 = c - a, ep = p - a;
    const float d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), dp1 = ep.dot(e1), dp2 = ep.dot(e2);
    const float denominator = d11 * d22 - d12 * d12;
    u = denominator != 0 ? (d22 * dp1 - d12 * dp2) / denominator : 0;
    v = denominator != 0 ? (d11 * dp2 - d12 * dp1) / denominator : 0;
    if (mesh->flipped())
        std::swap(u, v); // back to the cooked corner order
    return true;
}

// Möller-Trumbore, both faces: the distance along d and the face normal turned towards the ray's start.
bool RayTriangle(const PxVec3& o, const PxVec3& d, const PxVec3& a, const PxVec3& b, const PxVec3& c, float& t,
                 PxVec3& normal)
{
    const PxVec3 e1 = b - a, e2 = c - a;
    const PxVec3 p = d.cross(e2);
    const float det = e1.dot(p);
    if (std::fabs(det) < 1e-12f)
        return false;
    const float inv = 1.0f / det;
    const PxVec3 s = o - a;
    const float u = s.dot(p) * inv;
    if (u < 0 || u > 1)
        return false;
    const PxVec3 q = s.cross(e1);
    const float v = d.dot(q) * inv;
    if (v < 0 || u + v > 1)
        return false;
    t = e2.dot(q) * inv;
    if (!(t >= 0))
        return false;
    normal = Normalized(e1.cross(e2));
    if (normal.dot(d) > 0)
        normal = normal * -1.0f;
    return true;
}

// `o` and `d` in the shape's frame: the cells under the part of the ray inside the field's box, each
// as its two triangles, the closest hit kept.
bool RayHeightField(const PxVec3& o, const PxVec3& d, const PxGeometry& g, float maxDist, LocalHit& out)
{
    const PxHeightField* field = g.heightField;
    if (field == nullptr || field->getNbRows() < 2 || field->getNbColumns() < 2)
        return false;
    const PxU32 rows = field->getNbRows(), columns = field->getNbColumns();
    const float h0 = field->getMinHeight() * g.heightScale, h1 = field->getMaxHeight() * g.heightScale;
    const PxVec3 lo(0, std::min(h0, h1), 0), hi(float(rows - 1) * g.rowScale, std::max(h0, h1), float(columns - 1) * g.columnScale);
    float enter = 0, leave = maxDist;
    for (int i = 0; i < 3; ++i)
    {
        const float oi = (&o.x)[i], di = (&d.x)[i], l = (&lo.x)[i], h = (&hi.x)[i];
        if (std::fabs(di) < kParallel)
        {
            if (oi < l || oi > h)
                return false;
            continue;
        }
        float t1 = (l - oi) / di, t2 = (h - oi) / di;
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
    }
    if (!(enter <= leave))
        return false;
    const PxVec3 a = o + d * enter, b = o + d * leave;
    auto cell = [](float x, float scale, PxU32 count) {
        const float f = std::floor(x / scale);
        return f <= 0 ? 0u : f >= float(count - 2) ? count - 2 : PxU32(f);
    };
    const PxU32 r0 = cell(std::min(a.x, b.x), g.rowScale, rows), r1 = cell(std::max(a.x, b.x), g.rowScale, rows);
    const PxU32 c0 = cell(std::min(a.z, b.z), g.columnScale, columns), c1 = cell(std::max(a.z, b.z), g.columnScale, columns);
    auto vertex = [&](PxU32 r, PxU32 c) {
        return PxVec3(float(r) * g.rowScale, field->getHeight(r, c) * g.heightScale, float(c) * g.columnScale);
    };
    bool found = false;
    out.t = std::numeric_limits<float>::max();
    for (PxU32 r = r0; r <= r1; ++r)
        for (PxU32 c = c0; c <= c1; ++c)
        {
            const PxVec3 v00 = vertex(r, c), v01 = vertex(r, c + 1), v10 = vertex(r + 1, c), v11 = vertex(r + 1, c + 1);
            float t = 0;
            PxVec3 n;
            if (RayTriangle(o, d, v00, v01, v10, t, n) && t <= maxDist && t < out.t)
            {
                out.t = t;
                out.normal = n;
                found = true;
            }
            if (RayTriangle(o, d, v01, v11, v10, t, n) && t <= maxDist && t < out.t)
            {
                out.t = t;
                out.normal = n;
                found = true;
            }
        }
    return found;
}

PxRigidActor* ActorOfObject(const btCollisionObject* o)
{
    if (o->getUserIndex() == kActorObject)
        return static_cast<PxRigidActor*>(o->getUserPointer());
    if (o->getUserIndex() == kTriggerObject)
        return static_cast<PxShape*>(o->getUserPointer())->getActor();
    return nullptr;
}

// The shapes a broad-phase object stands for: a trigger's own object is its shape; an actor's
// body stands for its other query shapes.
template <class Visit>
void ForEachQueryShape(const btCollisionObject* o, Visit visit)
{
    if (o->getUserIndex() == kTriggerObject)
    {
        PxShape* shape = static_cast<PxShape*>(o->getUserPointer());
        if (shape->getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE)
            visit(*shape);
        return;
    }
    PxRigidActor* actor = ActorOfObject(o);
    if (actor == nullptr)
        return;
    PxShape* shapes[16];
    for (PxU32 start = 0; start < actor->getNbShapes(); start += 16)
    {
        const PxU32 n = actor->getShapes(shapes, 16, start);
        for (PxU32 i = 0; i < n; ++i)
        {
            const PxU32 flags = shapes[i]->getFlags();
            if ((flags & PxShapeFlag::eSCENE_QUERY_SHAPE) && !(flags & PxShapeFlag::eTRIGGER_SHAPE))
                visit(*shapes[i]);
        }
    }
}

bool WantedActor(const PxRigidActor& actor, PxU32 queryFlags)
{
    return (actor.getType() == PxActorType::eRIGID_STATIC ? PxQueryFlag::eSTATIC : PxQueryFlag::eDYNAMIC) & queryFlags;
}

PxQueryHitType::Enum PreFilter(const PxQueryFilterData& filterData, PxQueryFilterCallback* filter, const PxShape& shape,
                               PxU32& queryFlags)
{
    if (filter == nullptr || !(filterData.flags & PxQueryFlag::ePREFILTER))
        return PxQueryHitType::eBLOCK;
    return filter->preFilter(filterData.data, &shape, shape.getActor(), queryFlags);
}

// Every broad-phase object the ray or box touches.
template <class Base>
struct Collect : Base
{
    explicit Collect(std::vector<const btCollisionObject*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out;
};

template <class Hit>
void AddTouch(PxHitCallback<Hit>& hits, const Hit& hit)
{
    if (hits.touches == nullptr || hits.maxNbTouches == 0)
        return;
    hits.touches[hits.nbTouches++] = hit;
    if (hits.nbTouches == hits.maxNbTouches)
    {
        hits.processTouches(hits.touches, hits.nbTouches);
        hits.nbTouches = 0;
    }
}

template <class Hit>
void FinishTouches(PxHitCallback<Hit>& hits)
{
    if (hits.nbTouches > 0)
        hits.processTouches(hits.touches, hits.nbTouches);
    hits.nbTouches = 0;
}
} // namespace

PxU32 PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry,
                               const PxTransform& pose, float maxDist, PxU32 hitFlags, PxU32 maxHits, PxRaycastHit* hits)
{
    (void)hitFlags;
    if (maxHits == 0 || hits == nullptr || !origin.isFinite() || !unitDir.isFinite() || !pose.isValid() ||
        !(maxDist >= 0))
        return 0;
    const PxQuat inverse = pose.q.getConjugate();
    const PxVec3 o = inverse.rotate(origin - pose.p), d = inverse.rotate(unitDir);
    LocalHit local;
    PxU32 face = ~PxU32(0);
    float u = 0, v = 0;
    bool inside = false, found = false, worldNormal = false;
    switch (geometry.type)
    {
    case PxGeometryType::eBOX: found = RayBox(o, d, geometry.halfExtents, local, inside); break;
    case PxGeometryType::eSPHERE:
        inside = o.dot(o) <= geometry.radius * geometry.radius;
        found = inside || RaySphere(o, d, PxVec3(0, 0, 0), geometry.radius, local);
        break;
    case PxGeometryType::eCAPSULE: found = RayCapsule(o, d, geometry.radius, geometry.halfHeight, local, inside); break;
    case PxGeometryType::eCONVEXMESH:
        found = RayConvex(origin, unitDir, geometry, pose, maxDist, local);
        worldNormal = true;
        break;
    case PxGeometryType::eTRIANGLEMESH: found = RayTriangleMesh(o, d, geometry, maxDist, local, face, u, v); break;
    case PxGeometryType::eHEIGHTFIELD: found = RayHeightField(o, d, geometry, maxDist, local); break;
    default: break;
    }
    if (!found)
        return 0;
    PxRaycastHit& hit = hits[0];
    hit = PxRaycastHit();
    if (inside)
    {
        hit.distance = 0;
        hit.position = origin;
        hit.normal = unitDir * -1.0f;
        return 1;
    }
    if (local.t > maxDist)
        return 0;
    hit.distance = local.t;
    hit.position = origin + unitDir * local.t;
    hit.normal = worldNormal ? local.normal : pose.q.rotate(local.normal);
    hit.faceIndex = face;
    hit.u = u;
    hit.v = v;
    return 1;
}

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastCallback& hits,
                      PxU32 hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filter) const
{
    hits.hasBlock = false;
    hits.nbTouches = 0;
    if (!origin.isFinite() || !unitDir.isFinite() || unitDir.isZero() || !(distance > 0))
        return false;
    // The broad phase walks the part of the ray inside the world's bounds.
    btVector3 worldMin, worldMax;
    m_World->getBroadphase()->getBroadphaseAabb(worldMin, worldMax);
    float reach = distance;
    for (int i = 0; i < 3; ++i)
    {
        const float o = (&origin.x)[i], d = (&unitDir.x)[i];
        if (std::fabs(d) < kParallel)
            continue;
        const float exit = ((d > 0 ? worldMax[i] : worldMin[i]) - o) / d;
        reach = std::min(reach, std::max(exit, 0.0f) + 1.0f);
    }
    const btVector3 from = ToBt(origin), to = ToBt(origin + unitDir * reach);
    std::vector<const btCollisionObject*> candidates;
    Collect<btBroadphaseRayCallback> collect(candidates);
    const btVector3 dir = to - from;
    for (int i = 0; i < 3; ++i)
    {
        collect.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        collect.m_signs[i] = collect.m_rayDirectionInverse[i] < 0;
    }
    collect.m_lambda_max = dir.dot(to - from);
    m_World->getBroadphase()->rayTest(from, to, collect);

    float limit = distance;
    for (const btCollisionObject* object : candidates)
    {
        const PxRigidActor* actor = ActorOfObject(object);
        if (actor == nullptr || !WantedActor(*actor, filterData.flags))
            continue;
        const PxTransform actorPose = actor->getGlobalPose();
        ForEachQueryShape(object, [&](PxShape& shape) {
            PxU32 flags = hitFlags;
            PxQueryHitType::Enum type = PreFilter(filterData, filter, shape, flags);
            if (type == PxQueryHitType::eNONE)
                return;
            PxRaycastHit hit;
            const float reachHere = type == PxQueryHitType::eBLOCK ? limit : distance;
            if (PxGeometryQuery::raycast(origin, unitDir, shape.getGeometry(), actorPose * shape.getLocalPose(),
                                         reachHere, hitFlags, 1, &hit) == 0)
                return;
            hit.actor = shape.getActor();
            hit.shape = &shape;
            if (filter != nullptr && (filterData.flags & PxQueryFlag::ePOSTFILTER))
                type = filter->postFilter(filterData.data, hit);
            if (type == PxQueryHitType::eBLOCK && (!hits.hasBlock || hit.distance < hits.block.distance))
            {
                hits.block = hit;
                hits.hasBlock = true;
                limit = hit.distance;
            }
            else if (type == PxQueryHitType::eTOUCH && (!hits.hasBlock || hit.distance <= hits.block.distance))
                AddTouch(hits, hit);
        });
    }
    if (hits.hasBlock)
    {
        // Touches behind the block are dropped.
        PxU32 kept = 0;
        for (PxU32 i = 0; i < hits.nbTouches; ++i)
            if (hits.touches[i].distance <= hits.block.distance)
                hits.touches[kept++] = hits.touches[i];
        hits.nbTouches = kept;
    }
    const bool touched = hits.nbTouches > 0;
    FinishTouches(hits);
    return hits.hasBlock || touched;
}

bool PxScene::overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits,
                      const PxQueryFilterData& filterData, PxQueryFilterCallback* filter) const
{
    hits.hasBlock = false;
    hits.nbTouches = 0;
    if (geometry.type != PxGeometryType::eBOX || !pose.isValid() || !geometry.halfExtents.isFinite())
        return false;
    const PxBounds3 box = PxGeometryQuery::getWorldBounds(geometry, pose, 1.0f);
    std::vector<const btCollisionObject*> candidates;
    Collect<btBroadphaseAabbCallback> collect(candidates);
    m_World->getBroadphase()->aabbTest(ToBt(box.minimum), ToBt(box.maximum), collect);
    bool any = false;
    for (const btCollisionObject* object : candidates)
    {
        const PxRigidActor* actor = ActorOfObject(object);
        if (actor == nullptr || !WantedActor(*actor, filterData.flags))
            continue;
        const PxTransform actorPose = actor->getGlobalPose();
        ForEachQueryShape(object, [&](PxShape& shape) {
            const PxBounds3 b = PxGeometryQuery::getWorldBounds(shape.getGeometry(), actorPose * shape.getLocalPose(), 1.0f);
            if (b.minimum.x > box.maximum.x || b.maximum.x < box.minimum.x || b.minimum.y > box.maximum.y ||
                b.maximum.y < box.minimum.y || b.minimum.z > box.maximum.z || b.maximum.z < box.minimum.z)
                return;
            PxU32 flags = 0;
            const PxQueryHitType::Enum type = PreFilter(filterData, filter, shape, flags);
            if (type == PxQueryHitType::eNONE)
                return;
            PxOverlapHit hit;
            hit.actor = shape.getActor();
            hit.shape = &shape;
            any = true;
            if (type == PxQueryHitType::eBLOCK)
            {
                hits.block = hit;
                hits.hasBlock = true;
            }
            else
                AddTouch(hits, hit);
        });
    }
    FinishTouches(hits);
    return any;
}
} // namespace physx
