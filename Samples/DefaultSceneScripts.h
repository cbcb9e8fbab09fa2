#pragma once
// The scripts of the bundled first scene, image "KorvoSamples.dll" (namespace "KorvoSamples").
//
// SpinAndReport turns its object about the world's up axis each frame and writes a console line
// each time the scene's button calls OnButtonPressed (a persistent call of the button's click
// event, stored with the scene).

#include "Runtime/ScriptApi/EngineClasses.h"

namespace KorvoSamples
{
inline constexpr const char* kSamplesImageName = "KorvoSamples.dll";

class SpinAndReport : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(SpinAndReport, ReravUveruv::ViroZizuvadez)
public:
    float degreesPerSecond;
    ScriptRuntime::String pressedMessage;
    int32_t presses;

    void Init();
    void Update();
    void OnButtonPressed();
};

// Registers the image once (the process keeps it).
void RegisterSampleClasses();
} // namespace KorvoSamples
