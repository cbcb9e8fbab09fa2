#include "game/ui/hud/HUD.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void HUD::ForceSpecialOfferPopupIfActive() { StandInCalls::Record("HUD.ForceSpecialOfferPopupIfActive"); }

void RegisterHUDClasses(ScriptRuntime::ImageBuilder& image) { image.Class<HUD>("", "HUD"); }
}
