#include "game/presentation/effects/LowResolutionLayers.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/PostEffects.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace Game
{
namespace
{
using ReravUveruv::Camera;
using ReravUveruv::CameraClearFlags;
using ReravUveruv::DepthTextureMode;
using ReravUveruv::GL;
using ReravUveruv::Graphics;
using ReravUveruv::Material;
using ReravUveruv::Rect;
using ReravUveruv::RenderTexture;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace ParticleTexts = Protocol::Presentation::OffScreenParticles;
namespace DistortionTexts = Protocol::Presentation::Distortion;

// The side of each buffer the debug view draws, in pixels.
constexpr float kDebugTile = 128.0f;

// The shader properties' ids, interned once: no script text is made per frame.
struct PropertyIds
{
    int32_t texel, lowTexel, lowSize, depthScale, threshold, particles, lowDepth, map, scale;
};
const PropertyIds& Ids()
{
    static const PropertyIds s_Ids = [] {
        const auto id = [](const char* name) { return ReravUveruv::Shader::PropertyToID(String(name)); };
        return PropertyIds{id(ParticleTexts::kTexel),      id(ParticleTexts::kLowTexel),  id(ParticleTexts::kLowSize),
                           id(ParticleTexts::kDepthScale), id(ParticleTexts::kThreshold), id(ParticleTexts::kParticles),
                           id(ParticleTexts::kLowDepth),   id(DistortionTexts::kMap),     id(DistortionTexts::kScale)};
    }();
    return s_Ids;
}

// A pooled texture's side: never 0, whatever the screen or the divisor.
int32_t LayerSide(int32_t size, int32_t divisor) { return std::max(1, size / std::max(1, divisor)); }

void LogLine(const char* line) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(line).Get())); }

void AddDepthBit(const Ref<Camera>& camera)
{
    if (IsLive(camera))
        camera->set_depthTextureMode(DepthTextureMode(int32_t(camera->get_depthTextureMode()) | int32_t(DepthTextureMode::Depth)));
}

// A disabled camera on a new object under `parent`: it renders only when asked.
Ref<Camera> MakeHiddenCamera(const char* name, const Ref<ReravUveruv::Transform>& parent)
{
    const Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String(name));
    const Ref<Camera> camera = object->AddComponent<Camera>();
    camera->set_enabled(false);
    object->get_transform()->set_parent(parent);
    return camera;
}

Ref<Material> MaterialOf(const Ref<ReravUveruv::Shader>& shader, const Ref<Material>& material)
{
    return IsLive(material) ? material : Material::New(shader);
}

void DestroyNow(Ref<Material>& material)
{
    if (IsLive(material))
        ReravUveruv::Object::DestroyImmediate(material);
    material = nullptr;
}

// The textures at pixel places of a screen whose origin is its top left.
void DrawTiles(std::initializer_list<std::pair<Ref<ReravUveruv::Texture>, Rect>> tiles)
{
    GL::PushMatrix();
    GL::LoadPixelMatrix(0, float(ReravUveruv::Screen::get_width()), float(ReravUveruv::Screen::get_height()), 0);
    for (const auto& [texture, place] : tiles)
        if (IsLive(texture))
            Graphics::DrawTexture(place, texture);
    GL::PopMatrix();
}
}

// [SECTION] OffScreenParticleCamera

void OffScreenParticleCamera::Awake()
{
    mainCamera = GetComponent<Camera>();
    AddDepthBit(mainCamera);
}

OffScreenParticleCamera::Texture OffScreenParticleCamera::DownsampleDepth(int32_t width, int32_t height, Texture source,
                                                                          Ref<Material> material, int32_t factor)
{
    const float texel = 1.0f / float(std::max(1, width));
    const Texture low = RenderTexture::GetTemporary(LayerSide(width, factor), LayerSide(height, factor), 0);
    if (IsLive(material))
    {
        material->SetVector(Ids().texel, Vector4(texel, texel, 0, 0));
        Graphics::Blit(source, low, material);
    }
    else
        Graphics::Blit(source, low);
    return low;
}

