#pragma once
// The voyage screens' fast-forward button, as far as the cinematic bars use it until the voyages'
// screens land: stopping its pulse is recorded (StandInCalls).

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
class FastForwardButton final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FastForwardButton, ReravUveruv::ViroZizuvadez)
public:
    void StopPulse();
};

void RegisterFastForwardButtonClasses(ScriptRuntime::ImageBuilder& image);
}
