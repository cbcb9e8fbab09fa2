#include "game/presentation/effects/LensEffects.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Graphics.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cfloat>

namespace Game
{
namespace
{
using ReravUveruv::Graphics;
using ReravUveruv::RenderTexture;
using ReravUveruv::RenderTextureFormat;
using ReravUveruv::Shader;
using ReravUveruv::TextureWrapMode;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Texture = Ref<RenderTexture>;
namespace AATexts = Protocol::Presentation::Antialiasing;
namespace FisheyeTexts = Protocol::Presentation::Fisheye;
namespace OverlayTexts = Protocol::Presentation::ScreenOverlay;
namespace VignetteTexts = Protocol::Presentation::Vignette;
namespace BloomTexts = Protocol::Presentation::Bloom;

// The scene names no shader: the game's bundle has them by name.
void FindLensShader(Ref<Shader>& shader, const char* name)
{
    if (!IsLive(shader))
        shader = Shader::Find(String(name));
}

int32_t LensPropertyId(const char* name) { return Shader::PropertyToID(String(name)); }

int32_t LensHalfSide(int32_t size) { return std::max(1, size / 2); }

template <const char* Path>
ScriptingObject* LensMenu()
{
    return ReravUveruv::AddComponentMenu::Create(String(Path)).Get();
}
}

// [SECTION] Antialiasing

PostEffectsBase::MaterialRef& Antialiasing::MaterialOf(int32_t which)
{
    static MaterialRef s_None;
    switch (which)
    {
    case 0: return mode0Material;
    case 1: return mode1Material;
    case 2: return mode2Material;
    case 3: return mode3Material;
    case 4: return mode4Material;
    case 5: return mode5Material;
    case 6: return mode6Material;
    default: s_None = nullptr; return s_None;
    }
}

bool Antialiasing::CheckResources()
{
    CheckSupport(false);
    FindLensShader(mode5Shader, AATexts::kMode5Shader);
    FindLensShader(mode6Shader, AATexts::kMode6Shader);
    FindLensShader(mode4Shader, AATexts::kMode4Shader);
    FindLensShader(mode2Shader, AATexts::kMode2Shader);
    FindLensShader(mode3Shader, AATexts::kMode3Shader);
    FindLensShader(mode0Shader, AATexts::kMode0Shader);
    FindLensShader(mode1Shader, AATexts::kMode1Shader);
    mode5Material = CreateMaterial(mode5Shader, mode5Material);
    mode6Material = CreateMaterial(mode6Shader, mode6Material);
    mode4Material = CreateMaterial(mode4Shader, mode4Material);
    mode2Material = CreateMaterial(mode2Shader, mode2Material);
    mode3Material = CreateMaterial(mode3Shader, mode3Material);
    mode0Material = CreateMaterial(mode0Shader, mode0Material);
    mode1Material = CreateMaterial(mode1Shader, mode1Material);
    if (!IsLive(mode5Shader) || !mode5Shader->get_isSupported())
    {
        NotSupported();
        ReportAutoDisable();
    }
    return isSupported;
}

PostEffectsBase::MaterialRef Antialiasing::CurrentAAMaterial() { return mode >= 0 && mode < kModeCount ? MaterialOf(mode) : nullptr; }

void Antialiasing::OnRenderImage(Texture source, Texture destination)
{
    if (!CheckResources() || !IsLive(source))
    {
        Graphics::Blit(source, destination);
        return;
    }
    for (const int32_t tried : kTryOrder)
    {
        const MaterialRef& material = MaterialOf(tried);
        if (tried != mode || !IsLive(material))
            continue;
        switch (tried)
        {
        case 1:
            material->SetFloat(String(AATexts::kEdgeThresholdMin), edgeThresholdMin);
            material->SetFloat(String(AATexts::kEdgeThreshold), edgeThreshold);
            material->SetFloat(String(AATexts::kEdgeSharpness), edgeSharpness);
            Graphics::Blit(source, destination, material);
            break;
        case 2:
            source->set_anisoLevel(4);
            Graphics::Blit(source, destination, material);
            source->set_anisoLevel(0);
            break;
        case 6:
        {
            source->set_anisoLevel(0);
            const Texture interim = RenderTexture::GetTemporary(source->get_width(), source->get_height(), 0);
            Graphics::Blit(source, interim, material, 0);
            Graphics::Blit(interim, destination, material, dlaaSharp ? 2 : 1);
            RenderTexture::ReleaseTemporary(interim);
            break;
        }
        case 4:
            source->set_anisoLevel(0);
            material->SetFloat(String(AATexts::kEdgeThresholdMin), offsetScale);
            material->SetFloat(String(AATexts::kEdgeThreshold), blurRadius);
            Graphics::Blit(source, destination, material, showGeneratedNormals ? 1 : 0);
            break;
        default: // 3, 0 and 5
            Graphics::Blit(source, destination, material);
            break;
        }
        return;
    }
    Graphics::Blit(source, destination);
}

// [SECTION] Fisheye

bool Fisheye::CheckResources()
{
    CheckSupport(false);
    FindLensShader(fishEyeShader, FisheyeTexts::kShader);
    fisheyeMaterial = CheckShaderAndCreateMaterial(fishEyeShader, fisheyeMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void Fisheye::OnRenderImage(Texture source, Texture destination)
{
    if (!CheckResources() || !IsLive(source) || source->get_height() <= 0)
    {
        Graphics::Blit(source, destination);
        return;
    }
    const float aspect = float(source->get_width()) / float(source->get_height());
    const float x = strengthX * aspect * kBend, y = strengthY * kBend;
    fisheyeMaterial->SetVector(String(FisheyeTexts::kIntensity), Vector4(x, y, x, y));
    Graphics::Blit(source, destination, fisheyeMaterial);
}

// [SECTION] Screen overlay

bool ScreenOverlay::CheckResources()
{
    CheckSupport(false);
    FindLensShader(overlayShader, OverlayTexts::kShader);
    overlayMaterial = CheckShaderAndCreateMaterial(overlayShader, overlayMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void ScreenOverlay::OnRenderImage(Texture source, Texture destination)
{
    if (!CheckResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    overlayMaterial->SetVector(String(OverlayTexts::kUvTransform), Vector4(1, 0, 0, 1));
    overlayMaterial->SetFloat(String(BloomTexts::kIntensity), intensity);
    overlayMaterial->SetTexture(String(OverlayTexts::kOverlay), texture);
    // A blend mode outside the shader's passes would draw nothing.
    const int32_t pass = std::clamp(blendMode, kAdditive, kAlphaBlend);
    Graphics::Blit(source, destination, overlayMaterial, pass);
}

// [SECTION] Vignette and chromatic aberration

bool VignetteAndChromaticAberration::CheckResources()
{
    CheckSupport(false);
    FindLensShader(vignetteShader, VignetteTexts::kVignetteShader);
    FindLensShader(separableBlurShader, BloomTexts::kSeparableBlurShader);
    FindLensShader(chromAberrationShader, VignetteTexts::kChromaticShader);
    vignetteMaterial = CheckShaderAndCreateMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = CheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    chromAberrationMaterial = CheckShaderAndCreateMaterial(chromAberrationShader, chromAberrationMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void VignetteAndChromaticAberration::OnRenderImage(Texture source, Texture destination)
{
    if (!CheckResources() || !IsLive(source))
    {
        Graphics::Blit(source, destination);
        return;
    }
    const int32_t w = source->get_width(), h = source->get_height();
    const RenderTextureFormat format = source->get_format();
    const bool prepass = blur != 0 || intensity != 0;
    Texture color, blurred;
    if (prepass)
    {
        color = RenderTexture::GetTemporary(w, h, 0, format);
        if (blur != 0)
        {
            const int32_t halfW = LensHalfSide(w), halfH = LensHalfSide(h);
            const int32_t offsets = LensPropertyId(BloomTexts::kOffsets);
            blurred = RenderTexture::GetTemporary(halfW, halfH, 0, format);
            Graphics::Blit(source, blurred, chromAberrationMaterial, 0);
            const float aspect = h > 0 ? float(w) / float(h) : 1.0f;
            for (int32_t i = 0; i < 2; ++i)
            {
                separableBlurMaterial->SetVector(offsets, Vector4(0, blurSpread / kSpreadUnit, 0, 0));
                const Texture vertical = RenderTexture::GetTemporary(halfW, halfH, 0, format);
                Graphics::Blit(blurred, vertical, separableBlurMaterial);
                RenderTexture::ReleaseTemporary(blurred);
                separableBlurMaterial->SetVector(offsets, Vector4(blurSpread / kSpreadUnit / aspect, 0, 0, 0));
                blurred = RenderTexture::GetTemporary(halfW, halfH, 0, format);
                Graphics::Blit(vertical, blurred, separableBlurMaterial);
                RenderTexture::ReleaseTemporary(vertical);
            }
        }
        vignetteMaterial->SetFloat(String(VignetteTexts::kIntensity), intensity);
        vignetteMaterial->SetFloat(String(VignetteTexts::kBlur), blur);
        vignetteMaterial->SetTexture(String(VignetteTexts::kVignetteTexture), blurred);
        Graphics::Blit(source, color, vignetteMaterial, 0);
    }
    chromAberrationMaterial->SetFloat(String(VignetteTexts::kChromaticAberration), chromaticAberration);
    chromAberrationMaterial->SetFloat(String(VignetteTexts::kAxialAberration), axialAberration);
    chromAberrationMaterial->SetVector(String(VignetteTexts::kBlurDistance), Vector4(-blurDistance, blurDistance, 0, 0));
    chromAberrationMaterial->SetFloat(String(VignetteTexts::kLuminance), 1.0f / std::max(FLT_MIN, luminanceDependency));
    const Texture read = prepass ? color : source;
    read->set_wrapMode(TextureWrapMode::Clamp);
    Graphics::Blit(read, destination, chromAberrationMaterial, mode == kAdvanced ? kAdvancedPass : kSimplePass);
    if (color)
        RenderTexture::ReleaseTemporary(color);
    if (blurred)
        RenderTexture::ReleaseTemporary(blurred);
}

void RegisterLensEffectClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Antialiasing>("", "Antialiasing")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>(&LensMenu<AATexts::kMenuPath>)
        .Field("mode", &Antialiasing::mode)
        .Field("showGeneratedNormals", &Antialiasing::showGeneratedNormals)
        .Field("offsetScale", &Antialiasing::offsetScale)
        .Field("blurRadius", &Antialiasing::blurRadius)
        .Field("edgeThresholdMin", &Antialiasing::edgeThresholdMin)
        .Field("edgeThreshold", &Antialiasing::edgeThreshold)
        .Field("edgeSharpness", &Antialiasing::edgeSharpness)
        .Field("dlaaSharp", &Antialiasing::dlaaSharp)
        .Field("mode5Shader", &Antialiasing::mode5Shader)
        .Field("mode6Shader", &Antialiasing::mode6Shader)
        .Field("mode4Shader", &Antialiasing::mode4Shader)
        .Field("mode2Shader", &Antialiasing::mode2Shader)
        .Field("mode3Shader", &Antialiasing::mode3Shader)
        .Field("mode0Shader", &Antialiasing::mode0Shader)
        .Field("mode1Shader", &Antialiasing::mode1Shader)
        .Method<&Antialiasing::CurrentAAMaterial>("CurrentAAMaterial");
    image.Class<Fisheye>("", "Fisheye")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>(&LensMenu<FisheyeTexts::kMenuPath>)
        .Field("strengthX", &Fisheye::strengthX)
        .Field("strengthY", &Fisheye::strengthY)
        .Field("fishEyeShader", &Fisheye::fishEyeShader);
    image.Class<ScreenOverlay>("", "ScreenOverlay")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>(&LensMenu<OverlayTexts::kMenuPath>)
        .Field("blendMode", &ScreenOverlay::blendMode)
        .Field("intensity", &ScreenOverlay::intensity)
        .Field("texture", &ScreenOverlay::texture)
        .Field("overlayShader", &ScreenOverlay::overlayShader);
    image.Class<VignetteAndChromaticAberration>("", "VignetteAndChromaticAberration")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>(&LensMenu<VignetteTexts::kMenuPath>)
        .Field("mode", &VignetteAndChromaticAberration::mode)
        .Field("intensity", &VignetteAndChromaticAberration::intensity)
        .Field("chromaticAberration", &VignetteAndChromaticAberration::chromaticAberration)
        .Field("axialAberration", &VignetteAndChromaticAberration::axialAberration)
        .Field("blur", &VignetteAndChromaticAberration::blur)
        .Field("blurSpread", &VignetteAndChromaticAberration::blurSpread)
        .Field("luminanceDependency", &VignetteAndChromaticAberration::luminanceDependency)
        .Field("blurDistance", &VignetteAndChromaticAberration::blurDistance)
        .Field("vignetteShader", &VignetteAndChromaticAberration::vignetteShader)
        .Field("separableBlurShader", &VignetteAndChromaticAberration::separableBlurShader)
        .Field("chromAberrationShader", &VignetteAndChromaticAberration::chromAberrationShader);
}
}
