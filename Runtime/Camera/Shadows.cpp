#include "Runtime/Camera/Shadows.h"

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowMapFitting.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace
{
constexpr int kLightEventBeforeShadowMap = 0;
constexpr int kLightEventAfterShadowMap = 1;
constexpr int kStackSortBytes = 2000;

int ShadowVectorIndex(const char* name)
{
    int index = -1;
    return IsVectorBuiltinParam(name, &index) ? index : -1;
}

struct ShadowBuiltins
{
    int worldSpaceLightPos0, lightPositionRange, lightShadowBias;
};

const ShadowBuiltins& ShadowMapBuiltins()
{
    static const ShadowBuiltins s_Builtins = [] {
        InitializeBuiltinShaderParamNames();
        ShadowBuiltins b{};
        b.worldSpaceLightPos0 = ShadowVectorIndex("_WorldSpaceLightPos0");
        b.lightPositionRange = ShadowVectorIndex("_LightPositionRange");
        b.lightShadowBias = ShadowVectorIndex("korvo_LightShadowBias");
        return b;
    }();
    return s_Builtins;
}

void SetShadowBuiltinVector(GfxDevice& device, int index, const Vector4f& value)
{
    if (index >= 0)
        device.m_BuiltinParamValues.vectors[index] = value;
}

int ShadowNextPowerOfTwo(int value)
{
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

int ClampShadowMapSize(int size, int minimum, int maximum)
{
    // The minimum wins over the cap.
    if (size < minimum)
        return minimum;
    return std::min(size, maximum);
}

bool IsEmptyShadowBox(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return box.GetMin().x == inf || box.GetMax().x == -inf;
}

bool UseScreenSpaceShadows()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->GetShaderSettings().useScreenSpaceShadows;
}

// Fades of different sign classes differ; negative ones within 1e-6 are equal, others within
// the same sixteenth.
bool CasterFadesDiffer(float a, float b)
{
    const int ca = a == 0.0f ? 0 : (std::signbit(a) ? -1 : 1), cb = b == 0.0f ? 0 : (std::signbit(b) ? -1 : 1);
    if (ca != cb)
        return true;
    if (ca < 0)
        return std::fabs(a - b) > 1e-6f;
    return std::floor(a * 16.0f) != std::floor(b * 16.0f);
}

bool DepthIsMinusOneToOne() { return GetGraphicsCaps().usesGLConventions; }
} // namespace

// [SECTION] Availability and keywords

bool CheckPlatformSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.hasShadows && caps.hasRenderToCubemap && caps.npotRenderTextures != 0;
}

bool ShouldUseShadows(bool checkDistance)
{
    if (!CheckPlatformSupportsShadows())
        return false;
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetCurrent().shadows == QualitySettings::kShadowsDisable)
        return false;
    return !checkDistance || quality->GetShadowDistanceForRendering() > 0.0f;
}

bool GetSoftShadowsEnabled()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return !GetGraphicsCaps().disableSoftShadows && quality != nullptr &&
           quality->GetCurrent().shadows >= QualitySettings::kShadowsAll &&
           quality->GetShadowDistanceForRendering() > 0.0f;
}

void SetShadowsKeywords(ShaderPassContext& context, LightType light, int shadowType, bool screenSpace, bool allowSoft)
{
    ShaderKeywordSet& k = context.keywords;
    k.Disable(kKeywordShadowsOff);
    k.Disable(kKeywordShadowsSoft);
    k.Disable(kKeywordShadowsNative);
    if (allowSoft && shadowType == kShadowSoft)
        k.Enable(kKeywordShadowsSoft);
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool stableFit = quality != nullptr && quality->GetCurrent().shadowProjection == 1;
    if (light == kLightDirectional && shadowType != kShadowNone && stableFit)
        k.Enable(kKeywordShadowsSplitSpheres);
    else
        k.Disable(kKeywordShadowsSplitSpheres);
    k.Disable(kKeywordShadowsDepth);
    k.Disable(kKeywordShadowsScreen);
    k.Disable(kKeywordShadowsCube);
    const bool native = GetGraphicsCaps().hasNativeShadowMap;
    if (screenSpace)
    {
        k.Enable(kKeywordShadowsScreen);
        if (native && !UseScreenSpaceShadows())
            k.Enable(kKeywordShadowsNative);
    }
    else if (light == kLightPoint)
        k.Enable(kKeywordShadowsCube);
    else
    {
        k.Enable(kKeywordShadowsDepth);
        if (native)
            k.Enable(kKeywordShadowsNative);
    }
}

