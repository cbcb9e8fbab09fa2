#pragma once
// CullResults: what one camera's scene cull produced: the visible indices of every renderer list,
// one VisibleNode per visible renderer with its transform data copied out (list 0 first, each list
// in index order), the renderers that asked for "OnWillRenderObject" and, per renderer type with
// registered callbacks, the visible renderers of that type.
//
// CullScene runs the scene culling jobs (a job set over the non-empty lists, at most 16 blocks a
// list, each followed by a combine job that compacts the list in ascending order) and the node
// preparation job on the job system, then, on the main thread with the renderer scene locked, the
// after-culling callbacks, "OnWillRenderObject" and the per-type callbacks. With cullLights and a
// shadow cull data, CullLights (LightCulling.h) fills the active lights and the shadowed lights on
// the main thread while the scene jobs run, and the shadowed lights' caster lists fill on jobs
// (ShadowCulling.h); after the callbacks the per-object light lists are culled on jobs
// (Culling/PerObjectLightCulling.h). The occlusion module is not part of these results: its fence
// stays clear.

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/ShaderReplaceData.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Geometry/BaseRenderer.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Jobs/Jobs.h"

class Camera;

struct alignas(16) VisibleNode
{
    BaseRenderer::TransformInfo transformInfo;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f; // kLODFadeDisabled outside LOD groups
    bool hasOffscreenLights = false;
};

// One shadow-casting active light; its caster lists and their fence are filled by shadow-caster
// culling, which culls with the light's own copy of the camera's parameters.
struct alignas(16) ShadowedLight
{
    int32_t lightIndex = 0;
    SceneCullingParameters cullingParameters;
    CullingOutput visibleShadowCasters;
    JobFence cullingFence;
};

enum
{
    kSceneCullingMinIndicesPerJob = 256,
    kSceneCullingMaxBlocks = 16,
    kPrepareSceneNodesMinIndicesPerJob = 500,
};

struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Without occlusion data the static list is sized with the others by InitDynamic.
    void Init(const void* umbraTome);
    // Visible lists 1 to 4 (and 0 without an occlusion buffer) get room for their renderer counts.
    void InitDynamic(const RendererCullData* renderers);

    JobFence occlusionCullingFence;
    JobFence sceneCullingFence;
    CullingOutput sceneCullingOutput;
    JobFence prepareSceneNodesFence;
    dynamic_array<VisibleNode> nodes;
    dynamic_array<BaseRenderer*> cullCallbackRenderers;
    dynamic_array<BaseRenderer*> rendererTypeNodes[kRendererTypeCount];
    ActiveLights activeLights;
    JobFence perObjectLightCullingFence;
    // The lights of node i: perObjectLights[perObjectLightOffsets[i], perObjectLightOffsets[i + 1]).
    dynamic_array<CulledLight> perObjectLights{kMemTempJobAlloc};
    dynamic_array<uint32_t> perObjectLightOffsets{kMemTempJobAlloc};
    dynamic_array<ShadowedLight> shadowedLights{kMemTempAlloc}; // reserved before filling: lights point in
    SceneCullingParameters sceneCullParameters;
    dynamic_array<LODDataArray> lodDataArrays;
    ShadowCullData* shadowCullData = nullptr; // owned; allocated under "TempAlloc" (CreateShadowCullData)
    JobFence combinedDynamicVisibleListFence;
    ShaderReplaceData shaderReplaceData;
    bool isValid = false;
    // The renderer scene's removal record from the cull on (ForgetRemovedRenderers).
    bool recordsRemovals = false;
    size_t removedRenderersSeen = 0;
};

// A shadow cull data for results.shadowCullData, freed with the results.
ShadowCullData* CreateShadowCullData();

// The scene's static and dynamic halves and its intermediate renderers as renderer lists 0 to 2;
// lists 3 and 4 empty.
void FillSceneRendererLists(class RendererScene& scene, RendererCullData* renderers);

// The culling sequence: jobs, after-culling callbacks, "OnWillRenderObject", per-type callbacks,
// transform copies. The parameters' renderer lists and LOD data must stay in place until it returns.
void CullScene(SceneCullingParameters& parameters, const Camera* camera, CullResults& results);
// Schedules the scene culling jobs of every non-empty list into jobSetFence (nothing for none).
void CullDynamicScene(JobFence& jobSetFence, const JobFence& dependency, const SceneCullingParameters& parameters,
                      CullingOutput& output);
// Schedules the node preparation after the scene culling (nothing when every list is empty).
void PrepareSceneNodes(CullResults& results);
// Waits for every job that may still write into the results.
void SyncFenceCullResults(CullResults& results);
// After game code ran during the cull or the render: the renderers removed since the cull (or the
// last call) leave the results. Their visible nodes keep their place with no renderer, and the
// callback and per-type lists lose them. The per-object light jobs finish first.
void ForgetRemovedRenderers(CullResults& results);
// Sends "OnWillRenderObject" to the game object of each renderer, with the renderer scene locked.
void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers);
int CountListsWithValidRendererCount(const RendererCullData* renderers);

// The blocks one list is culled in: 1 without workers (or when singleBlock), otherwise
// min(ceil(count / 256), 2 + 2 * workers, 16) blocks of ceil(count / blocks), the rest in the last.
int CalculateSceneCullingBlocks(int count, bool singleBlock, unsigned workerCount, BlockRange* ranges);
