#include "Runtime/Shaders/ShaderVariantCollection.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstring>

KORVO_IMPLEMENT_CLASS(ShaderVariantCollection, false)
KORVO_IMPLEMENT_SERIALIZE(ShaderVariantCollection)

namespace
{
// The dummy triangle: vertex, normal, colour, two UV sets and tangent (60 bytes a vertex).
const uint32_t kWarmupChannels = 0x9F;
const unsigned kWarmupStride = 60;
const unsigned kWarmupVertexCount = 3;

void WarmPass(Shader& shader, Vistrel::Pass& pass, const ShaderVariantCollection::VariantInfo& variant,
              DynamicVBO* vbo, DynamicVBOChunkHandle* chunk)
{
    ShaderPassContext& context = g_SharedPassContext;
    context.keywords = variant.keywords;
    Vistrel::IntShader* parsed = shader.GetParsedShader();
    const ChannelAssigns* channels =
        pass.ApplyPass(0, parsed != nullptr ? parsed->defaultProperties : nullptr, context, &shader, 0);
    if (channels == nullptr || vbo == nullptr || chunk == nullptr)
        return;
    MeshVertexFormatManager* formats = GetMeshVertexFormatManager();
    MeshVertexFormat* format = formats != nullptr ? formats->GetDefault(kWarmupChannels) : nullptr;
    VertexDeclaration* declaration =
        format != nullptr ? format->GetVertexDeclaration(channels->GetSourceMap(), nullptr) : nullptr;
    vbo->DrawChunk(*chunk, *channels, kWarmupChannels, declaration, nullptr, 0);
}
} // namespace

bool ShaderVariantCollection::VariantInfo::operator<(const VariantInfo& o) const
{
    if (passType != o.passType)
        return passType < o.passType;
    for (int i = 0; i < 4; ++i)
        if (keywords.GetWord(i) != o.keywords.GetWord(i))
            return keywords.GetWord(i) < o.keywords.GetWord(i);
    return false;
}

void ShaderVariantCollection::WarmupShaders()
{
    if (warmedUp)
        return;
    warmedUp = true;
    if (m_Shaders.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
    }

    DynamicVBO* vbo = nullptr;
    DynamicVBOChunkHandle chunk;
    if (device.GetRenderer() != kGfxRendererNone)
    {
        DynamicVBO& dynamic = device.GetDynamicVBO();
        if (dynamic.GetChunk(kWarmupStride, kWarmupVertexCount, 0, kPrimitiveTriangleStrip, &chunk))
        {
            std::memset(chunk.vbPtr, 0, size_t(kWarmupStride) * kWarmupVertexCount);
            dynamic.ReleaseChunk(chunk, kWarmupVertexCount, 0);
            vbo = &dynamic;
        }
    }

    {
        DeviceMVPMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        const ShaderKeywordSet savedKeywords = g_SharedPassContext.keywords;
        WarmupShadersImpl(&WarmPass, vbo, vbo != nullptr ? &chunk : nullptr);
        g_SharedPassContext.keywords = savedKeywords;
    }

    if (beganFrame)
        device.EndFrame();
}

void ShaderVariantCollection::WarmupShadersImpl(WarmFunction warm, DynamicVBO* vbo, DynamicVBOChunkHandle* chunk)
{
    const int maximumLOD = Shader::GetGlobalMaximumShaderLOD();
    for (const auto& entry : m_Shaders)
    {
        Shader* shader = entry.first;
        Vistrel::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
        if (parsed == nullptr)
            continue;
        for (const VariantInfo& variant : entry.second.variants)
        {
            if (variant.passType < 0 || variant.passType >= Vistrel::kPassLightModeCount)
                continue;
            for (Vistrel::SubShader* sub : parsed->subShaders)
            {
                if (sub->lod > maximumLOD)
                    continue;
                Vistrel::Pass* found = nullptr;
                for (Vistrel::Pass* pass : sub->passes)
                    if (pass->lightMode == variant.passType)
                    {
                        found = pass;
                        break;
                    }
                if (found == nullptr)
                    continue;
                if (found->GetType() == Vistrel::Pass::kPassNormal)
                    warm(*shader, *found, variant, vbo, chunk);
                break;
            }
        }
    }
}
