#include "Platform/Box2D/Box2DCompat.h"

// The older line's defaults; the 2D settings overwrite them.
float b2_polygonRadius = 0.01f;
float b2_velocityThreshold = 1.0f;
float b2_maxLinearCorrection = 0.2f;
float b2_maxAngularCorrection = 8.0f / 180.0f * b2_pi;
float b2_maxTranslation = 2.0f;
float b2_maxTranslationSquared = 4.0f;
float b2_maxRotation = 0.5f * b2_pi;
float b2_maxRotationSquared = 0.25f * b2_pi * b2_pi;
float b2_baumgarte = 0.2f;
float b2_toiBaugarte = 0.75f;
float b2_timeToSleep = 0.5f;
float b2_linearSleepTolerance = 0.01f;
float b2_angularSleepTolerance = 2.0f / 180.0f * b2_pi;

namespace box2d
{
void InitWheelJointDef(b2WheelJointDef& def, b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor, const b2Vec2& axis,
                       float frequencyHz, float dampingRatio)
{
    def.Initialize(bodyA, bodyB, anchor, axis);
    def.enableLimit = false;
    if (frequencyHz <= 0.0f)
    {
        def.stiffness = 0.0f;
        def.damping = 0.0f;
        return;
    }
    b2LinearStiffness(def.stiffness, def.damping, frequencyHz, dampingRatio, bodyA, bodyB);
}

namespace
{
struct IgnorePairs
{
    void AddPair(void*, void*) {}
};
} // namespace

void FlushPendingPairs(b2World& world)
{
    IgnorePairs none;
    const_cast<b2ContactManager&>(world.GetContactManager()).m_broadPhase.UpdatePairs(&none);
}
} // namespace box2d
