#pragma once
// ProbeRenderer: renders the faces of one realtime reflection probe update and convolves the
// result into its blurred mip levels. The probe manager owns a pool of them, keyed by GPU, probe
// type, resolution, HDR and colour space, and lends one to a probe while its update is under way.
// The drawing itself is installed through ProbeRendererHooks (InstallProbeRendererHooks puts in the
// real renderer); unset hooks draw nothing. Main thread only.

#include "Runtime/Utilities/Hash128.h"

class AABB;
class BaseRenderer;
class Camera;
struct IndexList;
struct ReflectionSample;
struct SceneNode;
struct SphericalHarmonicsL2;
struct VisibleNode;
class ReflectionProbe;
class RenderTexture;
class Texture;

class ProbeRenderer
{
public:
    ProbeRenderer() = default;

    // A null probe renders the sky alone; cube probes a cubemap, quad probes a 2D texture.
    void Render(ReflectionProbe* probe, int faceMask, bool useOcclusionCulling);
    // Convolves the mip levels firstMip..lastMip of the faces in faceMask.
    void Convolve(bool firstFlag, int faceMask, unsigned firstMip, unsigned lastMip, bool lastFlag);

    Hash128 m_Key;
    bool m_Free = true;
    RenderTexture* m_RenderTarget = nullptr;
    RenderTexture* m_ConvolutionTarget = nullptr;
    bool m_OwnsTextures = false;
};

struct ProbeRendererHooks
{
    void (*render)(ProbeRenderer& renderer, ReflectionProbe* probe, int faceMask, bool useOcclusionCulling) = nullptr;
    void (*convolve)(ProbeRenderer& renderer, bool firstFlag, int faceMask, unsigned firstMip, unsigned lastMip,
                     bool lastFlag) = nullptr;
    // Blends two cubemaps by `blend` into the target (a copy when both are the same).
    void (*cubemapBlend)(Texture* first, Texture* second, float blend, RenderTexture* target) = nullptr;
};

ProbeRendererHooks& GetProbeRendererHooks();

// [SECTION] The real renderer (ProbeRenderer.cpp)
// Fills the hooks with the drawing below and the GPU convolution and blend.
void InstallProbeRendererHooks();
// The faces of faceMask through the probe camera (a null probe: the sky alone); the colour is
// discarded first only when all six faces are drawn.
void ProbeRendererRenderCube(ReflectionProbe* probe, RenderTexture* target, int faceMask, bool useOcclusionCulling);
// A quad probe: one orthographic view along the probe's -forward into the 2D target.
void ProbeRendererRenderQuad(ReflectionProbe* probe, RenderTexture* target, bool useOcclusionCulling);
// The cull filter of a sky-only render: no renderer stays visible.
void PostProcessCullResultsForSkyboxProbes(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData);

// [SECTION] Renderer probe utilities
// The node's probe lighting when useProbes and the renderer has it, else a copy of ambient.
void GetAmbientAndLightProbeSHConstants(const VisibleNode& node, const SphericalHarmonicsL2& ambient, bool useProbes,
                                        SphericalHarmonicsL2& out);
// The manager's sample for a renderer that uses probes, else a copy of the default sample.
void GetReflectionSample(const BaseRenderer* renderer, const AABB& worldBounds, const ReflectionSample& defaultSample,
                         ReflectionSample* out);
