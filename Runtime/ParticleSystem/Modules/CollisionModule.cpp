#include "Runtime/ParticleSystem/Modules/CollisionModule.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleCurves.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
const float kNoSurface = std::numeric_limits<float>::max();
const float kFloatEpsilon = 1.1920929e-07f;
const float kWorldRadius = 0.00001f;

inline float ClampScalar(float v, float hi)
{
    return v >= 0.0f ? std::min(v, hi) : 0.0f;
}

inline void ClampCurve(MinMaxCurve& curve, float hi)
{
    curve.scalar = ClampScalar(curve.scalar, hi);
    curve.RebuildOptimized();
}

// The plane scaled so that its normal has unit length.
inline Plane NormalizedPlane(const Vector3f& normal, float d)
{
    float inverseLength = 0.0f;
    const Vector3f n = NormalizeRobust(normal, inverseLength);
    return Plane(n, d * inverseLength);
}

inline void ClearCollider(ColliderInfo& c, bool exactRay, int id)
{
    c.plane = Plane(0.0f, 0.0f, 0.0f, kNoSurface);
    c.exactRay = exactRay ? 1u : 0u;
    c.colliderInstanceID = id;
    c.rigidBodyOrColliderInstanceID = id;
}

inline bool UsesCache(int quality)
{
    return quality > 0;
}

// The curve at time 0 with its own draw (the collision response's three values).
inline float DrawAtZero(const MinMaxCurve& curve, Rand& random)
{
    const float r = float(random.Get() & 0x7FFFFFu) * (1.0f / 8388607.0f);
    return EvaluateGeneral(curve, 0.0f, r);
}
} // namespace

// [SECTION] Settings

CollisionModule::CollisionModule() : ParticleSystemModule(false)
{
    m_Dampen.SetScalar(0.0f);
    m_Bounce.SetScalar(1.0f);
    m_EnergyLossOnCollision.SetScalar(0.0f);
}

void CollisionModule::CheckConsistency()
{
    ClampCurve(m_Dampen, 1.0f);
    ClampCurve(m_Bounce, 2.0f);
    ClampCurve(m_EnergyLossOnCollision, 1.0f);
    // NaN becomes the smallest radius too.
    m_RadiusScale = m_RadiusScale >= 0.01f ? m_RadiusScale : 0.01f;
}

void CollisionModule::AwakeFromLoad(ParticleSystem&, const ParticleSystemReadOnlyState& roState)
{
    ResetSeed(roState);
}

void CollisionModule::ResetSeed(const ParticleSystemReadOnlyState& roState)
{
    m_Random.SetSeed(roState.randomSeed != 0 ? roState.randomSeed : GetGlobalRandomSeed());
}

template <class TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "type");
    transfer.Transfer(m_CollisionMode, "collisionMode");
    static const char* const kPlaneNames[kMaxNumPrimitives] = {"plane0", "plane1", "plane2",
                                                               "plane3", "plane4", "plane5"};
    for (int i = 0; i < kMaxNumPrimitives; ++i)
        transfer.Transfer(m_Primitives[i], kPlaneNames[i]);
    transfer.Transfer(m_Dampen, "m_Dampen");
    transfer.Transfer(m_Bounce, "m_Bounce");
    transfer.Transfer(m_EnergyLossOnCollision, "m_EnergyLossOnCollision");
    transfer.Transfer(m_MinKillSpeed, "minKillSpeed");
    transfer.Transfer(m_RadiusScale, "radiusScale");
    transfer.Transfer(m_CollidesWith, "collidesWith");
    transfer.Transfer(m_MaxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(m_Quality, "quality");
    transfer.Transfer(m_VoxelSize, "voxelSize");
    transfer.Transfer(m_CollisionMessages, "collisionMessages");
    transfer.Transfer(m_CollidesWithDynamic, "collidesWithDynamic");
    transfer.Transfer(m_InteriorCollisions, "interiorCollisions");
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            MinMaxCurve* const curves[] = {&m_Dampen, &m_Bounce, &m_EnergyLossOnCollision};
            const char* const names[] = {"dampen", "bounce", "energyLossOnCollision"};
            for (int i = 0; i < 3; ++i)
            {
                float value = curves[i]->scalar;
                transfer.Transfer(value, names[i]);
                curves[i]->SetScalar(value);
            }
        }
    }
}

