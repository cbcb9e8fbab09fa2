#pragma once
// Camera (class 20): the component that looks at the world from its Transform. It keeps the
// serialized parameters (projection, viewport, clearing, culling mask, target texture, rendering
// path), caches the view, projection, view-projection and skybox projection matrices behind dirty
// flags, and converts points between world, screen and viewport space. While enabled on an active
// game object it is registered with the render manager. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderingPath.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/RectTransferTraits.h"
#include "Runtime/Utilities/BitField.h"

#include <algorithm>
#include <string>

namespace Korvo
{
class Material;
}
class RenderTexture;
class Texture;
class AABB;
struct IndexList;
struct SceneNode;
class Shader;
class ShaderPassContext;
class RenderLoop;
class ShadowMapCache;
class IntermediateRenderers;
struct ImageFilter;
struct CullResults;
struct CullingParameters;
struct SceneCullingParameters;
struct ShaderReplaceData;

enum
{
    kMaxCameraTargetBuffers = 8,
    kCameraEventCount = 23,
};

// The render flags of Camera::Render, SetupRender and DoRender.
enum CameraRenderFlag
{
    kRenderFlagStandalone = 1,               // not driven by the render manager: layers run on a disabled camera too
    kRenderFlagSetRenderTarget = 2,          // SetupRender activates the target and viewport
    kRenderFlagPrepareImageFilters = 4,      // SetupRender prepares the image filters
    kRenderFlagDontRestoreRenderState = 8,   // a standalone render neither saves nor restores the device state
    kRenderFlagSetRenderTargetFinal = 16,    // the image filters' final target, not their before-opaque one
    kRenderFlagExplicitShaderReplace = 32,   // no OnPreRender, OnPostRender nor GUI layer
    kRenderFlagKeepIntermediateRenderers = 64,
    kRenderFlagDontCopyTargetTexture = 128,
};

// The clear mask of the device's clear.
enum CameraClearMask
{
    kCameraClearColor = 1,
    kCameraClearDepth = 2,
    kCameraClearStencil = 4,
    kCameraClearAll = 7,
};

// The flags of a camera cull.
enum CameraCullFlag
{
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4,
};

// Camera events this sequence runs (the render loops run the others).
enum CameraEvent
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventAfterEverything = 20,
};

// Depth texture mode bits.
enum
{
    kDepthTexDepthBit = 1,
    kDepthTexDepthNormalsBit = 2,
};

struct CameraRenderingParams
{
    Matrix4x4f matView;
    Matrix4x4f matProj;
    Vector3f worldPosition;
};

class Camera : public Behaviour
{
    KORVO_DECLARE_OBJECT(Camera, Behaviour, 20)
    KORVO_DECLARE_SERIALIZE
public:
    enum ClearMode
    {
        kSkybox = 1,
        kSolidColor = 2,
        kDepthOnly = 3,
        kDontClear = 4,
    };
    enum StereoscopicEye
    {
        kStereoscopicEyeLeft = 0,
        kStereoscopicEyeRight = 1,
    };

    // What SaveMatrixState and RestoreMatrixState copy.
    struct MatrixState
    {
        Matrix4x4f worldToCamera;
        Matrix4x4f projection;
        Matrix4x4f skyboxProjection;
        bool implicitWorldToCameraMatrix;
        bool implicitProjectionMatrix;
        bool implicitSkyboxProjectionMatrix;
    };

