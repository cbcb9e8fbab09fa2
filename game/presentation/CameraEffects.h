#pragma once
// The battle camera's effects as far as the battle scene drives them, until the presentation
// effects land: the camera rig's depth offset for a ship. The shot camera's drift is
// LayeredCamera.h's, the punches of its properties PropertyModifiers.h's.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include <cstdint>

namespace Game
{
class CameraLerp final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CameraLerp, ReravUveruv::ViroZizuvadez)
public:
    float zOffset = 0;
    // The depth offset for a ship: its distance from this rig's object (0 without one).
    void CalculateZOffset(const ScriptRuntime::Ref<ReravUveruv::Component>& model);
};

void RegisterCameraEffectClasses(ScriptRuntime::ImageBuilder& image);
}