void OffScreenParticleCamera::OnRenderImage(Texture source, Texture destination)
{
    const bool hasDownsample = IsLive(downsampleDepthFastShader), hasComposite = IsLive(compositeShader);
    if (!hasDownsample)
        LogLine(ParticleTexts::kMissingDownsampleShader);
    if (!hasComposite)
        LogLine(ParticleTexts::kMissingCompositeShader);
    if (!get_enabled() || !hasDownsample || !hasComposite || !IsLive(mainCamera))
    {
        Graphics::Blit(source, destination);
        return;
    }
    compositeMaterial = MaterialOf(compositeShader, compositeMaterial);
    downsampleMaterial = MaterialOf(downsampleDepthFastShader, downsampleMaterial);
    if (!IsLive(particleCamera))
        particleCamera = MakeHiddenCamera(ParticleTexts::kCameraObject, get_transform());
    if (factor > 0)
    {
        RenderLowResolution(source, destination);
        return;
    }
    Graphics::Blit(source, destination);
    particleCamera->CopyFrom(mainCamera);
    particleCamera->set_cullingMask(downsampleLayers);
    particleCamera->set_clearFlags(CameraClearFlags::Nothing);
    particleCamera->set_depthTextureMode(DepthTextureMode::None);
    particleCamera->set_targetTexture(destination);
    particleCamera->set_useOcclusionCulling(false);
    particleCamera->Render();
}

void OffScreenParticleCamera::RenderLowResolution(Texture source, Texture destination)
{
    const int32_t width = ReravUveruv::Screen::get_width(), height = ReravUveruv::Screen::get_height();
    const Texture lowDepth = DownsampleDepth(width, height, source, downsampleMaterial, factor);
    ReravUveruv::Shader::SetGlobalTexture(Ids().lowDepth, lowDepth);
    const Texture particles = RenderTexture::GetTemporary(LayerSide(width, factor), LayerSide(height, factor), 0);

    particleCamera->CopyFrom(mainCamera);
    particleCamera->set_cullingMask(downsampleLayers);
    clearColor.a = 0;
    particleCamera->set_backgroundColor(clearColor);
    particleCamera->set_clearFlags(CameraClearFlags::SolidColor);
    particleCamera->set_depthTextureMode(DepthTextureMode::None);
    particleCamera->set_targetTexture(particles);
    particleCamera->set_useOcclusionCulling(false);
    particleCamera->Render();

    // The render may have run script that switched this effect off or took its materials.
    if (IsLive(this) && IsLive(compositeMaterial))
    {
        const float lowWidth = float(lowDepth->get_width()), lowHeight = float(lowDepth->get_height());
        compositeMaterial->SetVector(Ids().lowTexel, Vector4(1.0f / lowWidth, 1.0f / lowHeight, 0, 0));
        compositeMaterial->SetVector(Ids().lowSize, Vector4(lowWidth, lowHeight, 0, 0));
        compositeMaterial->SetFloat(Ids().depthScale, ParticleTexts::kDepthScaleValue);
        compositeMaterial->SetFloat(Ids().threshold, depthThreshold);
        compositeMaterial->SetTexture(Ids().particles, particles);
        if (m_KeyedMaterial != compositeMaterial || m_KeyedHighQuality != hiQualityUpsample)
        {
            if (hiQualityUpsample)
                compositeMaterial->EnableKeyword(String(ParticleTexts::kHighQualityKeyword));
            else
                compositeMaterial->DisableKeyword(String(ParticleTexts::kHighQualityKeyword));
            m_KeyedMaterial = compositeMaterial;
            m_KeyedHighQuality = hiQualityUpsample;
        }
        Graphics::Blit(source, destination);
        Graphics::Blit(particles, destination, compositeMaterial);
        if (debugOptions.debugDrawBuffers)
            DrawTiles({{lowDepth, Rect(0, 0, kDebugTile, kDebugTile)},
                       {source, Rect(0, kDebugTile, kDebugTile, kDebugTile)},
                       {particles, Rect(kDebugTile, kDebugTile, kDebugTile, kDebugTile)}});
    }
    else
        Graphics::Blit(source, destination);
    RenderTexture::ReleaseTemporary(particles);
    RenderTexture::ReleaseTemporary(lowDepth);
}

void OffScreenParticleCamera::OnDisable()
{
    if (!IsLive(compositeMaterial))
        return;
    DestroyNow(compositeMaterial);
    DestroyNow(downsampleMaterial);
}

