#include "game/presentation/effects/SunShaftsAndBlurs.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace
{
using ReravUveruv::Camera;
using ReravUveruv::FilterMode;
using ReravUveruv::Graphics;
using ReravUveruv::Material;
using ReravUveruv::RenderTexture;
using ReravUveruv::RenderTextureFormat;
using ReravUveruv::Shader;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace ShaftTexts = Protocol::Presentation::SunShafts;
namespace BlurTexts = Protocol::Presentation::Blur;
namespace OptimizedTexts = Protocol::Presentation::BlurOptimized;

// A pooled texture's side: never 0, whatever the image or the divisor.
int32_t ShaftSide(int32_t size, int32_t divisor) { return std::max(1, size / std::max(1, divisor)); }

// A setting that is not a number counts as 0.
float FiniteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

// The property names as the engine's IDs, interned once.
struct ShaftProperties
{
    int32_t blurRadius = Shader::PropertyToID(String(ShaftTexts::kBlurRadius));
    int32_t sunPosition = Shader::PropertyToID(String(ShaftTexts::kSunPosition));
    int32_t sunThreshold = Shader::PropertyToID(String(ShaftTexts::kSunThreshold));
    int32_t sunColor = Shader::PropertyToID(String(ShaftTexts::kSunColor));
    int32_t colorBuffer = Shader::PropertyToID(String(ShaftTexts::kColorBuffer));
    int32_t skybox = Shader::PropertyToID(String(ShaftTexts::kSkybox));
};
const ShaftProperties& ShaftIds()
{
    static const ShaftProperties s_Ids;
    return s_Ids;
}

int32_t ParameterId()
{
    static const int32_t s_Id = Shader::PropertyToID(String(OptimizedTexts::kParameter));
    return s_Id;
}

Ref<Material>& SharedBlurMaterial()
{
    static Ref<Material> s_Material;
    return s_Material;
}

Ref<ScriptRuntime::Array<Vector2>>& ConeTapStore()
{
    static Ref<ScriptRuntime::Array<Vector2>> s_Taps;
    return s_Taps;
}

// The four taps of the cone blur, filled before each blit; made on first use.
Ref<ScriptRuntime::Array<Vector2>>& ConeTaps()
{
    Ref<ScriptRuntime::Array<Vector2>>& taps = ConeTapStore();
    if (!taps)
        taps = ScriptRuntime::NewArray<Vector2>(4);
    return taps;
}

// The reset only lets go: it runs in processes whose image holds no vector class.
[[maybe_unused]] const bool s_BlurReset = (ScriptRuntime::RegisterResetHook("Blur", [] {
                                              SharedBlurMaterial() = nullptr;
                                              ConeTapStore() = nullptr;
                                          }),
                                          true);

void FillTaps(float offset)
{
    ScriptRuntime::Array<Vector2>& taps = *ConeTaps();
    taps[0] = Vector2(-offset, -offset);
    taps[1] = Vector2(-offset, offset);
    taps[2] = Vector2(offset, offset);
    taps[3] = Vector2(offset, -offset);
}

Ref<RenderTexture> BilinearTexture(Ref<RenderTexture> texture)
{
    if (IsLive(texture))
        texture->set_filterMode(FilterMode::Bilinear);
    return texture;
}
}

// [SECTION] SunShafts

