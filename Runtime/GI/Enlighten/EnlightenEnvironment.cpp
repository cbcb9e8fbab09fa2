// The environment the kit lights the scene with, and the material updates of held systems.

#include "Runtime/Camera/CameraStandaloneRender.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/GI/GIAlbedoRendering.h"
#include "Runtime/GI/GIHelpers.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/GI/Enlighten/EnlightenLights.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr float kEmissiveScale = 97.0f;

// Non-finite and negative channels become 0, so the kit never sees NaN.
float GammaToLinear(float x)
{
    return std::isfinite(x) && x > 0.0f ? GammaToLinearSpace(x) : 0.0f;
}

uint8_t Quantise(float x)
{
    if (!(x > 0.0f))
        return 0;
    if (x >= 1.0f)
        return 255;
    return uint8_t(x * 255.0f + 0.5f);
}

void FillFace(float* out, int resolution, int face, const ColorRGBAf& linear)
{
    const size_t texels = size_t(resolution) * size_t(resolution);
    float* texel = out + size_t(face) * texels * 4;
    for (size_t i = 0; i < texels; ++i, texel += 4)
    {
        texel[0] = linear.r;
        texel[1] = linear.g;
        texel[2] = linear.b;
        texel[3] = 1.0f;
    }
}

float LinearToGamma(float x)
{
    return std::isfinite(x) && x > 0.0f ? LinearToGammaSpace(x) : 0.0f;
}

// Converts one face image into its slot of the environment; formats other than 8-bit and float
// ARGB leave the face as it is. The intensity always scales the colour in gamma space.
void ConvertFace(const ImageReference& image, int face, int resolution, float intensity, float* out)
{
    const TextureFormat format = image.GetFormat();
    if (format != kTexFormatARGB32 && format != kTexFormatARGBFloat)
        return;
    const bool linearSource = format == kTexFormatARGBFloat && GetActiveColorSpace() == kLinearColorSpace;
    const int n = std::min(resolution, std::min(image.GetWidth(), image.GetHeight()));
    float* faceOut = out + size_t(face) * size_t(resolution) * size_t(resolution) * 4;
    for (int y = 0; y < n; ++y)
    {
        const uint8_t* row = image.GetImageData() + size_t(y) * size_t(image.GetRowBytes());
        float* texel = faceOut + size_t(y) * size_t(resolution) * 4;
        for (int x = 0; x < n; ++x, texel += 4)
        {
            for (int c = 0; c < 3; ++c)
            {
                float value;
                if (format == kTexFormatARGB32)
                    value = row[x * 4 + 1 + c] / 255.0f;
                else
                {
                    std::memcpy(&value, row + size_t(x) * 16 + size_t(1 + c) * 4, sizeof(float));
                    if (linearSource)
                        value = LinearToGamma(value);
                }
                texel[c] = GammaToLinear(value * intensity);
            }
            texel[3] = 1.0f;
        }
    }
}

// Renders the skybox into the six faces through a temporary texture; false without render
// textures or a usable device.
bool GenerateSkyboxEnvironment(Korvo::Material* material, float intensity, int resolution, float* out)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture)
        return false;
    bool begun = false;
    if (!BeginFrameIfNeeded(begun))
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool half = caps.supportsRenderTextureFormat[kRTFormatARGBHalf];
    RenderTexture* temporary = GetRenderBufferManager().GetTempBuffer(
        resolution, resolution, kDepthFormat16, half ? RenderTextureFormat(kRTFormatARGBHalf) : RenderTextureFormat(kRTFormatARGB32), 0, 0, 1);
    if (temporary == nullptr)
    {
        if (begun)
            device.EndFrame();
        return false;
    }
    Image image(resolution, resolution, half ? kTexFormatARGBFloat : kTexFormatARGB32);

    ShaderPassContext& passContext = g_SharedPassContext;
    CameraRenderOldState state;
    StoreRenderState(state, passContext);
    RenderTexture::SetActive(temporary);
    device.SetUserBackfaceMode(true);
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device.SetProjectionMatrix(projection);

    // The sun's direction without its colour.
    ++Skybox::m_DisableSun;
    Skybox::SetupSun(device);
    --Skybox::m_DisableSun;

    // A six-sided material's passes in face order +X, -X, +Y, -Y, +Z, -Z.
    static const int kFacePass[6] = {2, 3, 4, 5, 0, 1};
    const bool sixSided = material->GetPassCount() == 6;
    for (int face = 0; face < 6; ++face)
    {
        Matrix4x4f view;
        view.SetBasisTransposed(kCubemapOrthoBases[face][0], kCubemapOrthoBases[face][1], kCubemapOrthoBases[face][2]);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(Matrix4x4f::identity);
        device.Clear(7, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        if (sixSided)
            Skybox::RenderSingleFace(material, kFacePass[face]);
        else
            Skybox::RenderAllFaces(material);
        device.ReadbackImage(image, 0, 0, resolution, resolution, 0, 0);
        if (!caps.textureOriginAtBottom)
            image.FlipImageY();
        ConvertFace(image, face, resolution, intensity, out);
    }

    device.SetUserBackfaceMode(false);
    RestoreRenderState(state, passContext);
    GetRenderBufferManager().ReleaseTempBuffer(temporary);
    if (begun)
        device.EndFrame();
    return true;
}

