#pragma once
// Deferred shading of a camera's opaque objects: a geometry pass writes each surface's material
// data into a four-target G-buffer and marks the stencil; the light passes draw every light once
// as a screen quad or a stencil-marked volume into G-buffer target 3; the reflection probes draw
// into their own target, which is added to the emission; in LDR a final pass combines it all
// into the camera target. What has no deferred subshader goes back to the caller for forward.
//
// A pool that cannot supply a G-buffer target fails the path: what was taken goes back, and
// every object is handed back for forward. The object sort runs on a job; everything else on the
// main thread inside a camera render.

#include "Runtime/Camera/RenderLoops/DeferredUtils.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Geometry/AABB.h"

#include <cstdint>

class RenderTexture;
struct ActiveLights;
namespace Korvo
{
class Material;
}

struct RenderDeferredObjectSorter
{
    bool sortByDistance;
    bool operator()(const RenderObjectData& a, const RenderObjectData& b) const;
};

class DeferredRenderLoop
{
public:
    DeferredRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects);

    // False when the pool gave no target: nothing was drawn, nothing is kept.
    bool RenderGBuffer(RenderTexture* target, const LightingLayers& layers, RenderObjectDataContainer& remaining,
                       bool& hasForwardShadowReceivers, MinMaxAABB& receiverBounds, RenderTexture** gbuffer, bool hdr,
                       bool useReflections);
    void RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer);
    void RenderLighting(ActiveLightingContext& lighting, RenderTexture* target, RenderTexture** gbuffer,
                        const Vector4f& fade, const LightingLayers& layers, MinMaxAABB& receiverBounds,
                        bool hasForwardShadowReceivers);
    void RenderReflections(RenderTexture* target, RenderTexture** reflections);
    void AddReflectionsToEmission(RenderTexture* reflections, RenderTexture* emission);

    // False once the camera is gone (game code in its command buffers may destroy it); renderers
    // destroyed meanwhile leave the cull results.
    bool Survived() const;

    RenderLoopContext* context;
    RenderObjectDataContainer* objects;
    dynamic_array<uint32_t> order;
    int cameraID = 0;
};

void DoDeferredRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects,
                          RenderObjectDataContainer& remaining, RenderTexture*& depthRT,
                          RenderTexture*& depthNormalsRT, const ActiveLights& activeLights, bool& depthWasCopied);

// The light and reflection materials of the built-in shader settings (null when missing).
Korvo::Material* GetDeferredLightMaterial();
Korvo::Material* GetDeferredReflectionsMaterial();

// The order two reflection probes draw in.
class ReflectionProbe;
struct ReflProbeSorter
{
    bool operator()(const ReflectionProbe* a, const ReflectionProbe* b) const;
};

// Plugs deferred shading into the render loop paths.
void InstallDeferredRenderLoop();
