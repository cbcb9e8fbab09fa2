#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/ReflectionSample.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeUtility.h"
#include "Runtime/Camera/RenderPassOptions.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/RendererLightProbes.h"
#include "Runtime/Camera/RendererLookups.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Render path slots of the parsed shader that this loop reads.
constexpr int kSlotVertexLit = 0;
constexpr int kSlotVertexLitLightmapped = 1;
constexpr int kSlotForward = 2;
constexpr int kShaderVecShadowFadeCenterAndType = 59;
constexpr float kLastLightFadeEpsilon = 1e-6f;

const char* const kShaderPassTypeNames[Vistrel::kPassLightModeCount] = {
    "ALWAYS",      "VERTEX",       "VERTEXLM",     "VERTEXLMRGBM",    "FORWARDBASE", "FORWARDADD",
    "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED",    "META"};

int FadeClass(float v)
{
    if (v == 0.0f)
        return 0;
    return std::signbit(v) ? -1 : 1;
}

uint32_t LightmapWord(LightmapIndices indices) { return uint32_t(indices.baked) | (uint32_t(indices.realtime) << 16); }

bool IsLightmapped(const RenderObjectData& object) { return object.lightmapIndex.baked < 0xFFFE; }

Vistrel::SubShader* SubShaderOf(Shader* shader, int index)
{
    Vistrel::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || index < 0 || size_t(index) >= parsed->subShaders.size())
        return nullptr;
    return parsed->subShaders[size_t(index)];
}

int InstanceIDOf(const Object* object) { return object != nullptr ? object->GetInstanceID() : 0; }
} // namespace

// [SECTION] States

void BasicShaderRenderState::Init(const RenderObjectData& object)
{
    material = object.material;
    shader = object.shader;
    const BaseRenderer* renderer = object.visibleNode != nullptr ? object.visibleNode->renderer : nullptr;
    const ShaderPropertySheet* custom = renderer != nullptr ? renderer->GetCustomProperties() : nullptr;
    customPropsHash = custom != nullptr ? custom->GetHash() : 0;
    subShaderWord = uint16_t(object.subShaderIndex | (object.mirrored ? 0x8000 : 0));
    receiveShadows = 0;
    lightmapIndex = object.lightmapIndex;
    lodFade = object.visibleNode != nullptr ? object.visibleNode->lodFade : 0.0f;
}

bool LODFadesDiffer(float a, float b)
{
    const int ca = FadeClass(a), cb = FadeClass(b);
    if (ca != cb)
        return true;
    if (ca < 0)
        return std::fabs(a - b) > 1e-6f;
    return std::floor(a * 16.0f) != std::floor(b * 16.0f);
}

bool BasicShaderRenderState::IsDifferent(const BasicShaderRenderState& other) const
{
    if (material != other.material || shader != other.shader || subShaderWord != other.subShaderWord ||
        receiveShadows != other.receiveShadows || customPropsHash != other.customPropsHash ||
        LightmapWord(lightmapIndex) != LightmapWord(other.lightmapIndex))
        return true;
    return LODFadesDiffer(lodFade, other.lodFade);
}

bool ForwardShaderRenderState::operator==(const ForwardShaderRenderState& other) const
{
    if (this == &other)
        return true;
    if (basic.IsDifferent(other.basic) || pass != other.pass || lightsBlock == nullptr || other.lightsBlock == nullptr)
        return false;
    const ForwardLightsBlock& a = *lightsBlock;
    const ForwardLightsBlock& b = *other.lightsBlock;
    if (a.mainLight != b.mainLight || a.addLightCount != b.addLightCount || a.vertexLightCount != b.vertexLightCount)
        return false;
    const int count = a.addLightCount + a.vertexLightCount;
    for (int i = 0; i < count; ++i)
        if (a.GetLights()[i] != b.GetLights()[i])
            return false;
    return std::fabs(a.lastAddLightFade - b.lastAddLightFade) <= kLastLightFadeEpsilon &&
           std::fabs(a.lastVertexLightFade - b.lastVertexLightFade) <= kLastLightFadeEpsilon;
}

