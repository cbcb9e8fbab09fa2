#include "Runtime/Camera/ShadowCullData.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Geometry/BoundingUtils.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/QualitySettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

bool IsFrustumSkewed(const Vector3f corners[8], const Vector3f& eyePos, float projectionNear, float projectionFar)
{
    const float ratio = projectionFar / projectionNear;
    if (!std::isfinite(ratio))
        return false;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& nearCorner = corners[i];
        const Vector3f& farCorner = corners[i + 4];
        const Vector3f predicted = eyePos + (nearCorner - eyePos) * ratio;
        if (SqrMagnitude(predicted - farCorner) > 0.01f * SqrMagnitude(farCorner - nearCorner))
            return true;
    }
    return false;
}

void SetupShadowCullData(const Camera& camera, const Vector3f& eyePos, const ShaderReplaceData& replace,
                         const SceneCullingParameters* parameters, ShadowCullData& out)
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
    InvertMatrix4x4_Full(out.actualWorldToClip.GetPtr(), out.cameraClipToWorld.GetPtr());
    out.cameraWorldToClip = out.actualWorldToClip;

    // An oblique or custom matrix culls shadows with the plain projection of the same view.
    Vector3f corners[8];
    GetFrustumPoints(out.cameraClipToWorld, corners);
    if (IsFrustumSkewed(corners, eyePos, out.projectionNear, out.projectionFar))
    {
        Matrix4x4f projection;
        camera.GetImplicitProjectionMatrix(camera.GetNear(), camera.GetFar(), camera.GetFov(), camera.GetAspect(),
                                           projection);
        MultiplyMatrices4x4(&projection, &camera.GetWorldToCameraMatrix(), &out.cameraWorldToClip);
        InvertMatrix4x4_Full(out.cameraWorldToClip.GetPtr(), out.cameraClipToWorld.GetPtr());
    }

    camera.CalculateFrustumPlanes(out.shadowCullPlanes, out.cameraWorldToClip, out.shadowDistance, out.baseFarDistance,
                                  true);
    std::copy(out.shadowCullPlanes, out.shadowCullPlanes + 6, out.cameraCullPlanes);
    out.cameraCullPlanes[kPlaneFrustumFar].distance = out.baseFarDistance + camera.GetFar();

    out.shadowCullCenter = Vector3f(0.0f, 0.0f, 0.0f);
    float radius = 1e15f;
    out.useSphereCulling = CalculateSphericalShadowRange(camera, out.shadowCullCenter, radius);
    out.shadowCullRadius = radius;
    out.shadowCullSquareRadius = radius * radius;

    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + 32, out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    out.sceneCullParameters = parameters;
    out.shaderReplace = replace;
}

void SetupShadowCullData(const Camera& camera, const Vector3f& eyePos, const SceneCullingParameters* parameters,
                         ShadowCullData& out)
{
    SetupShadowCullData(camera, eyePos, ShaderReplaceData(), parameters, out);
}

void CalculateLightShadowCenterAndType(const Camera& camera, Vector4f& centerAndType, float& shadowDistance,
                                       float& shadowRange)
{
    shadowDistance = CalculateCameraShadowDistance(camera);
    shadowRange = shadowDistance;
    Vector3f center = camera.GetPosition();
    const bool sphere = CalculateSphericalShadowRange(camera, center, shadowRange);
    centerAndType = Vector4f(center.x, center.y, center.z, sphere ? 1.0f : 0.0f);
}

void CalculateLightShadowFade(const Camera& camera, float strength, float shadowDistance, float shadowRange,
                              Vector4f& fade)
{
    if (shadowRange > 0.0f)
    {
        const float fadeLength = 0.2f * shadowDistance;
        fade = Vector4f(1.0f - strength, camera.GetFar() / shadowDistance, 1.0f / fadeLength,
                        -(shadowRange - fadeLength) / fadeLength);
        return;
    }
    fade = Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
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
