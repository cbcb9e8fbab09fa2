// The 2D queries: ray casts, circle casts, point overlaps, a 3D ray through the 2D world and the
// particles' batch. Each query runs a Box2D broad-phase search or ray cast through a stack object
// that filters the fixtures it is given, keeps one hit per collider and sorts the hits.

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/b2_time_of_impact.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kInfiniteLength = 100000.0f;
constexpr float kMinSquaredLength = 1.4210855e-14f;
constexpr float kMinCastRadius = 0.0001f;
constexpr float kMinTimeOfImpact = 0.0000011920929f;
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool Finite(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float DepthOf(const Collider2D& collider)
{
    Korvo::GameObject* go = collider.GetGameObjectPtr();
    Transform* transform = go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

void NormalizeDepthRange(float& minDepth, float& maxDepth)
{
    if (minDepth == -kInfinity)
        minDepth = -kLargestFloat;
    if (maxDepth == kInfinity)
        maxDepth = kLargestFloat;
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
}

Vector2f NormalizedOrZero(const Vector2f& v)
{
    const float length = std::sqrt(SqrMagnitude(v));
    return length > 0 ? v / length : Vector2f(0, 0);
}

// The filter every query applies to the fixtures Box2D reports: the collider of the fixture, or null.
Collider2D* FilterFixture(const b2Fixture* fixture, int layerMask, float minDepth, float maxDepth)
{
    if (fixture->IsSensor())
    {
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        if (settings == nullptr || !settings->GetQueriesHitTriggers())
            return nullptr;
    }
    Collider2D* collider = box2d::GetUserData<Collider2D>(fixture);
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return nullptr;
    if ((layerMask & (1 << (collider->GetGameObjectPtr()->GetLayer() & 31))) == 0)
        return nullptr;
    const float depth = DepthOf(*collider);
    return depth >= minDepth && depth <= maxDepth ? collider : nullptr;
}

bool StartsInsideAllowed(bool fromInside)
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return fromInside || (settings != nullptr && settings->GetQueriesStartInColliders());
}

RaycastHit2D* FindHit(dynamic_array<RaycastHit2D>& hits, const Collider2D* collider)
{
    for (RaycastHit2D& hit : hits)
        if (hit.collider == collider)
            return &hit;
    return nullptr;
}

// [SECTION] Point overlap

class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                        dynamic_array<Collider2D*>& results)
        : m_Point(point), m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Results(results)
    {
    }

    int RunQuery(b2World& world)
    {
        NormalizeDepthRange(m_MinDepth, m_MaxDepth);
        m_Results.clear();
        b2AABB box;
        box.lowerBound.Set(m_Point.x, m_Point.y);
        box.upperBound = box.lowerBound;
        world.QueryAABB(this, box);
        std::stable_sort(m_Results.begin(), m_Results.end(),
                         [](const Collider2D* a, const Collider2D* b) { return DepthOf(*a) < DepthOf(*b); });
        return int(m_Results.size());
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = FilterFixture(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
        if (collider == nullptr || std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
            return true;
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), b2Vec2(m_Point.x, m_Point.y)))
            m_Results.push_back(collider);
        return true;
    }

private:
    Vector2f m_Point;
    int m_LayerMask;
    float m_MinDepth, m_MaxDepth;
    dynamic_array<Collider2D*>& m_Results;
};

// [SECTION] Ray cast

