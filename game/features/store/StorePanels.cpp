#include "game/features/store/StorePanels.h"

namespace Game
{
void RegisterStorePanelClasses(ScriptRuntime::ImageBuilder& image) { image.Class<DailyActivityPanel>("", "DailyActivityPanel"); }
}
