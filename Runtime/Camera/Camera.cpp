#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cstring>
#include <cmath>

KORVO_IMPLEMENT_CLASS_INIT(Camera, false, &Camera::InitializeClass, nullptr, &Camera::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Camera)

namespace
{
const ColorRGBAf kDefaultBackgroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);

void OnTransformChanged(void* receiver, int, MessageData&) { static_cast<Camera*>(receiver)->TransformChanged(); }

bool SameHandle(const RenderSurfaceHandle& a, const RenderSurfaceHandle& b) { return a.object == b.object; }

CameraRegistry s_Registry;

void AddToRegistry(Camera* camera)
{
    if (s_Registry.add)
        s_Registry.add(camera);
}

void RemoveFromRegistry(Camera* camera)
{
    if (s_Registry.remove)
        s_Registry.remove(camera);
}

bool IsInRegistry(const Camera* camera) { return s_Registry.contains && s_Registry.contains(camera); }
} // namespace

CameraRegistry& GetCameraRegistry() { return s_Registry; }

ShaderKeyword kKeywordSoftParticles = -1;
ShaderKeyword kKeywordHDRDeferredOn = -1;
ShaderKeyword kKeywordGammaColorspace = -1;

Camera::Camera(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_BackGroundColor(kDefaultBackgroundColor), m_NormalizedViewPortRect(0.0f, 0.0f, 1.0f, 1.0f)
{
    m_ShadowCache = CreateShadowMapCache();
}

Camera::~Camera() { ThreadedCleanup(); }

namespace
{
void (*s_ReleaseRenderLoop)(RenderLoop*) = nullptr;
void (*s_ReleaseIntermediateRenderers)(IntermediateRenderers*) = nullptr;
} // namespace

void Camera::SetRenderLoopRelease(void (*releaseLoop)(RenderLoop*)) { s_ReleaseRenderLoop = releaseLoop; }
void Camera::SetIntermediateRenderersRelease(void (*releaseIntermediate)(IntermediateRenderers*))
{
    s_ReleaseIntermediateRenderers = releaseIntermediate;
}

void Camera::ThreadedCleanup()
{
    if (m_RenderLoop != nullptr && s_ReleaseRenderLoop != nullptr)
        s_ReleaseRenderLoop(m_RenderLoop);
    if (m_IntermediateRenderers != nullptr && s_ReleaseIntermediateRenderers != nullptr)
        s_ReleaseIntermediateRenderers(m_IntermediateRenderers);
    m_RenderLoop = nullptr;
    DestroyShadowMapCache(m_ShadowCache);
    m_ShadowCache = nullptr;
    m_IntermediateRenderers = nullptr;
}

void Camera::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChanged, kMessageParameterInt);
    RegisterAllowNameConversion("Camera", "is ortho graphic", "orthographic");
    kKeywordSoftParticles = keywords::Create("SOFTPARTICLES_ON");
    kKeywordHDRDeferredOn = keywords::Create("KORVO_HDR_ON");
    kKeywordGammaColorspace = keywords::Create("KORVO_COLORSPACE_GAMMA");
}

// [SECTION] Life cycle

void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = kDefaultBackgroundColor;
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = false;
    m_OpaqueSortMode = 0;
    m_TransparencySortMode = 0;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kSkybox;
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, int(kRenderPathFirst), int(kRenderPathLast));
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((int(mode) & 1) == 0 && IsInRegistry(this))
        ReregisterWithRenderManager();
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::AddToManager()
{
    AddToRegistry(this);
    if (m_ImplicitAspect)
        ResetAspect();
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f::zero;
}

void Camera::RemoveFromManager() { RemoveFromRegistry(this); }

bool Camera::IsAlive(int instanceID) { return PPtr<Camera>::FromInstanceID(instanceID).Resolve() != nullptr; }

void Camera::MainThreadCleanup()
{
    // A camera destroyed by a script during its own render gives back here what the render held:
    // its command buffers' temporaries (through the render loops' release), its depth textures and
    // its shadow maps.
    if (const auto release = GetCameraRenderHooks().releaseCommandBufferTargets)
        release(this, nullptr);
    m_RenderEvents.RemoveAllCommandBuffers();
    CleanupDepthTextures();
    ClearShadowMapCache(m_ShadowCache);
    if (RenderTexture* target = GetTargetTexture())
        target->Release();
    // A destroyed camera is never left in the render manager's lists.
    RemoveFromRegistry(this);
    if (GetCurrentCamera() == this)
        SetCurrentCamera(nullptr);
    Super::MainThreadCleanup();
}

