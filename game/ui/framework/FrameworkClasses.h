#pragma once
namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
// The UI framework's classes in the game image.
void RegisterUIFrameworkClasses(ScriptRuntime::ImageBuilder& image);
// The confirmation popup's labels, once the text classes are registered.
void RegisterConfirmationPopupFields();
}
