#pragma once
// What the deferred shading loop and the light pre-pass loop share: the light-excluded layers as
// stencil bits, the per-camera list of lights to draw with their shadow-map work, the light volumes
// (built-in sphere and pyramid meshes, or a screen quad), the depth-only base pass, the copy of the
// depth buffer into a texture, forward objects into the depth buffer, the combined depth-normals
// texture and the cookie binding; and the per-light set-up both light passes draw with (shader
// values, shadows, stencil marking and the pass states). Main thread only, inside a camera render.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderingPath.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <algorithm>
#include <cstdint>

class Camera;
class ChannelAssigns;
class GfxDevice;
class Mesh;
class RenderTexture;
class ShaderPassContext;
class ShadowMapCache;
class Texture;
struct ActiveLight;
struct ActiveLights;
struct CullResults;
struct DeviceStencilState;
class SharedLightData;
struct ShadowCachingData;
struct ShadowMapJobHeader;
namespace Korvo
{
class Material;
}
namespace Vistrel
{
class SubShader;
}
class Shader;

enum
{
    // Built-in render texture slots of the deferred paths.
    kBuiltinRTDepthNormals = 4,
    kBuiltinRTResolvedDepth = 5,
    kBuiltinRTBasePassDepth = 6,
    kBuiltinRTNormalsSpec = 7,
    kBuiltinRTLightBuffer = 8,
    kBuiltinRTGBuffer0 = 10,
    kBuiltinRTReflections = 14,
    // Stencil bits of the camera target during a deferred render.
    kStencilDeferredGeometry = 0x80,
    kStencilNotLightmapped = 0x40,
    kStencilBeyondShadows = 0x20,
    kStencilVolumeMark = 0x10,
    kStencilBaseWriteMask = 0xEF,
};

// The layers some light does not light, the first four owning stencil bits 3, 2, 1 and 0.
struct LightingLayers
{
    explicit LightingLayers(uint32_t mask);

    uint32_t layerMask;
    int32_t layerToStencilBit[32]; // -1: no bit
    int32_t layerCount;            // every layer of the mask, not capped at four
};

// The complement of the AND of every registered light's culling mask (masks of 0 skipped); 0
// without lights.
uint32_t CalculateLightingLayers();
// The stencil bits of the lighting layers a light of that culling mask does not light.
uint32_t LightMask(uint32_t cullingMask, const LightingLayers& layers);

// One light to draw.
struct LightingContext
{
    const ActiveLight* light = nullptr;
    ShadowMapJobHeader* jobHeader = nullptr; // one reference, released by CleanupActiveLightsContext
    ShadowCachingData* cachedData = nullptr;
};

// The lights of one camera render: the on-screen non-main lights, then the main directional light.
struct ActiveLightingContext
{
    int32_t numLights = 0;
    LightingContext* lights = nullptr; // temporary memory, 16-byte aligned, owned
    LightingContext mainLight;         // light null without a main light
};

void SetupActiveLightsContext(ActiveLightingContext& context, const ActiveLights& activeLights,
                              const CullResults& cullResults, ShadowMapCache* cache,
                              const MinMaxAABB& receiverBounds);
// The cached map of the light, or its shadow-map work set off when shadows are on in the quality
// level and the light has a shadowed-light record.
void SetupLightContext(LightingContext& context, const ActiveLight& light, const CullResults& cullResults,
                       ShadowMapCache* cache, const MinMaxAABB& receiverBounds);
void CleanupActiveLightsContext(ActiveLightingContext& context);

// The volume a light is drawn with.
enum LightVolume
{
    kLightVolumeQuad = 0,
    kLightVolumeIcosahedron = 1,
    kLightVolumeIcosphere = 2,
    kLightVolumePyramid = 3,
};
// Point lights: the fine sphere above a quarter of the screen height; spot lights the pyramid;
// anything else, or renderAsQuad, the screen quad.
LightVolume ChooseLightVolume(const ActiveLight& light, bool renderAsQuad);
// The light volume's object matrix (point: translate and scale by the range; spot: the light matrix
// scaled to the cone).
Matrix4x4f CalculateLightVolumeMatrix(const ActiveLight& light, const Vector3f& lightPos,
                                      const Matrix4x4f& lightMatrix);

