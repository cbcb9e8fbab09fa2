#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeUtility.h"
#include "Runtime/Camera/ShaderReplaceData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TransformType.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
const int kShadowCastingShadowsOnly = 3;

int LightShadowBiasParam()
{
    static const int s_Index = [] {
        int index = -1;
        return IsVectorBuiltinParam("korvo_LightShadowBias", &index) ? index : -1;
    }();
    return s_Index;
}

// The keywords of a directional light's hard shadows outside screen space: shadow-caster passes
// compile their directional depth variant.
void SetDirectionalDepthKeywords(ShaderPassContext& context)
{
    static const ShaderKeyword kOff = keywords::Create("SHADOWS_OFF");
    static const ShaderKeyword kSoft = keywords::Create("SHADOWS_SOFT");
    static const ShaderKeyword kNative = keywords::Create("SHADOWS_NATIVE");
    static const ShaderKeyword kSplitSpheres = keywords::Create("SHADOWS_SPLIT_SPHERES");
    static const ShaderKeyword kDepth = keywords::Create("SHADOWS_DEPTH");
    static const ShaderKeyword kScreen = keywords::Create("SHADOWS_SCREEN");
    static const ShaderKeyword kCube = keywords::Create("SHADOWS_CUBE");
    for (ShaderKeyword k : {kOff, kSoft, kNative, kSplitSpheres, kDepth, kScreen, kCube})
        context.keywords.Disable(k);
    context.keywords.Enable(kDepth);
    if (GetGraphicsCaps().hasNativeShadowMap)
        context.keywords.Enable(kNative);
}

float ViewDepth(const Matrix4x4f& worldToCamera, const VisibleNode& node)
{
    return worldToCamera.MultiplyPoint3(node.transformInfo.worldAABB.GetCenter()).z;
}

// The entries split into runs, run 0 sorted by the caller and the others by a job each; the
// clean-up job merges the runs and frees the state.
template <class Entry, class Less>
struct EntrySort
{
    Entry* entries = nullptr;
    int runCount = 1;
    size_t bounds[6] = {};
    JobFence runsFence;
    Job jobs[4];
    struct Run
    {
        EntrySort* sort;
        int index;
    } runs[4];

    void SortRun(int r) { std::sort(entries + bounds[r], entries + bounds[r + 1], Less()); }
    static void RunJob(void* data)
    {
        Run* run = static_cast<Run*>(data);
        run->sort->SortRun(run->index);
    }
    static void MergeAndFree(void* data)
    {
        auto* self = static_cast<EntrySort*>(data);
        for (int r = 1; r < self->runCount; ++r)
            std::inplace_merge(self->entries, self->entries + self->bounds[r], self->entries + self->bounds[r + 1],
                               Less());
        self->~EntrySort();
        KORVO_FREE(kMemTempJobAlloc, self);
    }
};

int ExtraSortJobs(size_t count)
{
    int log2 = 0;
    while (count >> (log2 + 1))
        ++log2;
    return std::clamp(log2 - 5, 0, 4);
}

template <class Entry, class Less>
void SortOnJobs(JobFence& fence, dynamic_array<Entry>& entries)
{
    typedef EntrySort<Entry, Less> Sort;
    Sort* sort = new (KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(Sort), 16)) Sort();
    const size_t count = entries.size();
    const int extra = ExtraSortJobs(count);
    sort->entries = entries.data();
    sort->runCount = extra + 1;
    for (int r = 0; r <= sort->runCount; ++r)
        sort->bounds[r] = count * size_t(r) / size_t(sort->runCount);
    if (!JobQueueCreated())
    {
        for (int r = 0; r < sort->runCount; ++r)
            sort->SortRun(r);
        Sort::MergeAndFree(sort);
        return;
    }
    for (int j = 0; j < extra; ++j)
    {
        sort->runs[j] = {sort, j + 1};
        sort->jobs[j] = {&Sort::RunJob, &sort->runs[j]};
    }
    ScheduleDifferentJobsConcurrent(sort->runsFence, sort->jobs, extra);
    sort->SortRun(0);
    ScheduleJobDependsInternal(fence, &Sort::MergeAndFree, sort, sort->runsFence);
}