// [SECTION] DistortionImageEffect

void DistortionImageEffect::Start()
{
    mainCamera = GetComponent<Camera>();
    AddDepthBit(mainCamera);
}

void DistortionImageEffect::EnforceCamera()
{
    if (!IsLive(distortionCamera) || !IsLive(mainCamera))
        return;
    distortionCamera->CopyFrom(mainCamera);
    distortionCamera->set_cullingMask(distortionLayers);
    distortionCamera->set_depthTextureMode(DepthTextureMode::None);
    distortionCamera->set_useOcclusionCulling(false);
    distortionCamera->set_backgroundColor(ReravUveruv::Color(kNeutral[0], kNeutral[1], kNeutral[2], kNeutral[3]));
    distortionCamera->set_clearFlags(CameraClearFlags::SolidColor);
    distortionCamera->set_renderingPath(ReravUveruv::RenderingPath::VertexLit);
}

void DistortionImageEffect::OnRenderImage(Texture source, Texture destination)
{
    const bool hasShader = IsLive(shader);
    if (!hasShader)
        LogLine(DistortionTexts::kMissingShader);
    if (!get_enabled() || !hasShader || !IsLive(mainCamera))
    {
        Graphics::Blit(source, destination);
        return;
    }
    material = MaterialOf(shader, material);
    if (!IsLive(distortionCamera))
        distortionCamera = MakeHiddenCamera(DistortionTexts::kCameraObject, get_transform());
    const Texture map = RenderTexture::GetTemporary(LayerSide(ReravUveruv::Screen::get_width(), factor),
                                                    LayerSide(ReravUveruv::Screen::get_height(), factor), 0);
    EnforceCamera();
    distortionCamera->set_targetTexture(map);
    distortionCamera->Render();
    if (IsLive(this) && IsLive(material))
    {
        material->SetTexture(Ids().map, map);
        material->SetFloat(Ids().scale, distortionScale);
        Graphics::Blit(source, destination, material);
        if (debugOptions.debugDrawBuffers)
            DrawTiles({{map, Rect(0, 0, kDebugTile, kDebugTile)}});
    }
    else
        Graphics::Blit(source, destination);
    RenderTexture::ReleaseTemporary(map);
}

void DistortionImageEffect::OnDisable() { DestroyNow(material); }

// [SECTION] MultiResolutionRender

void MultiResolutionRender::OnRenderImage(Texture source, Texture destination)
{
    if (!IsLive(secondCamera) || !IsLive(shader) || !IsLive(source))
    {
        Graphics::Blit(source, destination);
        return;
    }
    material = MaterialOf(shader, material);
    const Ref<ReravUveruv::Transform> self = get_transform(), other = secondCamera->get_transform();
    other->set_position(self->get_position());
    other->set_rotation(self->get_rotation());
    secondCamera->set_depthTextureMode(DepthTextureMode::None);
    const Texture low = RenderTexture::GetTemporary(LayerSide(ReravUveruv::Screen::get_width(), factor),
                                                    LayerSide(ReravUveruv::Screen::get_height(), factor), 0);
    secondCamera->set_targetTexture(low);
    secondCamera->Render();
    if (IsLive(this) && IsLive(material) && IsLive(source))
    {
        const ReravUveruv::Vector2 offset = source->GetTexelOffset();
        const auto taps = ScriptRuntime::NewArray<ReravUveruv::Vector2>(1);
        (*taps)[0] = ReravUveruv::Vector2(float(source->get_width()) * offset.x, float(source->get_height()) * offset.y);
        Graphics::BlitMultiTap(low, source, material, taps);
    }
    RenderTexture::ReleaseTemporary(low);
    Graphics::Blit(source, destination);
}

void MultiResolutionRender::OnDisable() { DestroyNow(material); }

// [SECTION] DistanceCollider

void DistanceCollider::Start() { collider = GetComponent<ReravUveruv::Collider>(); }

void DistanceCollider::Update()
{
    if (!IsLive(collider))
        return;
    // A NaN distance compares false: the collider goes off.
    const float distance = ReravUveruv::Vector3::Distance(referencePoint, get_transform()->get_position());
    collider->set_enabled(distance <= enableDistance);
}

// [SECTION] Registration

