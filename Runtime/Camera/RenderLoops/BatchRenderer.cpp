#include "Runtime/Camera/RenderLoops/BatchRenderer.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>
#include <cstring>

namespace
{
Vistrel::FastPropertyName BuiltinVectorName(int index)
{
    Vistrel::FastPropertyName name;
    name.index = int32_t(kBuiltinVectorPropertyFlag | uint32_t(index));
    return name;
}
Vistrel::FastPropertyName BuiltinTexEnvName(int index)
{
    Vistrel::FastPropertyName name;
    name.index = int32_t(kBuiltinTexEnvPropertyFlag | uint32_t(index));
    return name;
}

struct LODFadeKeywords
{
    ShaderKeyword percentage, crossfade;
};
const LODFadeKeywords& GetLODFadeKeywords()
{
    static const LODFadeKeywords s_Keywords{keywords::Create("LOD_FADE_PERCENTAGE"),
                                            keywords::Create("LOD_FADE_CROSSFADE")};
    return s_Keywords;
}

bool ReadsPositions(const ChannelAssigns* channels)
{
    return channels != nullptr && (channels->GetSourceMap() & (1u << kShaderChannelVertex)) != 0;
}

bool DynamicBatchingInBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings == nullptr || settings->GetEnableDynamicBatching();
}
} // namespace

// [SECTION] Instance properties

ApplyBuiltinInstanceProperty::ApplyBuiltinInstanceProperty() : ShaderPropertySheet(kMemTempAlloc) {}

void ApplyBuiltinInstanceProperty::Init(GfxDevice& device)
{
    m_Device = &device;
    m_BuiltinParams = &device.m_BuiltinParamValues;
}

void ApplyBuiltinInstanceProperty::SetBuiltinVector(int index, const Vector4f& value)
{
    if (index < 0 || index >= kBuiltinVectorParamCount)
        return;
    m_BuiltinParams->vectors[index] = value;
    SetVector(BuiltinVectorName(index), value, false);
}

void ApplyBuiltinInstanceProperty::SetBuiltinTexture(int index, TextureID texture, TextureDimension dimension)
{
    if (index < 0 || index >= kBuiltinTexEnvParamCount)
        return;
    Vistrel::TexEnv& env = m_BuiltinParams->texEnvs[index];
    env.textureID = texture;
    env.dimension = dimension;
    SetTextureWithNoAuxiliaryProperties(BuiltinTexEnvName(index), texture, dimension);
}

void ApplyBuiltinInstanceProperty::PerformFlushProperties()
{
    m_Device->SetShaderPropertiesCopied(*this);
    Clear(true);
}

// [SECTION] Batch renderer

BatchRenderer::BatchRenderer(RenderLoopStats& stats) : m_BatchInstances(kMemTempAlloc), m_Stats(&stats)
{
    Init(GetGfxDevice());
    m_BatchInstances.reserve(128);
}

BatchRenderer::~BatchRenderer() { Flush(); }

void BatchRenderer::Add(int nodeIndex, int subsetIndex, const ChannelAssigns* channels)
{
    if (m_RenderNodes == nullptr || nodeIndex < 0 || nodeIndex >= m_RenderNodes->GetNodeCount())
        return;
    const RenderNode& node = m_RenderNodes->GetNode(nodeIndex);
    AddInstance(node.worldMatrix, node.transformType, node.renderer, nodeIndex, subsetIndex, node.rendererType,
                (node.flags & kRenderNodeAllowsBatching) != 0, channels);
}

void BatchRenderer::Add(BaseRenderer* renderer, const BaseRenderer::TransformInfo& transformInfo, int subsetIndex,
                        const ChannelAssigns* channels)
{
    if (renderer == nullptr)
        return;
    AddInstance(transformInfo.worldMatrix, transformInfo.transformType, renderer, -1, subsetIndex,
                renderer->GetRendererType(), renderer->AllowsBatching(), channels);
}

void BatchRenderer::AddInstance(const Matrix4x4f& matrix, int transformType, BaseRenderer* renderer, int nodeIndex,
                                int subsetIndex, int rendererType, bool allowsBatching,
                                const ChannelAssigns* channels)
{
    FlushPropertiesIfAny();
    const bool canJoin = allowsBatching && ReadsPositions(channels);
    if (channels != m_ActiveChannels || rendererType != m_ActiveType || !canJoin)
    {
        Flush();
        m_ActiveChannels = channels;
        m_ActiveType = rendererType;
    }
    BatchInstanceData instance;
    instance.xform = matrix;
    instance.renderer = renderer;
    instance.subsetIndex = subsetIndex;
    instance.transformType = uint8_t(transformType);
    instance.nodeIndex = nodeIndex;
    if (canJoin)
    {
        m_BatchInstances.push_back(instance);
        return;
    }
    if (channels != nullptr)
        DrawInstance(instance, *channels);
}

