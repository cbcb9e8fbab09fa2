#include "Runtime/Camera/Culling/PerObjectLightCulling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/Camera/RendererLightProbes.h"
#include "Runtime/Camera/RenderingPath.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"

#include <algorithm>
#include <new>

namespace
{
struct CullAllPerObjectLightsJobData
{
    dynamic_array<uint8_t> needsLights{kMemTempJobAlloc}; // one flag per visible node
    VisibleNode* visibleNodes = nullptr;
    const ActiveLights* activeLights = nullptr;
    int32_t renderPath = 0;
    bool hasLightProbeTetrahedra = false;
    bool areLightProbesBaked = false;
    dynamic_array<CulledLight>* outLights = nullptr;
    dynamic_array<uint32_t>* outOffsets = nullptr;
    Matrix4x4f* spotWorldToClip = nullptr; // one per active light, set for spot lights
    dynamic_array<CulledLight>* jobLights[kPerObjectLightMaxJobs] = {};
    uint32_t* jobOffsets[kPerObjectLightMaxJobs] = {};
    uint32_t* offsets = nullptr; // one per visible node, each job's block relative to its own list
    BlockRange ranges[kPerObjectLightMaxJobs] = {};
    int blockCount = 0;
    int nodeCount = 0;
};

int ShaderPathSlot(int renderPath)
{
    return renderPath == kRenderPathPrePass ? kShaderPathPrePass : kShaderPathDeferred;
}

// A material is drawn forward in a deferred or pre-pass camera when it is transparent or its
// shader has no subshader for the camera's path.
bool IsDrawnForward(const Korvo::Material* material, int renderPath)
{
    if (material == nullptr)
        material = Korvo::Material::GetDefault();
    if (material == nullptr)
        return true;
    if (material->GetActualRenderQueue() > 2500)
        return true;
    const Shader* shader = material->GetShader();
    const Vistrel::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    return parsed == nullptr || parsed->subShaderIndexForRenderPath[ShaderPathSlot(renderPath)] == -1;
}

bool NeedsForwardLights(const BaseRenderer* renderer, int renderPath)
{
    if (renderer == nullptr)
        return false;
    const int count = renderer->GetMaterialCount();
    for (int m = 0; m < count; ++m)
        if (IsDrawnForward(renderer->GetMaterial(m), renderPath))
            return true;
    return false;
}

// Projection x flip x world-to-light of a spot light; only the node's matrix is left to apply.
void CalculateSpotWorldToClip(const SharedLightData& data, Matrix4x4f& out)
{
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(data.m_CotanHalfSpotAngle, std::max(0.0001f, data.m_Range * 0.00001f),
                                   data.m_Range);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f a;
    MultiplyMatrices4x4(&projection, &flip, &a);
    MultiplyMatrices4x4(&a, &data.m_WorldToLocal, &out);
}

bool IntersectSpotFrustumWithNode(const Matrix4x4f& worldToClip, const BaseRenderer::TransformInfo& node)
{
    Matrix4x4f c;
    MultiplyMatrices4x4(&worldToClip, &node.worldMatrix, &c);
    Plane planes[6];
    ExtractProjectionPlanes(c, planes);
    return IntersectAABBFrustumFull(node.localAABB, planes);
}

bool AcceptsLight(const ActiveLight& light, const Matrix4x4f& spotWorldToClip, const BaseRenderer::TransformInfo& info)
{
    switch (light.lightType)
    {
    case kLightDirectional:
        return true;
    case kLightSpot:
        return light.light != nullptr && IntersectAABBAABB(light.boundingBox, info.worldAABB) &&
               IntersectSpotFrustumWithNode(spotWorldToClip, info);
    case kLightPoint:
    {
        const Sphere sphere(light.position, light.range);
        return IntersectAABBSphere(info.worldAABB, sphere) &&
               IntersectTransformedAABBSphere(info.localAABB, info.worldMatrix, info.transformType, sphere);
    }
    default:
        return false;
    }
}

void CullAllPerObjectLightsJob(void* userData, unsigned jobIndex)
{
    CullAllPerObjectLightsJobData& data = *static_cast<CullAllPerObjectLightsJobData*>(userData);
    const BlockRange& range = data.ranges[jobIndex];
    dynamic_array<CulledLight>& list = *data.jobLights[jobIndex];
    uint32_t* offsets = data.jobOffsets[jobIndex];
    const ActiveLights& active = *data.activeLights;
    const size_t lightCount = active.lights.size();

    for (int k = 0; k < range.size; ++k)
    {
        const int i = range.first + k;
        VisibleNode& node = data.visibleNodes[i];
        offsets[k] = uint32_t(list.size());
        const BaseRenderer* renderer = node.renderer;
        if (data.needsLights[size_t(i)] == 0 || renderer == nullptr)
        {
            node.hasOffscreenLights = false;
            continue;
        }
        const uint32_t layerBit = 1u << (renderer->GetLayer() & 31);
        const bool lightmapped = renderer->GetLightmapIndexRaw(kStaticLightmap) < 0xFFFE;
        const bool usesProbes =
            IsUsingLightProbesForRendering(renderer, data.hasLightProbeTetrahedra, data.areLightProbesBaked);
        const bool skipBakedOnly = lightmapped || (usesProbes && data.renderPath != kRenderPathVertex);
        const BaseRenderer::TransformInfo& info = node.transformInfo;

        const size_t first = list.size();
        bool offscreen = false;
        for (size_t l = 0; l < lightCount; ++l)
        {
            const ActiveLight& light = active.lights[l];
            if ((skipBakedOnly && light.lightmappedType == 1) || (light.cullingMask & layerBit) == 0)
                continue;
            if (!AcceptsLight(light, data.spotWorldToClip[l], info))
                continue;
            list.push_back(CulledLight{uint32_t(l), CalculatePerObjectLightImportance(light, info.worldAABB)});
            offscreen = offscreen || light.isOffscreen;
        }
        if (list.size() > first)
            std::sort(list.begin() + first, list.end());
        node.hasOffscreenLights = offscreen;
    }
}

void CullAllPerObjectLightsCombineJob(void* userData)
{
    CullAllPerObjectLightsJobData* data = static_cast<CullAllPerObjectLightsJobData*>(userData);
    size_t total = 0;
    for (int j = 0; j < data->blockCount; ++j)
        total += data->jobLights[j]->size();
    dynamic_array<CulledLight>& outLights = *data->outLights;
    dynamic_array<uint32_t>& outOffsets = *data->outOffsets;
    outLights.reserve(outLights.size() + total);
    outOffsets.resize_uninitialized(size_t(data->nodeCount) + 1);
    for (int j = 0; j < data->blockCount; ++j)
    {
        const BlockRange& range = data->ranges[j];
        const uint32_t base = uint32_t(outLights.size());
        for (int k = 0; k < range.size; ++k)
            outOffsets[size_t(range.first + k)] = data->jobOffsets[j][k] + base;
        const dynamic_array<CulledLight>& list = *data->jobLights[j];
        outLights.insert(outLights.end(), list.begin(), list.end());
        KORVO_DELETE(data->jobLights[j], kMemTempJobAlloc);
    }
    outOffsets[size_t(data->nodeCount)] = uint32_t(outLights.size());
    KORVO_FREE(kMemTempJobAlloc, data->offsets);
    KORVO_FREE(kMemTempJobAlloc, data->spotWorldToClip);
    data->~CullAllPerObjectLightsJobData();
    KORVO_FREE(kMemTempJobAlloc, data);
}
} // namespace