template void CollisionModule::Transfer(StreamedBinaryWrite<false>&);
template void CollisionModule::Transfer(StreamedBinaryRead<false>&);
template void CollisionModule::Transfer(StreamedBinaryRead<true>&);
template void CollisionModule::Transfer(RemapPPtrTransfer&);
template void CollisionModule::Transfer(ProxyTransfer&);
template void CollisionModule::Transfer(SafeBinaryRead&);

// [SECTION] Planes

void CollisionModule::Allocate(const ParticleSystemReadOnlyState&, ParticleSystemState& state) const
{
    state.collisionPlanes.clear_dealloc_none();
    if (m_Type != kPlaneCollision)
        return;
    for (const PPtr<Transform>& primitive : m_Primitives)
    {
        const Transform* transform = primitive;
        if (transform == nullptr)
            continue; // no gap for a missing or destroyed plane
        Vector3f p;
        Quaternionf q;
        transform->GetPositionAndRotation(p, q);
        const Vector3f normal = RotateVectorByQuat(q, Vector3f(0.0f, 1.0f, 0.0f));
        state.collisionPlanes.push_back(NormalizedPlane(normal, -Dot(normal, p)));
    }
}

void CollisionModule::Cache(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state) const
{
    if (m_Type != kPlaneCollision || !roState.moveWithTransform)
        return;
    for (Plane& plane : state.collisionPlanes)
    {
        const Vector3f point = state.worldToLocal.MultiplyPoint3(-plane.distance * plane.normal);
        const Vector3f normal = state.worldToLocal.MultiplyVector3(plane.normal);
        plane = NormalizedPlane(normal, -Dot(normal, point));
    }
}

void CollisionModule::FreeCache(ParticleSystemState& state)
{
    state.collisionPlanes.clear();
}

void CollisionModule::PlaneCollision(CollisionInfo& info, const ParticleSystemState& state,
                                     const ParticleSystemParticles& particles,
                                     const ParticleSystemCollisionParameters& params, size_t fromIndex)
{
    const size_t count = particles.array_size();
    info.colliders.resize_uninitialized(count);
    for (size_t i = fromIndex; i < count; ++i)
    {
        ColliderInfo& c = info.colliders[i];
        ClearCollider(c, false, 0);
        const float radius = particles.size[i] * 0.5f * params.radiusScale;
        for (const Plane& plane : state.collisionPlanes)
        {
            if (Dot(plane.normal, particles.position[i]) + plane.distance <= radius)
            {
                c.plane = plane;
                ++info.planeHitCount;
                break;
            }
        }
    }
}

// [SECTION] World