void BatchRenderer::DrawInstance(const BatchInstanceData& instance, const ChannelAssigns& channels)
{
    SetupObjectMatrix(instance.xform, instance.transformType);
    ++m_Stats->singleDraws;
    if (instance.nodeIndex >= 0 && m_RenderNodes != nullptr)
    {
        const RenderNode& node = m_RenderNodes->GetNode(instance.nodeIndex);
        if (node.drawCallback != nullptr)
        {
            node.drawCallback(*m_RenderNodes, instance.nodeIndex, channels, instance.subsetIndex);
            return;
        }
    }
    if (instance.renderer != nullptr)
        instance.renderer->Render(instance.subsetIndex, channels);
}

void BatchRenderer::RenderSingle(int nodeIndex, int subsetIndex, const ChannelAssigns* channels)
{
    if (m_RenderNodes == nullptr || channels == nullptr || nodeIndex < 0 || nodeIndex >= m_RenderNodes->GetNodeCount())
        return;
    FlushPropertiesIfAny();
    const RenderNode& node = m_RenderNodes->GetNode(nodeIndex);
    BatchInstanceData instance;
    instance.xform = node.worldMatrix;
    instance.renderer = node.renderer;
    instance.subsetIndex = subsetIndex;
    instance.transformType = uint8_t(node.transformType);
    instance.nodeIndex = nodeIndex;
    DrawInstance(instance, *channels);
}

void BatchRenderer::RenderSingle(BaseRenderer* renderer, const BaseRenderer::TransformInfo& transformInfo,
                                 int subsetIndex, const ChannelAssigns* channels)
{
    if (renderer == nullptr || channels == nullptr)
        return;
    FlushPropertiesIfAny();
    BatchInstanceData instance;
    instance.xform = transformInfo.worldMatrix;
    instance.renderer = renderer;
    instance.subsetIndex = subsetIndex;
    instance.transformType = uint8_t(transformInfo.transformType);
    DrawInstance(instance, *channels);
}

void BatchRenderer::Flush()
{
    const size_t count = m_BatchInstances.size();
    if (count == 0 || m_ActiveChannels == nullptr)
    {
        m_BatchInstances.resize_uninitialized(0);
        return;
    }
    const ChannelAssigns& channels = *m_ActiveChannels;
    if (count == 1)
    {
        DrawInstance(m_BatchInstances[0], channels);
        m_BatchInstances.resize_uninitialized(0);
        return;
    }
    const bool mayBatch = m_DynamicBatching && DynamicBatchingInBuild();
    ++m_Stats->runs;
    m_Stats->runObjects += int(count);

    const BatchInstanceData& first = m_BatchInstances[0];
    const RenderNode* firstNode =
        first.nodeIndex >= 0 && m_RenderNodes != nullptr ? &m_RenderNodes->GetNode(first.nodeIndex) : nullptr;
    if (firstNode != nullptr && firstNode->drawMultipleCallback != nullptr)
    {
        dynamic_array<RenderNodeBatchEntry> entries(kMemTempAlloc);
        entries.resize_uninitialized(count);
        for (size_t i = 0; i < count; ++i)
        {
            entries[i].nodeIndex = m_BatchInstances[i].nodeIndex;
            entries[i].subsetIndex = m_BatchInstances[i].subsetIndex;
        }
        firstNode->drawMultipleCallback(*m_RenderNodes, entries.data(), int(count), channels, mayBatch);
    }
    else if (first.renderer != nullptr)
    {
        dynamic_array<RenderMultipleMeshEntry> entries(kMemTempAlloc);
        entries.resize_uninitialized(count);
        for (size_t i = 0; i < count; ++i)
        {
            const BatchInstanceData& instance = m_BatchInstances[i];
            entries[i].worldMatrix = instance.xform;
            entries[i].transformType = instance.transformType;
            entries[i].renderer = instance.renderer;
            entries[i].subsetIndex = instance.subsetIndex;
        }
        first.renderer->RenderMultiple(entries.data(), int(count), channels, mayBatch);
    }
    m_BatchInstances.resize_uninitialized(0);
}

// [SECTION] Per-object constants

void SetupLODFade(GfxDevice& device, ShaderPassContext& passContext, float fade)
{
    device.SetLODFade(std::fabs(fade));
    const LODFadeKeywords& names = GetLODFadeKeywords();
    if (fade == 0.0f)
    {
        passContext.keywords.Disable(names.percentage);
        passContext.keywords.Disable(names.crossfade);
    }
    else if (fade < 0.0f)
    {
        passContext.keywords.Enable(names.percentage);
        passContext.keywords.Disable(names.crossfade);
    }
    else
    {
        passContext.keywords.Disable(names.percentage);
        passContext.keywords.Enable(names.crossfade);
    }
}

void SetupOddNegativeScale(GfxDevice& device, bool oddNegativeScale)
{
    device.m_BuiltinParamValues.vectors[kShaderVecWorldTransformParams].w = oddNegativeScale ? -1.0f : 1.0f;
}

