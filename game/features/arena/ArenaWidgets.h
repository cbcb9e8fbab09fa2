#pragma once
// The HUD's arena and gauntlet markers, until the arena screens land (Setup is recorded).

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
class ArenaMarker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ArenaMarker, ReravUveruv::ViroZizuvadez)
public:
    void Setup();
};

class GauntletMarker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GauntletMarker, ReravUveruv::ViroZizuvadez)
public:
    void Setup();
};

void RegisterArenaWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
