#include "game/presentation/effects/PostEffects.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cmath>
#include <string>

namespace Game
{
namespace
{
using ReravUveruv::GL;
using ReravUveruv::Graphics;
using ReravUveruv::Material;
using ReravUveruv::RenderTexture;
using ReravUveruv::Shader;
using ReravUveruv::SystemInfo;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Presentation;

constexpr int32_t kDepthFormat = int32_t(ReravUveruv::RenderTextureFormat::Depth);
constexpr int32_t kHalfFormat = int32_t(ReravUveruv::RenderTextureFormat::ARGBHalf);
constexpr int32_t kComputeShaderLevel = 50;
constexpr float kQuadDepth = 0.1f;

std::string TextOf(ReravUveruv::Object* object) { return IsLive(object) ? object->ToString().ToUTF8() : "null"; }

void Log(const std::string& line) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(line).Get())); }
void Warn(const std::string& line) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(line).Get())); }

bool UsesShader(const Ref<Material>& material, const Ref<Shader>& shader)
{
    return IsLive(material) && material->get_shader().Get() == shader.Get();
}

Ref<Material> NewMaterial(const Ref<Shader>& shader, ReravUveruv::HideFlags flags)
{
    Ref<Material> material = Material::New(shader);
    material->set_hideFlags(flags);
    return material;
}

// One quad with its corners' texture coordinates (0,1), (1,1), (1,0), (0,0).
void Quad(float x1, float y1, float x2, float y2, float z)
{
    GL::TexCoord2(0, 1);
    GL::Vertex3(x1, y1, z);
    GL::TexCoord2(1, 1);
    GL::Vertex3(x2, y1, z);
    GL::TexCoord2(1, 0);
    GL::Vertex3(x2, y2, z);
    GL::TexCoord2(0, 0);
    GL::Vertex3(x1, y2, z);
}

void Border(const Ref<RenderTexture>& destination, const Ref<Material>& material)
{
    if (!IsLive(material))
        return;
    RenderTexture::set_active(destination);
    GL::PushMatrix();
    GL::LoadOrtho();
    // The screen when there is no destination texture.
    const float width = float(IsLive(destination) ? destination->get_width() : ReravUveruv::Screen::get_width());
    const float height = float(IsLive(destination) ? destination->get_height() : ReravUveruv::Screen::get_height());
    const float x = width > 0 ? 1.0f / width : 0.0f;
    const float y = height > 0 ? 1.0f / height : 0.0f;
    for (int32_t pass = 0; pass < material->get_passCount(); ++pass)
    {
        material->SetPass(pass);
        GL::Begin(GL::QUADS);
        Quad(0, 0, x, 1, kQuadDepth);         // left
        Quad(1 - x, 0, 1, 1, kQuadDepth);     // right
        Quad(0, 0, 1, y, kQuadDepth);         // bottom
        Quad(0, 1 - y, 1, 1, kQuadDepth);     // top
        GL::End();
    }
    GL::PopMatrix();
}
}

// [SECTION] PostEffectsBase

void PostEffectsBase::OnEnable() { isSupported = true; }

void PostEffectsBase::Start() { CheckResources(); }

bool PostEffectsBase::CheckResources()
{
    Warn(Texts::kBaseCheckPrefix + TextOf(this) + Texts::kBaseCheckSuffix);
    return isSupported;
}

bool PostEffectsBase::CheckSupport() { return CheckSupport(false); }

bool PostEffectsBase::CheckSupport(bool needDepth)
{
    isSupported = true;
    supportHDRTextures = SystemInfo::SupportsRenderTextureFormat(kHalfFormat);
    supportDX11 = SystemInfo::get_graphicsShaderLevel() >= kComputeShaderLevel && SystemInfo::get_supportsComputeShaders();
    if (!SystemInfo::get_supportsImageEffects() || !SystemInfo::get_supportsRenderTextures())
    {
        NotSupported();
        return false;
    }
    if (!needDepth)
        return true;
    if (SystemInfo::SupportsRenderTextureFormat(kDepthFormat))
    {
        if (const Ref<ReravUveruv::Camera> camera = GetComponent<ReravUveruv::Camera>(); IsLive(camera))
            camera->set_depthTextureMode(ReravUveruv::DepthTextureMode(int32_t(camera->get_depthTextureMode()) |
                                                                      int32_t(ReravUveruv::DepthTextureMode::Depth)));
        return true;
    }
    NotSupported();
    return false;
}