// Resolves the built-in light meshes that are not resolved yet.
void InitLightMeshes();
// Destroys the light meshes made in code (a device session ending before the engine frees them).
void CleanupLightMeshes();
// The mesh of a volume (null for the quad, or when the resource is missing).
Mesh* GetLightVolumeMesh(LightVolume volume);
// Draws the light's volume with the pass already applied; channels serve the quad.
void RenderLightGeom(const RenderLoopContext& context, const ActiveLight& light, const Vector3f& lightPos,
                     const Matrix4x4f& lightMatrix, bool renderAsQuad, const ChannelAssigns* channels);
// A viewport rectangle at depth z (viewport units of the camera) whose normals carry the
// camera-space view rays.
void RenderFullScreenQuad(const RenderLoopContext& context, const ChannelAssigns* channels, float x0, float x1,
                          float y0, float y1, float z);

// The objects' "PREPASSBASE" passes (in that order) into "Deferred BasePassDepth"; null when the
// pool gives no target.
RenderTexture* RenderBasePassDepth(const RenderLoopContext& context, RenderObjectDataContainer& objects,
                                   const uint32_t* order, ShaderPassContext& passContext);
// The light's cookie, else the default spot cookie, as the material's "_LightTexture0".
Texture* AssignCookieToMaterial(const SharedLightData& light, Korvo::Material* material);
// The forward objects (all, or only the shadow receivers with a forward subshader) into the depth
// of the surfaces.
void RenderForwardObjectsIntoDepth(const RenderLoopContext& context, RenderTexture* rt,
                                   RenderObjectDataContainer* objects, RenderSurfaceHandle colorSurface,
                                   RenderSurfaceHandle depthSurface, bool allObjects);
// "Camera DepthNormals" from the G-buffer or normals target through the combine shader; null
// without the shader or a target.
RenderTexture* CombineDepthNormalsTexture(const RenderLoopContext& context);
// On OpenGL ES 3 and desktop OpenGL: the current depth buffer copied into "Deferred Depth"; on any
// other device, or without a target, the outputs stay as they were.
void ResolveDepthIntoTextureIfNeeded(GfxDevice& device, RenderLoop& loop, DepthBufferFormat depthFormat,
                                     RenderTexture*& outTexture, TextureID* outTextureID, bool* outResolved);

// The base pass's stencil reference of an object (both paths mark alike).
uint32_t CalculateGBufferStencilRef(bool usesProbes, bool lightmapped, bool inShadowRange, int layerStencilBit);
// Whether an object's bounds reach into the shadow distance (its centre depth, or the nearest view
// depth of its box).
bool IsWithinShadowDistance(const RenderObjectData& object, const Matrix4x4f& worldToCamera, float shadowDistance);
// The loop's cached material kept on the built-in shader setting; null when the setting, its shader
// or enough passes are missing.
Korvo::Material* GetBuiltinLoopMaterial(PPtr<Korvo::Material>& cache, BuiltinShaderType type, int minPasses);
// Sorts the objects on a job into the fence (here when there are no workers); the sorter and the
// list must live until the fence completes.
template <class Sorter>
struct ObjectSortJob
{
    RenderObjectDataContainer* objects;
    Sorter sorter;
};
void ScheduleObjectSort(JobFence& fence, void* job, void (*run)(void*));
template <class Sorter>
void SortObjectsOnJob(JobFence& fence, ObjectSortJob<Sorter>& job)
{
    ScheduleObjectSort(fence, &job, [](void* data) {
        ObjectSortJob<Sorter>& j = *static_cast<ObjectSortJob<Sorter>*>(data);
        std::sort(j.objects->begin(), j.objects->end(), j.sorter);
    });
}
// The render path slot of the light pre-pass in parsed shaders.
constexpr int kPrePassRenderPathSlot = 3;

// The shadow fade centre into "korvo_ShadowFadeCenterAndType" and the ambient colour into
// "korvo_Ambient"; returns the camera's shadow fade vector.
Vector4f SetupDeferredShadowFadeAndAmbient(const Camera& camera);
// Grows the receivers' bounds by the object's.
void AddReceiverBounds(MinMaxAABB& receiverBounds, const AABB& bounds);
// Receivers' bounds grown by 0.01 on every side (empty ones stay empty).
void PadReceiverBounds(MinMaxAABB& receiverBounds);
// Whether the main light is a shadowed directional light.
bool HasShadowedDirectionalMainLight(const ActiveLights& lights);
// "_CameraDepthTexture" and "_LastCameraDepthTexture" as the texture of that ID and size.
void SetCameraDepthTextures(TextureID texture, int width, int height, float texelX, float texelY,
                            ShaderPassContext& passContext);