// The renderer's node, added on first sight; -1 when it has none.
int FindOrAddNode(RenderNodeQueue& queue, RendererNodeMap& map, const VisibleNode& node, int tagID)
{
    BaseRenderer* renderer = node.renderer;
    auto found = map.find(renderer);
    if (found != map.end())
        return int(found->second);
    const int index = renderer->AddAsRenderNode(queue, -1, -1, tagID);
    if (index < 0)
        return -1;
    map.emplace(renderer, unsigned(index));
    RenderNode& added = queue.GetNode(index);
    added.worldMatrix = node.transformInfo.worldMatrix;
    added.transformType = node.transformInfo.transformType;
    return index;
}

SharedMaterialData* NodeMaterialData(const RenderNodeQueue& queue, const RenderNode& node, int materialIndex)
{
    SharedMaterialData* data = materialIndex >= 0 && materialIndex < node.materialCount
                                   ? queue.GetMaterial(node, materialIndex).sharedMaterialData
                                   : nullptr;
    if (data == nullptr)
        if (Korvo::Material* fallback = Korvo::Material::GetDefault())
            data = &fallback->GetSharedMaterialData();
    return data;
}

int NodeSubset(const RenderNodeQueue& queue, const RenderNode& node, int materialIndex)
{
    return materialIndex >= 0 && materialIndex < node.materialCount ? queue.GetSubsetIndex(node, materialIndex) : 0;
}

template <class Pass>
void Hand(Pass* pass, void (*draw)(void*))
{
    GfxDevice& device = GetGfxDevice();
    device.ExecuteAsync(draw, pass, pass->m_SortFence);
    device.ReleaseAsyncCommandHeader(pass);
}

Camera* PassCamera() { return GetRenderManager().GetCurrentCamera(); }
} // namespace

uint32_t PackReplacementSortKey(int subShaderIndex, int staticBatchIndex, float distance, int materialInstanceID)
{
    uint32_t distanceBits;
    std::memcpy(&distanceBits, &distance, sizeof(distanceBits));
    return (uint32_t(subShaderIndex) & 0x1Fu) << 27 | (uint32_t(staticBatchIndex) & 0xFFu) << 19 |
           ((distanceBits >> 22) & 0x3FFu) << 9 | ((uint32_t(materialInstanceID) >> 1) & 0x1Fu) << 4;
}

bool DepthPassRenderState::operator==(const DepthPassRenderState& other) const
{
    if (this == &other)
        return true;
    return materialData == other.materialData && shader == other.shader && subShaderIndex == other.subShaderIndex &&
           customPropsHash == other.customPropsHash && !LODFadesDiffer(lodFade, other.lodFade);
}

// [SECTION] Replacement pass

ReplacementPass::ReplacementPass() : m_RenderNodes(kMemTempJobAlloc), m_Entries(kMemTempJobAlloc) {}

void ReplacementPass::Prepare(Camera& camera, const dynamic_array<VisibleNode>& nodes,
                              const ShaderReplaceData& replacement)
{
    m_WorldToCamera = camera.GetWorldToCameraMatrix();
    m_Entries.reserve(nodes.size() / 4);
    RendererNodeMap map;
    for (const VisibleNode& node : nodes)
    {
        if (node.renderer == nullptr)
            continue;
        const float distance = ViewDepth(m_WorldToCamera, node);
        for (int i = 0, n = node.renderer->GetMaterialCount(); i < n; ++i)
            PrepareSubset(node.renderer->GetMaterial(i).Resolve(), i, node, distance, replacement, map);
    }
}

void ReplacementPass::Prepare(Camera& camera, const RenderObjectDataContainer& objects,
                              const ShaderReplaceData& replacement)
{
    m_WorldToCamera = camera.GetWorldToCameraMatrix();
    m_Entries.reserve(objects.size() / 4);
    RendererNodeMap map;
    for (const RenderObjectData& object : objects)
    {
        const VisibleNode* node = object.visibleNode;
        if (node == nullptr || node->renderer == nullptr)
            continue;
        PrepareSubset(node->renderer->GetMaterial(object.sourceMaterialIndex).Resolve(), object.sourceMaterialIndex,
                      *node, object.distance, replacement, map);
    }
}

