#include "Runtime/GI/GIAlbedoRendering.h"

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/GI/GIHelpers.h"
#include "Runtime/GI/GIImageOperations.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GISettings.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstring>
#include <vector>

namespace
{
const unsigned kClearColorDepthStencil = 7;
const float kMaxOutputValue = 0.97f;

struct MaterialSubMesh
{
    Korvo::Material* material;
    int subMesh;
};

// Looked up per render: a handful of look-ups, and never stale when the property names are reset.
Vistrel::FastPropertyName PropertyName(int which)
{
    static const char* const kNames[] = {"korvo_MetaVertexControl", "korvo_MetaFragmentControl",
                                         "korvo_OneOverOutputBoost", "korvo_MaxOutputValue", "korvo_UseLinearSpace"};
    return Vistrel::FastPropertyName(kNames[which]);
}

bool IsDeviceUsable()
{
    return IsGfxDevice() && GetGfxDevice().GetRenderer() != kGfxRendererNone;
}

bool Postprocess(const Image& image, uint8_t* out, int downsampleCount, int dilateCount, bool postprocess,
                 const ChartMask* chartMask)
{
    const GIImage view{image.GetImageData(), image.GetWidth(), image.GetHeight()};
    if (postprocess)
        return DilateAndDownsample(view, downsampleCount, dilateCount, out, chartMask);
    memcpy(out, view.pixels, GIImageBytes(view.width, view.height));
    return true;
}
}

bool PostprocessAlbedo(const Image& image, uint8_t* out, int downsampleCount, int dilateCount, bool postprocess,
                       const ChartMask* chartMask)
{
    return Postprocess(image, out, downsampleCount, dilateCount, postprocess, chartMask);
}

bool PostprocessEmissive(const Image& image, uint8_t* out, int downsampleCount, int dilateCount, bool postprocess,
                         const ChartMask* chartMask)
{
    return Postprocess(image, out, downsampleCount, dilateCount, postprocess, chartMask);
}