// [SECTION] Passes

const char* GetShaderPassTypeName(ShaderPassType type)
{
    return type >= 0 && type < Vistrel::kPassLightModeCount ? kShaderPassTypeNames[type] : nullptr;
}

bool IsPassSuitable(unsigned renderOptions, unsigned requiredOptions, ShaderPassType type, bool lightmapped,
                    bool useRGBMVertexLightmaps, bool vertexLit, bool hasAdditionalLights)
{
    if ((requiredOptions & ~renderOptions) != 0)
        return false;
    if (vertexLit)
    {
        switch (type)
        {
        case Vistrel::kPassAlways: return true;
        case Vistrel::kPassVertex: return !lightmapped;
        case Vistrel::kPassVertexLM: return lightmapped && !useRGBMVertexLightmaps;
        case Vistrel::kPassVertexLMRGBM: return lightmapped && useRGBMVertexLightmaps;
        default: return false;
        }
    }
    switch (type)
    {
    case Vistrel::kPassAlways:
    case Vistrel::kPassForwardBase: return true;
    case Vistrel::kPassForwardAdd: return hasAdditionalLights;
    default: return false;
    }
}

int CalculateSortExtraJobCount(size_t entryCount)
{
    if (entryCount < 64)
        return 0;
    int log2 = 0;
    while ((entryCount >> (log2 + 1)) != 0)
        ++log2;
    return std::clamp(log2 - 5, 0, 4);
}

// [SECTION] Sort

bool SortsOpaqueByDistance(int opaqueSortMode, bool gpuRemovesHiddenSurfaces)
{
    if (opaqueSortMode == 0)
        return !gpuRemovesHiddenSurfaces;
    return opaqueSortMode == 1;
}

namespace
{
// The pass and state keys both orders share, after their own leading keys: the first pass, the
// distance's top byte (when sorting by distance), lightmap, static batch, shader, material and pass.
// Negative when a goes first, positive when b does, 0 when they tie.
int CompareStateKeys(const RenderPassData& a, const RenderObjectData& A, const RenderPassData& b,
                     const RenderObjectData& B, bool sortByDistance)
{
    const bool firstA = (a.data & kRenderPassDataFirstPass) != 0, firstB = (b.data & kRenderPassDataFirstPass) != 0;
    if (firstA != firstB)
        return firstA ? -1 : 1;
    if (sortByDistance)
    {
        const uint32_t ca = FloatBits(A.distance) >> 24, cb = FloatBits(B.distance) >> 24;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (LightmapWord(A.lightmapIndex) != LightmapWord(B.lightmapIndex))
        return LightmapWord(A.lightmapIndex) < LightmapWord(B.lightmapIndex) ? -1 : 1;
    if (A.staticBatchIndex != B.staticBatchIndex)
        return A.staticBatchIndex > B.staticBatchIndex ? -1 : 1;
    if (A.shader != B.shader)
        return InstanceIDOf(A.shader) < InstanceIDOf(B.shader) ? -1 : 1;
    if (A.material != B.material)
        return InstanceIDOf(A.material) < InstanceIDOf(B.material) ? -1 : 1;
    if (a.GetPassIndex() != b.GetPassIndex())
        return a.GetPassIndex() < b.GetPassIndex() ? -1 : 1;
    return 0;
}
} // namespace

ForwardShaderRenderLoop::ForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects)
    : m_Context(&context), m_Objects(&objects), m_ObjectsCold(kMemTempAlloc), m_ForwardLightsBuffer(kMemTempAlloc),
      m_RenderPasses(kMemTempAlloc), m_ShadowMaps(kMemTempAlloc)
{
}

