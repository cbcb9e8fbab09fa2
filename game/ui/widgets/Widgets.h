#pragma once
// Small widgets: the pulse of a highlighted control, and the reset entry points of the object
// pools and the button sounds (nothing to reset until those exist).

#include "Runtime/ScriptApi/EngineClasses.h"

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class UIPulse final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(UIPulse, ReravUveruv::ViroZizuvadez)
public:
    bool pulsing;

    void StartPulse() { pulsing = true; }
    // Stops; with reset the control goes back to its rest scale at once.
    void StopPulse(bool reset);
};

class ObjectPool
{
public:
    static void Reset() {}
};

class UIButtonSound
{
public:
    static void Reset() {}
};

void RegisterWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
