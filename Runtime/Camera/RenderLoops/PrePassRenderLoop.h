#pragma once
// The light pre-pass of a camera's opaque objects: a base pass writes each surface's normal and
// specular data into "Deferred NormalsSpec" and marks the stencil; the lighting step accumulates
// every light into a light buffer; a final pass draws every object again with its own shader,
// which reads "_LightBuffer". What has no pre-pass subshader goes back to the caller for forward,
// which reuses the shadow maps left in the camera's cache.
//
// A pool that cannot supply the normals target or the light buffer fails the path: what was taken
// goes back and every object is handed back for forward. The object sort runs on a job; everything
// else on the main thread inside a camera render.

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

struct PrePassRenderData
{
    uint32_t roIndex;
};

struct RenderPrePassObjectSorter
{
    bool sortByDistance;
    bool operator()(const RenderObjectData& a, const RenderObjectData& b) const;
};

class PrePassRenderLoop
{
public:
    PrePassRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects);

    // The normals target; null when the pool gave none (nothing drawn, nothing kept).
    RenderTexture* RenderBasePass(RenderTexture* target, const LightingLayers& layers,
                                  RenderObjectDataContainer& remaining, bool& hasForwardShadowReceivers,
                                  MinMaxAABB& receiverBounds);
    // False when a light buffer was needed and the pool gave none.
    bool RenderLighting(ActiveLightingContext& lighting, RenderTexture* target, TextureID depthTexture,
                        RenderTexture* normals, RenderTexture*& lightBuffer, const Vector4f& fade,
                        const LightingLayers& layers, bool hasForwardShadowReceivers);
    void RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer, bool hdr);

    bool Survived() const;

    RenderLoopContext* m_Context;
    RenderObjectDataContainer* m_Objects;
    dynamic_array<PrePassRenderData> m_RenderData;
    int m_CameraID = 0;
};

void DoPrePassRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects,
                         RenderObjectDataContainer& remaining, RenderTexture*& depthRT, RenderTexture*& depthNormalsRT,
                         const ActiveLights& activeLights, bool& depthWasCopied);

// The light material of the built-in shader settings (null when missing or with fewer than 2
// passes).
Korvo::Material* GetPrePassLightMaterial();
// The run-time clean-up: the material is forgotten.
void CleanupPrepassRenderLoop(void*);

// Plugs the light pre-pass into the render loop paths.
void InstallPrePassRenderLoop();
