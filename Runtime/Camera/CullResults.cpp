#include "Runtime/Camera/CullResults.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingUtility.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/LOD/CameraLODData.h"
#include "Runtime/Graphics/Renderer.h"

#include <algorithm>
#include <new>

// [SECTION] Parameters and output

void SetCullingPlanes(CullingParameters& parameters, const Plane* planes, int count)
{
    count = std::max(0, std::min(count, int(kMaxCullingPlanes)));
    parameters.cullingPlaneCount = count;
    for (int i = 0; i < count; ++i)
        parameters.cullingPlanes[i] = planes[i];
    parameters.optimizedPlaneCount = PrepareOptimizedPlanes(parameters.cullingPlanes, count,
                                                            parameters.optimizedCullingPlanes);
}

// The camera's part of its culling parameters; here, with the planes, so that the shadow casters' cull
// (below the camera's render) can ask it too.
void Camera::CalculateCustomCullingParameters(CullingParameters& parameters, const Plane* planes, int planeCount) const
{
    parameters.isOrthographic = m_Orthographic;
    parameters.lodPosition = GetPosition();
    parameters.lodFieldOfView = GetFov();
    parameters.orthoSize = m_OrthographicSize;
    parameters.cameraPixelHeight = int(GetCameraRect().height);
    SetCullingPlanes(parameters, planes, planeCount);
    parameters.cullingPlaneCount = planeCount;
    parameters.layerCull = kLayerCullNone;
    parameters.cullingMask = m_CullingMask.m_Bits;
}

void CreateCullingOutput(const RendererCullData* renderers, CullingOutput& output)
{
    for (int i = 0; i < kVisibleListCount; ++i)
        InitIndexList(output.visible[i], int(renderers[i].rendererCount));
}

void DestroyCullingOutput(CullingOutput& output)
{
    for (IndexList& list : output.visible)
        DestroyIndexList(list);
}

int CountListsWithValidRendererCount(const RendererCullData* renderers)
{
    int count = 0;
    for (int i = 0; i < kVisibleListCount; ++i)
        if (renderers[i].rendererCount != 0)
            ++count;
    return count;
}

void FillSceneRendererLists(RendererScene& scene, RendererCullData* renderers)
{
    const int staticCount = scene.GetStaticObjectCount();
    renderers[kStaticRenderers].nodes = scene.GetStaticSceneNodes();
    renderers[kStaticRenderers].bounds = scene.GetStaticBoundingBoxes();
    renderers[kStaticRenderers].rendererCount = uint32_t(staticCount);
    renderers[kDynamicRenderers].nodes = scene.GetDynamicSceneNodes();
    renderers[kDynamicRenderers].bounds = scene.GetDynamicBoundingBoxes();
    renderers[kDynamicRenderers].rendererCount = uint32_t(scene.GetDynamicObjectCount());
    for (int i = kSceneIntermediateRenderers; i < kVisibleListCount; ++i)
        renderers[i] = RendererCullData();
    scene.GetIntermediateRenderers().FillCullData(renderers[kSceneIntermediateRenderers]);
}

// [SECTION] Cull results

CullResults::CullResults()
    : nodes(kMemTempJobAlloc), cullCallbackRenderers(kMemTempJobAlloc), lodDataArrays(kMemTempAlloc)
{
    for (dynamic_array<BaseRenderer*>& list : rendererTypeNodes)
        list = dynamic_array<BaseRenderer*>(kMemTempJobAlloc);
}

CullResults::~CullResults()
{
    SyncFenceCullResults(*this);
    if (recordsRemovals)
        Korvo::GetRendererScene().EndRemovalRecord();
    DestroyCullingOutput(sceneCullingOutput);
    for (ShadowedLight& shadowed : shadowedLights)
        DestroyCullingOutput(shadowed.visibleShadowCasters);
    if (shadowCullData != nullptr)
        KORVO_DELETE(shadowCullData, kMemTempAlloc);
}

ShadowCullData* CreateShadowCullData() { return KORVO_NEW(ShadowCullData, kMemTempAlloc)(); }