void CollisionModule::WorldCollision(CollisionInfo& info, const ParticleSystemReadOnlyState& roState,
                                     const ParticleSystemState& state, const ParticleSystemParticles& particles,
                                     const ParticleSystemCollisionParameters& params, size_t fromIndex, float dt)
{
    const size_t count = particles.array_size();
    size_t start = fromIndex, end = count;
    if (params.cache != nullptr)
    {
        start = std::min(params.startIndex, count);
        end = std::min(count, start + size_t(std::max(0, params.rayBudget)));
    }
    info.colliders.resize_uninitialized(count);
    info.rayCount = uint32_t(end - start);
    info.cacheCount = uint32_t((count - end) + (start - fromIndex));
    const bool local = roState.moveWithTransform;

    // At most maxCollisionShapes colliders are considered: none, none are found.
    if (info.rayCount > 0)
    {
        const int rayCount = int(info.rayCount);
        dynamic_array<BatchedRaycast> casts(kMemTempAlloc);
        dynamic_array<BatchedRaycastResult> results(kMemTempAlloc);
        casts.resize_initialized(size_t(rayCount));
        results.resize_initialized(size_t(rayCount));
        const float length = std::max(params.voxelSize, 4.0f * params.voxelSize);
        for (int k = 0; k < rayCount; ++k)
        {
            const size_t i = start + size_t(k);
            const Vector3f displacement = (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
            const Vector3f previous = particles.position[i] - displacement;
            BatchedRaycast& cast = casts[size_t(k)];
            cast.index = k;
            cast.from = previous;
            cast.radius = particles.size[i] * 0.5f * params.radiusScale;
            if (params.cache == nullptr)
                cast.to = particles.position[i];
            else
            {
                const float magnitude = Magnitude(displacement);
                const Vector3f direction =
                    magnitude > 0.0f ? displacement / magnitude : Vector3f(0.0f, 0.0f, 0.0f);
                cast.to = previous + direction * length;
            }
            ClearCollider(info.colliders[i], params.cache == nullptr, -1);
            if (local)
            {
                cast.from = state.localToWorld.MultiplyPoint3(cast.from);
                cast.to = state.localToWorld.MultiplyPoint3(cast.to);
            }
        }

        int hits = 0;
        if (m_MaxCollisionShapes > 0)
        {
            if (params.raycast != nullptr)
                hits = params.raycast->BatchIntersect(casts.data(), rayCount, results.data(), m_CollidesWith.m_Bits,
                                                      m_CollidesWithDynamic, m_MaxCollisionShapes, 0,
                                                      m_InteriorCollisions);
            else if (params.physics2D != nullptr)
                hits = params.physics2D->BatchIntersect(casts, results, m_CollidesWith.m_Bits, m_MaxCollisionShapes);
        }
        // A backend reporting more results than casts is held to the casts.
        hits = std::clamp(hits, 0, std::min(rayCount, int(results.size())));

        for (int h = 0; h < hits; ++h)
        {
            BatchedRaycastResult& result = results[size_t(h)];
            if (result.index < 0 || result.index >= rayCount)
                continue;
            if (local)
            {
                result.point = state.worldToLocal.MultiplyPoint3(result.point);
                result.normal = state.worldToLocal.MultiplyVector3(result.normal);
            }
            const size_t i = start + size_t(result.index);
            ColliderInfo& c = info.colliders[i];
            c.plane = Plane(result.normal, -Dot(result.normal, result.point));
            c.colliderInstanceID = result.colliderInstanceID;
            c.rigidBodyOrColliderInstanceID = result.rigidbodyInstanceID;
            if (params.cache != nullptr)
            {
                const BatchedRaycast& cast = casts[size_t(result.index)];
                params.cache->Replace(cast.from, cast.to - cast.from, c.plane, result.colliderInstanceID,
                                      result.rigidbodyInstanceID, params.voxelSize);
            }
        }
    }
    if (start != fromIndex)
        ReadCache(roState, state, particles, params, info, fromIndex, start, dt);
    if (end != count)
        ReadCache(roState, state, particles, params, info, end, count, dt);
}

size_t CollisionModule::ReadCache(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state,
                                  const ParticleSystemParticles& particles,
                                  const ParticleSystemCollisionParameters& params, CollisionInfo& info,
                                  size_t fromIndex, size_t toIndex, float dt)
{
    size_t found = 0;
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        ColliderInfo& c = info.colliders[i];
        ClearCollider(c, false, -1);
        if (params.cache == nullptr)
            continue;
        Vector3f previous = particles.position[i] - (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
        Vector3f position = particles.position[i];
        if (roState.moveWithTransform)
        {
            previous = state.localToWorld.MultiplyPoint3(previous);
            position = state.localToWorld.MultiplyPoint3(position);
        }
        Plane plane;
        int collider = -1, body = -1;
        if (params.cache->Find(previous, position - previous, plane, collider, body, params.voxelSize))
        {
            c.plane = plane;
            c.colliderInstanceID = collider;
            c.rigidBodyOrColliderInstanceID = body;
            ++found;
        }
    }
    return found;
}

// [SECTION] Responses

void CollisionModule::PerformPlaneCollisions(bool isWorld, const ParticleSystemReadOnlyState& roState,
                                             ParticleSystemState& state, ParticleSystemParticles& particles,
                                             const ParticleSystemCollisionParameters& params, CollisionInfo& info,
                                             size_t fromIndex, float dt)
{
    const bool local = roState.moveWithTransform;
    size_t n = particles.array_size();
    for (size_t i = fromIndex; i < n;)
    {
        const ColliderInfo c = info.colliders[i];
        if (c.plane.distance == kNoSurface)
        {
            ++i;
            continue;
        }
        const Vector3f N = c.plane.normal;
        const float d = c.plane.distance;
        const Vector3f p = particles.position[i];
        const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        const Vector3f displacement = v * dt;
        Vector3f hit;
        if (!isWorld)
        {
            const float r = particles.size[i] * 0.5f * params.radiusScale;
            const float distance = Dot(N, p) + d;
            const float nv = Dot(N, v);
            if (distance > r || std::fabs(nv) < kFloatEpsilon)
            {
                ++i;
                continue;
            }
            hit = p + v * ((r - distance) / nv);
        }
        else
        {
            const float nd = Dot(N, displacement);
            if (std::fabs(nd) < kFloatEpsilon || (nd >= 0.0f && !c.exactRay))
            {
                ++i;
                continue;
            }
            const Vector3f previous = p - displacement;
            const float f = -(Dot(N, previous) + d) / nd;
            if (!c.exactRay && !(f >= 0.0f && f <= 1.0f))
            {
                ++i;
                continue;
            }
            hit = previous + displacement * f + N * kWorldRadius;
        }

        // The response: three draws, the curves at time 0.
        const float B = DrawAtZero(*params.bounce, m_Random);
        const float E = DrawAtZero(*params.energyLoss, m_Random);
        const float D = DrawAtZero(*params.dampen, m_Random);
        const Vector3f P = p - hit;
        const Vector3f R = (1.0f - D) * (P - 2.0f * Dot(P, N) * N);
        particles.position[i] = hit + R - (1.0f - B) * Dot(N, R) * N;
        const Vector3f W = (1.0f - D) * (v - 2.0f * Dot(v, N) * N);
        particles.velocity[i] = W - (1.0f - B) * Dot(N, W) * N - particles.animatedVelocity[i];
        RecordEventEmits(state.subEmittersCollision, SubTypeCollision, roState, state, particles, i);
        particles.agePercent[i] += E * 100.0f;
        if (particles.usesCollisionEvents && c.colliderInstanceID != 0)
        {
            Vector3f point = hit, normal = N, velocity = v;
            if (local)
            {
                point = state.localToWorld.MultiplyPoint3(point);
                normal = state.localToWorld.MultiplyVector3(normal);
                velocity = state.localToWorld.MultiplyVector3(velocity);
            }
            particles.collisionEvents.Current().push_back(
                ParticleCollisionEvent(point, normal, velocity, c.colliderInstanceID, c.rigidBodyOrColliderInstanceID));
        }

        // A NaN age or speed dies too.
        const Vector3f after = particles.velocity[i] + particles.animatedVelocity[i];
        if (!(particles.agePercent[i] <= 100.0f) || SqrMagnitude(after) < params.minKillSpeedSqr)
        {
            info.colliders[i] = info.colliders[n - 1];
            KillParticle(roState, state, particles, i, n);
            continue;
        }
        ++i;
    }
    particles.array_resize(n);
}

void CollisionModule::Update(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                             ParticleSystemParticles& particles, size_t fromIndex, float dt)
{
    const size_t count = particles.array_size();
    if (count <= fromIndex)
        return;
    particles.SetUsesCollisionEvents(m_CollisionMessages);

    ParticleSystemCollisionParameters params;
    params.bounce = &m_Bounce;
    params.energyLoss = &m_EnergyLossOnCollision;
    params.dampen = &m_Dampen;
    params.minKillSpeedSqr = m_MinKillSpeed * m_MinKillSpeed;
    params.radiusScale = m_RadiusScale;
    params.cache = UsesCache(m_Quality) ? &m_PlaneCache : nullptr;
    params.raycast = m_CollisionMode == kCollision3D ? GetRaycastInterface() : nullptr;
    params.physics2D = m_CollisionMode == kCollision2D ? GetIPhysics2D() : nullptr;
    params.rayBudget = state.rayBudget;
    params.startIndex = state.nextRaycastIndex < count ? std::max<size_t>(state.nextRaycastIndex, fromIndex) : fromIndex;
    params.voxelSize = m_VoxelSize;

    CollisionInfo info;
    const bool isWorld = m_Type != kPlaneCollision;
    if (!isWorld)
        PlaneCollision(info, state, particles, params, fromIndex);
    else if (params.raycast != nullptr || params.physics2D != nullptr)
        WorldCollision(info, roState, state, particles, params, fromIndex, dt);

    state.nextRaycastIndex = uint32_t(params.startIndex + size_t(std::max(0, state.rayBudget)));
    state.rayBudget = int(info.rayCount) < state.rayBudget ? state.rayBudget - int(info.rayCount) : 0;

    if (info.rayCount + info.cacheCount + info.planeHitCount != 0)
        PerformPlaneCollisions(isWorld, roState, state, particles, params, info, fromIndex, dt);
    if (particles.usesCollisionEvents)
    {
        dynamic_array<ParticleCollisionEvent>& events = particles.collisionEvents.Current();
        std::sort(events.begin(), events.end(), [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
            return a.rigidBodyOrColliderInstanceID < b.rigidBodyOrColliderInstanceID;
        });
    }
}

// [SECTION] Messages

void SendCollisionEvents(ParticleSystem& system)
{
    // A receiver may destroy the system or edit its events: send from a copy, and look the system
    // up again after every message.
    const std::vector<ParticleCollisionEvent> events(system.GetParticles().collisionEvents.Sent().begin(),
                                                     system.GetParticles().collisionEvents.Sent().end());
    const int systemID = system.GetInstanceID();
    int last = -1;
    bool hasLast = false;
    for (const ParticleCollisionEvent& event : events)
    {
        if (hasLast && event.rigidBodyOrColliderInstanceID == last)
            continue;
        Korvo::Component* hit = dynamic_cast<Korvo::Component*>(Object::IDToPointer(event.rigidBodyOrColliderInstanceID));
        if (hit == nullptr || hit->GetGameObjectPtr() == nullptr)
            continue;
        ParticleSystem* self = dynamic_cast<ParticleSystem*>(Object::IDToPointer(systemID));
        if (self == nullptr || self->GetGameObjectPtr() == nullptr)
            return;
        last = event.rigidBodyOrColliderInstanceID;
        hasLast = true;
        const int hitObjectID = hit->GetGameObjectPtr()->GetInstanceID();
        MessageData toSelf = MessageData::FromObject(hit->GetGameObjectPtr(), kParticleCollisionEvent.parameterClassID);
        self->GetGameObject().SendMessageAny(kParticleCollisionEvent, toSelf);
        self = dynamic_cast<ParticleSystem*>(Object::IDToPointer(systemID));
        Korvo::GameObject* hitObject = dynamic_cast<Korvo::GameObject*>(Object::IDToPointer(hitObjectID));
        if (self == nullptr || self->GetGameObjectPtr() == nullptr)
            return;
        if (hitObject == nullptr)
            continue;
        MessageData toHit = MessageData::FromObject(self->GetGameObjectPtr(), kParticleCollisionEvent.parameterClassID);
        hitObject->SendMessageAny(kParticleCollisionEvent, toHit);
    }
}
