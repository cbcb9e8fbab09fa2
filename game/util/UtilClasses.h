#pragma once
namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
void RegisterUtilClasses(ScriptRuntime::ImageBuilder& image);
}
