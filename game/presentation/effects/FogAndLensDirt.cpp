#include "game/presentation/effects/FogAndLensDirt.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/PostEffects.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace
{
using ReravUveruv::Camera;
using ReravUveruv::Graphics;
using ReravUveruv::Material;
using ReravUveruv::RenderTexture;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace FogTexts = Protocol::Presentation::Fog;
namespace DirtTexts = Protocol::Presentation::LensDirt;

constexpr float kDegreesToRadians = 0.017453292f;

// The per-frame shader properties' ids, interned once: no script text is made per frame.
struct FogPropertyIds
{
    int32_t fogFrustumCorners, fogCameraPosition, fogDistance, fogStrength, fogMask;
    int32_t dirtGain, dirtThreshold, dirtBrightScale, dirtOffset, dirtBloom, dirtStrength, dirtTint, dirtDirt;
};
const FogPropertyIds& FogIds()
{
    static const FogPropertyIds s_Ids = [] {
        const auto id = [](const char* name) { return ReravUveruv::Shader::PropertyToID(String(name)); };
        return FogPropertyIds{id(FogTexts::kFrustumCorners), id(FogTexts::kCameraPosition), id(FogTexts::kDistance),
                           id(FogTexts::kStrength),       id(FogTexts::kMask),           id(DirtTexts::kGain),
                           id(DirtTexts::kThreshold),     id(DirtTexts::kBrightScale),   id(DirtTexts::kOffset),
                           id(DirtTexts::kBloom),         id(DirtTexts::kStrength),      id(DirtTexts::kTint),
                           id(DirtTexts::kDirt)};
    }();
    return s_Ids;
}

Ref<RenderTexture>& CapturedSource()
{
    static Ref<RenderTexture> s_Source;
    return s_Source;
}
[[maybe_unused]] const bool s_CaptureReset =
    (ScriptRuntime::RegisterResetHook("StencilCapture", [] { CapturedSource() = nullptr; }), true);

// A pooled texture's side: never 0, whatever the screen or the divisor.
int32_t Side(int32_t size, int32_t divisor) { return std::max(1, size / std::max(1, divisor)); }

Vector4 Row(const Vector3& v) { return Vector4(v.x, v.y, v.z, 0); }
}

// [SECTION] AlphaSortedGlobalFog

void AlphaSortedGlobalFog::set_startDistance(float value)
{
    startDistance = value;
    ReravUveruv::RenderSettings::set_fog(true);
    ReravUveruv::RenderSettings::set_fogStartDistance(value);
}

void AlphaSortedGlobalFog::set_density(float value)
{
    density = value;
    ReravUveruv::RenderSettings::set_fog(true);
    ReravUveruv::RenderSettings::set_fogDensity(value);
}

void AlphaSortedGlobalFog::set_fogColor(ReravUveruv::Color value)
{
    fogColor = value;
    ReravUveruv::RenderSettings::set_fog(true);
    ReravUveruv::RenderSettings::set_fogColor(value);
}

void AlphaSortedGlobalFog::Awake() { mainCamera = GetComponent<Camera>(); }

void AlphaSortedGlobalFog::OnRenderImage(Texture source, Texture destination)
{
    StencilCapture::set_originalSource(source);
    if (!IsLive(shader) || !IsLive(mainCamera))
    {
        Graphics::Blit(source, destination);
        return;
    }
    const Texture mask = RenderTexture::GetTemporary(Side(ReravUveruv::Screen::get_width(), kMaskDivisor),
                                                     Side(ReravUveruv::Screen::get_height(), kMaskDivisor), 0);
    if (!IsLive(fogCamera))
    {
        const Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String(FogTexts::kCameraObject));
        fogCamera = object->AddComponent<Camera>();
        fogCamera->set_enabled(false);
        object->get_transform()->set_parent(get_transform());
    }
    fogCamera->CopyFrom(mainCamera);
    fogCamera->set_cullingMask(maskLayers);
    fogCamera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    fogCamera->set_backgroundColor(maskColor);
    fogCamera->set_depthTextureMode(ReravUveruv::DepthTextureMode::None);
    fogCamera->set_targetTexture(mask);
    fogCamera->set_useOcclusionCulling(false);
    fogCamera->Render();
    // The render may have run script that switched this effect off or took its camera.
    if (IsLive(this) && IsLive(mainCamera) && IsLive(shader))
        DrawFog(source, destination, mask);
    else
        Graphics::Blit(source, destination);
    RenderTexture::ReleaseTemporary(mask);
}

