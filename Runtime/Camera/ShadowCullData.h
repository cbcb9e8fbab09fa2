#pragma once
// ShadowCullData: what one camera's cull knows about its view and its shadow range, read by light
// culling, shadow-caster culling and the render loops; and the shadow fade and range helpers the
// render loops fill their shadow constants with.

#include "Runtime/Camera/ShaderReplaceData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Camera;
struct SceneCullingParameters;

struct ShadowCullData
{
    const Camera* camera = nullptr;
    Matrix4x4f cameraClipToWorld;  // inverse of cameraWorldToClip
    Matrix4x4f cameraWorldToClip;  // what shadows cull with: the implicit projection for a skewed camera
    Matrix4x4f actualWorldToClip;  // the camera's own world-to-clip matrix
    Vector3f eyePos;
    Vector3f viewDir; // unit forward direction; zero when degenerate
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float layerCullDistances[32] = {}; // the camera's; 0: no limit
    bool layerCullSpherical = false;   // measured spherically from eyePos
    float baseFarDistance = 0.0f;   // far-plane distance term for a far distance of 0
    Plane cameraCullPlanes[6];      // left, right, bottom, top, near, far at the far clip
    Plane shadowCullPlanes[6];      // the same with the far plane at the shadow distance
    Vector3f shadowCullCenter;      // zero when the range is not a sphere
    float shadowCullRadius = 1e15f; // 1e15 when the range is not a sphere
    float shadowCullSquareRadius = 1e30f;
    bool useSphereCulling = false; // the shadow range is the sphere (stable fit projection)
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float shadowFarRatio = 0.0f;
    const SceneCullingParameters* sceneCullParameters = nullptr;
    ShaderReplaceData shaderReplace;
};

// The camera's shadow distance: the quality level's, at most the far clip.
float CalculateCameraShadowDistance(const Camera& camera);
// 0.4 for an orthographic camera; otherwise 0.4 x (1 - fov / 180), kept within [0, 0.4].
float CalculateShadowSphereOffset(const Camera& camera, float fov);
// With the stable-fit projection the shadow range is a sphere ahead of the camera: true with its
// centre and radius. With close fit false, and the outputs are left alone.
bool CalculateSphericalShadowRange(const Camera& camera, Vector3f& center, float& radius);
// Fills the view, the frustum planes and the shadow range of the camera seen from eyePos. A camera
// whose matrix is skewed (oblique or custom) culls with its implicit projection instead.
void SetupShadowCullData(const Camera& camera, const Vector3f& eyePos, const ShaderReplaceData& replace,
                         const SceneCullingParameters* parameters, ShadowCullData& out);
// The same without a replacement shader.
void SetupShadowCullData(const Camera& camera, const Vector3f& eyePos, const SceneCullingParameters* parameters,
                         ShadowCullData& out);
// Whether the far corners of the frustum are not where the near corners seen from eyePos predict
// (the squared miss above 0.01 of an edge's squared length).
bool IsFrustumSkewed(const Vector3f corners[8], const Vector3f& eyePos, float projectionNear, float projectionFar);

// The shadow centre (the camera position, or the sphere's centre) with w 1 for a sphere, else 0;
// both distances the camera's shadow distance, the range the sphere's radius for a sphere.
void CalculateLightShadowCenterAndType(const Camera& camera, Vector4f& centerAndType, float& shadowDistance,
                                       float& shadowRange);
// (1 - strength, far / distance, 1 / L, -(range - L) / L) with L = 0.2 x distance; a range of 0 or
// less gives (1 - strength, +inf, 0, 1).
void CalculateLightShadowFade(const Camera& camera, float strength, float shadowDistance, float shadowRange,
                              Vector4f& fade);
// Whether bounds reach into the shadow range: the sphere when there is one, else the far plane at
// the shadow distance.
bool IsObjectWithinShadowRange(const ShadowCullData& cullData, const AABB& bounds);