void CullResults::Init(const void* umbraTome)
{
    // With occlusion data the module would size the static list and make its buffer; none is installed.
    sceneCullingOutput.umbraOcclusionBuffer = nullptr;
    sceneCullingOutput.useUmbraOcclusionCulling = false;
    (void)umbraTome;
    activeLights.numDirLights = 0;
    activeLights.numSpotLights = 0;
    activeLights.numPointLights = 0;
    activeLights.numOffScreenSpotLights = 0;
    activeLights.numOffScreenPointLights = 0;
}

void CullResults::InitDynamic(const RendererCullData* renderers)
{
    const int first = sceneCullingOutput.umbraOcclusionBuffer != nullptr ? 1 : 0;
    for (int i = first; i < kVisibleListCount; ++i)
    {
        DestroyIndexList(sceneCullingOutput.visible[i]);
        InitIndexList(sceneCullingOutput.visible[i], int(renderers[i].rendererCount));
    }
}

void SyncFenceCullResults(CullResults& results)
{
    CompleteFenceInternal(results.occlusionCullingFence);
    CompleteFenceInternal(results.sceneCullingFence);
    CompleteFenceInternal(results.prepareSceneNodesFence);
    CompleteFenceInternal(results.perObjectLightCullingFence);
    CompleteFenceInternal(results.combinedDynamicVisibleListFence);
    for (ShadowedLight& shadowed : results.shadowedLights)
        CompleteFenceInternal(shadowed.cullingFence);
}

int CalculateSceneCullingBlocks(int count, bool singleBlock, unsigned workerCount, BlockRange* ranges)
{
    if (count <= 0)
        return 0;
    const int jobs = singleBlock ? 1 : CalculateJobCountWithMinIndicesPerJob(count, kSceneCullingMinIndicesPerJob,
                                                                             workerCount);
    return ConfigureBlockRanges(ranges, count, std::min(jobs, int(kSceneCullingMaxBlocks)));
}

// [SECTION] Scene culling jobs

namespace
{
struct SceneCullingJobData
{
    const SceneCullingParameters* parameters;
    RendererCullData renderers;
    IndexList* output;
    bool staticWithOcclusion;
    int listIndex;
    int blockCount;
    BlockRange ranges[kSceneCullingMaxBlocks];
    int survivors[kSceneCullingMaxBlocks];
};

void SceneCullingJob(void* userData, unsigned blockIndex)
{
    SceneCullingJobData& data = *static_cast<SceneCullingJobData*>(userData);
    const BlockRange& range = data.ranges[blockIndex];
    data.survivors[blockIndex] = 0;
    if (data.staticWithOcclusion)
        return;
    const SceneCullingParameters& parameters = *data.parameters;
    IndexList list;
    list.indices = data.output->indices + range.first;
    list.reservedSize = range.size;
    ProcessIndexListIsNodeVisibleStep1(parameters, data.renderers.nodes, range.first, range.first + range.size, list);
    CullObjectsWithoutUmbra(parameters, data.renderers.bounds, list);
    ProcessIndexListIsNodeVisibleStep2(parameters, data.renderers.nodes, data.renderers.bounds, list);
    if (parameters.cullFilter)
        parameters.cullFilter(data.renderers.nodes, data.renderers.bounds, list, parameters.cullFilterUserData);
    data.survivors[blockIndex] = list.size;
}

void SceneCullingCombineJob(void* userData)
{
    SceneCullingJobData* data = static_cast<SceneCullingJobData*>(userData);
    if (!data->staticWithOcclusion)
        CombineBlockSurvivors(*data->output, data->ranges, data->survivors, data->blockCount);
    data->~SceneCullingJobData();
    KORVO_FREE(kMemTempJobAlloc, data);
}
} // namespace