class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const Vector2f& origin, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                   dynamic_array<RaycastHit2D>& results)
        : m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Origin(origin), m_End(end),
          m_Results(results)
    {
    }

    int RunQuery(Physics2DManager& manager, b2World& world, bool fromInside)
    {
        NormalizeDepthRange(m_MinDepth, m_MaxDepth);
        m_Results.clear();
        const Vector2f ray = m_End - m_Origin;
        const bool hasLength = SqrMagnitude(ray) > kMinSquaredLength;
        if (StartsInsideAllowed(fromInside))
        {
            dynamic_array<Collider2D*> inside;
            manager.OverlapPointAll(m_Origin, m_LayerMask, m_MinDepth, m_MaxDepth, &inside);
            const Vector2f back = hasLength ? NormalizedOrZero(m_Origin - m_End) : Vector2f(0, 0);
            for (Collider2D* collider : inside)
            {
                RaycastHit2D hit;
                hit.centroid = hit.point = m_Origin;
                hit.normal = back;
                hit.collider = collider;
                m_Results.push_back(hit);
            }
        }
        if (hasLength)
        {
            world.RayCast(this, b2Vec2(m_Origin.x, m_Origin.y), b2Vec2(m_End.x, m_End.y));
            std::stable_sort(m_Results.begin(), m_Results.end(), RaycastHitsByFractionComparitor());
        }
        return int(m_Results.size());
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = FilterFixture(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
        if (collider == nullptr)
            return -1;
        const Vector2f at(point.x, point.y);
        const float distance = fraction > 0 ? std::sqrt(SqrMagnitude(at - m_Origin)) : 0.0f;
        if (RaycastHit2D* hit = FindHit(m_Results, collider))
        {
            if (fraction < hit->fraction)
            {
                hit->point = at;
                hit->normal = Vector2f(normal.x, normal.y);
                hit->distance = distance;
                hit->fraction = fraction;
            }
            return 1;
        }
        RaycastHit2D hit;
        hit.point = at;
        hit.normal = Vector2f(normal.x, normal.y);
        hit.distance = distance;
        hit.fraction = fraction;
        hit.collider = collider;
        m_Results.push_back(hit);
        return 1;
    }

    struct RaycastHitsByFractionComparitor
    {
        bool operator()(const RaycastHit2D& a, const RaycastHit2D& b) const { return a.fraction < b.fraction; }
    };

private:
    int m_LayerMask;
    float m_MinDepth, m_MaxDepth;
    Vector2f m_Origin, m_End;
    dynamic_array<RaycastHit2D>& m_Results;
};

struct RayHitsByDepthComparitor
{
    bool operator()(const RaycastHit2D& a, const RaycastHit2D& b) const
    {
        return DepthOf(*a.collider) < DepthOf(*b.collider);
    }
};
struct RayHitsByInverseDepthComparitor
{
    bool operator()(const RaycastHit2D& a, const RaycastHit2D& b) const
    {
        return DepthOf(*a.collider) > DepthOf(*b.collider);
    }
};

// [SECTION] Shape casts

class Cast2DQueryBase : public b2QueryCallback
{
public:
    struct FixtureContact
    {
        b2Fixture* fixture = nullptr;
        int32_t childIndex = -1;
        float fraction = 0;
        float distance = 0;
        Vector2f castPosition = Vector2f(0, 0);
        b2Rot castRotation;
        b2Transform bodyTransform;
        float bestFraction = kLargestFloat;
    };

    Cast2DQueryBase(const Vector2f& origin, const Vector2f& end, float angle, int layerMask, float minDepth,
                    float maxDepth, dynamic_array<RaycastHit2D>& results)
        : m_Origin(origin), m_End(end), m_Angle(angle), m_LayerMask(layerMask), m_MinDepth(minDepth),
          m_MaxDepth(maxDepth), m_Results(results)
    {
    }
    virtual ~Cast2DQueryBase() = default;

    int RunQuery(b2World& world, bool fromInside)
    {
        if (!m_Initialized)
            InitializeQuery();
        m_Results.clear();
        m_Candidates.clear();
        world.QueryAABB(this, m_Box);

        const bool insideAllowed = StartsInsideAllowed(fromInside);
        size_t kept = 0;
        for (FixtureContact& candidate : m_Candidates)
            if (Accept(candidate, insideAllowed))
                m_Candidates[kept++] = candidate;
        m_Candidates.resize_uninitialized(kept);
        std::stable_sort(m_Candidates.begin(), m_Candidates.end(),
                         [](const FixtureContact& a, const FixtureContact& b) { return a.fraction < b.fraction; });
        for (const FixtureContact& candidate : m_Candidates)
            AddFixtureContact(candidate);
        return int(m_Results.size());
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        if (FilterFixture(fixture, m_LayerMask, m_MinDepth, m_MaxDepth) == nullptr)
            return true;
        FixtureContact candidate;
        candidate.fixture = fixture;
        m_Candidates.push_back(candidate);
        return true;
    }

protected:
    virtual b2Shape& InitializeCastShape() = 0;

private:
    void InitializeQuery()
    {
        m_Shape = &InitializeCastShape();
        NormalizeDepthRange(m_MinDepth, m_MaxDepth);
        const b2Rot rotation(m_Angle);
        b2AABB start, end;
        m_Shape->ComputeAABB(&start, b2Transform(b2Vec2(m_Origin.x, m_Origin.y), rotation), 0);
        m_Shape->ComputeAABB(&end, b2Transform(b2Vec2(m_End.x, m_End.y), rotation), 0);
        m_Box.Combine(start, end);
        m_Input.proxyA.Set(m_Shape, 0);
        m_Input.sweepA.localCenter.SetZero();
        m_Input.sweepA.c0.Set(m_Origin.x, m_Origin.y);
        m_Input.sweepA.c.Set(m_End.x, m_End.y);
        m_Input.sweepA.a0 = m_Input.sweepA.a = m_Angle;
        m_Input.sweepA.alpha0 = 0;
        m_Initialized = true;
    }