void AlphaSortedGlobalFog::DrawFog(Texture source, Texture destination, Texture mask)
{
    if (!IsLive(material) && IsLive(shader))
        material = Material::New(shader);
    if (!IsLive(material) || !IsLive(mainCamera))
    {
        Graphics::Blit(source, destination);
        return;
    }
    nearClip = mainCamera->get_nearClipPlane();
    farClip = mainCamera->get_farClipPlane();
    fieldOfView = mainCamera->get_fieldOfView();
    aspect = mainCamera->get_aspect();

    const Ref<ReravUveruv::Transform> transform = mainCamera->get_transform();
    const float t = std::tan(fieldOfView * 0.5f * kDegreesToRadians);
    const Vector3 forward = transform->get_forward(), right = transform->get_right(), up = transform->get_up();
    const Vector3 toRight = right * (nearClip * t * aspect);
    const Vector3 toTop = up * (nearClip * t);
    const Vector3 ahead = forward * nearClip;
    Vector3 topLeft = ahead - toRight + toTop;
    const float scale = topLeft.magnitude() * farClip / nearClip;
    topLeft = Vector3::Normalize(topLeft) * scale;
    const Vector3 topRight = Vector3::Normalize(ahead + toRight + toTop) * scale;
    const Vector3 bottomRight = Vector3::Normalize(ahead + toRight - toTop) * scale;
    const Vector3 bottomLeft = Vector3::Normalize(ahead - toRight - toTop) * scale;

    ReravUveruv::Matrix4x4 corners = ReravUveruv::Matrix4x4::identity();
    corners.SetRow(0, Row(topLeft));
    corners.SetRow(1, Row(topRight));
    corners.SetRow(2, Row(bottomLeft));
    corners.SetRow(3, Row(bottomRight));

    const Vector3 position = transform->get_position();
    material->SetMatrix(FogIds().fogFrustumCorners, corners);
    material->SetVector(FogIds().fogCameraPosition, Vector4(position.x, position.y, position.z, 0));
    material->SetVector(FogIds().fogDistance, Vector4(1.0f / fogDistance, scale - fogDistance, 0, 0));
    material->SetFloat(FogIds().fogStrength, fogStrength * 0.01f);
    material->SetTexture(FogIds().fogMask, mask);
    Graphics::Blit(source, destination, material);
}

// [SECTION] LensDirtiness

void LensDirtiness::OnEnable()
{
    shader = ReravUveruv::Shader::Find(String(DirtTexts::kShader));
    if (!IsLive(shader))
    {
        ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(DirtTexts::kMissingShader).Get()));
        return;
    }
    // Kept across enables: the quality service switches the effect often.
    if (!IsLive(material) || material->get_shader().Get() != shader.Get())
    {
        material = Material::New(shader);
        material->set_hideFlags(ReravUveruv::HideFlags::HideAndDontSave);
    }
    SetKeyword();
}

void LensDirtiness::SetKeyword()
{
    if (!IsLive(material))
        return;
    if (keyword)
        material->EnableKeyword(String(DirtTexts::kKeyword));
    else
        material->DisableKeyword(String(DirtTexts::kKeyword));
}

