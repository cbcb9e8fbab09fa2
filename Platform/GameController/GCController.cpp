#include "Platform/GameController/GCController.h"

#include <algorithm>

const float kGCButtonPressedThreshold = 0.5f;
const char* const kGCFrameworkPath = "/System/Library/Frameworks/GameController.framework";

namespace
{
struct Device
{
    bool frameworkPresent = true, classAnswers = true;
    GCControllerList controllers;
    std::function<void()> listObserver;
    GCControllerClass controllerClass;
};
Device& GetDevice()
{
    static Device s_Device;
    return s_Device;
}

// NaN and infinities read as 0; values are clamped to the control's range.
float Bounded(float v, float lo, float hi) { return v == v ? std::min(hi, std::max(lo, v)) : 0.0f; }

GCControllerButtonInput* ButtonNamed(GCController& c, const std::string& name)
{
    GCGamepad* pad = c.extendedGamepad ? c.extendedGamepad.get() : c.gamepad.get();
    if (!pad)
        return nullptr;
    struct Entry
    {
        const char* name;
        GCControllerButtonInput GCGamepad::*button;
    };
    static const Entry kButtons[] = {
        {"a", &GCGamepad::buttonA}, {"b", &GCGamepad::buttonB}, {"x", &GCGamepad::buttonX},
        {"y", &GCGamepad::buttonY}, {"left-shoulder", &GCGamepad::leftShoulder},
        {"right-shoulder", &GCGamepad::rightShoulder},
    };
    for (const Entry& e : kButtons)
        if (name == e.name)
            return &(pad->*e.button);
    if (name == "up")
        return &pad->dpad.up;
    if (name == "right")
        return &pad->dpad.right;
    if (name == "down")
        return &pad->dpad.down;
    if (name == "left")
        return &pad->dpad.left;
    if (c.extendedGamepad && name == "left-trigger")
        return &c.extendedGamepad->leftTrigger;
    if (c.extendedGamepad && name == "right-trigger")
        return &c.extendedGamepad->rightTrigger;
    return nullptr;
}
}

void GCControllerButtonInput::setValue(float v)
{
    value = Bounded(v, 0.0f, 1.0f);
    pressed = value >= kGCButtonPressedThreshold;
}

void GCControllerDirectionPad::setValue(float x, float y)
{
    xAxis.value = Bounded(x, -1.0f, 1.0f);
    yAxis.value = Bounded(y, -1.0f, 1.0f);
    right.setValue(xAxis.value > 0 ? xAxis.value : 0);
    left.setValue(xAxis.value < 0 ? -xAxis.value : 0);
    up.setValue(yAxis.value > 0 ? yAxis.value : 0);
    down.setValue(yAxis.value < 0 ? -yAxis.value : 0);
}

bool GCControllerClass::respondsToControllers() const { return GetDevice().classAnswers; }

GCControllerList GCControllerClass::controllers() const
{
    if (GetDevice().listObserver)
    {
        std::function<void()> observer = GetDevice().listObserver; // may replace itself
        observer();
    }
    return GetDevice().classAnswers ? GetDevice().controllers : GCControllerList();
}

std::shared_ptr<GCFrameworkBundle> GCFrameworkBundle::bundleWithPath(const std::string& path)
{
    if (!GetDevice().frameworkPresent || path != kGCFrameworkPath)
        return nullptr;
    return std::make_shared<GCFrameworkBundle>();
}

GCControllerClass* GCFrameworkBundle::classNamed(const std::string& name)
{
    return name == "GCController" ? &GetDevice().controllerClass : nullptr;
}

namespace GCHeadless
{
void SetFrameworkPresent(bool present) { GetDevice().frameworkPresent = present; }
void SetControllerClassAnswersControllers(bool answers) { GetDevice().classAnswers = answers; }

int Connect(Profile profile, bool motion)
{
    auto controller = std::make_shared<GCController>();
    if (profile == kExtended)
    {
        controller->extendedGamepad = std::make_shared<GCExtendedGamepad>();
        controller->gamepad = std::shared_ptr<GCGamepad>(controller->extendedGamepad, controller->extendedGamepad.get());
    }
    else
        controller->gamepad = std::make_shared<GCGamepad>();
    if (motion)
        controller->motion = std::make_shared<GCMotion>();
    GetDevice().controllers.push_back(controller);
    return (int)GetDevice().controllers.size() - 1;
}

std::shared_ptr<GCController> ControllerAt(int index)
{
    const GCControllerList& list = GetDevice().controllers;
    return index >= 0 && index < (int)list.size() ? list[index] : nullptr;
}

void Disconnect(int index)
{
    GCControllerList& list = GetDevice().controllers;
    if (index >= 0 && index < (int)list.size())
        list.erase(list.begin() + index);
}

void PressPause(int index)
{
    std::shared_ptr<GCController> c = ControllerAt(index);
    if (c && c->controllerPausedHandler)
    {
        GCController::PausedHandler handler = c->controllerPausedHandler;
        handler(*c);
    }
}

bool SetButton(int index, const std::string& control, float value)
{
    std::shared_ptr<GCController> c = ControllerAt(index);
    GCControllerButtonInput* button = c ? ButtonNamed(*c, control) : nullptr;
    if (button)
        button->setValue(value);
    return button != nullptr;
}

bool MovePad(int index, const std::string& pad, float x, float y)
{
    std::shared_ptr<GCController> c = ControllerAt(index);
    GCControllerDirectionPad* target = nullptr;
    if (c && pad == "dpad")
        target = &c->gamepad->dpad;
    else if (c && c->extendedGamepad && pad == "left-stick")
        target = &c->extendedGamepad->leftThumbstick;
    else if (c && c->extendedGamepad && pad == "right-stick")
        target = &c->extendedGamepad->rightThumbstick;
    if (target)
        target->setValue(x, y);
    return target != nullptr;
}

bool SetMotion(int index, const GCMotion& motion)
{
    std::shared_ptr<GCController> c = ControllerAt(index);
    if (!c || !c->motion)
        return false;
    *c->motion = motion;
    return true;
}

void SetListObserver(std::function<void()> observer) { GetDevice().listObserver = std::move(observer); }

void ResetForTests()
{
    Device& device = GetDevice();
    device.frameworkPresent = device.classAnswers = true;
    device.controllers.clear();
    device.listObserver = nullptr;
}
}
