#include "game/presentation/SunAndScan.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/FieldTexts.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <string>

namespace Game
{
namespace
{
namespace SunTexts = Protocol::Presentation::Sun;
namespace ScanTexts = Protocol::Presentation::Scan;
using ReravUveruv::Color;
using ReravUveruv::Shader;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

Vector4 Point(const Vector3& v) { return Vector4(v.x, v.y, v.z, 0); }
}

// [SECTION] SunLight

void SunLight::OnEnable() { Apply(); }

void SunLight::Apply()
{
    mLight = GetComponent<ReravUveruv::Light>();
    Shader::SetGlobalVector(String(SunTexts::kGlobalPosition), Point(get_transform()->get_position()));
    if (IsLive(mLight))
        Shader::SetGlobalColor(String(SunTexts::kGlobalColor), mLight->get_color());
    Shader::SetGlobalColor(String(SunTexts::kGlobalPlanetAmbient), planetAmbientColor);
    ReravUveruv::RenderSettings::set_ambientLight(ambientColor);
}

void SunLight::Update()
{
    const Ref<ReravUveruv::Transform> transform = get_transform();
    transform->LookAt(Vector3(0, 0, 0));
    Shader::SetGlobalVector(String(SunTexts::kGlobalPosition), Point(transform->get_position()));
    Shader::SetGlobalVector(String(SunTexts::kGlobalDirection), Point(-transform->get_forward().normalized()));
}

// [SECTION] FlareOn

void FlareOn::Update()
{
    if (!(elapsed < duration))
        return;
    elapsed += ReravUveruv::Time::get_smoothDeltaTime();
    if (IsLive(flare))
        flare->brightness = targetStrength * std::min(1.0f, elapsed / duration);
}

// [SECTION] CameraScanFX

void CameraScanFX::Start()
{
    camera = GetComponent<ReravUveruv::Camera>();
    if (IsLive(camera))
        camera->set_depthTextureMode(ReravUveruv::DepthTextureMode::Depth);
    if (IsLive(material))
        material->SetFloat(String(ScanTexts::kScan), 1.0f);
}

void CameraScanFX::ActivateScan()
{
    ScanParticle();
    // The burst's Awake may have destroyed this component or its material.
    if (!ReravUveruv::Object::IsNativeObjectAlive(this) || !IsLive(material))
        return;
    material->SetFloat(String(ScanTexts::kStartTime), ReravUveruv::Time::get_time());
    material->SetFloat(String(ScanTexts::kActive), 1.0f);
    material->SetFloat(String(ScanTexts::kDuration), duration);
    const ScriptRuntime::WeakRef<CameraScanFX> weak(Ref<CameraScanFX>(this));
    Tween::Tweens::MaterialFloat(material, ScanTexts::kScan, 1.0f, duration)->OnComplete([weak] {
        if (const Ref<CameraScanFX> self = weak.Lock(); IsLive(self))
            self->ResetScan();
    });
}

void CameraScanFX::ScanParticle()
{
    const Ref<ReravUveruv::Object> prefab = ReravUveruv::Resources::Load(String(ScanTexts::kParticlePrefab));
    if (!IsLive(prefab))
        return;
    const Ref<ReravUveruv::Object> instance = ReravUveruv::Object::Instantiate(prefab);
    // A prefab's instance is its game object; the burst is the particle system on it.
    Ref<ReravUveruv::ParticleSystem> particles = ReravUveruv::As<ReravUveruv::ParticleSystem>(instance.Get());
    if (const Ref<ReravUveruv::GameObject> object = ReravUveruv::As<ReravUveruv::GameObject>(instance.Get()); IsLive(object))
        particles = object->GetComponent<ReravUveruv::ParticleSystem>();
    if (IsLive(particles))
        particles->Play(true);
}

void CameraScanFX::ResetScan()
{
    if (!IsLive(material))
        return;
    material->SetFloat(String(ScanTexts::kActive), 0.0f);
    material->SetFloat(String(ScanTexts::kScan), 1.0f);
}

void CameraScanFX::OnRenderImage(Texture source, Texture destination)
{
    if (!IsLive(material))
        Scripting::RaiseNullException("Object reference not set to an instance of an object");
    ReravUveruv::Graphics::Blit(source, destination, material, -1);
}

// [SECTION] SetRenderQueue

void SetRenderQueue::Start() { Set(); }

void SetRenderQueue::Set()
{
    const Ref<ReravUveruv::Renderer> renderer = GetComponent<ReravUveruv::Renderer>();
    if (!IsLive(renderer))
        return;
    const Ref<ReravUveruv::Material> material =
        !ReravUveruv::Application::get_isPlaying() || shared ? renderer->get_sharedMaterial() : renderer->get_material();
    if (IsLive(material))
        material->set_renderQueue(value);
}

// [SECTION] MaskPainter

void MaskPainter::Start() { Clear(Color(0, 0, 0, 1)); }

void MaskPainter::Clear(Color colour)
{
    if (!IsLive(target))
        return;
    BeginPaint();
    ReravUveruv::GL::Clear(true, true, colour);
    EndPaint();
}

void MaskPainter::BeginPaint()
{
    if (!IsLive(target))
        return;
    m_SavedActive = ReravUveruv::RenderTexture::get_active();
    ReravUveruv::RenderTexture::set_active(target);
    ReravUveruv::GL::PushMatrix();
    ReravUveruv::GL::LoadPixelMatrix(0, float(target->get_width()), float(target->get_height()), 0);
}

void MaskPainter::EndPaint()
{
    if (!IsLive(target))
        return;
    ReravUveruv::GL::PopMatrix();
    ReravUveruv::RenderTexture::set_active(m_SavedActive);
    m_SavedActive = nullptr;
}

void MaskPainter::Paint(float x, float y, const Ref<Brush>& brush) { Paint(x, y, brush, Vector2(1, 1)); }

void MaskPainter::Paint(float x, float y, const Ref<Brush>& brush, Vector2 scale)
{
    if (!IsLive(target) || !brush || !IsLive(brush->texture))
        return;
    Vector2 size(float(brush->texture->get_width()) * scale.x, float(brush->texture->get_height()) * scale.y);
    const float factor = ReravUveruv::Random::Range(brush->randomScaleRange.x, brush->randomScaleRange.y);
    size = Vector2(size.x * factor, size.y * factor);
    ReravUveruv::Graphics::DrawTexture(StampRect(x, y, float(target->get_height()), size), brush->texture, brush->material);
}

ReravUveruv::Rect MaskPainter::StampRect(float x, float y, float targetHeight, Vector2 size)
{
    return ReravUveruv::Rect(x - size.x / 2, targetHeight - y - size.y / 2, size.x, size.y);
}

void RegisterSunAndScanClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<SunLight> sun = image.Class<SunLight>("", "SunLight");
    sun.Messages()
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>(&Inspector::MenuOf<SunTexts::kMenuPath>)
        .Field("planetAmbientColor", &SunLight::planetAmbientColor)
        .Field("ambientColor", &SunLight::ambientColor)
        .Field("mLight", &SunLight::mLight)
        .FieldAttribute<ReravUveruv::HideInInspector>();
    SingletonMessages(sun);
    image.Class<FlareOn>("", "FlareOn")
        .Messages()
        .Field("flare", &FlareOn::flare)
        .Field("duration", &FlareOn::duration)
        .Field("elapsed", &FlareOn::elapsed)
        .Field("targetStrength", &FlareOn::targetStrength);
    image.Class<CameraScanFX>("", "CameraScanFX")
        .Messages()
        .Field("material", &CameraScanFX::material)
        .Field("camera", &CameraScanFX::camera)
        .Field("duration", &CameraScanFX::duration);
    namespace QueueTexts = Protocol::Presentation::RenderQueue;
    image.Class<SetRenderQueue>("", "SetRenderQueue")
        .Messages()
        .Field("value", &SetRenderQueue::value)
        .FieldAttribute<ReravUveruv::TooltipAttribute>(&Inspector::TooltipOf<QueueTexts::kValueTooltip>)
        .Field("shared", &SetRenderQueue::shared)
        .FieldAttribute<ReravUveruv::TooltipAttribute>(&Inspector::TooltipOf<QueueTexts::kSharedTooltip>);
    image.Class<Brush>("", "Brush")
        .Serializable()
        .Field("texture", &Brush::texture)
        .Field("material", &Brush::material)
        .Field("randomScaleRange", &Brush::randomScaleRange);
    image.Class<MaskPainter>("", "MaskPainter").Messages().Field("target", &MaskPainter::target);
}
}
