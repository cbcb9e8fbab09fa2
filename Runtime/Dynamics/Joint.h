#pragma once
// A joint component as the break reports see it: no joint class is registered in this system, so
// only a joint made elsewhere (a test's) reaches them.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/JointSupport.h"

namespace Korvo
{
class JointComponent : public Component, public Joint
{
public:
    using Component::Component;
    // The forces OnJointBreak reports: the kit joint's current ones.
    virtual void GetBreakForces(Vector3f& linear, Vector3f& angular) const { GetCurrentForces(linear, angular); }
};
} // namespace Korvo
