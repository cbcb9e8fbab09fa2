#include "game/presentation/effects/TemporalAntialiasing.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/PostEffects.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
namespace
{
using ReravUveruv::Camera;
using ReravUveruv::Graphics;
using ReravUveruv::Matrix4x4;
using ReravUveruv::RenderTexture;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace TaaTexts = Protocol::Presentation::TemporalAA;

// The screen's size in pixels, never 0.
int32_t TaaScreenWidth() { return std::max(1, ReravUveruv::Screen::get_width()); }
int32_t TaaScreenHeight() { return std::max(1, ReravUveruv::Screen::get_height()); }

float TaaReciprocal(float value) { return value != 0.0f ? 1.0f / value : 0.0f; }

// The property names as the engine's IDs, interned once.
struct TaaProperties
{
    int32_t reprojection = ReravUveruv::Shader::PropertyToID(String(TaaTexts::kReprojection));
    int32_t texelSize = ReravUveruv::Shader::PropertyToID(String(TaaTexts::kTexelSize));
    int32_t parameters = ReravUveruv::Shader::PropertyToID(String(TaaTexts::kParameters));
    int32_t history = ReravUveruv::Shader::PropertyToID(String(TaaTexts::kHistory));
};
const TaaProperties& TaaIds()
{
    static const TaaProperties s_Ids;
    return s_Ids;
}
}

float TemporalAA::Halton(int32_t index, int32_t base)
{
    if (base < 2)
        return 0.0f;
    const float step = 1.0f / float(base);
    float f = step, r = 0.0f;
    while (index > 0)
    {
        r += f * float(index % base);
        index /= base;
        f *= step;
    }
    return r;
}

ReravUveruv::Vector2 TemporalAA::JitterPixels(int32_t position)
{
    return ReravUveruv::Vector2(Halton(position, 2) - 0.5f, Halton(position, 3) - 0.5f);
}

void TemporalAA::OnEnable()
{
    camera = GetComponent<Camera>();
    if (IsLive(camera))
        previousViewProjection = getViewProjMatrix();
    historyValid = false;
    pingPong = true;
}

void TemporalAA::OnDisable()
{
    for (Texture* history : {&historyA, &historyB})
    {
        if (IsLive(*history))
            ReravUveruv::Object::Destroy(*history);
        *history = nullptr;
    }
}

void TemporalAA::OnPreRender()
{
    if (IsLive(historyA) && IsLive(historyB) &&
        (historyA->get_width() < ReravUveruv::Screen::get_width() || historyB->get_height() < ReravUveruv::Screen::get_height()))
    {
        historyValid = false;
        ReravUveruv::Object::DestroyImmediate(historyA);
        ReravUveruv::Object::DestroyImmediate(historyB);
        historyA = nullptr;
        historyB = nullptr;
    }
    frameIndex = (frameIndex + 1) % kJitterSteps;
    if (!IsLive(camera))
        return;
    Matrix4x4 projection = camera->get_projectionMatrix();
    const ReravUveruv::Vector2 jitter = JitterPixels(frameIndex + 1);
    projection.Set(0, 2, projection.Get(0, 2) + jitter.x / float(TaaScreenWidth()));
    projection.Set(1, 2, projection.Get(1, 2) + jitter.y / float(TaaScreenHeight()));
    camera->set_projectionMatrix(projection);
}

Matrix4x4 TemporalAA::getViewProjMatrix()
{
    return ReravUveruv::GL::GetGPUProjectionMatrix(camera->get_projectionMatrix(), false) * camera->get_worldToCameraMatrix();
}

void TemporalAA::OnRenderImage(Texture source, Texture destination)
{
    if (!IsLive(camera) || !IsLive(source))
    {
        Graphics::Blit(source, destination);
        return;
    }
    if (!IsLive(shader))
    {
        camera->ResetProjectionMatrix();
        Graphics::Blit(source, destination);
        return;
    }
    if (!IsLive(material))
        material = ReravUveruv::Material::New(shader);
    for (Texture* history : {&historyA, &historyB})
        if (!IsLive(*history))
        {
            *history = RenderTexture::New(TaaScreenWidth(), TaaScreenHeight(), 0, source->get_format());
            // Clamped, as the pooled textures are: the screen's size is rarely a power of two.
            (*history)->set_wrapMode(ReravUveruv::TextureWrapMode::Clamp);
            (*history)->Create();
            // A new texture holds nothing to blend with.
            historyValid = false;
        }

    camera->ResetProjectionMatrix();
    const Matrix4x4 viewProjection = getViewProjMatrix();
    const TaaProperties& ids = TaaIds();
    material->SetMatrix(ids.reprojection, previousViewProjection * viewProjection.inverse());
    previousViewProjection = viewProjection;

    const Texture written = pingPong ? historyA : historyB;
    Texture read = pingPong ? historyB : historyA;
    pingPong = !pingPong;
    if (!historyValid)
    {
        historyValid = true;
        read = source;
    }
    material->SetVector(ids.texelSize,
                        Vector4(1.0f / float(std::max(1, source->get_width())), 1.0f / float(std::max(1, source->get_height())), 0, 0));
    material->SetVector(ids.parameters,
                        Vector4(blendParameters.x, 0, TaaReciprocal(blendParameters.z), TaaReciprocal(blendParameters.w)));
    material->SetTexture(ids.history, read);

    written->DiscardContents();
    Graphics::Blit(source, written, material);
    Graphics::Blit(written, destination);
}

void RegisterTemporalAAClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TemporalAA>("", "TemporalAA")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Field("shader", &TemporalAA::shader)
        .Field("blendParameters", &TemporalAA::blendParameters)
        .Method<&TemporalAA::getViewProjMatrix>("getViewProjMatrix")
        .Method<&TemporalAA::Halton>("Halton");
}
}