void SetNoShadowsKeywords(ShaderPassContext& context)
{
    context.keywords.Enable(kKeywordShadowsOff);
    for (int k = kKeywordShadowsDepth; k <= kKeywordShadowsSingleCascade; ++k)
        context.keywords.Disable(k);
}

// [SECTION] Size, format and budget

int CalculateShadowMapSize(LightType type, float viewSize, float lightScreenSize, int resolutionShift,
                           const GraphicsCaps& caps)
{
    const bool bigMemory = caps.videoMemoryMB >= 480.0f;
    const int shift = std::clamp(resolutionShift, 0, 3);
    switch (type)
    {
    case kLightDirectional:
    {
        const int size = ShadowNextPowerOfTwo(int(float(int(viewSize)) * 3.8f)) >> shift;
        return ClampShadowMapSize(size, 32, std::min(bigMemory ? 4096 : 2048, caps.maxRenderTextureSize));
    }
    case kLightSpot:
    {
        const int size = ShadowNextPowerOfTwo(int(2.0f * lightScreenSize)) >> shift;
        return ClampShadowMapSize(size, 16, std::min(bigMemory ? 2048 : 1024, caps.maxRenderTextureSize));
    }
    case kLightPoint:
    {
        const int size = ShadowNextPowerOfTwo(int(lightScreenSize)) >> shift;
        return ClampShadowMapSize(size, 16, std::min(bigMemory ? 1024 : 512, caps.maxCubeMapSize));
    }
    default: return 128;
    }
}

int ChooseShadowMapFormat(LightType type, const GraphicsCaps& caps)
{
    if (type == kLightPoint)
    {
        if (!caps.hasRenderToCubemap)
            return -1;
        if (caps.pointShadowCubemapARGB32)
            return caps.supportsRenderTextureFormat[kRTFormatARGB32] ? int(kRTFormatARGB32) : -1;
        for (int format : {int(kRTFormatRFloatShadow), int(kRTFormatRGFloatShadow), int(kRTFormatRHalfShadow)})
            if (caps.supportsRenderTextureFormat[format])
                return format;
        return -1;
    }
    return caps.hasNativeShadowMap ? int(kRTFormatShadowMap) : int(kRTFormatDepth);
}

int CalculateShadowMapBudgetKB(float videoMemoryMB, int usedKB)
{
    return int(0.3f * float(int(videoMemoryMB * 1024.0f) - usedKB));
}

bool FitShadowMapToBudget(int& width, int& height, int format, bool cube, int budgetKB)
{
    const TextureDimension dimension = cube ? kTexDimCUBE : kTexDim2D;
    while (EstimateRenderTextureSize(width, height, 1, RenderTextureFormat(format), kDepthFormat16, dimension, false) /
               1024 >=
           budgetKB)
    {
        const bool last = width < 10 || height < 10;
        width /= 2;
        height /= 2;
        if (last)
            break;
    }
    return width >= 5 && height > 4;
}

uint32_t MakeCasterDepthKey(float clipDepth, uint32_t meshIDSmall)
{
    const float depth = std::clamp(clipDepth, 0.0f, 1.0f);
    return (uint32_t(depth * 16383.0f) & 0x3FFFu) | ((meshIDSmall & 0xFFFFu) << 16);
}

uint32_t MakeCasterMaterialKey(uint32_t materialHash, bool twoSided)
{
    return (materialHash & 0x7FFFFFFFu) | (twoSided ? 0x80000000u : 0u);
}

// [SECTION] Header