void LensDirtiness::OnRenderImage(Texture source, Texture destination)
{
    StencilCapture::set_originalSource(source);
    if (!IsLive(material) || !IsLive(source))
    {
        Graphics::Blit(source, destination);
        return;
    }
    width = source->get_width();
    height = source->get_height();
    const ReravUveruv::RenderTextureFormat format = source->get_format();
    material->SetFloat(FogIds().dirtGain, gain);
    material->SetFloat(FogIds().dirtThreshold, threshold);
    material->SetFloat(FogIds().dirtBrightScale, chromaticAberration);

    const Texture full = RenderTexture::GetTemporary(std::max(1, width), std::max(1, height), 0, format);
    Graphics::Blit(ReravUveruv::Texture2D::get_blackTexture(), full);
    if (const Texture captured = StencilCapture::get_originalSource(); IsLive(captured))
        Graphics::SetRenderTarget(full->get_colorBuffer(), captured->get_depthBuffer());
    Graphics::Blit(source, full, material, kBrightPass);

    RenderTexture::set_active(destination);
    if (IsLive(destination))
        Graphics::SetRenderTarget(destination->get_colorBuffer(), destination->get_depthBuffer());
    material->SetVector(FogIds().dirtOffset, Vector4(1.0f / float(width), 1.0f / float(height), 0, 0));

    const int32_t smallWidth = Side(width, downsample), smallHeight = Side(height, downsample);
    const Texture a = RenderTexture::GetTemporary(smallWidth, smallHeight, 0, format);
    const Texture b = RenderTexture::GetTemporary(smallWidth, smallHeight, 0, format);
    Graphics::Blit(full, a, material, kDownsamplePass);
    RenderTexture::ReleaseTemporary(full);
    for (int32_t i = 1; i <= iterations; ++i)
    {
        const float step = BlurTexels(i, iterations, spread);
        material->SetVector(FogIds().dirtOffset, Vector4(0, step / float(height), 0, 0));
        if (iterations != 1)
            b->DiscardContents();
        Graphics::Blit(a, b, material, kBlurPass);
        material->SetVector(FogIds().dirtOffset, Vector4(step / float(width), 0, 0, 0));
        a->DiscardContents();
        Graphics::Blit(b, a, material, kBlurPass);
    }
    RenderTexture::ReleaseTemporary(b);

    material->SetTexture(FogIds().dirtBloom, a);
    material->SetFloat(FogIds().dirtStrength, intensity);
    material->SetColor(FogIds().dirtTint, tint);
    material->SetTexture(FogIds().dirtDirt, dirtTexture);
    Graphics::Blit(source, destination, material, kCompositePass);
    RenderTexture::ReleaseTemporary(a);
}

// [SECTION] StencilCapture

Ref<RenderTexture> StencilCapture::get_originalSource() { return CapturedSource(); }

void StencilCapture::set_originalSource(Ref<RenderTexture> source)
{
    if (!IsLive(CapturedSource()))
        CapturedSource() = source;
}

void StencilCapture::OnPostRender() { CapturedSource() = nullptr; }

namespace
{
template <const char* Path>
ScriptingObject* Menu()
{
    return ReravUveruv::AddComponentMenu::Create(String(Path)).Get();
}
}

void RegisterFogAndLensDirtClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AlphaSortedGlobalFog>("", "AlphaSortedGlobalFog")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::AddComponentMenu>(&Menu<FogTexts::kMenuPath>)
        .Field("maskColor", &AlphaSortedGlobalFog::maskColor)
        .Field("maskLayers", &AlphaSortedGlobalFog::maskLayers)
        .Field("fogDistance", &AlphaSortedGlobalFog::fogDistance)
        .Field("fogStrength", &AlphaSortedGlobalFog::fogStrength)
        .Field("shader", &AlphaSortedGlobalFog::shader)
        .Field("startDistance", &AlphaSortedGlobalFog::startDistance)
        .Field("density", &AlphaSortedGlobalFog::density)
        .Field("fogColor", &AlphaSortedGlobalFog::fogColor);
    image.Class<LensDirtiness>("", "LensDirtiness")
        .Messages()
        .Attribute<ReravUveruv::AddComponentMenu>(&Menu<DirtTexts::kMenuPath>)
        .Field("keyword", &LensDirtiness::keyword)
        .Field("dirtTexture", &LensDirtiness::dirtTexture)
        .Field("iterations", &LensDirtiness::iterations)
        .Field("downsample", &LensDirtiness::downsample)
        .Field("gain", &LensDirtiness::gain)
        .Field("threshold", &LensDirtiness::threshold)
        .Field("spread", &LensDirtiness::spread)
        .Field("intensity", &LensDirtiness::intensity)
        .Field("chromaticAberration", &LensDirtiness::chromaticAberration)
        .Field("tint", &LensDirtiness::tint);
    image.Class<StencilCapture>("", "StencilCapture")
        .Messages()
        .Method<&StencilCapture::get_originalSource>("get_originalSource")
        .Method<&StencilCapture::set_originalSource>("set_originalSource")
        .Property("originalSource", "get_originalSource", "set_originalSource");
}
}