    Camera(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Camera() override;

    // [SECTION] Object and component operations
    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void ThreadedCleanup();
    static void InitializeClass();
    static void CleanupClass() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The transform-changed message and a change of the screen size.
    void TransformChanged();
    void WindowSizeHasChanged();

    // [SECTION] Parameters
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float fov);
    float GetNear() const { return m_NearClip; }
    void SetNear(float nearPlane);
    float GetFar() const { return m_FarClip; }
    void SetFar(float farPlane);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    // The aspect of the pixel rectangle (1 for an empty one); the aspect follows it from now on.
    void ResetAspect();
    bool GetImplicitAspect() const { return m_ImplicitAspect; }

    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    unsigned GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(unsigned flags) { m_ClearFlags = flags; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth) { m_Depth = depth; }
    RenderingPath GetRenderingPath() const { return RenderingPath(m_RenderingPath); }
    void SetRenderingPath(RenderingPath path) { m_RenderingPath = path; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool enabled) { m_OcclusionCulling = enabled; }
    int GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int display) { m_TargetDisplay = display; }
    int GetTargetEye() const { return m_TargetEye; }
    void SetTargetEye(int eye) { m_TargetEye = eye; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    int GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetOpaqueSortMode(int mode) { m_OpaqueSortMode = mode; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullDistances(const float* distances) { std::copy(distances, distances + 32, m_LayerCullDistances); }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    PPtr<Shader> GetReplacementShader() const { return m_ReplacementShader; }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // Whether this render uses HDR, as the render set-up decided it.
    bool GetUsingHDR() const { return m_UsingHDR; }
    void SetUsingHDRForRender(bool hdr) { m_UsingHDR = hdr; }
    bool IsCurrentlyRendering() const { return m_IsRendering; }
    bool IsCurrentlyCulling() const { return m_IsCulling; }
    bool GetStereoTargetTextureAllowed() const { return m_StereoTargetTextureAllowed; }
    // The depth (and depth-normals) textures of the current render, none outside one.
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }

    // [SECTION] Matrices
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    ShadowMapCache* GetShadowMapCache() const { return m_ShadowCache; }
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    // The inverse of the world to clip matrix.
    const Matrix4x4f& GetClipToWorldMatrix() const;
    Vector3f GetPosition() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCameraMatrix; }
    bool IsImplicitProjectionMatrix() const { return m_ImplicitProjectionMatrix; }
    bool IsImplicitSkyboxProjectionMatrix() const { return m_ImplicitSkyboxProjectionMatrix; }
    bool IsImplicitStereoViewMatrices() const { return m_ImplicitStereoViewMatrices; }
    bool IsImplicitStereoProjectionMatrices() const { return m_ImplicitStereoProjectionMatrices; }
    bool IsWorldToCameraMatrixDirty() const { return m_DirtyWorldToCameraMatrix; }
    bool IsProjectionMatrixDirty() const { return m_DirtyProjectionMatrix; }
    bool IsWorldToClipMatrixDirty() const { return m_DirtyWorldToClipMatrix; }
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    void GetImplicitProjectionMatrix(float nearPlane, float farPlane, float fov, float aspect, Matrix4x4f& out) const;
    void GetSkyboxProjectionMatrix(float nearClip, Matrix4x4f& out) const;
    const Matrix4x4f& GetStereoViewMatrix(StereoscopicEye eye) const { return m_StereoViewMatrices[eye]; }
    const Matrix4x4f& GetStereoProjectionMatrix(StereoscopicEye eye) const { return m_StereoProjectionMatrices[eye]; }
    void SaveMatrixState(MatrixState& state) const;
    void RestoreMatrixState(const MatrixState& state);

    // [SECTION] Pixel rectangles and conversions
    // The viewport in pixels of the target, clamped to it. This system's displays all start at
    // the origin, so the argument changes nothing.
    Rectf GetCameraRect(bool zeroOrigin = false) const;
    RectInt GetScreenViewportRectInt() const;
    Rectf GetRenderRectangle() const;
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& p) const;
    Vector3f WorldToViewportPoint(const Vector3f& p) const;
    Vector3f ScreenToViewportPoint(const Vector3f& p) const;
    Vector3f ViewportToWorldPoint(const Vector3f& v) const;
    Vector3f ViewportToScreenPoint(const Vector3f& v) const;
    Vector3f ViewportToCameraPoint(const Vector3f& v) const;
    Ray ScreenPointToRay(const Vector2f& p) const;
    float CalculateFarPlaneWorldSpaceLength() const;
    void CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& cullingMatrix, float farDistance,
                                float& baseFarDistance, bool rebuildNearFar) const;
    bool IsValidToRender() const;

    // [SECTION] Targets
    RenderTexture* GetTargetTexture() const;
    // The command buffers of the camera's 23 event points.
    RenderEventsContext& GetRenderEventsContext() { return m_RenderEvents; }
    const RenderEventsContext& GetRenderEventsContext() const { return m_RenderEvents; }
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetTextureBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                                 RenderSurfaceHandle depth, RenderTexture* const* originals);
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    RenderTexture* GetTargetBufferOriginalRT(int index) const { return m_TargetBuffersOriginalRT[index]; }
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    // A render texture or one of its surfaces is going away: the targets fall back.
    void OnRenderTextureDestroyed(RenderTexture* texture);
    void OnRenderSurfaceDestroyed(RenderSurfaceBase* surface, RenderTexture* owner);

    // [SECTION] Culling (CameraRendering.cpp)
    struct CullingRequest
    {
        Camera* cullingCamera = nullptr;
        PPtr<Shader> explicitShader; // replaces the camera's own replacement shader when set
        int explicitTag = -1;
        int cullFlag = 0;
        int umbraSingleJob = 0;
        int umbraQueryFlags = 0;
    };
    // Culls with lighting (and occlusion data when the camera asks for it).
    void Cull(CullResults& results);
    // Like Cull, also for a disabled camera, with that replacement.
    void StandaloneCull(Shader* replacementShader, const std::string& replacementTag, CullResults& results);
    void CustomCull(const CullingRequest& request, CullResults& results);
    void CalculateCullingParameters(CullingParameters& parameters) const;
    void CalculateCustomCullingParameters(CullingParameters& parameters, const Plane* planes, int planeCount) const;

    // [SECTION] Decisions of one render
    RenderingPath CalculateRenderingPath() const;
    bool CalculateUsingHDR() const;
    bool CalculateNeedsToRenderIntoRT() const;
    int CalculateAntiAliasingForRT() const;
    bool GetUsesScreenForCompositing(bool forceIntoRT) const;
    bool CalculateCanDoShadows() const;
    float CalculateShadowDistance() const;
    Korvo::Material* GetSkyboxMaterial() const;
    // The render texture a command buffer names by built-in type: 2 is the current target (the
    // target texture outside a render; null for the screen); the render loop's other buffers are
    // null until it makes them.
    RenderTexture* GetBuiltinRenderTexture(int type) const;

    // [SECTION] Rendering
    void Render(CullResults& results, ShaderPassContext& passContext, int flags);
    void Render(CullResults& results, ShaderPassContext& passContext, const CameraRenderingParams* params, int flags);
    CameraRenderingParams ExtractCameraRenderingParams() const;
    void SetupRender(ShaderPassContext& passContext, int flags);
    void SetupRender(ShaderPassContext& passContext, const CameraRenderingParams& params, int flags);
    // Activates the current target (or the explicit buffers); whether the first colour surface is
    // the back buffer.
    bool ApplyRenderTexture();
    void SetCameraShaderProps(ShaderPassContext& passContext, const CameraRenderingParams& params);
    typedef void (*RenderFunction)(Camera& camera, CullResults& results);
    void DoRender(CullResults& results, RenderFunction renderFunction, int flags);
    void DoRenderPostLayers();
    void DoRenderGUILayer();
    void CleanupAfterRendering(CullResults* results);
    // Runs the camera's command buffers of the event (or the hook standing in for them); false
    // when the camera did not survive them. A buffer's plug-in event may destroy the camera.
    bool ExecuteCameraEvent(int event);
    // Whether the camera of that instance ID still exists: scripts a render calls may destroy it,
    // so the sequence looks it up again after each call that runs game code.
    static bool IsAlive(int instanceID);
    // Through the hook when one is installed, else the camera's own one-frame renderers from that
    // index on.
    void ClearIntermediateRenderers(int startIndex);

    // [SECTION] Per-camera render objects
    // The render loop and the one-frame renderer list are made by their own code on first use,
    // which also installs how a camera frees them when it goes away.
    RenderLoop* GetRenderLoopPtr() const { return m_RenderLoop; }
    void SetRenderLoop(RenderLoop* loop) { m_RenderLoop = loop; }
    IntermediateRenderers* GetIntermediateRenderersPtr() const { return m_IntermediateRenderers; }
    void SetIntermediateRenderers(IntermediateRenderers* list) { m_IntermediateRenderers = list; }
    ShadowMapCache* GetShadowMapCachePtr() const { return m_ShadowCache; }
    static void SetRenderLoopRelease(void (*releaseLoop)(RenderLoop*));
    static void SetIntermediateRenderersRelease(void (*releaseIntermediate)(IntermediateRenderers*));

    // [SECTION] Clearing (the render loops and scripts call these)
    void ClearNoSkybox(bool colorOnly);
    static void ClearFramebuffer(unsigned mask, const Rectf& rect, const ColorRGBAf& color);
    static void ClearWithSkybox(bool clearDepth, Camera* camera);
    void RenderSkybox();
    // The clear mask of the clear flags: 1, 2 and others 7, 3 6, 4 0.
    static unsigned ClearMaskOf(unsigned clearFlags);
    // The background colour as the clear writes it (linear in linear colour space).
    ColorRGBAf GetClearColor() const;

    // [SECTION] Depth textures
    void UpdateDepthTextures(CullResults& results);
    void RenderDepthTexture(CullResults& results, ShaderPassContext& passContext);
    void RenderDepthNormalsTexture(CullResults& results, ShaderPassContext& passContext);
    void CleanupDepthTextures();
    static Shader* GetCameraDepthNormalsTextureShader();

    // [SECTION] On-demand renders (CameraStandaloneRender.cpp)
    // Renders the camera now, also when it is disabled, with the device state put back afterwards
    // unless the flags say otherwise; a replacement shader skips OnPreRender, OnPostRender and GUI.
    void StandaloneRender(int flags, Shader* replacementShader, const std::string& replacementTag);
    // Renders the faces of faceMask (bit f: face f) into a readable ARGB32 / RGB24 cube map or a
    // cube render texture; false with an error for any other texture. The filter and its data go
    // into every face's scene cull.
    bool StandaloneRenderToCubemap(Texture* texture, int faceMask,
                                   void (*cullFilter)(const SceneNode*, const AABB*, IndexList&, void*) = nullptr,
                                   void* userData = nullptr);

    // [SECTION] Other cameras and image filters
    void CopyFrom(const Camera& other);
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);