float CalculatePerObjectLightImportance(const ActiveLight& light, const AABB& worldBounds)
{
    float importance = light.luminance;
    if (light.lightType == kLightDirectional)
    {
        if (light.light != nullptr && light.light->m_Shadows.m_Type != kShadowNone)
            importance *= kShadowedLightWeight;
    }
    else
        importance *= LightAttenuateApprox(SqrMagnitude(light.position - worldBounds.GetCenter()), light.range);
    return importance + GetRenderModeSortBias(light.lightRenderMode);
}

bool IntersectSpotLightWithNode(const ActiveLight& light, const BaseRenderer::TransformInfo& node)
{
    if (light.light == nullptr)
        return false;
    Matrix4x4f worldToClip;
    CalculateSpotWorldToClip(*light.light, worldToClip);
    return IntersectSpotFrustumWithNode(worldToClip, node);
}

int CalculatePerObjectLightBlocks(int nodeCount, int lightCount, unsigned workerCount, BlockRange* ranges)
{
    if (nodeCount <= 0)
        return 0;
    const int64_t pairs = int64_t(nodeCount) * int64_t(std::max(lightCount, 0));
    const int64_t pairJobs =
        std::max<int64_t>(1, (pairs + kPerObjectLightTestsPerJob - 1) / kPerObjectLightTestsPerJob);
    const int minPerJob = std::max(1, int(nodeCount / pairJobs));
    const int jobs = CalculateJobCountWithMinIndicesPerJob(nodeCount, minPerJob, workerCount);
    return ConfigureBlockRanges(ranges, nodeCount, std::min(jobs, int(kPerObjectLightMaxJobs)));
}

