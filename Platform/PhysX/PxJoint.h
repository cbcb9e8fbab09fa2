#pragma once
// A kit joint as far as joint breaking reads it: its constraint and the force that constraint carries
// after the last step. No joint solver backs it here; whoever steps the joint sets the force.

#include "Platform/PhysX/PxPhysics.h"

namespace physx
{
class PxConstraint
{
public:
    void getForce(PxVec3& linear, PxVec3& angular) const
    {
        linear = m_Linear;
        angular = m_Angular;
    }
    void setForce(const PxVec3& linear, const PxVec3& angular)
    {
        m_Linear = linear;
        m_Angular = angular;
    }

private:
    PxVec3 m_Linear, m_Angular;
};

class PxJoint
{
public:
    PxConstraint* getConstraint() { return &m_Constraint; }
    const PxConstraint* getConstraint() const { return &m_Constraint; }
    void* userData = nullptr;

private:
    PxConstraint m_Constraint;
};
} // namespace physx