template <>
bool ForwardShaderRenderLoop::RenderObjectSorter<true>::operator()(const RenderPassData& a,
                                                                   const RenderPassData& b) const
{
    const RenderObjectData& A = (*loop->m_Objects)[a.roIndex];
    const RenderObjectData& B = (*loop->m_Objects)[b.roIndex];
    if (A.sortingKey != B.sortingKey)
        return A.sortingKey < B.sortingKey;
    if (A.queueIndex != B.queueIndex)
        return A.queueIndex < B.queueIndex;
    if (const int order = CompareStateKeys(a, A, b, B, sortByDistance))
        return order < 0;
    if (A.distance != B.distance)
        return A.distance > B.distance;
    if (A.distanceSortPriority != B.distanceSortPriority)
        return uint16_t(A.distanceSortPriority) > uint16_t(B.distanceSortPriority);
    return a.roIndex < b.roIndex;
}

template <>
bool ForwardShaderRenderLoop::RenderObjectSorter<false>::operator()(const RenderPassData& a,
                                                                    const RenderPassData& b) const
{
    const RenderObjectData& A = (*loop->m_Objects)[a.roIndex];
    const RenderObjectData& B = (*loop->m_Objects)[b.roIndex];
    if (A.sortingKey != B.sortingKey)
        return A.sortingKey < B.sortingKey;
    if (A.queueIndex != B.queueIndex)
        return A.queueIndex < B.queueIndex;
    if (A.distance != B.distance)
        return A.distance < B.distance;
    if (A.distanceSortPriority != B.distanceSortPriority)
        return uint16_t(A.distanceSortPriority) < uint16_t(B.distanceSortPriority);
    if (A.sourceMaterialIndex != B.sourceMaterialIndex)
        return A.sourceMaterialIndex < B.sourceMaterialIndex;
    if (const int order = CompareStateKeys(a, A, b, B, sortByDistance))
        return order < 0;
    return a.roIndex < b.roIndex;
}

namespace
{
// The sort of one call: the entries split into runs, the first sorted by the caller, the others
// by one job each; the clean-up job merges the runs in order and frees the state.
template <bool Opaque>
struct PassSortState
{
    ForwardShaderRenderLoop::RenderObjectSorter<Opaque> sorter;
    RenderPassData* entries;
    int runCount;
    size_t bounds[6]; // run r is [bounds[r], bounds[r + 1])
    JobFence runsFence;
    Job jobs[4];
    struct RunJob
    {
        PassSortState* state;
        int run;
    } runJobs[4];
};

template <bool Opaque>
void SortRun(PassSortState<Opaque>& state, int run)
{
    std::sort(state.entries + state.bounds[run], state.entries + state.bounds[run + 1], state.sorter);
}

template <bool Opaque>
void SortRunJob(void* userData)
{
    auto* job = static_cast<typename PassSortState<Opaque>::RunJob*>(userData);
    SortRun(*job->state, job->run);
}

template <bool Opaque>
void SortCleanupJob(void* userData)
{
    auto* state = static_cast<PassSortState<Opaque>*>(userData);
    for (int r = 1; r < state->runCount; ++r)
        std::inplace_merge(state->entries, state->entries + state->bounds[r], state->entries + state->bounds[r + 1],
                           state->sorter);
    state->~PassSortState<Opaque>();
    KORVO_FREE(kMemTempJobAlloc, state);
}
} // namespace

template <bool Opaque>
void ForwardShaderRenderLoop::SortRenderPassData(JobFence& fence, dynamic_array<RenderPassData>& passes,
                                                 bool sortByDistance)
{
    const size_t count = passes.size();
    const int extraJobs = CalculateSortExtraJobCount(count);
    void* memory = KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(PassSortState<Opaque>), 16);
    auto* state = new (memory) PassSortState<Opaque>();
    state->sorter = RenderObjectSorter<Opaque>{this, sortByDistance};
    state->entries = passes.data();
    state->runCount = extraJobs + 1;
    for (int r = 0; r <= state->runCount; ++r)
        state->bounds[r] = count * size_t(r) / size_t(state->runCount);
    for (int j = 0; j < extraJobs; ++j)
    {
        state->runJobs[j] = {state, j + 1};
        state->jobs[j] = {&SortRunJob<Opaque>, &state->runJobs[j]};
    }
    if (!JobQueueCreated())
    {
        // Without workers the whole sort runs here.
        for (int r = 0; r < state->runCount; ++r)
            SortRun(*state, r);
        SortCleanupJob<Opaque>(state);
        return;
    }
    ScheduleDifferentJobsConcurrent(state->runsFence, state->jobs, extraJobs);
    SortRun(*state, 0);
    ScheduleJobDependsInternal(fence, &SortCleanupJob<Opaque>, state, state->runsFence);
}