void CullDynamicScene(JobFence& jobSetFence, const JobFence& dependency, const SceneCullingParameters& parameters,
                      CullingOutput& output)
{
    const int listCount = CountListsWithValidRendererCount(parameters.renderers);
    if (listCount == 0)
        return;
    const unsigned workers = GetJobQueueThreadCount();
    BeginJobSet(jobSetFence, listCount);
    for (int i = 0; i < kVisibleListCount; ++i)
    {
        const RendererCullData& renderers = parameters.renderers[i];
        if (renderers.rendererCount == 0)
            continue;
        void* memory = KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(SceneCullingJobData), alignof(SceneCullingJobData));
        SceneCullingJobData* data = new (memory) SceneCullingJobData();
        data->parameters = &parameters;
        data->renderers = renderers;
        data->output = &output.visible[i];
        data->staticWithOcclusion = i == kStaticRenderers && output.useUmbraOcclusionCulling;
        data->listIndex = i;
        // Never more entries than the list has room for.
        const int count = std::min(int(renderers.rendererCount), data->output->reservedSize);
        data->blockCount = CalculateSceneCullingBlocks(count, data->staticWithOcclusion, workers, data->ranges);
        if (data->blockCount == 0)
        {
            data->output->size = 0;
            data->~SceneCullingJobData();
            KORVO_FREE(kMemTempJobAlloc, data);
            continue;
        }
        ScheduleJobForEachJobSetInternal(jobSetFence, &SceneCullingJob, data, data->blockCount, dependency,
                                         &SceneCullingCombineJob);
    }
    EndJobSet(jobSetFence);
}

// [SECTION] Node preparation

