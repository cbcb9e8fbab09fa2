#pragma once
// The older Box2D names over Box2D 2.4.1: user-data casts, Active as Enabled, the wheel joint's
// spring as frequency and damping ratio, and the tuning values as run-time variables (README).

#include <box2d/box2d.h>

#include <cstdint>

// The library's compile-time tuning values give way to ours; only the two read at fixture creation
// reach the solver.
#undef b2_polygonRadius
#undef b2_maxLinearCorrection
#undef b2_maxAngularCorrection
#undef b2_maxTranslation
#undef b2_maxTranslationSquared
#undef b2_maxRotation
#undef b2_maxRotationSquared
#undef b2_baumgarte
#undef b2_toiBaumgarte
#undef b2_timeToSleep
#undef b2_linearSleepTolerance
#undef b2_angularSleepTolerance

extern float b2_polygonRadius;
extern float b2_velocityThreshold;
extern float b2_maxLinearCorrection;
extern float b2_maxAngularCorrection;
extern float b2_maxTranslation;
extern float b2_maxTranslationSquared;
extern float b2_maxRotation;
extern float b2_maxRotationSquared;
extern float b2_baumgarte;
extern float b2_toiBaugarte;
extern float b2_timeToSleep;
extern float b2_linearSleepTolerance;
extern float b2_angularSleepTolerance;

namespace box2d
{
// The pointer kept in a body's, fixture's or joint's user data.
template <class T>
inline T* GetUserData(const b2Body* body)
{
    return reinterpret_cast<T*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}
template <class T>
inline T* GetUserData(const b2Fixture* fixture)
{
    return reinterpret_cast<T*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}
template <class T>
inline T* GetUserData(const b2Joint* joint)
{
    return reinterpret_cast<T*>(const_cast<b2Joint*>(joint)->GetUserData().pointer);
}
inline void SetUserData(b2BodyDef& def, const void* data) { def.userData.pointer = reinterpret_cast<uintptr_t>(data); }
inline void SetUserData(b2FixtureDef& def, const void* data)
{
    def.userData.pointer = reinterpret_cast<uintptr_t>(data);
}
inline void SetUserData(b2JointDef& def, const void* data) { def.userData.pointer = reinterpret_cast<uintptr_t>(data); }

// Active is called Enabled in the library.
inline bool IsActive(const b2Body* body) { return body->IsEnabled(); }
inline void SetActive(b2Body* body, bool active) { body->SetEnabled(active); }
inline void SetActive(b2BodyDef& def, bool active) { def.enabled = active; }

// A wheel joint with the spring given as frequency (Hz) and damping ratio; frequency 0 is a rigid
// spring, which the library expresses as stiffness 0 and damping 0. Limits stay off.
void InitWheelJointDef(b2WheelJointDef& def, b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor, const b2Vec2& axis,
                       float frequencyHz, float dampingRatio);

// Drops the broad phase's pending pairs without creating contacts (fixtures changed between steps).
void FlushPendingPairs(b2World& world);
} // namespace box2d
