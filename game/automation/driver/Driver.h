#pragma once
// Driver: the tests' hand on the game's screens, one component on the framework's host object;
// GameDriver is the game's subclass and adds nothing. HelperFunctions: the general test helpers
// that the game's GameHelperFunctions builds on.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <cstdint>

namespace Game
{
using ScriptRuntime::Ref;

class Driver : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Driver, ReravUveruv::ViroZizuvadez)
public:
    // Stamps the last use. True when the object is active in the hierarchy and itself, and a canvas
    // group on the object itself (a parent's does not count) is interactable; false for null. The
    // game's own visibility check accepts every object.
    static bool IsActiveVisibleAndInteractable(const Ref<ReravUveruv::GameObject>& object);
    // False for null, else the test on the component's object.
    static bool IsActiveVisibleAndInteractable(const Ref<ReravUveruv::Component>& component);
};

class GameDriver : public Driver
{
    KORVO_SCRIPT_CLASS(GameDriver, Driver)
};

class HelperFunctions : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(HelperFunctions, ReravUveruv::ViroZizuvadez)
public:
    // 0 to max inclusive, from a new generator seeded with the millisecond tick count, so calls
    // within one millisecond agree. ArgumentOutOfRangeException below -1.
    int32_t RandomIndex(int32_t max);
};

void RegisterAutomationDriverClasses(ScriptRuntime::ImageBuilder& image);
}