ShadowMapJobHeader::ShadowMapJobHeader() : passContext(kMemTempJobAlloc)
{
    for (Vector4f& s : splitSpheres)
        s = Vector4f(0, 0, 0, -std::numeric_limits<float>::infinity());
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    if (renderNodes != nullptr)
        KORVO_DELETE(renderNodes, kMemTempJobAlloc);
}

void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header)
{
    if (header == nullptr)
        return;
    // The job may still hold the header: never free it under a running job.
    if (!header->prepareFence.IsNull())
        CompleteFenceInternal(header->prepareFence);
    header->Release(kMemTempJobAlloc);
}

void CalculateShadowSplits(int cascades, float nearClip, float shadowDistance, float split2, const Vector3f& split4,
                           float distances[5], float percentages[5])
{
    const int n = cascades == 2 || cascades == 4 ? cascades : 1;
    percentages[0] = 0.0f;
    percentages[n] = 1.0f;
    if (n == 2)
        percentages[1] = split2;
    else if (n == 4)
    {
        percentages[1] = split4.x;
        percentages[2] = split4.y;
        percentages[3] = split4.z;
    }
    distances[0] = nearClip;
    distances[n] = shadowDistance;
    for (int i = 1; i < n; ++i)
        distances[i] = nearClip + (shadowDistance - nearClip) * percentages[i];
    for (int i = n + 1; i <= 4; ++i)
    {
        distances[i] = distances[i - 1] * 1.01f;
        percentages[i] = percentages[i - 1] * 1.01f;
    }
}

// [SECTION] Preparation

ShadowMapJobHeader* PrepareShadowMaps(const CullResults& cullResults, const ActiveLight& light,
                                      const MinMaxAABB& receiverBounds)
{
    if (IsEmptyShadowBox(receiverBounds) || light.light == nullptr || cullResults.shadowCullData == nullptr ||
        cullResults.shadowCullData->camera == nullptr)
        return nullptr;
    const ShadowCullData& cull = *cullResults.shadowCullData;
    const Camera& camera = *cull.camera;
    const SharedLightData& data = *light.light;
    const QualitySettings::QualitySetting& quality = GetCurrentQualityLevel();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const float shadowDistance = cull.shadowDistance;

    const int shift = 3 - std::clamp(data.GetFinalShadowResolution(), 0, 3);
    int cascadeSetting = 1;
    if (light.lightType == kLightDirectional && !camera.GetOrthographic() && UseScreenSpaceShadows())
        cascadeSetting = quality.shadowCascades == 2 || quality.shadowCascades == 4 ? quality.shadowCascades : 1;

    void* memory = KORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowMapJobHeader), 16);
    ShadowMapJobHeader* header = new (memory) ShadowMapJobHeader();
    header->cullResults = &cullResults;
    header->activeLight = &light;
    header->cullData = cull;
    header->receiverBounds = &receiverBounds;
    header->resolutionShift = shift;
    header->cascadeSetting = cascadeSetting;
    header->shadowProjection = quality.shadowProjection;
    header->shadowNearPlaneOffset = quality.shadowNearPlaneOffset;
    CalculateShadowSplits(cascadeSetting, camera.GetNear(), shadowDistance, quality.shadowCascade2Split,
                          quality.shadowCascade4Split, header->splitDistances, header->splitPercentages);
    for (int i = cascadeSetting; i < kMaxShadowCascades; ++i)
        header->shadowMatrices[i].SetZero();
    header->replacementShader = cull.shaderReplace.shader;
    header->cameraFov = camera.GetFov();
    header->cameraAspect = camera.GetAspect();

    // The light's casters become render nodes.
    if (light.shadowedLight != nullptr)
    {
        ShadowedLight& shadowed = *light.shadowedLight;
        FinishShadowCasterCulling(shadowed, cullResults);
        int total = 0;
        for (int l = 0; l < kVisibleListCount; ++l)
            total += shadowed.visibleShadowCasters.visible[l].size;
        if (total > 0)
        {
            header->renderNodes = KORVO_NEW(RenderNodeQueue, kMemTempJobAlloc)(kMemTempJobAlloc);
            for (int l = 0; l < kVisibleListCount; ++l)
            {
                const IndexList& list = shadowed.visibleShadowCasters.visible[l];
                const RendererCullData& renderers = cullResults.sceneCullParameters.renderers[l];
                for (int i = 0; i < list.size; ++i)
                {
                    const int index = list[i];
                    if (renderers.nodes == nullptr || index < 0 || uint32_t(index) >= renderers.rendererCount)
                        continue;
                    // A caster whose removal is pending was destroyed by game code since the cull.
                    const SceneNode& node = renderers.nodes[index];
                    BaseRenderer* renderer = node.disable ? nullptr : node.renderer;
                    if (renderer != nullptr)
                        renderer->AddAsRenderNode(*header->renderNodes, l, index, cull.shaderReplace.tag);
                }
            }
        }
    }

    const int format = ChooseShadowMapFormat(light.lightType, caps);
    const float lightScreen = std::max(light.screenRect.width * cull.viewWidth, light.screenRect.height * cull.viewHeight);
    int width = CalculateShadowMapSize(light.lightType, std::max(cull.viewWidth, cull.viewHeight), lightScreen,
                                       header->resolutionShift, caps);
    int height = width;
    if (light.lightType != kLightPoint && cascadeSetting == 2)
        height = width / 2;
    // The device reports no graphics memory in use.
    const int budget = CalculateShadowMapBudgetKB(caps.videoMemoryMB, 0);
    if (format < 0 || budget <= 0 || !FitShadowMapToBudget(width, height, format, light.lightType == kLightPoint, budget))
    {
        ReleaseShadowMapJobHeader(header);
        return nullptr;
    }
    header->shadowMapWidth = width;
    header->shadowMapHeight = height;
    header->isCubeMap = light.lightType == kLightPoint;
    header->shadowMapFormat = format;

    if (JobQueueCreated())
        ScheduleJobInternal(header->prepareFence, &PrepareShadowMapsJob, header);
    else
        PrepareShadowMapsJob(header);
    return header;
}

