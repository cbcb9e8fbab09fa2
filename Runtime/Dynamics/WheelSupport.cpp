#include "Runtime/Dynamics/WheelSupport.h"

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform/Transform.h"

#include <cmath>

using namespace physx;

namespace
{
constexpr float kMinimum = 1e-5f;

// |scale.y| of the wheel transform; 0 and NaN become the minimum.
float ScaleY(const WheelParameters& wheel)
{
    const float y = wheel.transform != nullptr ? std::fabs(wheel.transform->GetWorldScaleLossy().y) : 1.0f;
    return y > kMinimum && std::isfinite(y) ? y : kMinimum;
}

float AtLeastMinimum(float v)
{
    v = std::fabs(v);
    return v > kMinimum && std::isfinite(v) ? v : kMinimum;
}

bool ValidIndex(const WheelParameters& wheel, const PxVehicleWheelsSimData& data)
{
    return wheel.wheelIndex >= 0 && PxU32(wheel.wheelIndex) < data.getNbWheels();
}
} // namespace

float WheelSupport::GetGlobalRadius(const WheelParameters& wheel) { return AtLeastMinimum(wheel.radius * ScaleY(wheel)); }

float WheelSupport::GetGlobalSuspensionDistance(const WheelParameters& wheel)
{
    return AtLeastMinimum(wheel.suspensionDistance * ScaleY(wheel));
}

float WheelSupport::GetGlobalForceAppPointDistance(const WheelParameters& wheel)
{
    return wheel.forceAppPointDistance * ScaleY(wheel);
}

void WheelSupport::ComputeWheelCentreOfMassOffset(const WheelParameters& wheel, const Rigidbody& body,
                                                  PxVehicleWheelsSimData& data)
{
    if (!ValidIndex(wheel, data) || wheel.transform == nullptr || body.GetGameObjectPtr() == nullptr)
        return;
    const Transform* bodyTransform = static_cast<const Transform*>(body.GetGameObject().QueryComponentTransform());
    if (bodyTransform == nullptr)
        return;
    const Matrix4x4f toBody = bodyTransform->GetWorldToLocalMatrixNoScale();
    const Vector3f centre = toBody.MultiplyPoint3(wheel.transform->TransformPoint(wheel.center)) - body.GetCenterOfMass();
    const PxU32 i = PxU32(wheel.wheelIndex);
    const PxVec3 offset(centre.x, centre.y, centre.z);
    const PxVec3 travel = data.getSuspTravelDirection(i);
    const PxVec3 point = offset + travel * (GetGlobalRadius(wheel) - GetGlobalForceAppPointDistance(wheel));
    data.setWheelCentreOffset(i, offset);
    data.setSuspForceAppPointOffset(i, point);
    data.setTireForceAppPointOffset(i, point);
}

void WheelSupport::UpdateVehicleSpringCMOffsetsAndMasses(const std::vector<WheelParameters>& wheels,
                                                         const Rigidbody& body, PxVehicleNoDrive& vehicle, float mass)
{
    PxVehicleWheelsSimData& data = vehicle.mWheelsSimData;
    const PxU32 count = data.getNbWheels();
    if (count == 0)
        return;
    for (const WheelParameters& wheel : wheels)
        ComputeWheelCentreOfMassOffset(wheel, body, data);
    std::vector<PxVec3> offsets(count);
    for (PxU32 i = 0; i < count; ++i)
        offsets[i] = data.getWheelCentreOffset(i);
    std::vector<float> masses(count, mass / float(count));
    if (PxVehicleComputeSprungMasses(count, offsets.data(), PxVec3(0, 0, 0), mass, 1, masses.data()))
        for (float m : masses)
            if (m < 0)
            {
                masses.assign(count, mass / float(count));
                break;
            }
    for (PxU32 i = 0; i < count; ++i)
    {
        PxVehicleSuspensionData suspension = data.getSuspensionData(i);
        suspension.sprungMass = masses[i] > kMinimum ? masses[i] : kMinimum;
        data.setSuspensionData(i, suspension);
    }
}