namespace
{
struct PrepareBlock
{
    int list;
    int firstInList; // position in the list's visible indices
    int count;
    int nodeOffset; // entry of results.nodes for the first position
    dynamic_array<BaseRenderer*>* cullCallbacks; // this block's renderers for "OnWillRenderObject"
    dynamic_array<BaseRenderer*>* typed;         // this block's renderers of flagged types
};

struct PrepareSceneNodesData
{
    CullResults* results;
    bool typeFlagged[kRendererTypeCount];
    bool anyTypeFlagged; // otherwise the renderers themselves are not read
};

struct PrepareBlocks
{
    PrepareSceneNodesData* data;
    PrepareBlock* blocks;
};

void PrepareSceneNodesJob(void* userData, unsigned blockIndex)
{
    const PrepareBlocks& job = *static_cast<const PrepareBlocks*>(userData);
    PrepareBlock& block = job.blocks[blockIndex];
    const PrepareSceneNodesData& all = *job.data;
    CullResults& results = *all.results;
    const SceneCullingParameters& parameters = results.sceneCullParameters;
    const RendererCullData& renderers = parameters.renderers[block.list];
    const IndexList& visible = results.sceneCullingOutput.visible[block.list];
    for (int i = 0; i < block.count; ++i)
    {
        const SceneNode& node = renderers.nodes[visible.indices[block.firstInList + i]];
        VisibleNode& out = results.nodes[size_t(block.nodeOffset + i)];
        out.renderer = node.renderer;
        out.hasOffscreenLights = false;
        out.lodFade = kLODFadeDisabled;
        if (node.lodIndexMask != 0 && node.lodGroupCollection < parameters.lodDataArrayCount &&
            parameters.lodDataArrays != nullptr)
        {
            const LODDataArray& lod = parameters.lodDataArrays[node.lodGroupCollection];
            if (int(node.lodGroupIndex) < lod.count)
                out.lodFade = LODGroupManager::CalculateLODFade(node.lodGroupIndex, node.lodIndexMask, lod.masks,
                                                                lod.fades);
        }
        if (node.renderer == nullptr)
            continue;
        if (node.needsCullCallback)
            block.cullCallbacks->push_back(node.renderer);
        if (!all.anyTypeFlagged)
            continue;
        const int type = int(node.renderer->GetRendererType());
        if (type < kRendererTypeCount && all.typeFlagged[type])
            block.typed->push_back(node.renderer);
    }
}

void PrepareSceneNodesJobAll(void* userData)
{
    PrepareSceneNodesData& data = *static_cast<PrepareSceneNodesData*>(userData);
    CullResults& results = *data.results;
    const CullingOutput& output = results.sceneCullingOutput;

    int offsets[kVisibleListCount];
    int total = 0;
    for (int i = 0; i < kVisibleListCount; ++i)
    {
        offsets[i] = total;
        total += output.visible[i].size;
    }
    results.nodes.resize_uninitialized(size_t(total));
    data.anyTypeFlagged = false;
    for (int t = 0; t < kRendererTypeCount; ++t)
    {
        data.typeFlagged[t] = GlobalCallbacks::Get().rendererCullingOutputReady[t].Count() != 0;
        data.anyTypeFlagged = data.anyTypeFlagged || data.typeFlagged[t];
    }

    // Blocks of at least 500 entries, never across lists.
    BlockRange ranges[kVisibleListCount][kSceneCullingMaxBlocks];
    int rangeCounts[kVisibleListCount];
    int blockCount = 0;
    for (int i = 0; i < kVisibleListCount; ++i)
    {
        const int size = output.visible[i].size;
        const int jobs = std::min(CalculateJobCountWithMinIndicesPerJob(size, kPrepareSceneNodesMinIndicesPerJob),
                                  int(kSceneCullingMaxBlocks));
        rangeCounts[i] = ConfigureBlockRanges(ranges[i], size, jobs);
        blockCount += rangeCounts[i];
    }
    if (blockCount > 0)
    {
        PrepareBlock* blocks = static_cast<PrepareBlock*>(
            KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(PrepareBlock) * size_t(blockCount), alignof(PrepareBlock)));
        int b = 0;
        for (int i = 0; i < kVisibleListCount; ++i)
            for (int r = 0; r < rangeCounts[i]; ++r, ++b)
            {
                blocks[b].list = i;
                blocks[b].firstInList = ranges[i][r].first;
                blocks[b].count = ranges[i][r].size;
                blocks[b].nodeOffset = offsets[i] + ranges[i][r].first;
                blocks[b].cullCallbacks = KORVO_NEW(dynamic_array<BaseRenderer*>, kMemTempJobAlloc)(kMemTempJobAlloc);
                blocks[b].typed = KORVO_NEW(dynamic_array<BaseRenderer*>, kMemTempJobAlloc)(kMemTempJobAlloc);
            }
        PrepareBlocks job = {&data, blocks};
        JobFence fence;
        ScheduleJobForEachInternal(fence, &PrepareSceneNodesJob, &job, blockCount, nullptr);
        CompleteFenceInternal(fence);

        // In block order, which is the order of the nodes.
        for (int k = 0; k < blockCount; ++k)
        {
            for (BaseRenderer* renderer : *blocks[k].cullCallbacks)
                results.cullCallbackRenderers.push_back(renderer);
            for (BaseRenderer* renderer : *blocks[k].typed)
                results.rendererTypeNodes[int(renderer->GetRendererType())].push_back(renderer);
            KORVO_DELETE(blocks[k].cullCallbacks, kMemTempJobAlloc);
            KORVO_DELETE(blocks[k].typed, kMemTempJobAlloc);
        }
        KORVO_FREE(kMemTempJobAlloc, blocks);
    }
    data.~PrepareSceneNodesData();
    KORVO_FREE(kMemTempJobAlloc, &data);
}
} // namespace

void PrepareSceneNodes(CullResults& results)
{
    if (CountListsWithValidRendererCount(results.sceneCullParameters.renderers) == 0)
        return;
    void* memory = KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(PrepareSceneNodesData), 16);
    PrepareSceneNodesData* data = new (memory) PrepareSceneNodesData();
    data->results = &results;
    ScheduleJobDependsInternal(results.prepareSceneNodesFence, &PrepareSceneNodesJobAll, data,
                               results.sceneCullingFence);
}

// [SECTION] The culling sequence

