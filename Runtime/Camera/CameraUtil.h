#pragma once
// Pixels, viewports and the device's matrices, as every drawing path uses them: rounding float
// rectangles to pixels, pixel-space and full-screen projections, projecting points between the
// world and a camera's screen, the frustum planes of a matrix, the clip planes shaders see, and
// scopes that save and restore the device's matrices. Main thread, except the pure arithmetic
// (CameraProject, CameraUnProject, ExtractProjectionPlanes), which any thread may call.

#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/TransformType.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;

// Rounds the corner and the right and top edges to pixels (halves round up); the size is the
// difference of the rounded edges. An edge below 0.5 gives 0. Out-of-range values saturate and
// NaN gives 0.
RectInt RectfToRectInt(const Rectf& rect);
// The current device's viewport becomes RectfToRectInt(rect).
void SetGLViewport(const Rectf& rect);

// Orthographic matrix of the rectangle, near -1 and far 100.
void CalcPixelMatrix(const Rectf& rect, Matrix4x4f& matrix);
// Shifts the matrix by half a pixel when the device's pixel centres need it.
void ApplyTexelOffsetsToPixelMatrix(bool flip, Matrix4x4f& matrix, bool backBuffer);
// Loads the rectangle's pixel matrix as the device's projection (and an identity view).
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool loadIdentityView, bool flip);
// A projection mapping the unit square onto the viewport and an identity view; the world matrix
// is left alone.
void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool skipTexelOffset, GfxDevice& device);
// Full-screen viewport and pixel matrix for the screen.
void SetupPixelCorrectCoordinates();

// The object's world matrix and transform type on the current device.
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);

// World point to screen pixels (x, y) and its distance in front of the camera (z). False, with
// (0, 0, 0), when the point lies in the camera's own plane of a perspective projection.
bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out, bool offscreen);
// Screen pixels and a distance in front of the camera (z) to a world point. False, with (0, 0, 0),
// when the clip point or the distance is degenerate, the viewport is empty, or the result would
// not be finite.
bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out, bool offscreen);

enum FrustumPlanes
{
    kPlaneFrustumLeft,
    kPlaneFrustumRight,
    kPlaneFrustumBottom,
    kPlaneFrustumTop,
    kPlaneFrustumNear,
    kPlaneFrustumFar,
    kPlaneFrustumNum
};
// The six normalised planes of the matrix in the order left, right, bottom, top, near, far. A
// plane whose normal is zero or not finite (a singular matrix) is written as all zeros, which
// keeps every point; the result is then false.
bool ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane* planes);
// Publishes the world-space planes of the device's projection × view as the built-in vectors
// "korvo_CameraWorldClipPlanes0" to "korvo_CameraWorldClipPlanes5".
void SetClippingPlaneShaderProps(GfxDevice& device);

// Saves the device's world, view and projection matrices; destruction puts back projection, view
// and world, then the clip planes.
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;
    // Puts back the saved view and projection (and the clip planes) while the state lives on.
    void RestoreViewProjection() const;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// Saves the device's view and projection matrices; destruction puts back projection and view,
// then the clip planes.
class DeviceViewProjMatricesState
{
public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
