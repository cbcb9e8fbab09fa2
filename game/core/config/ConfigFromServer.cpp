#include "game/core/config/ConfigFromServer.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void RegisterConfigClasses(ScriptRuntime::ImageBuilder& image) { image.Class<ConfigFromServer>("", "ConfigFromServer"); }
}