private:
    void SetDirtyProjection()
    {
        m_DirtyProjectionMatrix = true;
        m_DirtyWorldToClipMatrix = true;
    }
    void ReregisterWithRenderManager();

    mutable Matrix4x4f m_WorldToCameraMatrix;
    // An inverse kept with the matrix it was made from: any change to that matrix, however it came
    // (the transform, a custom matrix, a restored state, a copy), shows as different bytes.
    struct CachedInverse
    {
        Matrix4x4f source, inverse;
        bool valid = false;
        const Matrix4x4f& Of(const Matrix4x4f& matrix);
    };
    mutable CachedInverse m_CameraToWorld;
    mutable CachedInverse m_ClipToWorld;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable Matrix4x4f m_SkyboxProjectionMatrix;
    float m_FieldOfView = 60.0f;
    Matrix4x4f m_StereoViewMatrices[2];
    Matrix4x4f m_StereoProjectionMatrices[2];
    // The per-camera objects of the render loops, the shadow maps of the current render (owned;
    // emptied after each render) and the one-frame renderers.
    RenderLoop* m_RenderLoop = nullptr;
    ShadowMapCache* m_ShadowCache = nullptr;
    PPtr<RenderTexture> m_TargetTexture;
    RenderSurfaceHandle m_TargetColorBuffers[kMaxCameraTargetBuffers];
    int m_TargetColorBufferCount = 1;
    RenderSurfaceHandle m_TargetDepthBuffer;
    RenderTexture* m_TargetBuffersOriginalRT[kMaxCameraTargetBuffers] = {};
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    int m_TargetDisplay = 0;
    int m_TargetEye = 3;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    IntermediateRenderers* m_IntermediateRenderers = nullptr;
    RenderEventsContext m_RenderEvents{kRenderCameraEventCount};
    unsigned m_ClearFlags = kSkybox;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    BitField m_CullingMask{0xFFFFFFFFu};
    uint32_t m_EventMask = 0xFFFFFFFFu;
    float m_Depth = 0.0f;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize = 5.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    int m_RenderingPath = kRenderPathUsePlayerSettings;
    float m_LayerCullDistances[32] = {};
    mutable float m_Aspect = 1.0f;
    int m_OpaqueSortMode = 0;
    int m_TransparencySortMode = 0;
    int m_DepthTextureMode = 0;
    mutable bool m_DirtyWorldToCameraMatrix = true;
    mutable bool m_DirtyProjectionMatrix = true;
    mutable bool m_DirtyWorldToClipMatrix = true;
    mutable bool m_DirtySkyboxProjectionMatrix = true;
    bool m_ImplicitWorldToCameraMatrix = true;
    bool m_ImplicitProjectionMatrix = true;
    bool m_ImplicitSkyboxProjectionMatrix = true;
    bool m_ImplicitStereoViewMatrices = true;
    bool m_ImplicitStereoProjectionMatrices = true;
    bool m_ImplicitAspect = true;
    bool m_UseVRFieldOfView = true;
    bool m_Orthographic = false;
    bool m_OcclusionCulling = true;
    bool m_LayerCullSpherical = false;
    bool m_HDR = false;
    bool m_UsingHDR = false;
    bool m_IsRendering = false;
    bool m_StereoTargetTextureAllowed = false;
    bool m_IsCulling = false;
    float m_StereoSeparation = 0.022f;
    float m_StereoConvergence = 10.0f;
    bool m_StereoMirrorMode = false;
};

template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", TransferMetaFlags(0x800));
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", TransferMetaFlags(0x800));
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", TransferMetaFlags(0x800));
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}

void RegisterClass_Camera();

// How cameras register with the render manager, which installs it when it is linked into the
// program (RenderManager.cpp); unset, there is no render manager and no camera is registered.
struct CameraRegistry
{
    void (*add)(Camera* camera) = nullptr;
    void (*remove)(Camera* camera) = nullptr;
    bool (*contains)(const Camera* camera) = nullptr;
};
CameraRegistry& GetCameraRegistry();
