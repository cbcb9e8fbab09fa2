#include "Runtime/Camera/ShadowCullData.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/QualitySettings.h"

#include <algorithm>

float CalculateCameraShadowDistance(const Camera& camera)
{
    return std::min(GetCurrentQualityLevel().shadowDistance, camera.GetFar());
}

float CalculateShadowSphereOffset(const Camera& camera, float fov)
{
    if (camera.GetOrthographic())
        return 0.4f;
    const float t = 1.0f - fov / 180.0f;
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 0.4f;
    return 0.4f * t;
}

bool CalculateSphericalShadowRange(const Camera& camera, Vector3f& center, float& radius)
{
    if (GetCurrentQualityLevel().shadowProjection == 0)
        return false;
    const float r = CalculateCameraShadowDistance(camera);
    const float k = CalculateShadowSphereOffset(camera, camera.GetFov());
    center = camera.GetPosition() + camera.GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0.0f, 0.0f, -k * r));
    radius = (1.0f - k) * r;
    return true;
}

void SetupShadowCullData(const Camera& camera, const Vector3f& eyePos, const SceneCullingParameters* parameters,
                         ShadowCullData& out)
{
    const Rectf rect = camera.GetCameraRect(true);
    out.camera = &camera;
    out.eyePos = eyePos;
    out.viewWidth = rect.width;
    out.viewHeight = rect.height;
    out.shadowDistance = CalculateCameraShadowDistance(camera);
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    out.shadowFarRatio = out.shadowDistance / out.projectionFar;
    out.viewDir = NormalizeSafe(-camera.GetCameraToWorldMatrix().GetAxisZ());
    out.actualWorldToClip = camera.GetWorldToClipMatrix();

    camera.CalculateFrustumPlanes(out.shadowCullPlanes, out.actualWorldToClip, out.shadowDistance, out.baseFarDistance,
                                  true);
    std::copy(out.shadowCullPlanes, out.shadowCullPlanes + 6, out.cameraCullPlanes);
    out.cameraCullPlanes[kPlaneFrustumFar].distance = out.baseFarDistance + camera.GetFar();

    out.shadowCullCenter = Vector3f(0.0f, 0.0f, 0.0f);
    float radius = 1e15f;
    out.useSphereCulling = CalculateSphericalShadowRange(camera, out.shadowCullCenter, radius);
    out.shadowCullRadius = radius;
    out.shadowCullSquareRadius = radius * radius;
    out.sceneCullParameters = parameters;
}

bool IsObjectWithinShadowRange(const ShadowCullData& cullData, const AABB& bounds)
{
    if (!cullData.useSphereCulling)
        return IntersectAABBPlaneBounds(bounds, &cullData.shadowCullPlanes[kPlaneFrustumFar], 1);
    const Vector3f& c = cullData.shadowCullCenter;
    if (SqrMagnitude(bounds.GetCenter() - c) < cullData.shadowCullSquareRadius)
        return true;
    // The box's closest point to the centre.
    const Vector3f lo = bounds.GetMin();
    const Vector3f hi = bounds.GetMax();
    const Vector3f closest(std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, lo.y, hi.y), std::clamp(c.z, lo.z, hi.z));
    return SqrMagnitude(closest - c) <= cullData.shadowCullSquareRadius;
}
