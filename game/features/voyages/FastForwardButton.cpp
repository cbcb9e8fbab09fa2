#include "game/features/voyages/FastForwardButton.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void FastForwardButton::StopPulse() { StandInCalls::Record("FastForwardButton.StopPulse"); }

void RegisterFastForwardButtonClasses(ScriptRuntime::ImageBuilder& image) { image.Class<FastForwardButton>("", "FastForwardButton"); }
}