    bool Accept(FixtureContact& candidate, bool insideAllowed)
    {
        const b2Body& body = *candidate.fixture->GetBody();
        const b2Shape& shape = *candidate.fixture->GetShape();
        candidate.bodyTransform = body.GetTransform();
        b2Sweep& sweep = m_Input.sweepB;
        sweep.localCenter = body.GetLocalCenter();
        sweep.c0 = sweep.c = body.GetWorldCenter();
        sweep.a0 = sweep.a = body.GetAngle();
        sweep.alpha0 = 0;
        m_Input.tMax = 1;
        const b2Transform castStart(b2Vec2(m_Origin.x, m_Origin.y), b2Rot(m_Angle));
        for (int32 child = 0; child < shape.GetChildCount(); ++child)
        {
            m_Input.proxyB.Set(&shape, child);
            b2TOIOutput output;
            b2TimeOfImpact(&output, &m_Input);
            const bool accepted =
                (output.state == b2TOIOutput::e_touching &&
                 (output.t > kMinTimeOfImpact || insideAllowed ||
                  !b2TestOverlap(m_Shape, 0, &shape, child, castStart, candidate.bodyTransform))) ||
                (output.state == b2TOIOutput::e_overlapped && insideAllowed);
            if (!accepted)
                continue;
            const float t = output.state == b2TOIOutput::e_overlapped ? 0.0f : output.t;
            candidate.childIndex = child;
            candidate.fraction = t;
            candidate.castPosition = m_Origin + (m_End - m_Origin) * t;
            candidate.castRotation.Set(m_Angle);
            candidate.distance = std::sqrt(SqrMagnitude(candidate.castPosition - m_Origin));
            m_Input.tMax = t;
        }
        return candidate.childIndex >= 0;
    }

    void AddFixtureContact(const FixtureContact& candidate)
    {
        Collider2D* collider = box2d::GetUserData<Collider2D>(candidate.fixture);
        RaycastHit2D* existing = FindHit(m_Results, collider);
        if (existing != nullptr && !(candidate.fraction < existing->fraction))
            return;
        RaycastHit2D hit;
        if (!ConvertToRaycastHit(candidate, hit))
            return;
        if (existing != nullptr)
            *existing = hit;
        else
            m_Results.push_back(hit);
    }

    // The manifold of the cast shape at its recorded place against the candidate's child, from the
    // library's public collision functions; the normal points from the hit collider to the cast shape.
    bool ConvertToRaycastHit(const FixtureContact& candidate, RaycastHit2D& hit) const
    {
        const b2Transform castTransform(b2Vec2(candidate.castPosition.x, candidate.castPosition.y),
                                        candidate.castRotation);
        const b2Shape& shape = *candidate.fixture->GetShape();
        const b2CircleShape& circle = static_cast<const b2CircleShape&>(*m_Shape);
        b2Manifold manifold;
        b2WorldManifold world;
        bool castIsA = false;
        switch (shape.GetType())
        {
        case b2Shape::e_circle:
            b2CollideCircles(&manifold, &circle, castTransform, static_cast<const b2CircleShape*>(&shape),
                             candidate.bodyTransform);
            castIsA = true;
            break;
        case b2Shape::e_polygon:
            b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&shape), candidate.bodyTransform,
                                      &circle, castTransform);
            break;
        case b2Shape::e_edge:
            b2CollideEdgeAndCircle(&manifold, static_cast<const b2EdgeShape*>(&shape), candidate.bodyTransform,
                                   &circle, castTransform);
            break;
        case b2Shape::e_chain:
        {
            b2EdgeShape edge;
            static_cast<const b2ChainShape&>(shape).GetChildEdge(&edge, candidate.childIndex);
            b2CollideEdgeAndCircle(&manifold, &edge, candidate.bodyTransform, &circle, castTransform);
            break;
        }
        default:
            return false;
        }
        if (manifold.pointCount == 0)
            return false;
        if (castIsA)
            world.Initialize(&manifold, castTransform, circle.m_radius, candidate.bodyTransform, shape.m_radius);
        else
            world.Initialize(&manifold, candidate.bodyTransform, shape.m_radius, castTransform, circle.m_radius);
        const b2Vec2 normal = castIsA ? -world.normal : world.normal;
        hit.point = Vector2f(world.points[0].x, world.points[0].y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.centroid = candidate.castPosition;
        hit.fraction = candidate.fraction;
        hit.distance = candidate.distance;
        hit.collider = box2d::GetUserData<Collider2D>(candidate.fixture);
        return true;
    }

    Vector2f m_Origin, m_End;
    float m_Angle;
    int m_LayerMask;
    float m_MinDepth, m_MaxDepth;
    b2Shape* m_Shape = nullptr;
    b2TOIInput m_Input;
    b2AABB m_Box;
    dynamic_array<RaycastHit2D>& m_Results;
    dynamic_array<FixtureContact> m_Candidates;
    bool m_Initialized = false;
};