// [SECTION] Drawing

namespace
{
struct CasterRenderState
{
    ShadowMapJobHeader& header;
    GfxDevice& device;
    ShaderPassContext& context;
};

void RenderCasters(CasterRenderState& state, int cascade)
{
    ShadowMapJobHeader& header = state.header;
    GfxDevice& device = state.device;
    if (header.renderNodes == nullptr || header.casters.empty())
        return;
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();

    size_t partCount = 0;
    for (const ShadowCasterData& caster : header.casters)
        if ((caster.visibleCascades & (1u << cascade)) != 0)
            partCount += size_t(caster.partsEnd - caster.partsBegin);
    device.GetFrameStats().AddShadowCasters(uint32_t(partCount));
    if (partCount == 0)
        return;
    const size_t bytes = partCount * sizeof(CompactCasterSortData);
    CompactCasterSortData stackEntries[kStackSortBytes / sizeof(CompactCasterSortData)];
    CompactCasterSortData* entries = stackEntries;
    if (bytes >= size_t(kStackSortBytes))
        entries = static_cast<CompactCasterSortData*>(KORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));

    const RenderNodeQueue& nodes = *header.renderNodes;
    size_t count = 0;
    for (size_t c = 0; c < header.casters.size(); ++c)
    {
        const ShadowCasterData& caster = header.casters[c];
        if ((caster.visibleCascades & (1u << cascade)) == 0)
            continue;
        const RenderNode& node = nodes.GetNode(caster.nodeIndex);
        Vector3f clip;
        header.cullData.cameraWorldToClip.PerspectiveMultiplyPoint3(caster.worldAABB->GetCenter(), clip);
        const uint32_t depthKey = MakeCasterDepthKey(clip.z, node.meshIDSmall);
        const bool twoSided = (node.flags & kRenderNodeShadowsTwoSided) != 0;
        for (int p = caster.partsBegin; p < caster.partsEnd; ++p)
        {
            const ShadowCasterPartData& part = header.casterParts[size_t(p)];
            const uint32_t hash = part.sharedMaterial != nullptr ? part.sharedMaterial->shadowCasterHash : 0;
            entries[count++] = CompactCasterSortData{depthKey, MakeCasterMaterialKey(hash, twoSided), int(c), p};
        }
    }
    std::sort(entries, entries + count, CompactShadowCasterKeySorter());