void ReplacementPass::PrepareSubset(Korvo::Material* material, int materialIndex, const VisibleNode& node,
                                    float distance, const ShaderReplaceData& replacement, RendererNodeMap& nodeMap)
{
    int overrideTag = -1;
    if (material == nullptr)
        material = Korvo::Material::GetDefault();
    else
        overrideTag = material->GetOverrideTag(replacement.tag);
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (shader == nullptr)
        return;
    Shader* replacementShader = replacement.shader.Resolve();
    const int subShader = CalculateSubShaderIndexToUse(*shader, replacementShader, replacement.tag, overrideTag);
    if (subShader < 0)
        return;
    const int nodeIndex = FindOrAddNode(m_RenderNodes, nodeMap, node, replacement.tag);
    if (nodeIndex < 0)
        return;
    BaseRenderer& renderer = *node.renderer;
    RODataReplacement& entry = m_Entries.push_back();
    entry.key = PackReplacementSortKey(subShader, renderer.GetStaticBatchIndex(), distance, material->GetInstanceID());
    entry.nodeIndex = uint32_t(nodeIndex);
    entry.subShaderIndex = subShader;
    entry.shader = replacementShader != nullptr ? replacementShader : shader;
    entry.materialIndex = materialIndex;
    entry.lodFade = node.lodFade;
    entry.sortingKey = renderer.GetSortingKey();
    entry.distanceSortPriority = uint16_t(renderer.GetDistanceSortPriority());
}

void ReplacementPass::PerformRendering(ShaderPassContext& passContext)
{
    m_PassContext.CopyFrom(passContext);
    SortOnJobs<RODataReplacement, ROSorterReplacement>(m_SortFence, m_Entries);
    Hand(this, &ReplacementPassJob);
}

void ReplacementPassJob(void* arg)
{
    ReplacementPass& pass = *static_cast<ReplacementPass*>(arg);
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = pass.m_PassContext;
    RenderLoopStats stats;
    {
        BatchRenderer batch(stats);
        batch.SetRenderNodes(&pass.m_RenderNodes);
        device.SetViewMatrix(pass.m_WorldToCamera);
        for (const RODataReplacement& entry : pass.m_Entries)
        {
            const RenderNode& node = pass.m_RenderNodes.GetNode(int(entry.nodeIndex));
            SetupLODFade(device, context, entry.lodFade);
            SetupOddNegativeScale(device, (node.transformType & kTransformOddNegativeScale) != 0);
            Vistrel::IntShader* parsed = entry.shader != nullptr ? entry.shader->GetParsedShader() : nullptr;
            SharedMaterialData* data = NodeMaterialData(pass.m_RenderNodes, node, entry.materialIndex);
            if (parsed == nullptr || data == nullptr || entry.subShaderIndex < 0 ||
                size_t(entry.subShaderIndex) >= parsed->subShaders.size())
                continue;
            const int subset = NodeSubset(pass.m_RenderNodes, node, entry.materialIndex);
            for (Vistrel::Pass* shaderPass : parsed->subShaders[size_t(entry.subShaderIndex)]->passes)
            {
                ApplyKeywords keywords(data->keywords, context);
                device.AddSetPassStat();
                const ChannelAssigns* channels =
                    shaderPass->ApplyPass(data->stateKey, &data->properties, context, entry.shader, entry.subShaderIndex);
                if (channels != nullptr)
                    batch.RenderSingle(int(entry.nodeIndex), subset, channels);
            }
        }
    }
    pass.m_RenderNodes.Cleanup();
}

// [SECTION] Depth pass

DepthPass::DepthPass() : m_RenderNodes(kMemTempJobAlloc), m_Entries(kMemTempJobAlloc) {}

void DepthPass::Prepare(Camera& camera, const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& replacement,
                        bool disableDynamicBatching)
{
    m_WorldToCamera = camera.GetWorldToCameraMatrix();
    m_DisableDynamicBatching = disableDynamicBatching;
    m_Entries.reserve(nodes.size() / 2);
    RendererNodeMap map;
    for (const VisibleNode& node : nodes)
    {
        if (node.renderer == nullptr || node.renderer->GetCastShadows() == kShadowCastingShadowsOnly)
            continue;
        const float distance = ViewDepth(m_WorldToCamera, node);
        for (int i = 0, n = node.renderer->GetMaterialCount(); i < n; ++i)
            if (Korvo::Material* material = node.renderer->GetMaterial(i).Resolve())
                PrepareSubset(material, i, node, distance, replacement, map);
    }
}

