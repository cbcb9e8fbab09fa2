#pragma once
// What a body's kit vehicle needs from its wheels: global sizes from the wheel transform's lossy
// scale (its y only), each wheel's place relative to the body's centre of mass, and the sprung
// masses. The wheel component itself is not part of this system; these read only the members below.

#include "Platform/PhysX/PxVehicle.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

class Rigidbody;
class Transform;

struct WheelParameters
{
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0;
    Vector3f center = Vector3f(0, 0, 0); // in the wheel transform's space
    int wheelIndex = 0;                   // in the vehicle
    const Transform* transform = nullptr;
};

namespace WheelSupport
{
// max(1e-5, |radius * scale.y|); the same for the suspension distance; no minimum for the force
// application point (distance * |scale.y|). Zero and NaN give the minimum.
float GetGlobalRadius(const WheelParameters& wheel);
float GetGlobalSuspensionDistance(const WheelParameters& wheel);
float GetGlobalForceAppPointDistance(const WheelParameters& wheel);

// The wheel centre relative to the body's centre of mass in the body's frame, written as the wheel's
// centre offset with its suspension and tire force points (at the force application distance above
// the resting wheel's base along the travel direction).
void ComputeWheelCentreOfMassOffset(const WheelParameters& wheel, const Rigidbody& body,
                                    physx::PxVehicleWheelsSimData& data);
// Every wheel's offset, then the sprung masses for `mass` (an equal share each when the kit gives a
// negative one), each at least 1e-5.
void UpdateVehicleSpringCMOffsetsAndMasses(const std::vector<WheelParameters>& wheels, const Rigidbody& body,
                                           physx::PxVehicleNoDrive& vehicle, float mass);
} // namespace WheelSupport