template void ForwardShaderRenderLoop::SortRenderPassData<true>(JobFence&, dynamic_array<RenderPassData>&, bool);
template void ForwardShaderRenderLoop::SortRenderPassData<false>(JobFence&, dynamic_array<RenderPassData>&, bool);

// [SECTION] Rendering

void ForwardShaderRenderLoop::PerformRendering(JobFence& sortFence, const ActiveLight* mainShadowLight,
                                               const ShadowCullData& unusedCullData, bool disableDynamicBatching, bool clearTarget,
                                               bool opaque, int renderFlags)
{
    // 1-4. Pass context, scissor, shadow maps.
    ShaderPassContext& passContext = g_SharedPassContext;
    SetNoShadowsKeywords(passContext);
    GfxDevice& device = GetGfxDevice();
    const RectInt savedScissor = device.GetScissorRect();
    const bool savedScissorEnabled = device.IsScissorEnabled();
    const bool softShadows = GetSoftShadowsEnabled();
    Camera& camera = *m_Context->camera;
    const bool anyShadows = mainShadowLight != nullptr || !m_ShadowMaps.empty();
    Vector4f centerAndType;
    CalculateLightShadowCenterAndType(camera, centerAndType, m_ShadowDistance, m_ShadowSphereRadius);
    device.m_BuiltinParamValues.vectors[kShaderVecShadowFadeCenterAndType] = centerAndType;
    if (m_MainShadowMap.cachedData != nullptr || m_MainShadowMap.jobHeader != nullptr)
        RenderLightShadowMaps(m_MainShadowMap, softShadows, false, passContext);
    for (ForwardShadowMap& map : m_ShadowMaps)
        if (map.cachedData != nullptr || map.jobHeader != nullptr)
            RenderLightShadowMaps(map, softShadows, false, passContext);
    if (anyShadows)
    {
        camera.SetupRender(passContext, renderFlags | kRenderFlagSetRenderTarget);
        SetNoShadowsKeywords(passContext);
    }

    // 5-8.
    const LightmapTables& lightmaps = GetLightmapTables();
    SetupLightmaps(lightmaps, passContext);
    device.SetViewMatrix(m_Context->worldToCameraMatrix);
    if (clearTarget)
        camera.ClearNoSkybox(false);
    else
        device.IgnoreNextUnresolveOnCurrentRenderTarget();
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    // The sort jobs read the camera's object list, and a command buffer's plug-in event may destroy
    // the camera with its lists: they finish first, and a camera gone after its buffers draws nothing.
    CompleteFenceInternal(sortFence);
    if (!camera.ExecuteCameraEvent(opaque ? kRenderCameraEventBeforeForwardOpaque : kRenderCameraEventBeforeForwardAlpha))
    {
        CleanupShadowJobHeaders();
        return;
    }
    if (m_Context->cullResults != nullptr)
        ForgetRemovedRenderers(*m_Context->cullResults);

    // 9-10.
    (void)unusedCullData;
    const ShadowCullData* cullData = m_Context->shadowCullData;
    {
        BatchRenderer batch(m_Stats);
        SHConstantCache shCache(batch, m_Stats);
        ReflectionProbeCache reflectionCache(m_Stats, batch);
        reflectionCache.Apply(GetDefaultReflectionSample());
        LightmapSTCache lightmapSTCache(batch, m_Stats);
        const SphericalHarmonicsL2 zeroSH;
        ForwardShaderRenderState previous;
        ForwardShaderRenderState current;
        const ChannelAssigns* channels = nullptr;
        int lastQueue = m_Context->renderQueueBegin;
        const RenderManager::Renderables& renderables = GetRenderManager().GetRenderables();
        RenderManager::Renderables::const_iterator cursor = renderables.begin();
        const CullResults* results = m_Context->cullResults;

        // 11.
        for (const RenderPassData& entry : m_RenderPasses)
        {
            const RenderObjectData& object = (*m_Objects)[entry.roIndex];
            const ForwardLightsBlock* block = GetLightsBlock(entry.roIndex);
            const ShaderPassType type = entry.GetPassType();
            BaseRenderer* renderer = object.visibleNode->renderer;
            if (renderer == nullptr)
                continue; // destroyed by game code since the loop began
            const BaseRenderer::TransformInfo& transform = object.visibleNode->transformInfo;

            if (object.queueIndex > lastQueue)
            {
                batch.Flush();
                if (!m_Context->dontRenderRenderables && results != nullptr)
                    for (; cursor != renderables.end() && cursor->first <= object.queueIndex; ++cursor)
                        cursor->second->RenderRenderable(*results, passContext);
                lastQueue = object.queueIndex;
            }

            current.basic.Init(object);
            current.basic.receiveShadows =
                anyShadows && renderer->GetReceiveShadows() && cullData != nullptr &&
                        IsObjectWithinShadowRange(*cullData, transform.worldAABB)
                    ? 1
                    : 0;
            current.pass = entry.pass;
            current.lightsBlock = block;
            bool setPass = false;
            if (type == Vistrel::kPassForwardAdd || current != previous)
            {
                batch.Flush();
                previous = current;
                SetupLODFade(device, passContext, current.basic.lodFade);
                SetupOddNegativeScale(device, object.mirrored != 0);
                setPass = true;
            }
            else if ((object.staticBatchIndex == 0 &&
                      (disableDynamicBatching || (entry.data & kRenderPassDataMultiPass) != 0)) ||
                     ShaderDisablesBatching(object.shader, current.basic.lodFade))
                batch.Flush();

            lightmapSTCache.Apply(*renderer, object.staticBatchIndex);
            shCache.Apply(type == Vistrel::kPassForwardBase ? block->sh : zeroSH);
            ReflectionSample sample;
            GetReflectionSample(renderer, transform.worldAABB, GetDefaultReflectionSample(), &sample);
            reflectionCache.Apply(sample);

            if (type == Vistrel::kPassForwardAdd)
            {
                const ActiveLight* const* lights = block->GetLights();
                for (int k = 0; k < block->addLightCount; ++k)
                {
                    const ActiveLight& light = *lights[k];
                    const float fade = k == block->addLightCount - 1 ? block->lastAddLightFade : 1.0f;
                    SetupForwardAddLight(*light.light, fade, passContext);
                    const bool directional = light.lightType == kLightDirectional;
                    if (!directional)
                        SetLightScissorRect(light.screenRect, m_Context->renderRect, false, device);
                    bool shadowed = false;
                    if (current.basic.receiveShadows != 0 && light.light->m_Shadows.m_Type != kShadowNone)
                    {
                        const ForwardShadowMap* map = FindShadowMap(&light, mainShadowLight);
                        if (map != nullptr && map->texture != nullptr)
                        {
                            SetLightShadowProps(*light.light, map->texture, map->shadowMatrix, passContext);
                            SetShadowsKeywords(passContext, light.lightType, light.light->m_Shadows.m_Type,
                                               directional, softShadows);
                            shadowed = true;
                        }
                    }
                    const ChannelAssigns* addChannels =
                        object.material->SetPassFast(entry.pass, passContext, object.shader, entry.GetPassIndex(), true);
                    if (addChannels != nullptr)
                        batch.RenderSingle(renderer, transform, object.subsetIndex, addChannels);
                    if (shadowed)
                        SetNoShadowsKeywords(passContext);
                    if (!directional)
                        ClearScissorRect(savedScissorEnabled, savedScissor, device);
                }
                channels = nullptr;
                continue;
            }
            if (setPass)
            {
                switch (type)
                {
                case Vistrel::kPassVertex:
                case Vistrel::kPassVertexLM:
                case Vistrel::kPassVertexLMRGBM:
                    device.SetWorldMatrix(Matrix4x4f::identity);
                    SetupObjectLightmaps(lightmaps, object.lightmapIndex, passContext);
                    SetupVertexLights(block->vertexLightCount, block->GetVertexLights(), passContext);
                    break;
                case Vistrel::kPassForwardBase:
                    SetupForwardBaseLights(*block, passContext);
                    SetupObjectLightmaps(lightmaps, object.lightmapIndex, passContext);
                    SetupBaseShadows(*block, mainShadowLight, current.basic.receiveShadows != 0, softShadows,
                                     passContext);
                    break;
                default:
                    SetupVertexLightShaderParams(0, nullptr, passContext);
                    SetupObjectLightmaps(lightmaps, object.lightmapIndex, passContext);
                    break;
                }
                channels =
                    object.material->SetPassFast(entry.pass, passContext, object.shader, entry.GetPassIndex(), true);
            }
            if (channels != nullptr)
                batch.Add(renderer, transform, object.subsetIndex, channels);
            if (type == Vistrel::kPassForwardBase)
                SetNoShadowsKeywords(passContext);
        }

        // 12-13.
        batch.Flush();
        SetNoShadowsKeywords(passContext);
        ClearScissorRect(savedScissorEnabled, savedScissor, device);
        if (!m_Context->dontRenderRenderables && results != nullptr)
        {
            for (; cursor != renderables.end() && cursor->first < m_Context->renderQueueBegin; ++cursor)
            {
            }
            for (; cursor != renderables.end() && cursor->first < m_Context->renderQueueEnd; ++cursor)
                cursor->second->RenderRenderable(*results, passContext);
        }
    }

    // 14-15.
    device.SetViewMatrix(m_Context->worldToCameraMatrix);
    camera.ExecuteCameraEvent(opaque ? kRenderCameraEventAfterForwardOpaque : kRenderCameraEventAfterForwardAlpha);
    CleanupShadowJobHeaders();
}