void DepthPass::Prepare(Camera& camera, const RenderObjectDataContainer& objects, const ShaderReplaceData& replacement,
                        bool disableDynamicBatching)
{
    m_WorldToCamera = camera.GetWorldToCameraMatrix();
    m_DisableDynamicBatching = disableDynamicBatching;
    m_Entries.reserve(objects.size() / 2);
    RendererNodeMap map;
    for (const RenderObjectData& object : objects)
    {
        const VisibleNode* node = object.visibleNode;
        if (node == nullptr || node->renderer == nullptr)
            continue;
        if (Korvo::Material* material = node->renderer->GetMaterial(object.sourceMaterialIndex).Resolve())
            PrepareSubset(material, object.sourceMaterialIndex, *node, object.distance, replacement, map);
    }
}

void DepthPass::PrepareSubset(Korvo::Material* material, int materialIndex, const VisibleNode& node, float distance,
                              const ShaderReplaceData& replacement, RendererNodeMap& nodeMap)
{
    if (material == nullptr || material->GetActualRenderQueue() > kRenderQueueOpaqueLast)
        return;
    Shader* shader = material->GetShader();
    if (shader == nullptr)
        return;
    Shader* replacementShader = replacement.shader.Resolve();
    const int subShader = CalculateSubShaderIndexToUse(*shader, replacementShader, replacement.tag,
                                                       material->GetOverrideTag(replacement.tag));
    if (subShader < 0)
        return;
    Shader* drawShader = replacementShader != nullptr ? replacementShader : shader;
    int passIndex = -1;
    if (drawShader->GetShadowCasterPassToUse(subShader, passIndex) == nullptr)
        return;
    const int nodeIndex = FindOrAddNode(m_RenderNodes, nodeMap, node, replacement.tag);
    if (nodeIndex < 0)
        return;
    RODataDepthPass& entry = m_Entries.push_back();
    entry.key =
        PackReplacementSortKey(subShader, node.renderer->GetStaticBatchIndex(), distance, material->GetInstanceID());
    entry.nodeIndex = uint32_t(nodeIndex);
    entry.subShaderIndex = subShader;
    entry.shader = drawShader;
    entry.materialIndex = materialIndex;
    entry.lodFade = node.lodFade;
}

void DepthPass::PerformRendering(ShaderPassContext& passContext)
{
    m_PassContext.CopyFrom(passContext);
    SortOnJobs<RODataDepthPass, ROSorterDepthPass>(m_SortFence, m_Entries);
    Hand(this, &DepthPassJob);
}

void DepthPassJob(void* arg)
{
    DepthPass& pass = *static_cast<DepthPass*>(arg);
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = pass.m_PassContext;
    RenderLoopStats stats;
    {
        BatchRenderer batch(stats);
        batch.SetRenderNodes(&pass.m_RenderNodes);
        DepthPassRenderState previous;
        const ChannelAssigns* channels = nullptr;
        device.SetViewMatrix(pass.m_WorldToCamera);
        if (const int bias = LightShadowBiasParam(); bias >= 0)
            device.m_BuiltinParamValues.vectors[bias] = Vector4f(0, 0, 0, 0);
        SetDirectionalDepthKeywords(context);
        for (const RODataDepthPass& entry : pass.m_Entries)
        {
            const RenderNode& node = pass.m_RenderNodes.GetNode(int(entry.nodeIndex));
            SharedMaterialData* data = NodeMaterialData(pass.m_RenderNodes, node, entry.materialIndex);
            if (data == nullptr)
                continue;
            DepthPassRenderState state;
            state.lodFade = entry.lodFade;
            state.materialData = data;
            state.shader = entry.shader;
            state.subShaderIndex = entry.subShaderIndex;
            state.customPropsHash = node.customPropsHash;
            if (!(state == previous))
            {
                batch.Flush();
                previous = state;
                SetupLODFade(device, context, entry.lodFade);
                SetupOddNegativeScale(device, (node.transformType & kTransformOddNegativeScale) != 0);
                int passIndex = -1;
                Vistrel::Pass* caster = entry.shader->GetShadowCasterPassToUse(entry.subShaderIndex, passIndex);
                channels = nullptr;
                if (caster != nullptr)
                {
                    ApplyKeywords keywords(data->keywords, context);
                    device.AddSetPassStat();
                    channels = caster->ApplyPass(data->stateKey, &data->properties, context, entry.shader,
                                                 entry.subShaderIndex);
                }
            }
            else if (pass.m_DisableDynamicBatching && node.staticBatchIndex == 0)
                batch.Flush();
            if (channels != nullptr)
                batch.Add(int(entry.nodeIndex), NodeSubset(pass.m_RenderNodes, node, entry.materialIndex), channels);
        }
        batch.Flush();
    }
    pass.m_RenderNodes.Cleanup();
}

