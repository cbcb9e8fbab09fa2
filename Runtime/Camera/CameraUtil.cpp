#include "Runtime/Camera/CameraUtil.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"

#include <climits>
#include <cmath>

namespace
{
// v + 0.5 truncated towards zero, one step lower when negative: halves round up. Saturates; NaN
// gives 0.
int RoundHalfUp(float v)
{
    float r = v + 0.5f;
    if (r != r)
        return 0;
    if (r < 0.0f)
        r -= 0.99999994f;
    if (r >= 2147483648.0f)
        return INT_MAX;
    if (r <= -2147483648.0f)
        return INT_MIN;
    return int(r);
}

int SaturatingDifference(int a, int b)
{
    const long long d = (long long)a - (long long)b;
    return d > INT_MAX ? INT_MAX : d < INT_MIN ? INT_MIN : int(d);
}

bool IsBackBuffer(const GfxDevice& device)
{
    const RenderSurfaceBase* color = device.GetActiveRenderColorSurface(0).object;
    return color == nullptr || color->backBuffer;
}

float Dot4(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
} // namespace

RectInt RectfToRectInt(const Rectf& rect)
{
    const int xMin = RoundHalfUp(rect.x);
    const int yMin = RoundHalfUp(rect.y);
    int xMax = RoundHalfUp(rect.x + rect.width);
    int yMax = RoundHalfUp(rect.y + rect.height);
    if (xMax < 0)
        xMax = 0;
    if (yMax < 0)
        yMax = 0;
    return RectInt(xMin, yMin, SaturatingDifference(xMax, xMin), SaturatingDifference(yMax, yMin));
}

void SetGLViewport(const Rectf& rect) { GetGfxDevice().SetViewport(RectfToRectInt(rect)); }

void CalcPixelMatrix(const Rectf& rect, Matrix4x4f& matrix)
{
    matrix.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
}

void ApplyTexelOffsetsToPixelMatrix(bool flip, Matrix4x4f& matrix, bool backBuffer)
{
    float xOffset = 0.0f, yOffset = 0.0f;
    if (GetGraphicsCaps().needsTexelOffset)
    {
        xOffset = 0.5f;
        yOffset = backBuffer ? -0.5f : 0.5f;
    }
    if (flip)
        yOffset = -yOffset;
    matrix.Get(0, 3) -= xOffset * matrix.Get(0, 0);
    matrix.Get(1, 3) -= yOffset * matrix.Get(1, 1);
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool loadIdentityView, bool flip)
{
    Matrix4x4f matrix;
    CalcPixelMatrix(rect, matrix);
    ApplyTexelOffsetsToPixelMatrix(flip, matrix, IsBackBuffer(device));
    device.SetProjectionMatrix(matrix);
    if (loadIdentityView)
        device.SetViewMatrix(Matrix4x4f());
}

void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool skipTexelOffset, GfxDevice& device)
{
    float xOffset = 0.0f, yOffset = 0.0f;
    if (GetGraphicsCaps().needsTexelOffset && !skipTexelOffset)
    {
        const RectInt viewport = device.GetViewport();
        xOffset = viewport.width != 0 ? 0.5f / float(viewport.width) : 0.0f;
        yOffset = viewport.height != 0 ? 0.5f / float(viewport.height) : 0.0f;
        if (IsBackBuffer(device))
            yOffset = -yOffset;
    }
    Matrix4x4f projection;
    projection.SetOrtho(xOffset, xOffset + 1.0f, yOffset, yOffset + 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f());
}

void SetupPixelCorrectCoordinates()
{
    GfxDevice& device = GetGfxDevice();
    const ScreenManager& screen = GetScreenManager();
    const Rectf rect(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight()));
    device.SetViewport(RectfToRectInt(rect));
    LoadPixelMatrix(rect, device, true, false);
}

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix, TransformType(transformType));
}

bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out, bool)
{
    const Vector4f point(p, 1.0f);
    const float w = Dot4(worldToClip.GetRow(3), point);
    if (std::fabs(w) <= 1.0e-7f)
    {
        out = Vector3f::zero;
        return false;
    }
    const float invW = 1.0f / w;
    const float clipX = Dot4(worldToClip.GetRow(0), point);
    const float clipY = Dot4(worldToClip.GetRow(1), point);
    out.x = float(viewport.x) + (clipX * invW + 1.0f) * float(viewport.width) * 0.5f;
    out.y = float(viewport.y) + (clipY * invW + 1.0f) * float(viewport.height) * 0.5f;
    out.z = -Dot(p - cameraToWorld.GetPosition(), cameraToWorld.GetAxisZ());
    return true;
}

bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out, bool)
{
    out = Vector3f::zero;
    // An empty viewport has no pixels to unproject (and would divide by zero).
    if (viewport.width == 0 || viewport.height == 0)
        return false;
    const float nx = 2.0f * (p.x - float(viewport.x)) / float(viewport.width) - 1.0f;
    const float ny = 2.0f * (p.y - float(viewport.y)) / float(viewport.height) - 1.0f;
    const Vector4f clip(nx, ny, 0.95f, 1.0f);
    const float w = Dot4(clipToWorld.GetRow(3), clip);
    if (!(std::fabs(w) > 1.0e-7f))
        return false;
    const Vector3f q(Dot4(clipToWorld.GetRow(0), clip) / w, Dot4(clipToWorld.GetRow(1), clip) / w,
                     Dot4(clipToWorld.GetRow(2), clip) / w);
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f axisZ = cameraToWorld.GetAxisZ();
    const float viewZ = -Dot(q - position, axisZ);
    if (!(std::fabs(viewZ) >= 1.0e-6f))
        return false;
    Vector3f result;
    if (clipToWorld.Get(3, 0) == 0.0f && clipToWorld.Get(3, 1) == 0.0f && clipToWorld.Get(3, 2) == 0.0f &&
        clipToWorld.Get(3, 3) == 1.0f)
        result = q + axisZ * (viewZ - p.z);
    else
        result = position + (q - position) * (p.z / viewZ);
    if (!IsFinite(result))
        return false;
    out = result;
    return true;
}

bool ExtractProjectionPlanes(const Matrix4x4f& m, Plane* planes)
{
    const Vector4f r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    const Vector4f raw[kPlaneFrustumNum] = {
        Vector4f(r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w),
        Vector4f(r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w),
        Vector4f(r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w),
        Vector4f(r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w),
        Vector4f(r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w),
        Vector4f(r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w),
    };
    bool ok = true;
    for (int i = 0; i < kPlaneFrustumNum; ++i)
    {
        const float length = Magnitude(raw[i].xyz());
        const float inv = 1.0f / length;
        const Plane plane(raw[i].x * inv, raw[i].y * inv, raw[i].z * inv, raw[i].w * inv);
        if (length > 0.0f && IsFinite(plane.normal) && IsFinite(plane.distance))
            planes[i] = plane;
        else
        {
            planes[i] = Plane();
            ok = false;
        }
    }
    return ok;
}

void SetClippingPlaneShaderProps(GfxDevice& device)
{
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(&device.GetDeviceProjectionMatrix(), &device.GetViewMatrix(), &viewProjection);
    Plane planes[kPlaneFrustumNum];
    ExtractProjectionPlanes(viewProjection, planes);
    for (int i = 0; i < kPlaneFrustumNum; ++i)
        device.m_BuiltinParamValues.vectors[kShaderVecCameraWorldClipPlanes0 + i] =
            Vector4f(planes[i].normal, planes[i].distance);
}

DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    SetClippingPlaneShaderProps(m_Device);
}

void DeviceMVPMatricesState::RestoreViewProjection() const
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    SetClippingPlaneShaderProps(m_Device);
}

DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    SetClippingPlaneShaderProps(m_Device);
}
