#pragma once
// ProbeRenderer: renders the faces of one realtime reflection probe update and convolves the
// result into its blurred mip levels. The probe manager owns a pool of them, keyed by GPU, probe
// type, resolution, HDR and colour space, and lends one to a probe while its update is under way.
// The drawing itself is installed through ProbeRendererHooks (InstallProbeRendererHooks puts in the
// real renderer, ProbeRenderer.h); unset hooks draw nothing. Main thread only.

#include "Runtime/Utilities/Hash128.h"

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
