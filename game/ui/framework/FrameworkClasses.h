#pragma once
namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
// The UI framework's classes in the game image.
void RegisterUIFrameworkClasses(ScriptRuntime::ImageBuilder& image);
}
