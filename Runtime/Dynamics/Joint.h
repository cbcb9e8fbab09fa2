#pragma once
// The base of joint components as the physics manager sees them: no joint class is registered in
// this system, so only a joint made elsewhere (a test's) reaches the break reports.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3.h"

namespace Korvo
{
class Joint : public Component
{
public:
    using Component::Component;
    // The linear and angular force the joint's kit constraint carries now.
    virtual void GetCurrentForces(Vector3f& linear, Vector3f& angular) const = 0;
};
} // namespace Korvo
