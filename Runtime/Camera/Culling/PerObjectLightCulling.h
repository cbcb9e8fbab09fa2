#pragma once
// Per-object light culling: after scene and light culling, every visible node gets the active
// lights that may light it, by decreasing importance, in two flat arrays of the cull results: the
// lights of node i are perObjectLights[offsets[i], offsets[i + 1]). The lists are computed on jobs
// of about 500 node-light tests each and joined in node order by a combine job, so the result does
// not depend on the number of workers.

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/Jobs.h"

#include <cstdint>

enum
{
    kPerObjectLightTestsPerJob = 500,
    kPerObjectLightMaxJobs = 16,
    kPerObjectLightsReservedPerNode = 5,
};

// Schedules the jobs and their combine job into `fence`. With no visible node or no active light
// nothing is scheduled and both outputs stay as they are. In a deferred or light pre-pass camera
// only nodes with a material drawn forward (queue above 2500, or a shader without a pass for the
// path) get lights; the others get empty lists. Materials are read here, on the main thread; the
// nodes, lights and outputs must stay in place until the fence completes.
void CullAllPerObjectLights(JobFence& fence, int renderPath, dynamic_array<VisibleNode>& nodes,
                            const ActiveLights& activeLights, dynamic_array<CulledLight>& perObjectLights,
                            dynamic_array<uint32_t>& perObjectLightOffsets);

// The node blocks of the jobs: each tests at least about 500 node-light pairs (nodeCount /
// ceil(nodeCount x lightCount / 500) nodes, at least 1), in as many blocks as the job system's rule
// for that minimum gives (1 without workers, at most 16). Returns the block count.
int CalculatePerObjectLightBlocks(int nodeCount, int lightCount, unsigned workerCount, BlockRange* ranges);

// The importance of an accepted light for a node: the luminance (times 16 for a shadowed
// directional light; times the approximate attenuation at the bounds' centre for a local light)
// plus the render-mode bias.
float CalculatePerObjectLightImportance(const ActiveLight& light, const AABB& worldBounds);
// Whether a spot light's cone reaches the node's local bounds (after its box test).
bool IntersectSpotLightWithNode(const ActiveLight& light, const BaseRenderer::TransformInfo& node);
