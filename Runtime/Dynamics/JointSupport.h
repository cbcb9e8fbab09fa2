#pragma once
// The joint operation that joint breaking reads: the force the joint's kit constraint carries. The
// joint components themselves are not part of this system; a joint holds its kit joint here.

#include "Platform/PhysX/PxJoint.h"
#include "Runtime/Math/Vector3.h"

namespace Korvo
{
class Joint
{
public:
    virtual ~Joint() = default;
    // Zero without a kit joint.
    void GetCurrentForces(Vector3f& linear, Vector3f& angular) const;
    physx::PxJoint* GetKitJoint() const { return m_Joint; }

protected:
    physx::PxJoint* m_Joint = nullptr;
};
} // namespace Korvo