void Camera::ReregisterWithRenderManager()
{
    RemoveFromRegistry(this);
    AddToRegistry(this);
}

void Camera::TransformChanged() { m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true; }

void Camera::WindowSizeHasChanged()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

// [SECTION] Parameters

void Camera::SetFov(float fov)
{
    m_FieldOfView = fov;
    m_UseVRFieldOfView = false;
    SetDirtyProjection();
}

void Camera::SetNear(float nearPlane)
{
    m_NearClip = nearPlane;
    SetDirtyProjection();
}

void Camera::SetFar(float farPlane)
{
    m_FarClip = farPlane;
    SetDirtyProjection();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    SetDirtyProjection();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    SetDirtyProjection();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    SetDirtyProjection();
}

void Camera::ResetAspect()
{
    const Rectf rect = GetCameraRect();
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_ImplicitAspect = true;
    SetDirtyProjection();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

// [SECTION] Matrices

Vector3f Camera::GetPosition() const
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    const Transform* transform = go != nullptr ? static_cast<const Transform*>(go->QueryComponentTransform()) : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        Matrix4x4f worldToLocal;
        const Korvo::GameObject* go = GetGameObjectPtr();
        if (const Transform* transform =
                go != nullptr ? static_cast<const Transform*>(go->QueryComponentTransform()) : nullptr)
            worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        m_WorldToCameraMatrix.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        m_WorldToCameraMatrix *= worldToLocal;
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        if (m_Orthographic)
            m_ProjectionMatrix.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect,
                                        -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
        else
            m_ProjectionMatrix.SetPerspective(GetFov(), GetAspect(), m_NearClip, m_FarClip);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_DirtyWorldToClipMatrix)
    {
        MultiplyMatrices4x4(&GetProjectionMatrix(), &GetWorldToCameraMatrix(), &m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

const Matrix4x4f& Camera::CachedInverse::Of(const Matrix4x4f& matrix)
{
    if (!valid || std::memcmp(matrix.GetPtr(), source.GetPtr(), sizeof(Matrix4x4f)) != 0)
    {
        InvertMatrix4x4_Full(matrix.GetPtr(), inverse.GetPtr());
        source = matrix;
        valid = true;
    }
    return inverse;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const { return m_CameraToWorld.Of(GetWorldToCameraMatrix()); }

const Matrix4x4f& Camera::GetClipToWorldMatrix() const { return m_ClipToWorld.Of(GetWorldToClipMatrix()); }

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // An oblique near plane is not kept for the skybox.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_SkyboxProjectionMatrix = matrix;
        m_ImplicitSkyboxProjectionMatrix = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    m_ImplicitSkyboxProjectionMatrix = true;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = m_DirtySkyboxProjectionMatrix = true;
}

float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjectionMatrix)
        return m_NearClip;
    const Matrix4x4f& m = m_ProjectionMatrix;
    if (m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f || m.Get(1, 2) != 0.0f ||
        m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f)
        return m_NearClip;
    const Vector3f n(m.Get(2, 0) + m.Get(3, 0), m.Get(2, 1) + m.Get(3, 1), m.Get(2, 2) + m.Get(3, 2));
    return -(m.Get(2, 3) + m.Get(3, 3)) / Magnitude(n);
}

float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjectionMatrix)
        return m_FarClip;
    const Matrix4x4f& m = m_ProjectionMatrix;
    if (m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f || m.Get(1, 2) != 0.0f ||
        m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f)
        return m_FarClip;
    const Vector3f f(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(f);
}

void Camera::GetImplicitProjectionMatrix(float nearPlane, float farPlane, float fov, float aspect,
                                         Matrix4x4f& out) const
{
    if (m_Orthographic)
        out.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize,
                     m_OrthographicSize, nearPlane, farPlane);
    else
        out.SetPerspective(fov, aspect, nearPlane, farPlane);
}

