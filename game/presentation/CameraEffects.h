#pragma once
// The battle camera's effects as far as the battle scene drives them, until the presentation
// effects land: the camera rig's depth offset for a ship, and the punch of a numeric property (a
// temporary modifier tweened back to rest). The shot camera's drift is LayeredCamera.h's.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include <cstdint>
#include <functional>
#include <string>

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

class PropertyModifierTweener
{
public:
    using Getter = std::function<float()>;
    using Setter = std::function<void(float)>;
    // Mode 0 always, 1 only when amount exceeds the current value, 2 only when it is below it. A
    // running punch of the same target and property ends first, its value back at rest; the new
    // one sets rest + amount and tweens back to rest over the duration with the ease.
    // True when it punched.
    static bool Punch(const ScriptRuntime::Ref<ReravUveruv::Object>& target, const std::string& property, Getter getter,
                      Setter setter, int32_t mode, float amount, float duration, int32_t ease);
    // Punches running now (tests).
    static int32_t ActiveCount();
};

void RegisterCameraEffectClasses(ScriptRuntime::ImageBuilder& image);
}
