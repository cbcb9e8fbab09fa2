#pragma once
// The wait-for-server overlay: it opens a quarter of a second after the UI is locked and closes as
// soon as it is unlocked, so a short lock never shows it; while open its bars light up one after
// another, a step every 0.1 s. A hold (a real-money purchase waiting for its credit) keeps it open
// through an unlock until it is closed, or until the hold runs out.

#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Graphic.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <functional>

namespace Game
{
class LoadingServerPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LoadingServerPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> label;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> background;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::UI::Graphic>>> bars;
    bool playing = false;
    // The lead position of the next step.
    int32_t lead = 0;

    void Play(bool showText, bool showBackground, ScriptRuntime::String text);
    void Stop() { playing = false; }
    // One step of the bar animation: colours the bars around the lead, then moves the lead on.
    void Step();

private:
    ScriptRuntime::IEnumeratorRef Animate();
    bool m_Animating = false;
};

class LoadingServerPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(LoadingServerPanel, UIPanel)
public:
    ScriptRuntime::Ref<LoadingServerPrefab> prefab;

    void Awake() override;
    void OnEnable();
    void OnDisable();
    void OnEnter() override;
    void OnExit() override;

    // Keeps the panel open through unlocks until it closes; after `seconds` (none when 0 or less)
    // it closes itself and runs `expired`. A later hold replaces an earlier one.
    void Hold(float seconds, std::function<void()> expired = nullptr);
    bool get_Held() const { return m_Held; }

private:
    void OnLockChanged(bool locked);
    void EndHold();
    ScriptRuntime::IEnumeratorRef OpenAfterDelay();
    ScriptRuntime::IEnumeratorRef HoldFor(float seconds, uint32_t hold);
    ScriptRuntime::Delegate<void(bool)> m_Listener;
    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_Opening;
    std::function<void()> m_Expired;
    bool m_Held = false;
    uint32_t m_Hold = 0;
};

void RegisterLoadingServerClasses(ScriptRuntime::ImageBuilder& image);
}
