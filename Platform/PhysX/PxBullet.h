#pragma once
// Conversions between the kit's values and Bullet's, and the tags of the Bullet objects the kit makes.

#include "Platform/PhysX/PxPhysics.h"

#include <btBulletDynamicsCommon.h>

namespace physx::bullet
{
inline btVector3 ToBt(const PxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const PxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBt(const PxTransform& t) { return btTransform(ToBt(t.q), ToBt(t.p)); }
inline PxVec3 FromBt(const btVector3& v) { return PxVec3(v.x(), v.y(), v.z()); }
inline PxQuat FromBt(const btQuaternion& q) { return PxQuat(q.x(), q.y(), q.z(), q.w()); }
inline PxTransform FromBt(const btTransform& t) { return PxTransform(FromBt(t.getOrigin()), FromBt(t.getRotation())); }

// User index of the Bullet objects: an actor's body or a trigger shape's own object.
enum : int { kActorObject = 1, kTriggerObject = 2 };
} // namespace physx::bullet
