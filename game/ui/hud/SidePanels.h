#pragma once
// The side panels around the HUD: the credits (layer 9, content from the scene) and the cinematic
// bars over the space scene (layer 8: the camera's letterbox and the fast-forward button).

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

namespace Game
{
class FastForwardButton;

class CreditsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(CreditsPanel, UIPanel)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;

    int32_t get_Layer() override { return 9; }
    void Start();
};

class CinematicBarsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(CinematicBarsPanel, UIPanel)
public:
    // The space camera's letterbox as the bars enter: its size, after its delay in seconds.
    static constexpr float kLetterboxSize = 0.1f;
    static constexpr float kLetterboxDelay = 0.8f;

    ScriptRuntime::Ref<FastForwardButton> fastForwardButton;

    int32_t get_Layer() override { return 8; }
    void OnEnter() override;
    void OnExit() override;
    void OnHide() override;
    void OnDeactivate() override;

private:
    void StopPulse();
};

void RegisterSidePanelClasses(ScriptRuntime::ImageBuilder& image);
}