void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers)
{
    if (renderers.empty())
        return;
    // A receiver may destroy any renderer of the list: each is looked up again by its ID.
    dynamic_array<int> ids(kMemTempAlloc);
    for (BaseRenderer* base : renderers)
    {
        const Renderer* renderer = dynamic_cast<Renderer*>(base);
        ids.push_back(renderer != nullptr ? renderer->GetInstanceID() : 0);
    }
    RendererScene& scene = Korvo::GetRendererScene();
    scene.SetPreventAddRemoveRenderer(true);
    for (int id : ids)
    {
        Renderer* renderer = id != 0 ? dynamic_cast<Renderer*>(Object::IDToPointer(id)) : nullptr;
        if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr || !renderer->IsInScene())
            continue;
        MessageData data;
        renderer->SendMessageAny(kOnWillRenderObject, data);
    }
    scene.SetPreventAddRemoveRenderer(false);
}

void ForgetRemovedRenderers(CullResults& results)
{
    if (!results.recordsRemovals)
        return;
    const RendererScene& scene = Korvo::GetRendererScene();
    const size_t count = scene.GetRemovedRendererCount();
    if (count <= results.removedRenderersSeen)
        return;
    if (!results.perObjectLightCullingFence.IsNull())
        CompleteFenceInternal(results.perObjectLightCullingFence);
    for (size_t r = results.removedRenderersSeen; r < count; ++r)
    {
        const BaseRenderer* removed = scene.GetRemovedRenderer(r);
        for (VisibleNode& node : results.nodes)
            if (node.renderer == removed)
                node.renderer = nullptr;
        auto drop = [removed](dynamic_array<BaseRenderer*>& list) {
            list.erase(std::remove(list.begin(), list.end(), removed), list.end());
        };
        drop(results.cullCallbackRenderers);
        for (dynamic_array<BaseRenderer*>& list : results.rendererTypeNodes)
            drop(list);
    }
    results.removedRenderersSeen = count;
}

void CullScene(SceneCullingParameters& parameters, const Camera* camera, CullResults& results)
{
    RendererScene& scene = Korvo::GetRendererScene();
    if (!results.recordsRemovals)
    {
        scene.BeginRemovalRecord();
        results.recordsRemovals = true;
    }
    results.removedRenderersSeen = scene.GetRemovedRendererCount();
    results.sceneCullParameters = parameters;
    SceneCullingParameters& own = results.sceneCullParameters;
    own.sceneCullingOutput = &results.sceneCullingOutput;
    parameters.sceneCullingOutput = &results.sceneCullingOutput;

    CullDynamicScene(results.sceneCullingFence, results.occlusionCullingFence, own, results.sceneCullingOutput);
    PrepareSceneNodes(results);
    if (own.cullLights)
        CullLights(own, results);

    CompleteFenceInternal(results.sceneCullingFence);
    scene.SetPreventAddRemoveRenderer(true);
    GlobalCallbacks::Get().cullingOutputReady.Invoke(static_cast<const IndexList*>(results.sceneCullingOutput.visible),
                                                     static_cast<const RendererCullData*>(own.renderers));
    scene.SetPreventAddRemoveRenderer(false);

    CompleteFenceInternal(results.prepareSceneNodesFence);
    InvokeOnWillRenderObject(results.cullCallbackRenderers);
    ForgetRemovedRenderers(results);

    scene.SetPreventAddRemoveRenderer(true);
    Camera* mutableCamera = const_cast<Camera*>(camera);
    for (int t = 0; t < kRendererTypeCount; ++t)
    {
        dynamic_array<BaseRenderer*>& list = results.rendererTypeNodes[t];
        if (list.empty() || GlobalCallbacks::Get().rendererCullingOutputReady[t].Count() == 0)
            continue;
        GlobalCallbacks::Get().rendererCullingOutputReady[t].Invoke(list.data(), int(list.size()), mutableCamera);
    }
    scene.SetPreventAddRemoveRenderer(false);

    // Callbacks may have moved objects: the transforms are copied after them.
    for (VisibleNode& node : results.nodes)
    {
        if (node.renderer == nullptr)
            continue;
        node.renderer->UpdateTransformInfoIfDirty();
        node.transformInfo = node.renderer->GetTransformInfo();
    }
    if (own.cullLights)
        CullAllPerObjectLights(results.perObjectLightCullingFence, own.renderPath, results.nodes, results.activeLights,
                               results.perObjectLights, results.perObjectLightOffsets);
    results.isValid = true;
}
