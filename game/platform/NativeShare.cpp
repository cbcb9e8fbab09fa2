#include "game/platform/NativeShare.h"

#include "Runtime/ScriptApi/Application.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/Share/Share.h"

#include <string>

namespace Game
{
namespace
{
std::string ShareText(const ScriptRuntime::String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

// The engine writes the PNG at the end of the frame, under the persistent data path.
std::string CaptureWithEngine(const std::string& name)
{
    ReravUveruv::Application::CaptureScreenshot(ScriptRuntime::String(name));
    return ShareText(ReravUveruv::Application::get_persistentDataPath()) + "/" + name;
}
}

void NativeShare::Awake()
{
    if (!Share::HasCapturer())
        Share::SetCapturer(&CaptureWithEngine);
}

void NativeShare::ShareScreenshotWithText(ScriptRuntime::String first, ScriptRuntime::String second, ScriptRuntime::String third)
{
    Share::ShareScreenshotWithText(ShareText(first), ShareText(second), ShareText(third));
}

void RegisterNativeShareClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<NativeShare>("", "NativeShare").Method<&NativeShare::Awake>("Awake");
}
}
