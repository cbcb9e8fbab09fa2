#pragma once
// One particle collision and the double buffer of them that each particle store carries.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"

struct ParticleCollisionEvent
{
    ParticleCollisionEvent() = default;
    ParticleCollisionEvent(const Vector3f& inIntersection, const Vector3f& inNormal, const Vector3f& inVelocity,
                           int inColliderInstanceID, int inRigidBodyOrColliderInstanceID)
        : intersection(inIntersection), normal(inNormal), velocity(inVelocity),
          colliderInstanceID(inColliderInstanceID), rigidBodyOrColliderInstanceID(inRigidBodyOrColliderInstanceID)
    {
    }

    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int colliderInstanceID = 0;
    int rigidBodyOrColliderInstanceID = 0;
};

// The simulation writes events[currentCollisionEventThreadArray]; the main thread sends the other.
struct CollisionEvents
{
    CollisionEvents() : events{dynamic_array<ParticleCollisionEvent>(kMemDynamicArray),
                               dynamic_array<ParticleCollisionEvent>(kMemDynamicArray)} {}

    void Clear()
    {
        events[0].clear();
        events[1].clear();
    }
    void SwapCollisionEventArrays()
    {
        currentCollisionEventThreadArray ^= 1;
        events[currentCollisionEventThreadArray].clear_dealloc_none();
    }
    dynamic_array<ParticleCollisionEvent>& Current() { return events[currentCollisionEventThreadArray]; }
    const dynamic_array<ParticleCollisionEvent>& Sent() const { return events[currentCollisionEventThreadArray ^ 1]; }

    dynamic_array<ParticleCollisionEvent> events[2];
    int currentCollisionEventThreadArray = 0;
};