ColorRGBAf FiniteLinear(const ColorRGBAf& c)
{
    auto clean = [](float x) { return std::isfinite(x) && x > 0.0f ? x : 0.0f; };
    return ColorRGBAf(clean(c.r), clean(c.g), clean(c.b), 1.0f);
}

// An 8-bit face image converted as the face processor does it at intensity 1.
ColorRGBAf QuantisedGammaToLinear(const ColorRGBAf& gamma)
{
    return ColorRGBAf(GammaToLinear(Quantise(gamma.r) / 255.0f), GammaToLinear(Quantise(gamma.g) / 255.0f),
                      GammaToLinear(Quantise(gamma.b) / 255.0f), 1.0f);
}
}

bool GenerateEnvironmentData(int resolution, float* out)
{
    if (out == nullptr || resolution < 1)
        return false;
    // The ambient colours come from the render settings; without them there is no source.
    RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return false;
    const int mode = settings->GetAmbientMode();
    if (mode == 0)
        if (Korvo::Material* skybox = settings->GetSkyboxMaterial())
            return GenerateSkyboxEnvironment(skybox, settings->GetAmbientIntensity(), resolution, out);
    if (mode == 1)
    {
        const ColorRGBAf sky = QuantisedGammaToLinear(GetEnvironmentColorFromGuiGamma());
        const ColorRGBAf equator = QuantisedGammaToLinear(GetEnvironmentEquatorColorFromGuiGamma());
        const ColorRGBAf ground = QuantisedGammaToLinear(GetEnvironmentGroundColorFromGuiGamma());
        const ColorRGBAf* faces[6] = {&equator, &equator, &sky, &ground, &equator, &equator};
        for (int f = 0; f < 6; ++f)
            FillFace(out, resolution, f, *faces[f]);
        return true;
    }
    const ColorRGBAf flat = FiniteLinear(GetEnvironmentColorFromGuiLinear());
    for (int f = 0; f < 6; ++f)
        FillFace(out, resolution, f, flat);
    return true;
}

