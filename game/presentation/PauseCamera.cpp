#include "game/presentation/PauseCamera.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/PostEffects.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
namespace
{
using ReravUveruv::GL;
using ReravUveruv::RenderTexture;
using ScriptRuntime::Ref;
}

void PauseCamera::Awake()
{
    pauseCamera = GetComponent<ReravUveruv::Camera>();
    if (!IsLive(pauseCamera))
        return;
    pauseCamera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    pauseCamera->set_cullingMask(0);
}

void PauseCamera::Start()
{
    const int32_t divisor = Divisor(AssetBundleManager::get_variantLevel());
    // A screen of no size still gets a one-pixel frame.
    const int32_t width = std::max(1, ReravUveruv::Screen::get_width() / divisor);
    const int32_t height = std::max(1, ReravUveruv::Screen::get_height() / divisor);
    frozenFrame = RenderTexture::New(width, height, 0, ReravUveruv::RenderTextureFormat::Default);
    frozenFrame->set_isPowerOfTwo(false);
    const Ref<ReravUveruv::Shader> shader = ReravUveruv::Shader::Find(ScriptRuntime::String(Protocol::Presentation::FrozenFrame::kShader));
    if (!IsLive(shader))
        return;
    material = ReravUveruv::Material::New(shader);
    material->set_mainTexture(frozenFrame);
}

void PauseCamera::UICoversWorld(Ref<ReravUveruv::Camera> worldCamera, bool isCovered)
{
    covered = isCovered;
    if (covered && IsLive(worldCamera))
    {
        const Ref<RenderTexture> active = RenderTexture::get_active();
        worldCamera->set_targetTexture(frozenFrame);
        worldCamera->Render();
        // The render may have destroyed the camera.
        if (IsLive(worldCamera))
            worldCamera->set_targetTexture(active);
    }
    if (IsLive(pauseCamera))
        pauseCamera->set_enabled(covered);
}

void PauseCamera::OnPostRender()
{
    if (!covered || !IsLive(frozenFrame) || !IsLive(material))
        return;
    GL::PushMatrix();
    material->SetPass(0);
    GL::LoadOrtho();
    GL::Viewport(ReravUveruv::Rect(0, 0, float(ReravUveruv::Screen::get_width()), float(ReravUveruv::Screen::get_height())));
    GL::Begin(GL::QUADS);
    GL::TexCoord2(0, 0);
    GL::Vertex3(0, 0, 0);
    GL::TexCoord2(0, 1);
    GL::Vertex3(0, 1, 0);
    GL::TexCoord2(1, 1);
    GL::Vertex3(1, 1, 0);
    GL::TexCoord2(1, 0);
    GL::Vertex3(1, 0, 0);
    GL::End();
    GL::PopMatrix();
}

void RegisterPauseCameraClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PauseCamera>("", "PauseCamera")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Field("pauseCamera", &PauseCamera::pauseCamera)
        .Field("frozenFrame", &PauseCamera::frozenFrame)
        .Field("covered", &PauseCamera::covered)
        .Field("material", &PauseCamera::material);
}
}