class CircleCast2DQuery : public Cast2DQueryBase
{
public:
    CircleCast2DQuery(const Vector2f& origin, float radius, const Vector2f& end, int layerMask, float minDepth,
                      float maxDepth, dynamic_array<RaycastHit2D>& results)
        : Cast2DQueryBase(origin, end, 0, layerMask, minDepth, maxDepth, results), m_Radius(radius)
    {
    }

protected:
    b2Shape& InitializeCastShape() override
    {
        m_Circle.m_radius = m_Radius;
        return m_Circle;
    }

private:
    float m_Radius;
    b2CircleShape m_Circle;
};

int CopyHits(const dynamic_array<RaycastHit2D>& hits, RaycastHit2D* results, int maxHits, bool infiniteDistance)
{
    const int count = std::min(int(hits.size()), maxHits);
    for (int i = 0; i < count; ++i)
    {
        results[i] = hits[size_t(i)];
        if (infiniteDistance)
            results[i].fraction *= kInfiniteLength;
    }
    return count;
}
} // namespace

// [SECTION] The manager's queries

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                              float minDepth, float maxDepth, bool fromInside, RaycastHit2D* results, int maxHits)
{
    b2World* world = GetPhysicsWorld2D();
    if (maxHits <= 0 || results == nullptr || world == nullptr || !Finite(origin) || !Finite(direction))
        return 0;
    const Vector2f unit = NormalizedOrZero(direction);
    const bool infinite = distance == kInfinity;
    Vector2f end = origin + unit * (infinite ? kInfiniteLength : distance);
    if (!Finite(end - origin) || !std::isfinite(SqrMagnitude(end - origin)))
        end = origin + unit * kInfiniteLength;
    dynamic_array<RaycastHit2D> hits;
    Raycast2DQuery query(origin, end, layerMask, minDepth, maxDepth, hits);
    query.RunQuery(*this, *world, fromInside);
    return CopyHits(hits, results, maxHits, infinite);
}

int Physics2DManager::CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance,
                                 int layerMask, float minDepth, float maxDepth, RaycastHit2D* results, int maxHits)
{
    b2World* world = GetPhysicsWorld2D();
    if (!(radius > kMinCastRadius) || !std::isfinite(radius) || maxHits <= 0 || results == nullptr ||
        world == nullptr || !Finite(origin) || !Finite(direction))
        return 0;
    const Vector2f unit = NormalizedOrZero(direction);
    const bool infinite = distance == kInfinity;
    Vector2f end = origin + unit * (infinite ? kInfiniteLength : distance);
    if (!Finite(end))
        end = origin + unit * kInfiniteLength;
    dynamic_array<RaycastHit2D> hits;
    CircleCast2DQuery query(origin, radius, end, layerMask, minDepth, maxDepth, hits);
    query.RunQuery(*world, false);
    return CopyHits(hits, results, maxHits, infinite);
}

int Physics2DManager::OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                      dynamic_array<Collider2D*>* results)
{
    b2World* world = GetPhysicsWorld2D();
    if (results == nullptr)
        return 0;
    if (world == nullptr || !Finite(point))
    {
        results->clear();
        return 0;
    }
    OverlapPointQuery2D query(point, layerMask, minDepth, maxDepth, *results);
    return query.RunQuery(*world);
}