    device.SetGlobalDepthBias(1.0f, 1.0f);
    SetupLODFade(device, state.context, 0.0f);
    const CullMode savedCull = device.GetForceCullMode();
    CullMode forced = savedCull;
    const int biasIndex = ShadowMapBuiltins().lightShadowBias;
    const Vector4f bias = biasIndex >= 0 ? device.m_BuiltinParamValues.vectors[biasIndex] : Vector4f();
    {
        RenderLoopStats stats;
        BatchRenderer batch(stats);
        batch.SetRenderNodes(&nodes);
        const ChannelAssigns* channels = nullptr;
        const CompactCasterSortData* previous = nullptr;
        for (size_t e = 0; e < count; ++e)
        {
            const CompactCasterSortData& entry = entries[e];
            const ShadowCasterData& caster = header.casters[size_t(entry.casterIndex)];
            const ShadowCasterPartData& part = header.casterParts[size_t(entry.partIndex)];
            const RenderNode& node = nodes.GetNode(caster.nodeIndex);
            const ShadowCasterData* previousCaster =
                previous != nullptr ? &header.casters[size_t(previous->casterIndex)] : nullptr;
            const bool sameBatch =
                previous != nullptr && previous->materialKey == entry.materialKey &&
                nodes.GetNode(previousCaster->nodeIndex).staticBatchIndex == node.staticBatchIndex &&
                !CasterFadesDiffer(previousCaster->lodFade, caster.lodFade);
            if (!sameBatch)
            {
                batch.Flush();
                SetupLODFade(device, state.context, caster.lodFade);
                const CullMode want = (node.flags & kRenderNodeShadowsTwoSided) != 0 ? kCullOff : savedCull;
                if (want != forced)
                {
                    device.SetForceCullMode(want);
                    forced = want;
                }
                channels = nullptr;
                int passIndex = 0;
                Vistrel::Pass* pass =
                    part.shader != nullptr ? part.shader->GetShadowCasterPassToUse(part.subShaderIndex, passIndex) : nullptr;
                if (pass != nullptr && part.sharedMaterial != nullptr)
                {
                    ApplyKeywords keywords(part.sharedMaterial->keywords, state.context);
                    const bool noNormalBias = node.rendererType >= 5 && node.rendererType <= 8;
                    if (noNormalBias && biasIndex >= 0)
                        device.m_BuiltinParamValues.vectors[biasIndex].z = 0.0f;
                    channels = pass->ApplyPass(part.sharedMaterial->stateKey, &part.sharedMaterial->properties,
                                               state.context, part.shader, part.subShaderIndex);
                    if (noNormalBias && biasIndex >= 0)
                        device.m_BuiltinParamValues.vectors[biasIndex] = bias;
                }
            }
            else if (ShaderDisablesBatching(part.shader, caster.lodFade))
                batch.Flush();
            if (channels != nullptr)
                batch.Add(caster.nodeIndex, part.subsetIndex, channels);
            previous = &entry;
        }
        batch.Flush();
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    if (forced != savedCull)
        device.SetForceCullMode(savedCull);
    if (entries != stackEntries)
        KORVO_FREE(kMemTempAlloc, entries);
}

void ClearShadowTarget(ShaderPassContext& context)
{
    GraphicsHelper::Clear(7, ColorRGBAf(1, 1, 1, 1), 1.0f, 0, context);
}

float LightBiasScale() { return DepthIsMinusOneToOne() ? 2.0f : 1.0f; }

void RenderPointLightMap(CasterRenderState& state, const SharedLightData& light)
{
    ShadowMapJobHeader& header = state.header;
    GfxDevice& device = state.device;
    const ShadowBuiltins& b = ShadowMapBuiltins();
    const Vector3f& p = header.lightPosition;
    SetShadowBuiltinVector(device, b.worldSpaceLightPos0, Vector4f(p.x, p.y, p.z, 1.0f));
    SetShadowBuiltinVector(device, b.lightPositionRange,
                     Vector4f(p.x, p.y, p.z, header.lightRange > 0.0f ? 1.0f / header.lightRange : 0.0f));
    SetShadowBuiltinVector(device, b.lightShadowBias, Vector4f(header.shadowBias * LightBiasScale(), 0, 0, 0));
    BillboardBatchManager::AutoBillboardShaderProps billboards(state.context.keywords, device.m_BuiltinParamValues);
    billboards.Apply(true, Matrix4x4f::identity, p);
    for (int face = 0; face < 6; ++face)
    {
        RenderTexture::SetActive(header.shadowMap, 0, CubemapFace(face));
        ClearShadowTarget(state.context);
        if (face == 0)
            light.GetRenderEventsContext().ExecuteCommandBuffers(kLightEventBeforeShadowMap, state.context);
        device.SetProjectionMatrix(header.faceProjections[face]);
        device.SetViewMatrix(header.faceViews[face]);
        SetClippingPlaneShaderProps(device);
        Matrix4x4f viewProjection;
        MultiplyMatrices4x4(&header.faceProjections[face], &header.faceViews[face], &viewProjection);
        Plane planes[6];
        ExtractProjectionPlanes(viewProjection, planes);
        for (ShadowCasterData& caster : header.casters)
        {
            bool inside = true;
            for (int i = 0; i < 4 && inside; ++i)
            {
                const AABB& box = *caster.worldAABB;
                const Vector3f& n = planes[i].GetNormal();
                const float reach = std::fabs(n.x) * box.GetExtent().x + std::fabs(n.y) * box.GetExtent().y +
                                    std::fabs(n.z) * box.GetExtent().z;
                inside = planes[i].GetDistanceToPoint(box.GetCenter()) + reach >= 0.0f;
            }
            caster.visibleCascades = inside ? 1u : 0u;
        }
        RenderCasters(state, 0);
    }
}

void RenderDirectionalLightMap(CasterRenderState& state, const SharedLightData& light)
{
    ShadowMapJobHeader& header = state.header;
    GfxDevice& device = state.device;
    const ShadowBuiltins& b = ShadowMapBuiltins();
    const Vector3f& d = header.lightDirection;
    SetShadowBuiltinVector(device, b.worldSpaceLightPos0, Vector4f(d.x, d.y, d.z, 0.0f));
    RenderTexture::SetActive(header.shadowMap);
    ClearShadowTarget(state.context);
    light.GetRenderEventsContext().ExecuteCommandBuffers(kLightEventBeforeShadowMap, state.context);
    BillboardBatchManager::AutoBillboardShaderProps billboards(state.context.keywords, device.m_BuiltinParamValues);
    float normalBias = header.shadowNormalBias;
    if (header.shadowType == kShadowSoft && GetGraphicsCaps().shaderLevel >= 30 && UseScreenSpaceShadows() &&
        GetSoftShadowsEnabled())
        normalBias *= 2.5f;
    int index = 0;
    for (int row = 0; row < header.cascadeRows; ++row)
        for (int column = 0; column < header.cascadeColumns; ++column, ++index)
        {
            if (index >= header.cascadeCount || !header.cascades[index].enabled)
                continue;
            const ShadowCascadeInfo& cascade = header.cascades[index];
            device.SetProjectionMatrix(cascade.projection);
            device.SetViewMatrix(cascade.worldToView);
            SetClippingPlaneShaderProps(device);
            billboards.Apply(false, cascade.worldToView, cascade.lightToWorld.GetPosition());
            const float zScale = device.GetProjectionMatrix().Get(2, 2);
            SetShadowBuiltinVector(device, b.lightShadowBias,
                             Vector4f(-header.shadowBias * zScale, 1.0f,
                                      normalBias * std::max(cascade.texelSizeX, cascade.texelSizeY), 0.0f));
            RectInt viewport(column * header.cascadeWidth, row * header.cascadeHeight, header.cascadeWidth,
                             header.cascadeHeight);
            if (header.cascadeCount == 1)
                viewport = RectInt(1, 1, header.cascadeWidth - 2, header.cascadeHeight - 2);
            device.SetViewport(viewport);
            RenderCasters(state, index);
        }
}

void RenderSpotLightMap(CasterRenderState& state, const SharedLightData& light)
{
    ShadowMapJobHeader& header = state.header;
    GfxDevice& device = state.device;
    const ShadowBuiltins& b = ShadowMapBuiltins();
    const Vector3f& p = header.lightPosition;
    SetShadowBuiltinVector(device, b.worldSpaceLightPos0, Vector4f(p.x, p.y, p.z, 1.0f));
    RenderTexture::SetActive(header.shadowMap);
    ClearShadowTarget(state.context);
    light.GetRenderEventsContext().ExecuteCommandBuffers(kLightEventBeforeShadowMap, state.context);
    device.SetProjectionMatrix(header.spotProjection);
    device.SetViewMatrix(header.spotView);
    SetClippingPlaneShaderProps(device);
    BillboardBatchManager::AutoBillboardShaderProps billboards(state.context.keywords, device.m_BuiltinParamValues);
    billboards.Apply(false, header.spotView, p);
    SetShadowBuiltinVector(device, b.lightShadowBias, Vector4f(header.shadowBias * LightBiasScale(), 0, 0, 0));
    RenderCasters(state, 0);
}

// The render job: every device runs it at once on the calling thread.
void ShadowMapJob(void* userData)
{
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(userData);
    GfxDevice& device = GetGfxDevice();
    if (header.activeLight == nullptr || header.activeLight->light == nullptr)
        return;
    const SharedLightData& light = *header.activeLight->light;
    const bool savedWireframe = device.GetWireframe();
    device.SetWireframe(false);
    const bool savedBackface = device.GetUserBackfaceMode();
    if (header.lightType == kLightPoint)
        device.SetUserBackfaceMode(true);
    CasterRenderState state{header, device, header.passContext};
    switch (header.lightType)
    {
    case kLightPoint: RenderPointLightMap(state, light); break;
    case kLightDirectional: RenderDirectionalLightMap(state, light); break;
    default: RenderSpotLightMap(state, light); break;
    }
    if (header.lightType == kLightPoint)
        device.SetUserBackfaceMode(savedBackface);
    light.GetRenderEventsContext().ExecuteCommandBuffers(kLightEventAfterShadowMap, state.context);
    if (header.renderNodes != nullptr)
        header.renderNodes->Cleanup();
    device.SetWireframe(savedWireframe);
}
} // namespace

