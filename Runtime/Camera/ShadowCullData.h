#pragma once
// ShadowCullData: what one camera's cull knows about its view and its shadow range, read by light
// culling, shadow-caster culling and the render loops. So far it holds what light culling reads;
// the caster-culling matrices, the layer distances and the replacement shader arrive with shadow
// caster culling.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class Camera;
struct SceneCullingParameters;

struct ShadowCullData
{
    const Camera* camera = nullptr;
    Matrix4x4f actualWorldToClip; // the camera's own world-to-clip matrix
    Vector3f eyePos;
    Vector3f viewDir; // unit forward direction; zero when degenerate
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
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
};

// The camera's shadow distance: the quality level's, at most the far clip.
float CalculateCameraShadowDistance(const Camera& camera);
// 0.4 for an orthographic camera; otherwise 0.4 x (1 - fov / 180), kept within [0, 0.4].
float CalculateShadowSphereOffset(const Camera& camera, float fov);
// With the stable-fit projection the shadow range is a sphere ahead of the camera: true with its
// centre and radius. With close fit false, and the outputs are left alone.
bool CalculateSphericalShadowRange(const Camera& camera, Vector3f& center, float& radius);
// Fills the view, the frustum planes and the shadow range of the camera seen from eyePos.
void SetupShadowCullData(const Camera& camera, const Vector3f& eyePos, const SceneCullingParameters* parameters,
                         ShadowCullData& out);
// Whether bounds reach into the shadow range: the sphere when there is one, else the far plane at
// the shadow distance.
bool IsObjectWithinShadowRange(const ShadowCullData& cullData, const AABB& bounds);
