#pragma once
// The real probe renderer that InstallProbeRendererHooks puts into the probe renderers' hooks
// (ProbeRendererHooks.h), and the renderers' probe look-ups.

#include "Runtime/Camera/ProbeRendererHooks.h"

class AABB;
class BaseRenderer;
class Camera;
struct IndexList;
struct ReflectionSample;
struct SceneNode;
struct SphericalHarmonicsL2;
struct VisibleNode;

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
// The reflection-probe manager's default sample (an empty one without the manager).
const ReflectionSample& GetDefaultReflectionSample();
// The manager's sample for a renderer that uses probes, else a copy of the default sample.
void GetReflectionSample(const BaseRenderer* renderer, const AABB& worldBounds, const ReflectionSample& defaultSample,
                         ReflectionSample* out);
