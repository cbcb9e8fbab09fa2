#pragma once
namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game::Text
{
// The rich text kit's script classes: font, sprite and style assets, the settings, the inline
// graphics and the event arguments.
void RegisterTextClasses(ScriptRuntime::ImageBuilder& image);
}