bool PostEffectsBase::CheckSupport(bool needDepth, bool needHdr)
{
    if (!CheckSupport(needDepth))
        return false;
    if (needHdr && !supportHDRTextures)
    {
        NotSupported();
        return false;
    }
    return true;
}

void PostEffectsBase::LogMissingShader() { Log(Texts::kMissingShaderPrefix + TextOf(this)); }

PostEffectsBase::MaterialRef PostEffectsBase::CreateMaterial(Ref<Shader> shader, MaterialRef material)
{
    if (!IsLive(shader))
    {
        LogMissingShader();
        return nullptr;
    }
    const bool supported = shader->get_isSupported();
    if (supported && UsesShader(material, shader))
        return material;
    if (!supported)
        return nullptr;
    return NewMaterial(shader, ReravUveruv::HideFlags::DontSave);
}

PostEffectsBase::MaterialRef PostEffectsBase::CheckShaderAndCreateMaterial(Ref<Shader> shader, MaterialRef material)
{
    if (!IsLive(shader))
    {
        LogMissingShader();
        set_enabled(false);
        return nullptr;
    }
    const bool supported = shader->get_isSupported();
    if (supported && UsesShader(material, shader))
        return material;
    if (!supported)
    {
        NotSupported();
        Log(Texts::kUnsupportedShaderPrefix + TextOf(shader.Get()) + Texts::kUnsupportedShaderMiddle + TextOf(this) +
            Texts::kUnsupportedShaderSuffix);
        return nullptr;
    }
    return NewMaterial(shader, ReravUveruv::HideFlags::DontSave);
}

void PostEffectsBase::NotSupported()
{
    set_enabled(false);
    isSupported = false;
}

void PostEffectsBase::ReportAutoDisable() { Warn(Texts::kAutoDisablePrefix + TextOf(this) + Texts::kAutoDisableSuffix); }

bool PostEffectsBase::CheckShader(Ref<Shader> shader)
{
    Log(Texts::kCheckShaderPrefix + TextOf(shader.Get()) + Texts::kCheckShaderMiddle + TextOf(this) +
        Texts::kCheckShaderSuffix);
    if (!IsLive(shader) || !shader->get_isSupported())
        NotSupported();
    return false;
}

void PostEffectsBase::DrawBorder(Ref<RenderTexture> destination, MaterialRef material) { Border(destination, material); }

// [SECTION] ImageEffectBase

void ImageEffectBase::Start()
{
    if (!SystemInfo::get_supportsImageEffects() || !IsLive(shader) || !shader->get_isSupported())
        set_enabled(false);
}

Ref<Material> ImageEffectBase::get_material()
{
    if (!IsLive(m_Material) && IsLive(shader))
        m_Material = NewMaterial(shader, ReravUveruv::HideFlags::HideAndDontSave);
    return m_Material;
}

void ImageEffectBase::OnDisable()
{
    if (IsLive(m_Material))
        ReravUveruv::Object::DestroyImmediate(m_Material);
    m_Material = nullptr;
}

// [SECTION] PostEffectsHelper

void PostEffectsHelper::OnRenderImage(Texture, Texture) { Log(Texts::kHelperRenderImage); }

void PostEffectsHelper::DrawLowLevelPlaneAlignedWithCamera(float distance, Texture source, Texture destination,
                                                           Material material, Ref<ReravUveruv::Camera> camera)
{
    if (!IsLive(material) || !IsLive(camera))
        return;
    RenderTexture::set_active(destination);
    material->SetTexture(String(Texts::kMainTexture), source);
    GL::PushMatrix();
    GL::LoadIdentity();
    GL::LoadProjectionMatrix(camera->get_projectionMatrix());
    const float c = 1.0f / std::tan(camera->get_fieldOfView() * 0.5f * ImageEffects::kDegreesToRadians);
    const float a = camera->get_aspect();
    const float x = distance * a / c;
    const float y = distance / c;
    for (int32_t pass = 0; pass < material->get_passCount(); ++pass)
    {
        material->SetPass(pass);
        GL::Begin(GL::QUADS);
        Quad(-x, -y, x, y, -distance);
        GL::End();
    }
    GL::PopMatrix();
}

