#pragma once
// The registration of the camera image effects in the game image.

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
void RegisterEffectClasses(ScriptRuntime::ImageBuilder& image);
}