void ForwardShaderRenderLoop::SetupBaseShadows(const ForwardLightsBlock& block, const ActiveLight* mainShadowLight,
                                               bool receiveShadows, bool softShadows, ShaderPassContext& passContext)
{
    if (!receiveShadows || block.mainLight == nullptr || block.mainLight->light == nullptr)
        return;
    const SharedLightData& data = *block.mainLight->light;
    if (mainShadowLight != nullptr && block.mainLight == mainShadowLight)
    {
        SetLightShadowProps(data, m_MainShadowMap.texture, m_MainShadowMap.shadowMatrix, passContext);
        SetShadowsKeywords(passContext, block.mainLight->lightType, data.m_Shadows.m_Type, true, softShadows);
        return;
    }
    if (data.m_Shadows.m_Type == kShadowNone)
        return;
    for (const ForwardShadowMap& map : m_ShadowMaps)
        if (map.light == block.mainLight && map.texture != nullptr)
        {
            SetLightShadowProps(data, map.texture, map.shadowMatrix, passContext);
            SetShadowsKeywords(passContext, block.mainLight->lightType, data.m_Shadows.m_Type,
                               block.mainLight->lightType == kLightDirectional, softShadows);
            return;
        }
}

// [SECTION] The loop

void DoForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                               bool disableDynamicBatching, const ActiveLights& activeLights, bool clearTarget,
                               int renderFlags)
{
    if (context.camera == nullptr)
        return;
    const QualitySettings::QualitySetting& quality = GetCurrentQualityLevel();
    const QualitySettings* qualitySettings = GetQualitySettingsPtr();
    float shadowDistance = qualitySettings != nullptr ? qualitySettings->GetShadowDistanceForRendering() : 0.0f;
    bool doShadows = opaque && context.camera->CalculateCanDoShadows();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool useRGBMVertexLightmaps = caps.maxTexUnits >= 3 && caps.usesRGBMLightmaps;

    ForwardShaderRenderLoop loop(context, objects);
    loop.m_ObjectsCold.reserve(objects.size());
    loop.m_ForwardLightsBuffer.reserve(objects.size() * size_t(kForwardLightsBytesPerObject));
    const unsigned renderOptions = unsigned(GetCurrentRenderOptions());

    CullResults* results = context.cullResults;
    FindForwardLightsParams params;
    uint8_t baseFlags = 0;
    if (HasLightProbeTetrahedra())
        baseFlags |= kForwardLightsProbeTetrahedra;
    if (AreLightProbesBaked())
        baseFlags |= kForwardLightsProbesBaked;
    // The path the camera was culled with: a change made since takes effect next frame.
    const int renderPath =
        results != nullptr ? results->sceneCullParameters.renderPath : int(context.camera->CalculateRenderingPath());
    const bool vertexLitPath = renderPath == kRenderPathVertex;
    params.pixelLightCount = vertexLitPath ? 0 : quality.pixelLightCount;
    if (vertexLitPath)
    {
        doShadows = false;
        shadowDistance = 0.0f;
    }
    const ShadowCullData* shadowCull = context.shadowCullData;
    doShadows = doShadows && shadowCull != nullptr && results != nullptr;
    const ActiveLight* mainShadowLight = nullptr;
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        params.ambientSH = settings->GetFinalAmbientProbe();
    if (results != nullptr && !results->perObjectLightCullingFence.IsNull())
        CompleteFenceInternal(results->perObjectLightCullingFence);

    const VisibleNode* firstNode = results != nullptr && !results->nodes.empty() ? results->nodes.data() : nullptr;
    const bool haveLightOffsets = results != nullptr && !results->perObjectLightOffsets.empty();
    loop.m_RenderPasses.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
    {
        RenderObjectData& object = objects[i];
        const bool lightmapped = IsLightmapped(object);
        params.flags = uint8_t(baseFlags | (lightmapped ? kForwardLightsLightmapped : 0));
        loop.m_ObjectsCold.push_back(RenderObjectDataCold{uint32_t(loop.m_ForwardLightsBuffer.size())});

        Vistrel::IntShader* parsed = object.shader != nullptr ? object.shader->GetParsedShader() : nullptr;
        if (parsed == nullptr || object.material == nullptr || object.visibleNode == nullptr ||
            object.visibleNode->renderer == nullptr)
            continue;
        bool vertexLit = false;
        if (object.subShaderIndex == kSubShaderIndexNone)
        {
            int index = vertexLitPath ? -1 : parsed->subShaderIndexForRenderPath[kSlotForward];
            if (index < 0)
            {
                index = parsed->subShaderIndexForRenderPath[lightmapped ? kSlotVertexLitLightmapped : kSlotVertexLit];
                vertexLit = true;
            }
            if (index < 0)
                continue;
            object.subShaderIndex = uint16_t(index & 0x7FFF);
        }
        Vistrel::SubShader* sub = SubShaderOf(object.shader, object.subShaderIndex);
        if (sub == nullptr)
            continue;
        if (vertexLit)
            params.flags |= kForwardLightsVertexLit;
        else if (!sub->hasForwardAddPass)
            params.flags |= kForwardLightsNoAddPass;

        const size_t offset = loop.m_ForwardLightsBuffer.size();
        const CulledLight* lights = nullptr;
        unsigned lightCount = 0;
        if (haveLightOffsets && firstNode != nullptr)
        {
            const size_t node = size_t(object.visibleNode - firstNode);
            if (node + 1 < results->perObjectLightOffsets.size())
            {
                const uint32_t begin = results->perObjectLightOffsets[node];
                const uint32_t end = results->perObjectLightOffsets[node + 1];
                if (begin <= end && end <= results->perObjectLights.size())
                {
                    lights = results->perObjectLights.data() + begin;
                    lightCount = end - begin;
                }
            }
        }
        FindForwardLightsForObject(loop.m_ForwardLightsBuffer, lights, lightCount, activeLights, *object.visibleNode,
                                   params);
        const auto* block = reinterpret_cast<const ForwardLightsBlock*>(loop.m_ForwardLightsBuffer.data() + offset);
        const bool hasAdditional = block->addLightCount != 0;
        const AABB& bounds = object.visibleNode->transformInfo.worldAABB;
        if (doShadows && object.visibleNode->renderer->GetReceiveShadows() &&
            IsObjectWithinShadowRange(*shadowCull, bounds))
        {
            const ActiveLight* main = block->mainLight;
            if (main != nullptr && main->light != nullptr && main->light->m_Shadows.m_Type != kShadowNone)
            {
                if (mainShadowLight == nullptr)
                    mainShadowLight = main;
                if (main == mainShadowLight)
                {
                    loop.m_MainShadowMap.receiverBounds.Encapsulate(bounds.GetMin());
                    loop.m_MainShadowMap.receiverBounds.Encapsulate(bounds.GetMax());
                }
                else
                    PutAdditionalShadowLight(bounds, *main, context.worldToCameraMatrix, shadowDistance,
                                             loop.m_ShadowMaps);
            }
            if (sub->supportsFullForwardShadows)
                for (int k = 0; k < block->addLightCount; ++k)
                {
                    const ActiveLight* add = block->GetLights()[k];
                    if (add != nullptr && add != mainShadowLight && add->light != nullptr &&
                        add->light->m_Shadows.m_Type != kShadowNone && add->insideShadowRange)
                        PutAdditionalShadowLight(bounds, *add, context.worldToCameraMatrix, shadowDistance,
                                                 loop.m_ShadowMaps);
                }
        }

        int suitable = 0;
        for (size_t p = 0; p < sub->passes.size() && suitable < 2; ++p)
        {
            const Vistrel::Pass* pass = sub->passes[p];
            if (IsPassSuitable(renderOptions, pass->requiresSoftVegetation ? 1u : 0u, pass->lightMode, lightmapped,
                               useRGBMVertexLightmaps, vertexLit, hasAdditional))
                ++suitable;
        }
        bool first = true;
        for (size_t p = 0; p < sub->passes.size() && p <= kRenderPassDataPassIndexMask; ++p)
        {
            Vistrel::Pass* pass = sub->passes[p];
            if (!IsPassSuitable(renderOptions, pass->requiresSoftVegetation ? 1u : 0u, pass->lightMode, lightmapped,
                                useRGBMVertexLightmaps, vertexLit, hasAdditional))
                continue;
            loop.m_RenderPasses.push_back(
                RenderPassData{pass, uint32_t(i), MakeRenderPassDataWord(int(p), pass->lightMode, first, suitable >= 2)});
            first = false;
        }
    }

    if (results != nullptr && (mainShadowLight != nullptr || !loop.m_ShadowMaps.empty()))
        mainShadowLight = loop.PrepareShadowMaps(mainShadowLight, *results);

    const bool sortByDistance =
        SortsOpaqueByDistance(context.camera->GetOpaqueSortMode(), caps.opaqueSortDefaultIsMode2);
    JobFence sortFence;
    if (opaque)
        loop.SortRenderPassData<true>(sortFence, loop.m_RenderPasses, sortByDistance);
    else
        loop.SortRenderPassData<false>(sortFence, loop.m_RenderPasses, sortByDistance);
    ShadowCullData unused;
    loop.PerformRendering(sortFence, mainShadowLight, context.shadowCullData != nullptr ? *context.shadowCullData : unused,
                          disableDynamicBatching, clearTarget, opaque, renderFlags);
}

void InstallForwardShaderRenderLoop()
{
    GetRenderLoopPaths().forward = &DoForwardShaderRenderLoop;
    GetCameraRenderHooks().shouldUseShadows = [] { return ShouldUseShadows(true); };
}