void Camera::GetSkyboxProjectionMatrix(float nearClip, Matrix4x4f& out) const
{
    if (m_ImplicitSkyboxProjectionMatrix)
    {
        if (m_DirtySkyboxProjectionMatrix)
        {
            GetImplicitProjectionMatrix(m_NearClip, m_FarClip, GetFov(), GetAspect(), m_SkyboxProjectionMatrix);
            m_DirtySkyboxProjectionMatrix = false;
        }
        GetImplicitProjectionMatrix(nearClip, m_FarClip, GetFov(), GetAspect(), out);
        return;
    }
    const Matrix4x4f& p = m_SkyboxProjectionMatrix;
    const float nearPlane = m_NearClip;
    const float scale = nearClip / nearPlane;
    const float left = nearPlane * (p.Get(0, 2) - 1.0f) / p.Get(0, 0) * scale;
    const float right = nearPlane * (p.Get(0, 2) + 1.0f) / p.Get(0, 0) * scale;
    const float bottom = nearPlane * (p.Get(1, 2) - 1.0f) / p.Get(1, 1) * scale;
    const float top = nearPlane * (p.Get(1, 2) + 1.0f) / p.Get(1, 1) * scale;
    out.SetPerspective(left, right, top, bottom, nearClip, m_FarClip);
}

void Camera::SaveMatrixState(MatrixState& state) const
{
    state.worldToCamera = m_WorldToCameraMatrix;
    state.projection = m_ProjectionMatrix;
    state.skyboxProjection = m_SkyboxProjectionMatrix;
    state.implicitWorldToCameraMatrix = m_ImplicitWorldToCameraMatrix;
    state.implicitProjectionMatrix = m_ImplicitProjectionMatrix;
    state.implicitSkyboxProjectionMatrix = m_ImplicitSkyboxProjectionMatrix;
}

void Camera::RestoreMatrixState(const MatrixState& state)
{
    m_WorldToCameraMatrix = state.worldToCamera;
    m_ProjectionMatrix = state.projection;
    m_SkyboxProjectionMatrix = state.skyboxProjection;
    m_ImplicitWorldToCameraMatrix = state.implicitWorldToCameraMatrix;
    m_ImplicitProjectionMatrix = state.implicitProjectionMatrix;
    m_ImplicitSkyboxProjectionMatrix = state.implicitSkyboxProjectionMatrix;
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = m_DirtySkyboxProjectionMatrix =
        true;
}

// [SECTION] Pixel rectangles and conversions

Rectf Camera::GetCameraRect(bool) const
{
    float w = 0.0f, h = 0.0f;
    const RenderSurfaceBase* color = m_TargetColorBuffers[0].object;
    if (RenderTexture* target = GetTargetTexture())
    {
        w = float(target->GetWidth());
        h = float(target->GetHeight());
    }
    else if (color != nullptr && !color->backBuffer)
    {
        w = float(color->width);
        h = float(color->height);
    }
    else if (const ScreenManager* screen = GetScreenManagerPtr())
    {
        // Only display 0 is driven in this system: any other target display shows the screen's size.
        w = float(screen->GetWidth());
        h = float(screen->GetHeight());
    }
    const Rectf& v = m_NormalizedViewPortRect;
    const float x = std::max(v.x * w, 0.0f);
    const float y = std::max(v.y * h, 0.0f);
    const float right = std::min(v.x * w + v.width * w, w);
    const float top = std::min(v.y * h + v.height * h, h);
    return Rectf(x, y, std::max(0.0f, right - x), std::max(0.0f, top - y));
}

RectInt Camera::GetScreenViewportRectInt() const { return RectfToRectInt(GetCameraRect()); }

