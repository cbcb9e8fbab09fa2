#pragma once
// The event system's classes in the UI library's image.

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace ReravUveruv::EventSystems
{
void RegisterEventSystemClasses(ScriptRuntime::ImageBuilder& image);
}
