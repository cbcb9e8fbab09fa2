#pragma once
// The sector map overlay's voyage button: one look per situation of the captain's voyages (none,
// running, dilemma, returning, failed, complete, low HP), redrawn from the voyage service whenever
// it is told to; between redraws only the running and returning timers move, on the notification
// service's one-second tick.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class AnimatedSlider;
class Voyage;
class WebSprite;

class VoyageBtn final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VoyageBtn, ReravUveruv::ViroZizuvadez)
public:
    enum HudState : int32_t
    {
        HudNone = 0,
        HudRunning = 1,
        HudDilemma = 2,
        HudReturning = 3,
        HudFailed = 4,
        HudComplete = 5,
        HudLowHp = 6,
    };
    // The recall icon's turn about the view axis.
    static constexpr float kRecallIconDegrees = 270.0f;

    ScriptRuntime::Ref<ReravUveruv::UI::Text> titleText;
    ScriptRuntime::Ref<WebSprite> shipIcon;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> subtitleText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> badge; // its text is the first text under it
    ScriptRuntime::Ref<AnimatedSlider> hpSlider;
    ScriptRuntime::Ref<ReravUveruv::GameObject> accentFrame; // with an image
    ScriptRuntime::Ref<ReravUveruv::GameObject> hpFrame;     // with an image
    ScriptRuntime::Ref<WebSprite> btnIcon;                   // the plus or recall icon

    int32_t hudState = HudNone;
    ScriptRuntime::Ref<Voyage> cachedVoyage;

    // The state the captain's voyages call for, applied.
    void SetState();
    // One look; a state outside 0 to 6 raises NotImplementedException after the common hiding.
    void TransitionHUDState(int32_t state);
    // The tick: the returning or running timer of the cached voyage.
    void UpdateVHUDTimerText();
    void OnDestroy();

    // The state the active and completed voyages give.
    static int32_t StateForVoyages();
    // SetState on every voyage button of the scene (the voyage screens' refresh of the map's).
    static void RefreshAll();

private:
    const ScriptRuntime::Delegate<void()>& Tick();
    void ShowShip();

    ScriptRuntime::Delegate<void()> m_Tick;
};

void RegisterVoyageBtnClasses(ScriptRuntime::ImageBuilder& image);
}
