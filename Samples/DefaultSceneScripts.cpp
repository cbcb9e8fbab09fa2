#include "Samples/DefaultSceneScripts.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

using ScriptRuntime::Ref;

namespace KorvoSamples
{
void SpinAndReport::Init()
{
    degreesPerSecond = 45.0f;
    pressedMessage = ScriptRuntime::String("Button pressed");
}

void SpinAndReport::Update()
{
    const float angle = degreesPerSecond * ReravUveruv::Time::get_deltaTime();
    get_transform()->Rotate(ReravUveruv::Vector3(0.0f, angle, 0.0f), ReravUveruv::Space::World);
}

void SpinAndReport::OnButtonPressed()
{
    ++presses;
    const std::string line = pressedMessage.ToUTF8() + " (" + std::to_string(presses) + ")";
    ReravUveruv::Debug::Log(Ref<ScriptingObject>(ScriptRuntime::String(line.c_str()).Get()));
}

namespace
{
void RegisterClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SpinAndReport>("KorvoSamples", "SpinAndReport")
        .Messages()
        .Constructor<&SpinAndReport::Init>()
        .Field("degreesPerSecond", &SpinAndReport::degreesPerSecond)
        .Field("pressedMessage", &SpinAndReport::pressedMessage)
        .Method<&SpinAndReport::OnButtonPressed>("OnButtonPressed");
}
} // namespace

void RegisterSampleClasses()
{
    if (!ScriptRuntime::FindImage(kSamplesImageName))
        ScriptRuntime::RegisterImage(kSamplesImageName, &RegisterClasses);
}
} // namespace KorvoSamples