LightmapSTCache::LightmapSTCache(BatchRenderer& batch, RenderLoopStats& stats) : m_Batch(batch), m_Stats(stats)
{
    ApplyIdentity();
}

void LightmapSTCache::ApplyIdentity()
{
    m_Batch.Flush();
    const Vector4f identity(1.0f, 1.0f, 0.0f, 0.0f);
    m_Batch.SetBuiltinVector(kShaderVecLightmapST, identity);
    m_Batch.SetBuiltinVector(kShaderVecDynamicLightmapST, identity);
    m_IsIdentity = true;
}

void LightmapSTCache::Apply(const BaseRenderer& renderer, int forceIdentity)
{
    const uint16_t baked = renderer.GetLightmapIndexRaw(kStaticLightmap);
    const uint16_t realtime = renderer.GetLightmapIndexRaw(kDynamicLightmap);
    if (forceIdentity != 0 || (baked >= 0xFFFE && realtime >= 0xFFFE))
    {
        if (!m_IsIdentity)
            ApplyIdentity();
        return;
    }
    m_Batch.Flush();
    m_Batch.SetBuiltinVector(kShaderVecLightmapST, renderer.GetLightmapST());
    m_Batch.SetBuiltinVector(kShaderVecDynamicLightmapST, renderer.GetLightmapSTDynamic());
    m_IsIdentity = false;
}

void SetSHConstants(ApplyBuiltinInstanceProperty& properties, const SphericalHarmonicsL2& sh)
{
    properties.ReservePropertyCount(size_t(properties.GetPropertyCount()) + 7);
    for (int c = 0; c < 3; ++c)
    {
        const float* k = &sh.sh[c * SphericalHarmonicsL2::kCoeffCount];
        properties.SetBuiltinVector(kShaderVecSHAr + c, Vector4f(k[3], k[1], k[2], k[0] - k[6]));
        properties.SetBuiltinVector(kShaderVecSHAr + 3 + c, Vector4f(k[4], k[5], 3.0f * k[6], k[7]));
    }
    properties.SetBuiltinVector(kShaderVecSHC, Vector4f(sh.GetCoefficient(0, 8), sh.GetCoefficient(1, 8),
                                                        sh.GetCoefficient(2, 8), 1.0f));
}

void SetSHConstants(BatchRenderer& batch, const SphericalHarmonicsL2& sh)
{
    batch.Flush();
    SetSHConstants(static_cast<ApplyBuiltinInstanceProperty&>(batch), sh);
}

SHConstantCache::SHConstantCache(BatchRenderer& batch, RenderLoopStats& stats) : m_Batch(batch), m_Stats(stats)
{
    SetSHConstants(m_Batch, m_Records[0]);
}

void SHConstantCache::Apply(const SphericalHarmonicsL2& sh, int record)
{
    const SphericalHarmonicsL2& cached = m_Records[record == 1 ? 1 : 0];
    if (std::memcmp(cached.sh, sh.sh, sizeof(sh.sh)) == 0)
        return;
    // Both records feed the same device vectors, so each must hold what the device now holds.
    m_Records[0] = sh;
    m_Records[1] = sh;
    SetSHConstants(m_Batch, sh);
}

void SetReflections(BatchRenderer& batch, const ReflectionSample& sample)
{
    batch.Flush();
    for (int p = 0; p < 2; ++p)
    {
        const ReflectionProbeSampleEntry& probe = sample.probes[p];
        const int base = p == 0 ? kShaderVecSpecCube0HDR : kShaderVecSpecCube1HDR;
        batch.SetBuiltinTexture(p == 0 ? kShaderTexEnvSpecCube0 : kShaderTexEnvSpecCube1, probe.textureID,
                                kTexDimCUBE);
        batch.SetBuiltinVector(base, probe.hdrDecode);
        const Vector3f boxMin = probe.boxCenter - probe.boxExtent;
        const Vector3f boxMax = probe.boxCenter + probe.boxExtent;
        batch.SetBuiltinVector(base + 1, Vector4f(boxMax.x, boxMax.y, boxMax.z, 1.0f));
        batch.SetBuiltinVector(base + 2, Vector4f(boxMin.x, boxMin.y, boxMin.z, p == 0 ? sample.blend : 1.0f));
        batch.SetBuiltinVector(base + 3, probe.probePosition);
    }
}

ReflectionProbeCache::ReflectionProbeCache(RenderLoopStats& stats, BatchRenderer& batch)
    : m_Stats(stats), m_Batch(batch)
{
    SetReflections(m_Batch, m_Sample);
}

void ReflectionProbeCache::Apply(const ReflectionSample& sample)
{
    if (std::memcmp(&m_Sample, &sample, sizeof(ReflectionSample)) == 0)
        return;
    std::memcpy(&m_Sample, &sample, sizeof(ReflectionSample));
    SetReflections(m_Batch, sample);
}
