#pragma once
// Speeds the whole game up fivefold while on: the engine's global time scale is the button's state
// (normal at most 1.1, fast 5.0). The screens that carry it call StopPulse whenever they hide.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class UIPulse;

class FastForwardButton final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FastForwardButton, ReravUveruv::ViroZizuvadez)
public:
    using FastForwardHandler = ScriptRuntime::Delegate<void(bool)>;

    static constexpr float kNormalScale = 1.0f;
    static constexpr float kFastScale = 5.0f;
    // Scales up to this count as normal speed.
    static constexpr float kNormalLimit = 1.1f;

    ScriptRuntime::Ref<ReravUveruv::UI::Text> SpeedLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> ToggleButton;
    ScriptRuntime::Ref<UIPulse> Pulse;
    FastForwardHandler OnFastForward;

    void Start();
    // Fast from normal speed; back to normal otherwise.
    void Toggle();
    // Normal speed: label, time scale and pulse reset and the event raised, whatever the speed was.
    void StopPulse();
    void add_OnFastForward(const FastForwardHandler& listener) { OnFastForward += listener; }
    void remove_OnFastForward(const FastForwardHandler& listener) { OnFastForward -= listener; }

private:
    void SetLabel(const char* text);
    void Raise(bool fast);
};

void RegisterFastForwardButtonClasses(ScriptRuntime::ImageBuilder& image);
}