// [SECTION] Entry points

void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* shader, const std::string& tag,
                                  ShaderPassContext& passContext)
{
    ShaderReplaceData replacement;
    replacement.shader = PPtr<Shader>(shader);
    replacement.tag = tag.empty() ? -1 : shadertag::GetShaderTagID(tag);
    RenderSceneShaderReplacement(nodes, replacement, passContext);
}

void RenderSceneShaderReplacement(const RenderObjectDataContainer& objects, Shader* shader, const std::string& tag,
                                  ShaderPassContext& passContext)
{
    ShaderReplaceData replacement;
    replacement.shader = PPtr<Shader>(shader);
    replacement.tag = tag.empty() ? -1 : shadertag::GetShaderTagID(tag);
    RenderSceneShaderReplacement(objects, replacement, passContext);
}

template <class Pass, class List, class... Extra>
void RunPass(const List& list, const ShaderReplaceData& replacement, ShaderPassContext& passContext, Extra... extra)
{
    Camera* camera = PassCamera();
    if (camera == nullptr)
        return;
    Pass* pass = KORVO_NEW_ALIGNED(Pass, kMemTempJobAlloc, 16)();
    pass->Prepare(*camera, list, replacement, extra...);
    pass->PerformRendering(passContext);
}

void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& replacement,
                                  ShaderPassContext& passContext)
{
    RunPass<ReplacementPass>(nodes, replacement, passContext);
}

void RenderSceneShaderReplacement(const RenderObjectDataContainer& objects, const ShaderReplaceData& replacement,
                                  ShaderPassContext& passContext)
{
    RunPass<ReplacementPass>(objects, replacement, passContext);
}

void RenderSceneDepthPass(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& replacement,
                          bool disableDynamicBatching, ShaderPassContext& passContext)
{
    RunPass<DepthPass>(nodes, replacement, passContext, disableDynamicBatching);
}

void RenderSceneDepthPass(const RenderObjectDataContainer& objects, const ShaderReplaceData& replacement,
                          bool disableDynamicBatching, ShaderPassContext& passContext)
{
    RunPass<DepthPass>(objects, replacement, passContext, disableDynamicBatching);
}

// [SECTION] Installation

namespace
{
void CameraDepthPassHook(CullResults& results, ShaderPassContext& passContext)
{
    RenderSceneDepthPass(results.nodes, results.shaderReplaceData, false, passContext);
}

void CameraShaderReplacementHook(CullResults& results, Shader* shader, const std::string& tag,
                                 ShaderPassContext& passContext)
{
    RenderSceneShaderReplacement(results.nodes, shader, tag, passContext);
}

void LoopDepthPass(RenderObjectDataContainer& objects, const ShaderReplaceData& replacement,
                   bool disableDynamicBatching, ShaderPassContext& passContext)
{
    RenderSceneDepthPass(objects, replacement, disableDynamicBatching, passContext);
}

void LoopShaderReplacement(RenderObjectDataContainer& objects, Shader* shader, const std::string& tag,
                           ShaderPassContext& passContext)
{
    RenderSceneShaderReplacement(objects, shader, tag, passContext);
}
} // namespace

void InstallReplacementRenderLoop()
{
    CameraRenderHooks& hooks = GetCameraRenderHooks();
    hooks.renderSceneDepthPass = &CameraDepthPassHook;
    hooks.renderSceneShaderReplacement = &CameraShaderReplacementHook;
    RenderLoopPaths& paths = GetRenderLoopPaths();
    paths.sceneDepthPass = &LoopDepthPass;
    paths.sceneShaderReplacement = &LoopShaderReplacement;
}
