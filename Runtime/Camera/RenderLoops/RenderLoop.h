#pragma once
// The render loop of a camera: the state the loops share (RenderLoopContext), the opaque and
// transparent object lists, and the temporary render textures of the current render.
// DoRenderLoop is the one entry from the camera: it turns the culled visible renderers into one
// RenderObjectData per drawn material, split at render queue 2500, runs the opaque objects through
// the camera's path, then the skybox, the after-opaque image filters, the transparent objects
// (always forward) and the depth-texture updates for what a deferred path left to forward.
//
// The paths themselves (forward, deferred shading, light pre-pass) and the depth and replacement
// passes over object lists are reached through RenderLoopPaths; an unset entry does nothing, except
// that a deferred path without its loop draws its opaque objects forward. The loop owns the
// camera's image-effect chain. Main thread only.

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RenderingPath.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <string>

class Camera;
class RenderLoop;
class RenderTexture;
class Shader;
class ShaderPassContext;
class ShadowMapCache;
struct ActiveLights;
struct CullResults;
struct ShaderReplaceData;
struct ShadowCullData;
struct VisibleNode;
namespace Korvo
{
class Material;
}

enum
{
    kRenderQueueOpaqueLast = 2500,
    kRenderQueueTransparentFirst = 2501,
    kRenderQueueLast = 5000,
    kRenderLoopTempBufferCount = 15, // indexed by built-in render texture type
    kRenderLoopTempBufferActive = 1, // the currently active render texture
    kSubShaderIndexNone = 0x7FFF,
};

struct RenderLoopContext
{
    Camera* camera = nullptr;
    CullResults* cullResults = nullptr; // only inside DoRenderLoop
    ShadowCullData* shadowCullData = nullptr;
    ShadowMapCache* shadowMapCache = nullptr;
    Matrix4x4f worldToCameraMatrix;
    Rectf renderRect;
    Vector3f cameraPosition;
    bool sortOrthographic = false; // transparent objects sort by view depth
    bool dontRenderRenderables = false;
    bool renderingShaderReplace = false;
    int32_t renderQueueBegin = 0;
    int32_t renderQueueEnd = 0;
    RenderLoop* renderLoop = nullptr;
};

// One drawn material of a visible renderer, with every sort key the loops need.
struct RenderObjectData
{
    Korvo::Material* material;
    int16_t queueIndex;
    int16_t subsetIndex;
    uint16_t subShaderIndex : 15; // kSubShaderIndexNone: none chosen yet
    uint16_t mirrored : 1;        // odd negative scale
    int16_t sourceMaterialIndex;
    LightmapIndices lightmapIndex;
    int32_t staticBatchIndex;
    float distance;          // sort distance: view z (orthographic sorting) or -squared distance, minus the fudge
    float distanceAlongView; // depth of the bounds centre in front of the camera
    VisibleNode* visibleNode;
    Shader* shader; // the replacement shader when there is one
    int16_t distanceSortPriority;
    uint32_t sortingKey;
};

typedef dynamic_array<RenderObjectData> RenderObjectDataContainer;

class RenderLoop
{
public:
    explicit RenderLoop(Camera& camera);
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    // The camera's matrix, position and render rectangle into the context, the sort mode and the
    // two flags; both lists emptied (their memory kept) and the temporary buffers forgotten.
    void PrepareFrame(bool dontRenderRenderables, bool renderingShaderReplace);

    RenderLoopContext m_Context;
    RenderObjectDataContainer m_Objects[2]; // opaque, transparent
    RenderTexture* m_TempBuffers[kRenderLoopTempBufferCount] = {};
    ImageFilters m_ImageFilters;
};

RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);
// The camera's loop, made on first use (the camera deletes it when it goes away).
RenderLoop& GetCameraRenderLoop(Camera& camera);

void DoRenderLoop(RenderLoop& loop, RenderingPath path, CullResults& results, ShadowMapCache* shadowMapCache,
                  bool dontRenderRenderables);

// After a deferred path: the opaque objects it could not draw, forward (fog off around them for
// deferred shading), then added to the depth textures.
void RenderRemainingObjectsThatCantHandleDeferred(RenderingPath path, RenderLoop& loop, CullResults& results,
                                                  bool depthWasCopied, RenderTexture* depthRT,
                                                  RenderTexture* depthNormalsRT, RenderObjectDataContainer& remaining);
// Adds forward-drawn objects to the depth textures a deferred path produced.
void UpdateCameraDepthTextures(Camera& camera, RenderTexture* depthRT, RenderTexture* depthNormalsRT,
                               RenderObjectDataContainer& objects, const ShaderReplaceData& replacement,
                               bool depthWasCopied, bool skipDepth, bool beforeOpaqueImageFilters,
                               ShaderPassContext& passContext);
// Camera events 12 and 13 (afterOpaque) or 18 and 19 around the image filters' stage; an
// after-opaque stage not compositing through the screen leaves the camera drawing into the
// filters' after-opaque target.
void RenderImageFilters(RenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque);
// Gives every registered temporary buffer and the image filters' targets back to the pool and
// clears the grab-pass state.
void CleanupAfterRenderLoop(RenderLoop& loop);
void AddRenderLoopTempBuffer(RenderLoop& loop, int type, RenderTexture* texture);
// Type 1: the active render texture; other types in range: the slot; else none.
RenderTexture* GetRenderLoopTempBuffer(RenderLoop& loop, int type);

// Remembers the device's wireframe state and restores it when it ends.
class SetAndRestoreWireframeMode
{
public:
    SetAndRestoreWireframeMode();
    ~SetAndRestoreWireframeMode();
    SetAndRestoreWireframeMode(const SetAndRestoreWireframeMode&) = delete;
    SetAndRestoreWireframeMode& operator=(const SetAndRestoreWireframeMode&) = delete;

private:
    bool m_Wireframe;
};

// The loop stages that live with the paths and the image filters.
struct RenderLoopPaths
{
    // Forward shading of a list (opaque or transparent) within the context's queue window.
    void (*forward)(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                    bool disableDynamicBatching, const ActiveLights& lights, bool clearTarget,
                    int renderFlags) = nullptr;
    // Deferred shading (3) and the light pre-pass (2): what they cannot draw goes to remaining.
    typedef void (*DeferredPath)(RenderLoopContext& context, RenderObjectDataContainer& objects,
                                 RenderObjectDataContainer& remaining, RenderTexture*& depthRT,
                                 RenderTexture*& depthNormalsRT, const ActiveLights& lights, bool& depthWasCopied);
    DeferredPath deferred = nullptr;
    DeferredPath prePass = nullptr;
    void (*sceneDepthPass)(RenderObjectDataContainer& objects, const ShaderReplaceData& replacement, bool,
                           ShaderPassContext& passContext) = nullptr;
    void (*sceneShaderReplacement)(RenderObjectDataContainer& objects, Shader* shader, const std::string& tag,
                                   ShaderPassContext& passContext) = nullptr;
    // The render settings' fog, switched off around what deferred shading leaves to forward.
    bool (*getUseFog)() = nullptr;
    void (*setUseFogNoDirty)(bool useFog) = nullptr;
};

RenderLoopPaths& GetRenderLoopPaths();
void ResetRenderLoopPaths();

// The camera's render loop, which deferred paths lack their loop, the loop clean-up and image-filter
// hooks (with the copy blit), the intermediate renderer clears and the command-buffer temporaries'
// release, on CameraRenderHooks.
void InstallRenderLoopHooks();