namespace
{
constexpr char kLayersTip[] = "Layer to render in low resolution";
constexpr char kFactorTip[] = "How much should we scale down the rendering. Lower scales have greater chances of "
                              "artifacting, but better performance";
constexpr char kUpsampleTip[] = "Use hiquality upsample, which does a branch in the shader and is a bit slower, but "
                                "fixes some issues";
constexpr char kThresholdTip[] = "Depth threshold for hi quality upsample; essentially an edge width for when to use "
                                 "standard bilinear instead of uv offsets";
constexpr char kClearColorTip[] = "Clear color for particle camera";
constexpr char kDownsampleShaderTip[] = "Shader for downsampling";
constexpr char kCompositeShaderTip[] = "Shader for upsampling";
constexpr char kDebugDrawTip[] = "Draws buffers in top-left side of screen for debugging";

template <const char* Text>
ScriptingObject* TooltipOf()
{
    return ReravUveruv::TooltipAttribute::Create(String(Text)).Get();
}
ScriptingObject* ThresholdRange() { return ReravUveruv::RangeAttribute::Create(0.0001f, 0.01f).Get(); }
ScriptingObject* ScaleRange() { return ReravUveruv::RangeAttribute::Create(0.0f, 0.2f).Get(); }
}

void RegisterLowResolutionLayerClasses(ScriptRuntime::ImageBuilder& image)
{
    using Tooltip = ReravUveruv::TooltipAttribute;
    using Particles = OffScreenParticleCamera;
    image.Class<Particles>("", "OffScreenParticleCamera")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Field("downsampleLayers", &Particles::downsampleLayers)
        .FieldAttribute<Tooltip>(&TooltipOf<kLayersTip>)
        .Field("factor", &Particles::factor)
        .FieldAttribute<Tooltip>(&TooltipOf<kFactorTip>)
        .Field("hiQualityUpsample", &Particles::hiQualityUpsample)
        .FieldAttribute<Tooltip>(&TooltipOf<kUpsampleTip>)
        .Field("depthThreshold", &Particles::depthThreshold)
        .FieldAttribute<ReravUveruv::RangeAttribute>(&ThresholdRange)
        .FieldAttribute<Tooltip>(&TooltipOf<kThresholdTip>)
        .Field("clearColor", &Particles::clearColor)
        .FieldAttribute<Tooltip>(&TooltipOf<kClearColorTip>)
        .Field("downsampleDepthFastShader", &Particles::downsampleDepthFastShader)
        .FieldAttribute<Tooltip>(&TooltipOf<kDownsampleShaderTip>)
        .Field("compositeShader", &Particles::compositeShader)
        .FieldAttribute<Tooltip>(&TooltipOf<kCompositeShaderTip>)
        .Field("debugDrawBuffers", &Particles::debugOptions, &Particles::DebugOptions::debugDrawBuffers)
        .FieldAttribute<Tooltip>(&TooltipOf<kDebugDrawTip>);
    using Distortion = DistortionImageEffect;
    image.Class<Distortion>("", "DistortionImageEffect")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Field("distortionLayers", &Distortion::distortionLayers)
        .FieldAttribute<Tooltip>(&TooltipOf<kLayersTip>)
        .Field("factor", &Distortion::factor)
        .FieldAttribute<Tooltip>(&TooltipOf<kFactorTip>)
        .Field("shader", &Distortion::shader)
        .Field("distortionScale", &Distortion::distortionScale)
        .FieldAttribute<ReravUveruv::RangeAttribute>(&ScaleRange)
        .Field("debugDrawBuffers", &Distortion::debugOptions, &Distortion::DebugOptions::debugDrawBuffers)
        .FieldAttribute<Tooltip>(&TooltipOf<kDebugDrawTip>);
    image.Class<MultiResolutionRender>("", "MultiResolutionRender")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Field("factor", &MultiResolutionRender::factor)
        .Field("shader", &MultiResolutionRender::shader)
        .Field("secondCamera", &MultiResolutionRender::secondCamera);
    image.Class<DistanceCollider>("", "DistanceCollider")
        .Messages()
        .Field("enableDistance", &DistanceCollider::enableDistance)
        .Field("referencePoint", &DistanceCollider::referencePoint);
}
}
