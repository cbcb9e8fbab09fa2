#pragma once
// The share plugin's component: sharing a screenshot with three texts goes to the share sheet
// (Platform/Share/), whose screenshot the engine captures as a PNG under the persistent data path.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class NativeShare final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(NativeShare, ReravUveruv::ViroZizuvadez)
public:
    // Installs the engine's capture as the sheet's capturer when it has none.
    void Awake();
    void ShareScreenshotWithText(ScriptRuntime::String first, ScriptRuntime::String second, ScriptRuntime::String third);
};

void RegisterNativeShareClasses(ScriptRuntime::ImageBuilder& image);
}
