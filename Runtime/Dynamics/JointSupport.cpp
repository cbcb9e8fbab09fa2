#include "Runtime/Dynamics/JointSupport.h"

#include "Runtime/Dynamics/PxConversions.h"

void Korvo::Joint::GetCurrentForces(Vector3f& linear, Vector3f& angular) const
{
    physx::PxVec3 l, a;
    if (m_Joint != nullptr)
        m_Joint->getConstraint()->getForce(l, a);
    linear = FromPx(l);
    angular = FromPx(a);
}