// "_CameraNormalsTexture" and "_LastCameraNormalsTexture" as the texture.
void SetCameraNormalsTextures(RenderTexture* normals, ShaderPassContext& passContext);
// When the object's state differs from the previous one: the batch flushed, the state taken over,
// its LOD fade and odd-negative-scale set; returns whether it differed.
class BatchRenderer;
struct BasicShaderRenderState;
bool TakeRenderStateIfDifferent(BasicShaderRenderState& previous, const BasicShaderRenderState& state, bool mirrored,
                                BatchRenderer& batch, ShaderPassContext& passContext);
// Every non-main light context in order, then the main light's when it has one.
template <class F>
void ForEachLightingContext(ActiveLightingContext& lighting, F f)
{
    for (int i = 0; i < lighting.numLights; ++i)
        if (!f(lighting.lights[i]))
            return;
    if (lighting.mainLight.light != nullptr)
        f(lighting.mainLight);
}

// The parsed subshader at index, or null.
Vistrel::SubShader* SubShaderAt(Shader* shader, int index);

// [SECTION] The light passes of both paths

// 2 for an area light or a baked-only light, 1 for a baked-and-realtime one, 0 for a realtime one.
int CalculateLightmappedType(const SharedLightData& light);

// How one light is drawn: passes with their stencil bases, the stencil read bits, the lighting
// layers it skips, whether its volume is marked first and how the volume meets the clip planes.
struct LightPassPlan
{
    int passCount = 1;
    int bases[2] = {0, 0};
    uint32_t readBase = kStencilDeferredGeometry;
    uint32_t lightMask = 0;
    bool renderAsQuad = false;
    bool mark = false;          // the volume lies wholly inside the depth range
    bool backFacesOnly = false; // crosses the near plane but not the far plane
};
LightPassPlan PlanLightPasses(const ActiveLight& light, int lightmappedType, const LightingLayers& layers);

// Marks the scene's pixels inside a closed volume in stencil bit 4 (the default material's pass).
const ChannelAssigns* SetRenderStateForStencilMarking(GfxDevice& device, ShaderPassContext& passContext,
                                                      unsigned lightMask, unsigned baseRef);
// All channels written, one and zero.
void RestoreOpaqueBlendState(GfxDevice& device);
// The stencil, raster and depth states of pass p of the plan.
void SetLightPassStates(GfxDevice& device, const LightPassPlan& plan, int pass);
// "korvo_LightmapFade" and "_LightShadowData" of pass p.
void SetLightPassFades(const Vector4f& fade, float shadowStrength, int lightmappedType, int pass);
// The stencil-off state both lighting steps restore.
const DeviceStencilState* CreateStencilOffState(GfxDevice& device);

// Light keyword, "_LightMatrix0", the cookie, "_LightAsQuad", "_LightPos", "_LightDir",
// "_LightColor" and the attenuation texture of one light.
void SetupLightPassValues(const ActiveLight& light, bool renderAsQuad, Korvo::Material* material,
                          ShaderPassContext& passContext);
// The light's shadow map, from the cache or rendered, with its shader values; a new map is stored
// in the camera's cache when forward receivers follow and can use it. Returns the texture to give
// back to the pool after the light's passes (null when none). Leaves the view matrix at the
// camera's; the caller restores the matrices.
RenderTexture* SetupLightShadows(const RenderLoopContext& context, const LightingContext& lighting, int shadowQuality,
                                 bool hasForwardShadowReceivers, Korvo::Material* material,
                                 const DeviceStencilState* stencilOff, ShaderPassContext& passContext);

// The built-in shader vector or matrix of that name, or -1.
int FindBuiltinVector(const char* name);
int FindBuiltinMatrix(const char* name);
void SetBuiltinVector(int index, const Vector4f& value);
void SetBuiltinMatrix(int index, const Matrix4x4f& value);
// The flat ambient colour in the active colour space as "korvo_Ambient".
void SetDeferredAmbient();
// Whether the pool texture could be had; logs the failure of the path once per process.
bool CheckDeferredTarget(RenderTexture* texture, const char* name);