bool SunShafts::CheckResources()
{
    CheckSupport(useDepthTexture);
    sunShaftsMaterial = CheckShaderAndCreateMaterial(sunShaftsShader, sunShaftsMaterial);
    simpleClearMaterial = CheckShaderAndCreateMaterial(simpleClearShader, simpleClearMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void SunShafts::OnRenderImage(Texture source, Texture destination)
{
    const Ref<Camera> camera = GetComponent<Camera>();
    // A missing shader makes no material and leaves the support flag alone.
    if (!CheckResources() || !IsLive(sunShaftsMaterial) || !IsLive(camera) || !IsLive(source))
    {
        Graphics::Blit(source, destination);
        return;
    }
    if (useDepthTexture)
        camera->set_depthTextureMode(ReravUveruv::DepthTextureMode(int32_t(camera->get_depthTextureMode()) |
                                                                  int32_t(ReravUveruv::DepthTextureMode::Depth)));
    const Vector3 sun = IsLive(sunTransform) ? camera->WorldToViewportPoint(sunTransform->get_position()) : Vector3(0.5f, 0.5f, 0);
    const int32_t divisor = Divisor(resolution);
    const int32_t width = ShaftSide(source->get_width(), divisor), height = ShaftSide(source->get_height(), divisor);
    const ShaftProperties& ids = ShaftIds();
    const Ref<Material>& material = sunShaftsMaterial;
    const float radius = FiniteOrZero(sunShaftBlurRadius);
    const Vector4 sunPosition(sun.x, sun.y, sun.z, FiniteOrZero(maxRadius));

    Texture b = RenderTexture::GetTemporary(width, height, 0);
    material->SetVector(ids.blurRadius, Vector4(radius, radius, 0, 0));
    material->SetVector(ids.sunPosition, sunPosition);
    material->SetVector(ids.sunThreshold, Vector4(sunThreshold.r, sunThreshold.g, sunThreshold.b, sunThreshold.a));
    if (useDepthTexture)
        Graphics::Blit(source, b, material, kDepthMaskPass);
    else
    {
        const RenderTextureFormat format = camera->get_hdr() ? RenderTextureFormat::DefaultHDR : RenderTextureFormat::Default;
        const Texture sky = RenderTexture::GetTemporary(std::max(1, source->get_width()), std::max(1, source->get_height()), 0, format);
        RenderTexture::set_active(sky);
        // A pooled texture holds anything; where the camera has no skybox its sky is its background.
        ReravUveruv::GL::Clear(false, true, camera->get_backgroundColor());
        ReravUveruv::GL::ClearWithSkybox(false, camera);
        material->SetTexture(ids.skybox, sky);
        Graphics::Blit(source, b, material, kSkyboxMaskPass);
        RenderTexture::ReleaseTemporary(sky);
    }
    DrawBorder(b, simpleClearMaterial);

    radialBlurIterations = std::clamp(radialBlurIterations, kMinIterations, kMaxIterations);
    float r = radius / kRadiusUnit;
    material->SetVector(ids.blurRadius, Vector4(r, r, 0, 0));
    material->SetVector(ids.sunPosition, sunPosition);
    for (int32_t k = 0; k < radialBlurIterations; ++k)
    {
        const Texture a = RenderTexture::GetTemporary(width, height, 0);
        Graphics::Blit(b, a, material, kRadialBlurPass);
        RenderTexture::ReleaseTemporary(b);
        r = StepRadius(radius, 2 * k + 1);
        material->SetVector(ids.blurRadius, Vector4(r, r, 0, 0));
        b = RenderTexture::GetTemporary(width, height, 0);
        Graphics::Blit(a, b, material, kRadialBlurPass);
        RenderTexture::ReleaseTemporary(a);
        r = StepRadius(radius, 2 * k + 2);
        material->SetVector(ids.blurRadius, Vector4(r, r, 0, 0));
    }

    // A sun behind the camera casts no shafts.
    const float intensity = FiniteOrZero(sunShaftIntensity);
    material->SetVector(ids.sunColor, sun.z >= 0 ? Vector4(sunColor.r * intensity, sunColor.g * intensity,
                                                           sunColor.b * intensity, sunColor.a * intensity)
                                                 : Vector4(0, 0, 0, 0));
    material->SetTexture(ids.colorBuffer, b);
    Graphics::Blit(source, destination, material, screenBlendMode != 0 ? kAddPass : kScreenPass);
    RenderTexture::ReleaseTemporary(b);
}

// [SECTION] Blur

float Blur::TapOffset(int32_t iteration) const { return 0.5f + float(iteration) * FiniteOrZero(blurSpread); }

Ref<Material> Blur::get_material()
{
    Ref<Material>& shared = SharedBlurMaterial();
    if (!IsLive(shared) && IsLive(blurShader))
    {
        shared = Material::New(blurShader);
        shared->set_hideFlags(ReravUveruv::HideFlags::DontSave);
    }
    return IsLive(shared) ? shared : nullptr;
}

void Blur::Start()
{
    if (!ReravUveruv::SystemInfo::get_supportsImageEffects() || !IsLive(blurShader))
    {
        set_enabled(false);
        return;
    }
    const Ref<Material> material = get_material();
    if (!IsLive(material) || !IsLive(material->get_shader()) || !material->get_shader()->get_isSupported())
        set_enabled(false);
}

void Blur::OnDisable()
{
    Ref<Material>& shared = SharedBlurMaterial();
    if (IsLive(shared))
        ReravUveruv::Object::DestroyImmediate(shared);
    shared = nullptr;
}

void Blur::DownSample4x(Texture source, Texture destination)
{
    const Ref<Material> material = get_material();
    if (!IsLive(material))
    {
        Graphics::Blit(source, destination);
        return;
    }
    FillTaps(1.0f);
    Graphics::BlitMultiTap(source, destination, material, ConeTaps());
}

void Blur::FourTapCone(Texture source, Texture destination, int32_t iteration)
{
    const Ref<Material> material = get_material();
    if (!IsLive(material))
    {
        Graphics::Blit(source, destination);
        return;
    }
    FillTaps(TapOffset(iteration));
    Graphics::BlitMultiTap(source, destination, material, ConeTaps());
}

void Blur::OnRenderImage(Texture source, Texture destination)
{
    if (!IsLive(get_material()) || !IsLive(source))
    {
        Graphics::Blit(source, destination);
        return;
    }
    const int32_t width = ShaftSide(source->get_width(), 4), height = ShaftSide(source->get_height(), 4);
    Texture b = RenderTexture::GetTemporary(width, height, 0);
    DownSample4x(source, b);
    for (int32_t i = 0; i < iterations; ++i)
    {
        const Texture c = RenderTexture::GetTemporary(width, height, 0);
        FourTapCone(b, c, i);
        RenderTexture::ReleaseTemporary(b);
        b = c;
    }
    Graphics::Blit(b, destination);
    RenderTexture::ReleaseTemporary(b);
}

// [SECTION] BlurOptimized

bool BlurOptimized::CheckResources()
{
    CheckSupport(false);
    blurMaterial = CheckShaderAndCreateMaterial(blurShader, blurMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void BlurOptimized::OnDisable()
{
    if (IsLive(blurMaterial))
        ReravUveruv::Object::DestroyImmediate(blurMaterial);
    blurMaterial = nullptr;
}

void BlurOptimized::OnRenderImage(Texture source, Texture destination)
{
    if (!CheckResources() || !IsLive(blurMaterial) || !IsLive(source))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // The inspector's range; a shift outside it is undefined.
    const int32_t shift = std::clamp(downsample, 0, kMaxDownsample);
    const float m = 1.0f / float(1 << shift);
    const float size = FiniteOrZero(blurSize) * m;
    const Ref<Material>& material = blurMaterial;
    const int32_t parameter = ParameterId();
    material->SetVector(parameter, Vector4(size, -size, 0, 0));
    source->set_filterMode(FilterMode::Bilinear);

    const int32_t width = std::max(1, source->get_width() >> shift), height = std::max(1, source->get_height() >> shift);
    const RenderTextureFormat format = source->get_format();
    Texture t = BilinearTexture(RenderTexture::GetTemporary(width, height, 0, format));
    Graphics::Blit(source, t, material, kDownsamplePass);
    const int32_t passOffset = blurType == kSgxGauss ? 2 : 0;
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        const float step = float(i);
        material->SetVector(parameter, Vector4(step + size, -size - step, 0, 0));
        const Texture vertical = BilinearTexture(RenderTexture::GetTemporary(width, height, 0, format));
        Graphics::Blit(t, vertical, material, 1 + passOffset);
        RenderTexture::ReleaseTemporary(t);
        t = BilinearTexture(RenderTexture::GetTemporary(width, height, 0, format));
        Graphics::Blit(vertical, t, material, 2 + passOffset);
        RenderTexture::ReleaseTemporary(vertical);
    }
    Graphics::Blit(t, destination);
    RenderTexture::ReleaseTemporary(t);
}

namespace
{
template <const char* Path>
ScriptingObject* ShaftsMenu()
{
    return ReravUveruv::AddComponentMenu::Create(String(Path)).Get();
}
}

void RegisterSunShaftsAndBlurClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SunShafts>("", "SunShafts")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>(&ShaftsMenu<ShaftTexts::kMenuPath>)
        .Field("resolution", &SunShafts::resolution)
        .Field("screenBlendMode", &SunShafts::screenBlendMode)
        .Field("sunTransform", &SunShafts::sunTransform)
        .Field("radialBlurIterations", &SunShafts::radialBlurIterations)
        .Field("sunColor", &SunShafts::sunColor)
        .Field("sunThreshold", &SunShafts::sunThreshold)
        .Field("sunShaftBlurRadius", &SunShafts::sunShaftBlurRadius)
        .Field("sunShaftIntensity", &SunShafts::sunShaftIntensity)
        .Field("maxRadius", &SunShafts::maxRadius)
        .Field("useDepthTexture", &SunShafts::useDepthTexture)
        .Field("sunShaftsShader", &SunShafts::sunShaftsShader)
        .Field("simpleClearShader", &SunShafts::simpleClearShader);
    image.Class<Blur>("", "Blur")
        .Messages()
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>(&ShaftsMenu<BlurTexts::kMenuPath>)
        .Field("iterations", &Blur::iterations)
        .Field("blurSpread", &Blur::blurSpread)
        .Field("blurShader", &Blur::blurShader)
        .Method<&Blur::get_material>("get_material")
        .Method<&Blur::DownSample4x>("DownSample4x")
        .Method<&Blur::FourTapCone>("FourTapCone");
    image.Class<BlurOptimized>("", "BlurOptimized")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>(&ShaftsMenu<OptimizedTexts::kMenuPath>)
        .Field("downsample", &BlurOptimized::downsample)
        .Field("blurSize", &BlurOptimized::blurSize)
        .Field("blurIterations", &BlurOptimized::blurIterations)
        .Field("blurType", &BlurOptimized::blurType)
        .Field("blurShader", &BlurOptimized::blurShader);
}
}
