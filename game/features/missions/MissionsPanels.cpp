#include "game/features/missions/MissionsPanels.h"

namespace Game
{
void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image) { image.Class<ConflictPanel>("", "ConflictPanel"); }
}