RenderTexture* RenderShadowMaps(ShadowMapJobHeader* header, ShaderPassContext& context)
{
    if (header == nullptr)
        return nullptr;
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    RenderTexture* map = nullptr;
    if (pool != nullptr)
        map = pool->GetTempBuffer(header->shadowMapWidth, header->shadowMapHeight, kDepthFormat16,
                                  RenderTextureFormat(header->shadowMapFormat), header->isCubeMap ? kRBCubemap : 0u,
                                  kRTReadWriteLinear, 1);
    if (map == nullptr)
        return nullptr;
    map->SetName("Shadowmap");
    // The light's own shadow type: the header's copy belongs to the job until its fence.
    const int shadowType = header->activeLight != nullptr && header->activeLight->light != nullptr
                               ? header->activeLight->light->m_Shadows.m_Type
                               : kShadowNone;
    const bool bilinear =
        header->shadowMapFormat == kRTFormatShadowMap && (UseScreenSpaceShadows() || shadowType > kShadowHard);
    map->SetFilterMode(bilinear ? kTexFilterBilinear : kTexFilterNearest);
    map->ApplySettings();
    if (!map->IsCreated() && !map->Create())
    {
        pool->ReleaseTempBuffer(map);
        return nullptr;
    }
    header->shadowMap = map;
    header->passContext.CopyFrom(context);
    if (!header->prepareFence.IsNull())
        CompleteFenceInternal(header->prepareFence);
    GetGfxDevice().ExecuteAsync(&ShadowMapJob, header, header->prepareFence);
    context.properties.CopyFrom(header->passContext.properties);
    return map;
}
