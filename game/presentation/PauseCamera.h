#pragma once
// The frozen world frame: while the user interface covers the whole screen the world camera renders
// one last frame into a small texture and is switched off, and this camera, which draws no scene
// objects, shows that texture over the screen instead.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/RenderTexture.h"

#include <cstdint>

namespace Game
{
class PauseCamera final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PauseCamera, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Camera> pauseCamera;
    ScriptRuntime::Ref<ReravUveruv::RenderTexture> frozenFrame;
    bool covered = false;
    ScriptRuntime::Ref<ReravUveruv::Material> material;

    // The frame is this fraction of the screen in each direction: a quarter at asset variant 0,
    // else a third.
    static int32_t Divisor(int32_t variantLevel) { return variantLevel == 0 ? 4 : 3; }

    void Awake();
    void Start();
    // Captures the world into the frozen frame when covered, then switches this camera on or off.
    // The caller switches the world camera itself.
    void UICoversWorld(ScriptRuntime::Ref<ReravUveruv::Camera> worldCamera, bool covered);
    void OnPostRender();
};

void RegisterPauseCameraClasses(ScriptRuntime::ImageBuilder& image);
}
