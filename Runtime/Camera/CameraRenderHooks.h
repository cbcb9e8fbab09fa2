#pragma once
// The steps of a camera's cull and render that belong to later stages of the pipeline: the render
// loop, image filters, flares, the skybox, the GUI layer, replacement and depth passes, intermediate
// renderers, culling groups, shadows, command-buffer camera events and the reflection probes'
// frame step. Each is a plain function pointer; an unset one does nothing (or
// answers "none"/false), so the sequence runs complete before those stages exist and each stage
// installs its own entry without touching the sequence. Unset skybox entries use the skybox unit's
// (Skybox.h). Main thread only.

#include <string>

class Camera;
struct ImageFilter;
namespace Korvo
{
class Material;
}
class RenderTexture;
class Shader;
class ShaderPassContext;
struct CullResults;
struct SceneCullingParameters;

struct CameraRenderHooks
{
    // The camera's render loop for the path (the dispatch over forward, deferred and pre-pass).
    void (*renderLoop)(Camera& camera, int renderPath, CullResults& results) = nullptr;
    // Whether a deferred path's loop is missing from this build: a camera asking for such a path
    // renders forward. Unset: none is missing.
    bool (*renderPathLacksLoop)(int renderPath) = nullptr;
    void (*cleanupAfterRenderLoop)(Camera& camera) = nullptr;

    // Image filters: preparation for this render, the targets they chose, whether any filter runs
    // after the opaque objects, the final filters, and a copy between textures.
    void (*prepareImageFilters)(Camera& camera, bool needsIntoRT, bool hdr, int antiAliasing) = nullptr;
    RenderTexture* (*imageFiltersFinalTarget)(Camera& camera) = nullptr;
    RenderTexture* (*imageFiltersBeforeOpaqueTarget)(Camera& camera) = nullptr;
    bool (*hasOpaqueImageFilters)(Camera& camera) = nullptr;
    void (*renderImageFilters)(Camera& camera, RenderTexture* target, bool afterOpaque) = nullptr;
    void (*blit)(RenderTexture* source, RenderTexture* destination) = nullptr;
    // Adds the effect to (or removes it from) the camera's chain; unset, effects are not kept.
    void (*changeImageFilter)(Camera& camera, const ImageFilter& filter, bool add) = nullptr;

    // Layers on the camera's game object: each decides whether an enabled layer is there.
    void (*renderFlareLayer)(Camera& camera) = nullptr;
    void (*renderGUILayer)(Camera& camera) = nullptr;

    // The skybox component's or the render settings' material, and drawing it.
    Korvo::Material* (*skyboxMaterial)(Camera& camera) = nullptr;
    void (*renderSkybox)(Korvo::Material* material, Camera& camera) = nullptr;

    // Depth and replacement passes over the visible nodes.
    void (*renderSceneDepthPass)(CullResults& results, ShaderPassContext& context) = nullptr;
    void (*renderSceneShaderReplacement)(CullResults& results, Shader* shader, const std::string& tag,
                                         ShaderPassContext& context) = nullptr;
    // The "Hidden/Camera-DepthNormalTexture" shader; unset: found through the script mapper.
    Shader* (*depthNormalsShader)() = nullptr;

    // One-frame renderers: the camera's own (from that index on) and the renderer scene's.
    void (*clearCameraIntermediateRenderers)(Camera& camera, int startIndex) = nullptr;
    void (*clearSceneIntermediateRenderers)() = nullptr;

    // Culling groups, during the camera's cull.
    void (*cullingGroupsCullAndSendEvents)(SceneCullingParameters& parameters, Camera& camera,
                                           CullResults& results) = nullptr;

    // Whether shadows can be drawn for this camera's render (quality, lights, device).
    bool (*shouldUseShadows)() = nullptr;

    // Command buffers: unset, a camera event runs the camera's own buffers of that event, and the
    // temporaries they took are given back after the render; set, they stand in for both. The
    // release covers the buffers of the results' shadowed lights (results may be null) and those
    // of the camera (null when the camera was destroyed during its render).
    void (*executeCameraEvent)(Camera& camera, int event) = nullptr;
    void (*releaseCommandBufferTargets)(Camera* camera, CullResults* results) = nullptr;

    // The realtime reflection probes' scheduled step, after the off-screen cameras.
    void (*reflectionProbesUpdate)() = nullptr;

    // The GI debug overlays, after the render loop and the post-render notifications.
    void (*renderGIOverlays)(Camera& camera) = nullptr;
};

CameraRenderHooks& GetCameraRenderHooks();
// Puts every hook back to unset (tests).
void ResetCameraRenderHooks();