void RenderAllTheObjects(int renderType, const AlbedoRendererObjects& objects, eRenderTextureType textureType)
{
    Korvo::Material* fallback = Korvo::Material::GetDefaultDiffuseMaterial();
    const int fallbackPass = GetMetaShaderPassIndex(fallback);

    ShaderPropertySheet& globals = g_SharedPassContext.properties;
    const bool staticUVs = (renderType & kGIRenderStaticLightmapUV) != 0;
    globals.SetVector(PropertyName(0), staticUVs ? Vector4f(1, 0, 0, 0) : Vector4f(0, 1, 0, 0), false);
    const float albedo = ((renderType & kGIRenderAlbedo) != 0 || textureType == kAlbedoTexture) ? 1.0f : 0.0f;
    const float emission = (renderType & (kGIRenderRealtimeEmissive | kGIRenderBakedEmissive)) != 0 ? 1.0f : 0.0f;
    globals.SetVector(PropertyName(1), Vector4f(albedo, emission, 0, 0), false);
    globals.SetFloat(PropertyName(2), 1.0f / GetGISettings().m_AlbedoBoost, false);
    globals.SetFloat(PropertyName(3), kMaxOutputValue, false);
    globals.SetFloat(PropertyName(4), GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f, false);

    GfxDevice& device = GetGfxDevice();
    std::vector<MaterialSubMesh> pairs;
    for (const AlbedoRendererObject& object : objects)
    {
        // Terrains are never registered here; only mesh renderers draw.
        MeshRenderer* renderer = GetRendererFromInstanceId(object.instanceID);
        if (renderer == nullptr)
            continue;
        Mesh* mesh = renderer->GetMeshUsedForRendering();
        if (mesh == nullptr)
            continue;
        pairs.clear();
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            pairs.push_back(MaterialSubMesh{renderer->GetMaterial(slot), renderer->GetSubsetIndex(slot)});
        if (pairs.empty())
            continue;
        Mesh* additionalStreams = renderer->GetAdditionalVertexStreams();

        ApplyBuiltinInstanceProperty instance;
        instance.Init(device);
        instance.SetBuiltinVector(kShaderVecLightmapST, object.lightmapST);
        instance.SetBuiltinVector(kShaderVecDynamicLightmapST, object.lightmapST);
        instance.FlushPropertiesIfAny();

        for (const MaterialSubMesh& pair : pairs)
        {
            Korvo::Material* material = pair.material;
            int pass = GetMetaShaderPassIndex(material);
            if (material == nullptr || pass < 0)
            {
                material = fallback;
                pass = fallbackPass;
            }
            if (material == nullptr || pass < 0)
            {
                LogString("GI: material does not have Meta pass, and could not find default material. Object will "
                          "not be affecting GI.\n");
                continue;
            }
            if (textureType == kEmissionTexture &&
                !(((renderType & kGIRenderRealtimeEmissive) != 0 && gi::HasRealtimeEmissive(material)) ||
                  ((renderType & kGIRenderBakedEmissive) != 0 && gi::HasBakedEmissive(material))))
                continue;
            // A slot past the mesh's sub-meshes draws nothing rather than reading beyond them.
            if (pair.subMesh < 0 || pair.subMesh >= mesh->GetSubMeshCount())
                continue;
            Shader* shader = material->GetShader();
            const ChannelAssigns* channels =
                material->SetPassSlow(pass, g_SharedPassContext, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
            if (channels == nullptr)
                continue;
            DrawUtil::DrawMeshRaw(*channels, *mesh, pair.subMesh, additionalStreams);
        }
    }
}

bool RenderObjects(eRenderTextureType textureType, int width, int height, const AlbedoRendererObjects& objects,
                   int renderType, Image& image)
{
    if (width <= 0 || height <= 0 || GIImageBytes(width, height) == 0)
        return false;
    image.SetImage(width, height, kTexFormatARGB32, true);
    RenderTexture* target = GetRenderBufferManager().GetTempBuffer(
        width, height, kDepthFormatNone, 0, 0, textureType == kEmissionTexture ? kRTReadWriteLinear : kRTReadWriteDefault,
        1);
    if (target == nullptr)
        return false;

    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(target->GetSRGBReadWrite());
    RenderTexture::SetActive(target);
    device.Clear(kClearColorDepthStencil, ColorRGBAf{0, 0, 0, 0}, 1.0f, 0);

    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f());
    device.SetWorldMatrix(Matrix4x4f());

    RenderAllTheObjects(renderType, objects, textureType);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    RenderAllTheObjects(renderType, objects, textureType);
    device.SetWireframe(wireframe);

    const bool readBack = device.ReadbackImage(image, 0, 0, width, height, 0, 0);

    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
    GetRenderBufferManager().ReleaseTempBuffer(target);
    if (beganFrame)
        device.EndFrame();
    Swizzle(image.GetImageData(), width, height);
    device.SetSRGBWrite(sRGBWrite);
    RenderTexture::SetActive(nullptr);
    return readBack;
}

bool RenderAlbedo(int width, int height, const AlbedoRendererObjects& objects, uint8_t* out, int downsampleCount,
                  int dilateCount, int renderType, bool postprocess, const ChartMask* chartMask)
{
    if (!IsDeviceUsable())
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    Image image;
    if (!RenderObjects(kAlbedoTexture, width, height, objects, renderType, image))
        return false;
    return PostprocessAlbedo(image, out, downsampleCount, dilateCount, postprocess, chartMask);
}

bool RenderEmissive(int width, int height, const AlbedoRendererObjects& objects, uint8_t* out, int downsampleCount,
                    int dilateCount, int renderType, bool postprocess, const ChartMask* chartMask)
{
    if (!IsDeviceUsable())
        return false;
    Image image;
    if (!RenderObjects(kEmissionTexture, width, height, objects, renderType, image))
        return false;
    return PostprocessEmissive(image, out, downsampleCount, dilateCount, postprocess, chartMask);
}