void PostEffectsHelper::DrawLowLevelQuad(float x1, float x2, float y1, float y2, Texture source, Texture destination,
                                         Material material)
{
    if (!IsLive(material))
        return;
    RenderTexture::set_active(destination);
    material->SetTexture(String(Texts::kMainTexture), source);
    GL::PushMatrix();
    GL::LoadOrtho();
    for (int32_t pass = 0; pass < material->get_passCount(); ++pass)
    {
        material->SetPass(pass);
        GL::Begin(GL::QUADS);
        Quad(x1, y1, x2, y2, kQuadDepth);
        GL::End();
    }
    GL::PopMatrix();
}

void PostEffectsHelper::DrawBorder(Texture destination, Material material) { Border(destination, material); }

// [SECTION] ImageEffects

void ImageEffects::RenderDistortion(Material material, Texture source, Texture destination, float angle,
                                    ReravUveruv::Vector2 center, ReravUveruv::Vector2 radius)
{
    if (IsLive(source) && source->get_texelSize().y < 0.0f)
    {
        center.y = 1.0f - center.y;
        angle = -angle;
    }
    const ReravUveruv::Matrix4x4 rotation = ReravUveruv::Matrix4x4::TRS(
        ReravUveruv::Vector3(0, 0, 0), ReravUveruv::Quaternion::Euler(0, 0, angle), ReravUveruv::Vector3(1, 1, 1));
    material->SetMatrix(String(Texts::kRotationMatrix), rotation);
    material->SetVector(String(Texts::kCenterRadius), ReravUveruv::Vector4(center.x, center.y, radius.x, radius.y));
    material->SetFloat(String(Texts::kAngle), angle * kDegreesToRadians);
    Graphics::Blit(source, destination, material);
}

void ImageEffects::Blit(Texture source, Texture destination)
{
    Warn(Texts::kObsoleteBlit);
    Graphics::Blit(source, destination);
}

void ImageEffects::BlitWithMaterial(Material material, Texture source, Texture destination)
{
    Warn(Texts::kObsoleteBlitWithMaterial);
    Graphics::Blit(source, destination, material);
}

namespace
{
template <const char* Message>
ScriptingObject* MakeObsolete()
{
    return ScriptRuntime::ObsoleteAttribute::Create(String(Message)).Get();
}
}

ScriptingObject* RequireCameraAttribute()
{
    return ReravUveruv::RequireComponent::Create(ScriptRuntime::ClassOf<ReravUveruv::Camera>()).Get();
}

void RegisterPostEffectClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PostEffectsBase>("", "PostEffectsBase")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Field("supportHDRTextures", &PostEffectsBase::supportHDRTextures, kFieldAttributeFamily)
        .Field("supportDX11", &PostEffectsBase::supportDX11, kFieldAttributeFamily)
        .Field("isSupported", &PostEffectsBase::isSupported, kFieldAttributeFamily);
    image.Class<ImageEffectBase>("", "ImageEffectBase")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Field("shader", &ImageEffectBase::shader);
    image.Class<PostEffectsHelper>("", "PostEffectsHelper")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>();
    image.Class<ImageEffects>("", "ImageEffects")
        .Method<&ImageEffects::RenderDistortion>("RenderDistortion")
        .Method<&ImageEffects::Blit>("Blit")
        .MethodAttribute<ScriptRuntime::ObsoleteAttribute>(&MakeObsolete<Texts::kObsoleteBlit>)
        .Method<&ImageEffects::BlitWithMaterial>("BlitWithMaterial")
        .MethodAttribute<ScriptRuntime::ObsoleteAttribute>(&MakeObsolete<Texts::kObsoleteBlitWithMaterial>);
}
}