bool UpdateAlbedo(const Geo::GeoGuid& systemGuid, bool renderEmission, bool)
{
    EnlightenRuntimeManager* manager = EnlightenRuntimeManager::Get();
    if (manager == nullptr)
        return false;
    SystemCoreData* data = manager->GetRadiosityDataManager().GetSystemData(manager->GetSystemHash(systemGuid));
    if (data == nullptr)
        return false;
    uint8_t* albedo = data->GetAlbedoTextureData();
    uint8_t* emission = data->GetEmissiveTextureData();
    Enlighten::AlbedoBuffer* albedoBuffer = data->GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissiveBuffer = data->GetEmissiveBuffer();
    if (albedo == nullptr || emission == nullptr || albedoBuffer == nullptr || emissiveBuffer == nullptr ||
        data->GetDynamicMaterialWorkspace() == nullptr || data->albedoWorkspaceData == nullptr)
        return false;
    int32_t w = 0, h = 0;
    if (!data->GetAlbedoSize(w, h) || w <= 0 || h <= 0)
        return false;
    const size_t bytes = size_t(w) * size_t(h) * 4;
    uint8_t* buffer = static_cast<uint8_t*>(Geo::AlignedMalloc(bytes, 16));
    if (buffer == nullptr)
        return false;

    AlbedoRendererObjects objects;
    LightmapSettings* settings = GetLightmapSettingsPtr();
    const EnlightenSceneMapping* mapping = settings ? &settings->GetEnlightenSceneMapping() : nullptr;
    const int systemId = mapping ? mapping->GetSystemIdFromInputSystemHash(GuidToHash128(systemGuid)) : -1;
    const EnlightenRendererInformation* renderers = mapping ? mapping->GetRenderersBegin(systemId) : nullptr;
    for (int i = 0; renderers != nullptr && i < mapping->GetRenderersSize(systemId); ++i)
    {
        const EnlightenRendererInformation& info = renderers[i];
        AlbedoRendererObject object;
        object.instanceID = info.renderer.GetInstanceID();
        object.lightmapST = EnlightenSceneMapping::GetDynamicLightmapSTInSystem(
            GetRendererFromInstanceId(object.instanceID), info);
        objects.push_back(object);
    }

    bool ok = RenderAlbedo(2 * w, 2 * h, objects, buffer, 1, 1, kGIRenderAlbedo, true, data->chartMask);
    if (ok)
        memcpy(albedo, buffer, bytes);
    if (ok && renderEmission)
    {
        const bool baked = settings != nullptr && settings->GetGISettings().m_EnableBakedLightmaps;
        ok = RenderEmissive(2 * w, 2 * h, objects, buffer, 1, 1,
                            kGIRenderRealtimeEmissive | (baked ? kGIRenderBakedEmissive : 0), true, data->chartMask);
        if (ok)
            memcpy(emission, buffer, bytes);
    }
    else if (ok)
        memset(emission, 0, bytes);
    Geo::AlignedFree(buffer);
    if (!ok)
        return false;

    Enlighten::TextureSampler sampler;
    sampler.m_Width = w;
    sampler.m_Height = h;
    sampler.m_Pitch = 4 * w;
    sampler.m_Data = albedo;
    if (!Enlighten::InitialiseAlbedoBufferFromTexture(data->inputWorkspace, 1.0f, sampler, albedoBuffer))
        return false;
    sampler.m_Data = emission;
    return Enlighten::InitialiseEmissiveBufferFromTexture(data->inputWorkspace, kEmissiveScale, 1.0f, sampler,
                                                          emissiveBuffer);
}

bool FastUpdateEmissive(const Geo::GeoGuid& instance, SystemCoreData* data, const ColorRGBAf& colour)
{
    if (data == nullptr || data->dynamicMaterialWorkspace == nullptr || data->emissionImage == nullptr ||
        data->emissionBuffer == nullptr || data->albedoWorkspaceData == nullptr)
        return false;
    Geo::v128 linear;
    linear.x = GammaToLinear(colour.r);
    linear.y = GammaToLinear(colour.g);
    linear.z = GammaToLinear(colour.b);
    linear.w = colour.a;
    const uint32_t lookupSize = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(data->albedoWorkspaceData);
    void* lookup = Geo::AlignedMalloc(lookupSize > 0 ? lookupSize : 16, 16);
    if (lookup == nullptr)
        return false;
    const Geo::GeoGuid invalid;
    const bool dynamic = Enlighten::InitialiseMaterialEmissiveAsDynamic(
        data->dynamicMaterialWorkspace, data->albedoWorkspaceData, instance, invalid, invalid, lookup);
    const bool coloured = Enlighten::SetMaterialEmissiveColour(data->dynamicMaterialWorkspace, data->albedoWorkspaceData,
                                                               instance, invalid, invalid, linear);
    Geo::AlignedFree(lookup);
    int32_t w = 0, h = 0;
    if (!dynamic || !coloured || !data->GetAlbedoSize(w, h) || w <= 0 || h <= 0)
        return false;
    Enlighten::TextureSampler sampler;
    sampler.m_Data = data->emissionImage;
    sampler.m_Width = w;
    sampler.m_Height = h;
    sampler.m_Pitch = 4 * w;
    return Enlighten::InitialiseEmissiveBufferFromTexture(data->inputWorkspace, kEmissiveScale, 1.0f, sampler,
                                                          data->emissionBuffer);
}