void CullAllPerObjectLights(JobFence& fence, int renderPath, dynamic_array<VisibleNode>& nodes,
                            const ActiveLights& activeLights, dynamic_array<CulledLight>& perObjectLights,
                            dynamic_array<uint32_t>& perObjectLightOffsets)
{
    const int n = int(nodes.size());
    const int lightCount = int(activeLights.lights.size());
    if (n == 0 || lightCount == 0)
        return;

    void* memory = KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(CullAllPerObjectLightsJobData), 16);
    CullAllPerObjectLightsJobData* data = new (memory) CullAllPerObjectLightsJobData();
    data->visibleNodes = nodes.data();
    data->activeLights = &activeLights;
    data->renderPath = renderPath;
    data->hasLightProbeTetrahedra = HasLightProbeTetrahedra();
    data->areLightProbesBaked = AreLightProbesBaked();
    data->outLights = &perObjectLights;
    data->outOffsets = &perObjectLightOffsets;
    data->nodeCount = n;

    data->blockCount = CalculatePerObjectLightBlocks(n, lightCount, GetJobQueueThreadCount(), data->ranges);

    data->needsLights.resize_initialized(size_t(n), 1);
    if (renderPath != kRenderPathVertex && renderPath != kRenderPathForward)
        for (int i = 0; i < n; ++i)
            data->needsLights[size_t(i)] = NeedsForwardLights(nodes[size_t(i)].renderer, renderPath) ? 1 : 0;

    data->offsets = static_cast<uint32_t*>(KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(uint32_t) * size_t(n), 16));
    data->spotWorldToClip = static_cast<Matrix4x4f*>(
        KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(Matrix4x4f) * size_t(lightCount), 16));
    for (int l = 0; l < lightCount; ++l)
    {
        const ActiveLight& light = activeLights.lights[size_t(l)];
        if (light.lightType == kLightSpot && light.light != nullptr)
            CalculateSpotWorldToClip(*light.light, data->spotWorldToClip[l]);
    }
    for (int j = 0; j < data->blockCount; ++j)
    {
        data->jobLights[j] = KORVO_NEW(dynamic_array<CulledLight>, kMemTempJobAlloc)(kMemTempJobAlloc);
        data->jobLights[j]->reserve(size_t(data->ranges[j].size) * kPerObjectLightsReservedPerNode);
        data->jobOffsets[j] = data->offsets + data->ranges[j].first;
    }
    ScheduleJobForEachInternal(fence, &CullAllPerObjectLightsJob, data, data->blockCount,
                               &CullAllPerObjectLightsCombineJob);
}
