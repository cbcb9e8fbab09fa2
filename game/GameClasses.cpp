#include "game/GameClasses.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
namespace
{
void RegisterImage(ScriptRuntime::ImageBuilder& image)
{
    (void)image;
}
}

void RegisterGameClasses()
{
    if (!ScriptRuntime::FindImage(kGameImageName))
        ScriptRuntime::RegisterImage(kGameImageName, &RegisterImage);
}
}
