#pragma once
// The game controllers of the headless platform. The framework is loaded at run time: the bundle
// at its system path answers the class "GCController", whose controller list holds the connected
// controllers with their profiles (extended gamepad, gamepad, motion) and pause handlers. The
// device side (GCHeadless) connects, presses, moves and disconnects controllers for the scenario
// and the tests, and can make the framework or its class absent. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The value a button reads as pressed at (an analog button's threshold).
extern const float kGCButtonPressedThreshold;

struct GCControllerButtonInput
{
    float value = 0;      // 0..1
    bool pressed = false; // value at or above kGCButtonPressedThreshold
    void setValue(float v);
};

struct GCControllerAxisInput
{
    float value = 0; // -1..1
};

struct GCControllerDirectionPad
{
    GCControllerAxisInput xAxis, yAxis;
    GCControllerButtonInput up, down, left, right;
    // Both axes and the four directions they imply.
    void setValue(float x, float y);
};

struct GCGamepad
{
    GCControllerDirectionPad dpad;
    GCControllerButtonInput buttonA, buttonB, buttonX, buttonY, leftShoulder, rightShoulder;
};

struct GCExtendedGamepad : GCGamepad
{
    GCControllerDirectionPad leftThumbstick, rightThumbstick;
    GCControllerButtonInput leftTrigger, rightTrigger;
};

struct GCAcceleration
{
    double x = 0, y = 0, z = 0;
};
struct GCQuaternion
{
    double x = 0, y = 0, z = 0, w = 1;
};
struct GCMotion
{
    GCAcceleration gravity, userAcceleration, rotationRate;
    GCQuaternion attitude;
};

class GCController
{
public:
    typedef std::function<void(GCController&)> PausedHandler;

    // An extended controller has the gamepad profile too (the same controls).
    std::shared_ptr<GCExtendedGamepad> extendedGamepad;
    std::shared_ptr<GCGamepad> gamepad;
    std::shared_ptr<GCMotion> motion;
    PausedHandler controllerPausedHandler;
};

typedef std::vector<std::shared_ptr<GCController>> GCControllerList;

// The controller class as the framework bundle hands it out.
class GCControllerClass
{
public:
    bool respondsToControllers() const;
    // The connected controllers, in the order they connected.
    GCControllerList controllers() const;
};

class GCFrameworkBundle
{
public:
    // The framework bundle at the path; null when it cannot be loaded.
    static std::shared_ptr<GCFrameworkBundle> bundleWithPath(const std::string& path);
    // The class of that name, or null.
    GCControllerClass* classNamed(const std::string& name);
};

extern const char* const kGCFrameworkPath; // "/System/Library/Frameworks/GameController.framework"

namespace GCHeadless
{
// Whether the framework loads and whether its class answers the controller list (both by default).
void SetFrameworkPresent(bool present);
void SetControllerClassAnswersControllers(bool answers);

enum Profile
{
    kGamepad,
    kExtended,
};
// Connects a controller at the end of the list; returns its index.
int Connect(Profile profile, bool motion);
// Nothing for an index not in the list.
void Disconnect(int index);
// The controller at that index, or null.
std::shared_ptr<GCController> ControllerAt(int index);
// Runs the controller's pause handler (nothing without one).
void PressPause(int index);
// Controls by name: "a", "b", "x", "y", "up", "right", "down", "left", "left-shoulder",
// "right-shoulder", "left-trigger", "right-trigger"; pads: "dpad", "left-stick", "right-stick".
// False for an unknown name, an index not in the list or a control the profile lacks.
bool SetButton(int index, const std::string& control, float value);
bool MovePad(int index, const std::string& pad, float x, float y);
bool SetMotion(int index, const GCMotion& motion);
// Called every time the controller list is read (tests disconnect from it).
void SetListObserver(std::function<void()> observer);
void ResetForTests();
}