Rectf Camera::GetRenderRectangle() const
{
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexture())
        return Rectf(0.0f, 0.0f, float(m_CurrentTargetTexture->GetWidth()), float(m_CurrentTargetTexture->GetHeight()));
    return GetCameraRect();
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok) const
{
    Vector3f out;
    const bool projected = CameraProject(p, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), GetScreenViewportRectInt(),
                                         out, GetTargetTexture() != nullptr);
    if (ok != nullptr)
        *ok = projected;
    return out;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& p) const
{
    const Matrix4x4f clipToWorld = GetClipToWorldMatrix();
    Vector3f out;
    CameraUnProject(p, GetCameraToWorldMatrix(), clipToWorld, GetScreenViewportRectInt(), out,
                    GetTargetTexture() != nullptr);
    return out;
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& s) const
{
    const Rectf r = GetCameraRect();
    return Vector3f((s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p) const { return ScreenToViewportPoint(WorldToScreenPoint(p)); }

Vector3f Camera::ViewportToScreenPoint(const Vector3f& v) const
{
    const Rectf r = GetCameraRect();
    return Vector3f(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& v) const { return ScreenToWorldPoint(ViewportToScreenPoint(v)); }

Vector3f Camera::ViewportToCameraPoint(const Vector3f& v) const
{
    const Vector4f ndc(2.0f * v.x - 1.0f, 2.0f * v.y - 1.0f, 2.0f * (v.z - m_NearClip) / m_FarClip - 1.0f, 1.0f);
    Matrix4x4f inverse;
    InvertMatrix4x4_Full(GetProjectionMatrix().GetPtr(), inverse.GetPtr());
    const Vector4f q = inverse.MultiplyVector4(ndc);
    if (std::fabs(q.w) > 1.0e-7f)
        return Vector3f(q.x / q.w, q.y / q.w, v.z);
    return Vector3f(0.0f, 0.0f, v.z);
}

Ray Camera::ScreenPointToRay(const Vector2f& p) const
{
    const RectInt viewport = GetScreenViewportRectInt();
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Matrix4x4f clipToWorld = GetClipToWorldMatrix();
    const bool offscreen = GetTargetTexture() != nullptr;
    const Ray fallback(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));

    Vector3f first;
    if (!CameraUnProject(Vector3f(p.x, p.y, m_NearClip), cameraToWorld, clipToWorld, viewport, first, offscreen))
        return fallback;
    if (m_Orthographic)
        return Ray(first, Normalize(-cameraToWorld.GetAxisZ()));
    Vector3f second;
    if (!CameraUnProject(Vector3f(p.x, p.y, m_NearClip + 1000.0f), cameraToWorld, clipToWorld, viewport, second,
                         offscreen))
        return fallback;
    return Ray(first, Normalize(second - first));
}

float Camera::CalculateFarPlaneWorldSpaceLength() const
{
    const Rectf r = GetCameraRect();
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(a - b);
}

void Camera::CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& cullingMatrix, float farDistance,
                                    float& baseFarDistance, bool rebuildNearFar) const
{
    ExtractProjectionPlanes(cullingMatrix, planes);
    if (!m_ImplicitWorldToCameraMatrix && !rebuildNearFar)
    {
        baseFarDistance = planes[kPlaneFrustumFar].distance - farDistance;
        return;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f n = NormalizeSafe(cameraToWorld.GetAxisZ());
    const Vector3f position = GetPosition();
    const float d = Dot(n, position);
    planes[kPlaneFrustumNear] = Plane(-n, d - m_NearClip);
    baseFarDistance = -d;
    planes[kPlaneFrustumFar] = Plane(n, baseFarDistance + farDistance);
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (!(v.width > 1.0e-5f) || !(v.height > 1.0e-5f))
        return false;
    if (!(v.x < 1.0f) || !(v.x + v.width > 0.0f) || !(v.y < 1.0f) || !(v.y + v.height > 0.0f))
        return false;
    if (!(m_FarClip > m_NearClip))
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1.0e-6f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1.0e-6f;
}

// [SECTION] Targets

RenderTexture* Camera::GetTargetTexture() const { return m_TargetTexture.IsNull() ? nullptr : m_TargetTexture.Resolve(); }

RenderTexture* Camera::GetBuiltinRenderTexture(int type) const
{
    if (type != 2)
        return nullptr;
    return m_CurrentTargetTexture != nullptr ? m_CurrentTargetTexture : GetTargetTexture();
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    if (texture != nullptr)
    {
        const RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
        RenderTexture* originals[1] = {texture};
        SetTargetTextureBuffers(texture, 1, &color, texture->GetDepthSurfaceHandle(), originals);
        return;
    }
    RenderSurfaceHandle color, depth;
    if (IsGfxDevice())
    {
        color = GetGfxDevice().GetBackBufferColorSurface();
        depth = GetGfxDevice().GetBackBufferDepthSurface();
    }
    RenderTexture* originals[1] = {nullptr};
    SetTargetTextureBuffers(nullptr, 1, &color, depth, originals);
}

void Camera::SetTargetTextureBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                                     RenderSurfaceHandle depth, RenderTexture* const* originals)
{
    count = std::clamp(count, 1, int(kMaxCameraTargetBuffers));
    const int newID = texture != nullptr ? texture->GetInstanceID() : 0;
    if (newID == m_TargetTexture.GetInstanceID())
    {
        if (texture != nullptr)
            return;
        bool same = count == m_TargetColorBufferCount && SameHandle(depth, m_TargetDepthBuffer);
        for (int i = 0; same && i < count; ++i)
            same = SameHandle(colors[i], m_TargetColorBuffers[i]);
        if (same)
            return;
    }
    m_TargetTexture = PPtr<RenderTexture>(texture);
    for (int i = 0; i < kMaxCameraTargetBuffers; ++i)
    {
        m_TargetColorBuffers[i] = i < count ? colors[i] : RenderSurfaceHandle();
        m_TargetBuffersOriginalRT[i] = i < count ? originals[i] : nullptr;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    if (m_ImplicitAspect)
        ResetAspect();
    if (IsInRegistry(this))
        ReregisterWithRenderManager();
}

void Camera::OnRenderTextureDestroyed(RenderTexture* texture)
{
    if (texture == nullptr || m_TargetTexture.GetInstanceID() != texture->GetInstanceID())
        return;
    SetTargetTexture(nullptr);
    ErrorStringObjectID("Releasing render texture that is set as Camera.targetTexture!", GetInstanceID());
}

void Camera::OnRenderSurfaceDestroyed(RenderSurfaceBase* surface, RenderTexture* owner)
{
    if (surface == nullptr)
        return;
    bool explicitBuffer = m_TargetDepthBuffer.object == surface;
    for (int i = 0; i < m_TargetColorBufferCount; ++i)
        explicitBuffer = explicitBuffer || m_TargetColorBuffers[i].object == surface;
    const bool ofTarget = owner != nullptr && !m_TargetTexture.IsNull() && owner->GetInstanceID() == m_TargetTexture.GetInstanceID();
    if (!explicitBuffer && !ofTarget)
        return;
    for (int i = 0; i < kMaxCameraTargetBuffers; ++i)
    {
        m_TargetColorBuffers[i] = RenderSurfaceHandle();
        m_TargetBuffersOriginalRT[i] = nullptr;
    }
    m_TargetColorBufferCount = 1;
    m_TargetDepthBuffer = RenderSurfaceHandle();
    if (explicitBuffer && m_TargetTexture.IsNull())
        ErrorStringObjectID(
            "Releasing render texture whose render buffer is set as Camera's target buffer with Camera.SetTargetBuffers!",
            GetInstanceID());
}

// [SECTION] Other cameras and image filters

void Camera::CopyFrom(const Camera& other)
{
    Korvo::GameObject* go = GetGameObjectPtr();
    const Korvo::GameObject* otherGO = other.GetGameObjectPtr();
    if (go != nullptr && otherGO != nullptr)
    {
        Transform* transform = static_cast<Transform*>(go->QueryComponentTransform());
        const Transform* otherTransform = static_cast<const Transform*>(otherGO->QueryComponentTransform());
        if (transform != nullptr && otherTransform != nullptr)
        {
            transform->SetLocalScale(otherTransform->GetLocalScale());
            transform->SetPosition(otherTransform->GetPosition());
            const Quaternionf rotation = otherTransform->GetRotation();
            transform->SetRotation(Magnitude(rotation) > Vector3f::epsilon ? Normalize(rotation) : Quaternionf::identity());
        }
        go->SetLayer(otherGO->GetLayer());
    }
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_UseVRFieldOfView = other.m_UseVRFieldOfView;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    for (int i = 0; i < kMaxCameraTargetBuffers; ++i)
    {
        m_TargetColorBuffers[i] = other.m_TargetColorBuffers[i];
        m_TargetBuffersOriginalRT[i] = other.m_TargetBuffersOriginalRT[i];
    }
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoConvergence = other.m_StereoConvergence;
    m_StereoMirrorMode = other.m_StereoMirrorMode;
    m_TargetDisplay = other.m_TargetDisplay;
    m_TargetEye = other.m_TargetEye;
    m_RenderingPath = other.m_RenderingPath;
    std::copy(other.m_LayerCullDistances, other.m_LayerCullDistances + 32, m_LayerCullDistances);
    m_OpaqueSortMode = other.m_OpaqueSortMode;
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    if (const auto change = GetCameraRenderHooks().changeImageFilter)
        change(*this, filter, true);
}
void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    if (const auto change = GetCameraRenderHooks().changeImageFilter)
        change(*this, filter, false);
}

void Camera::CleanupDepthTextures()
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool != nullptr)
    {
        pool->ReleaseTempBuffer(m_DepthTexture);
        pool->ReleaseTempBuffer(m_DepthNormalsTexture);
    }
    m_DepthTexture = nullptr;
    m_DepthNormalsTexture = nullptr;
}