int Physics2DManager::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance,
                                            int layerMask, dynamic_array<RaycastHit2D>* results)
{
    if (results == nullptr)
        return 0;
    results->clear();
    b2World* world = GetPhysicsWorld2D();
    if (world == nullptr || !Finite(origin) || !Finite(direction))
        return 0;
    const float directionLength = Magnitude(direction);
    const Vector3f unit = directionLength > 0 ? direction / directionLength : Vector3f(0, 0, 0);
    const bool infinite = distance == kInfinity;
    const float length = infinite ? kInfiniteLength : distance;
    const float inverseLength = infinite ? 1.0f : 1.0f / distance;
    const Vector3f end = origin + unit * length;
    if (!(std::fabs(origin.z - end.z) > 0.000001f)) // parallel to the world's plane
        return 0;
    float minDepth = std::isfinite(origin.z) ? origin.z : std::copysign(kLargestFloat, origin.z);
    float maxDepth = std::isfinite(end.z) ? end.z : std::copysign(kLargestFloat, end.z);
    dynamic_array<RaycastHit2D> hits;
    Raycast2DQuery query(Vector2f(origin.x, origin.y), Vector2f(end.x, end.y), layerMask, minDepth, maxDepth, hits);
    if (query.RunQuery(*this, *world, true) == 0)
        return 0;
    const bool towardsPositiveZ = origin.z < end.z;
    if (towardsPositiveZ)
        std::stable_sort(hits.begin(), hits.end(), RayHitsByDepthComparitor());
    else
        std::stable_sort(hits.begin(), hits.end(), RayHitsByInverseDepthComparitor());
    const Vector3f normal(0, 0, towardsPositiveZ ? 1.0f : -1.0f);
    for (RaycastHit2D& hit : hits)
    {
        // The ray meets the plane z = depth of the hit's collider.
        const float facing = Dot(normal, unit);
        if (!(std::fabs(facing) > 0.000001f))
            continue;
        const float t = Dot(normal, Vector3f(0, 0, DepthOf(*hit.collider)) - origin) / facing;
        if (!(t > 0))
            continue;
        const Vector3f at = origin + unit * t;
        if (!hit.collider->OverlapPoint(Vector2f(at.x, at.y)))
            continue;
        hit.point = Vector2f(at.x, at.y);
        hit.distance = hit.fraction = t * inverseLength;
        results->push_back(hit);
    }
    return int(results->size());
}

int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                                         int layerMask, RaycastHit2D* results, int maxHits)
{
    if (maxHits <= 0 || results == nullptr)
        return 0;
    dynamic_array<RaycastHit2D> hits;
    GetRayIntersectionAll(origin, direction, distance, layerMask, &hits);
    return CopyHits(hits, results, maxHits, false);
}

bool Physics2DManager::Raycast(const Ray& ray, float distance, int layerMask, RaycastHit2D& hit)
{
    return GetRayIntersection(ray.GetOrigin(), ray.GetDirection(), distance, layerMask, &hit, 1) == 1;
}

Korvo::GameObject* Physics2DManager::GetGameObjectForRaycastHit(const RaycastHit2D& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody2D* body = hit.collider->GetAttachedRigidbody(false))
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

int Physics2DManager::BatchIntersect(const dynamic_array<BatchedRaycast>& rays,
                                     dynamic_array<BatchedRaycastResult>& results, unsigned layerMask, int limit)
{
    int written = 0;
    for (const BatchedRaycast& ray : rays)
    {
        if (size_t(written) >= results.size())
            break; // never past the caller's results, whatever the limit
        const Vector2f from(ray.from.x, ray.from.y);
        const Vector2f delta(ray.to.x - ray.from.x, ray.to.y - ray.from.y);
        RaycastHit2D hit;
        if (CircleCast(from, ray.radius, delta, std::sqrt(SqrMagnitude(delta)), int(layerMask), -kInfinity, kInfinity,
                       &hit, 1) == 0)
            continue;
        BatchedRaycastResult& result = results[size_t(written)];
        result.index = ray.index;
        const Vector2f point = hit.centroid + hit.normal * b2_polygonRadius;
        result.point = Vector3f(point.x, point.y, ray.to.z);
        result.normal = Vector3f(hit.normal.x, hit.normal.y, 0);
        result.colliderInstanceID = hit.collider->GetInstanceID();
        Rigidbody2D* body = hit.collider->GetAttachedRigidbody(false);
        result.rigidbodyInstanceID = body != nullptr ? body->GetInstanceID() : hit.collider->GetInstanceID();
        if (written++ == limit)
            break;
    }
    return written;
}
