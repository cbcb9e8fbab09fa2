#pragma once
// The device's touch and sensor input. The engine view hands every touch callback to
// iphone::OnProcessTouchEvents, which merges the touches into 128 fixed slots; once per frame,
// before any script runs, InputProcess settles the phases, publishes the frame's touch list
// (GetTouchCount / GetTouch), frees the slots of ended touches and simulates a mouse from the
// touches (key states 323..325, mouse position and delta, GUI events).
//
// A touch is published with phase ended (or canceled) in exactly one frame; one that begins and
// ends between two frames is published as began, then as ended in the next frame.
//
// Threads: touches, the frame step, the queries and the mouse simulation run on the main thread
// and share the tables without locks. Accelerometer samples may come from another thread: they
// are serialised by one recursive mutex.

#include "Platform/UIKit/UITouch.h"
#include "PlatformDependent/CommonApple/ApplePlatformServices.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// What the script API reads of one touch.
struct Touch
{
    int fingerId = 0;
    Vector2f position;      // screen pixels, origin bottom-left
    Vector2f rawPosition;   // points in the reference view, origin top-left
    Vector2f deltaPosition; // pixels, accumulated over this frame's events
    float deltaTime = 0.0f; // seconds, accumulated over this frame's events
    int tapCount = 0;
    int phase = 4; // 0 began, 1 moved, 2 stationary, 3 ended, 4 canceled
    int type = 0;  // 0 direct, 1 indirect, 2 stylus
    float pressure = 1.0f, maximumPossiblePressure = 1.0f;
    float radius = 0.0f, radiusVariance = 0.0f;
    float altitudeAngle = 0.0f, azimuthAngle = 0.0f;
};
// The script API reads touches as 17 fields of 32 bits, in this order.
static_assert(sizeof(Touch) == 17 * 4, "Touch must stay 17 packed 32-bit fields");

enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

struct Acceleration
{
    Vector3f acc;
    float deltaTime = 0.0f;
};

namespace iphone
{
enum
{
    kMaxTouchCount = 128,
    kMaxQueuedAccelerationEvents = 120,
};

struct TouchSlot
{
    Touch touch;
    std::shared_ptr<UITouch> handle; // null: a free slot
    unsigned updatedFrame = 0;       // the input frame of the last update
    float timestamp = 0.0f;          // seconds of system uptime of the last event
    int endPhase = 0;                // 0, or 3/4: an end to apply in a later frame
};

extern TouchSlot gTouches[kMaxTouchCount];
extern int gTouchesActiveBound;
extern TouchSlot gStaticTouches[kMaxTouchCount];
extern int gStaticTouchesCount;
extern unsigned gEventFrame;
extern bool gEnableStylusTouch, gEnableGyroscope;

// What the input needs of the shell; each may stay null.
struct InputShellHooks
{
    UIView* (*engineView)() = nullptr;     // the engine view (KorvoGetGLView)
    bool (*stylusSupported)() = nullptr;   // the device can report a stylus
    void (*updateGyroData)() = nullptr;    // before the frame's input step
    void (*updateJoystickData)() = nullptr; // at the end of the frame's input step
    void (*coreMotionStart)() = nullptr;    // at graphics start-up
    void (*sensorsCleanup)() = nullptr;     // when the application terminates
};
void SetInputShellHooks(const InputShellHooks& hooks);

void OnProcessTouchEvents(const UITouchSet& touches, const UITouchSet& allTouches);
// Policy 0: the view's touches are dropped; 1: measured in the engine view; else in their own view.
void SetTouchPolicy(const std::shared_ptr<UIView>& view, int policy);
void DropTouchPolicy(UIView* view);
void ResetTouches();

// Screen pixels (origin bottom-left) of a location in a view's points (origin top-left).
Vector2f AdaptTouchPosition(CGPoint location, const UIView* view);

void OnDidAccelerate(const Vector3f& acceleration, double timestamp);
void ResetAccelerations();
// A copy of this frame's queue and the last sample (tests and the script API's readers).
std::vector<Acceleration> GetAccelerations();
Vector3f GetLastAcceleration();

void ShutdownDeviceOrientation();
}

// [SECTION] Frame and life cycle
void InputInit();
void InputProcess();
void InputShutdown();
void ResetInput();
void ResetInputAfterPause();
// Turns the stylus and gyroscope feature switches off.
void RegisterFeatures();

// [SECTION] Queries
int GetTouchCount();
// False, leaving `out` untouched, when index is not below the published count.
bool GetTouch(int index, Touch& out);
int GetActiveTouchCount();
bool GetMousePresent();

// [SECTION] Sensors and controllers (the index argument is ignored)
void SetGyroRotationRate(int index, float x, float y, float z);
void SetGyroRotationRateUnbiased(int index, float x, float y, float z);
void SetGravity(int index, float x, float y, float z);
void SetUserAcceleration(int index, float x, float y, float z);
void SetAttitude(int index, float x, float y, float z, float w);
void SetJoystickPosition(int joystick, int axis, float value);
void SetKeyState(int key, bool down);
Vector3f GetGyroRotationRate();
Vector3f GetGyroRotationRateUnbiased();
Vector3f GetGravity();
Vector3f GetUserAcceleration();
Quaternionf GetAttitude();
// The last location (latitude, longitude, altitude, horizontal and vertical accuracy) and heading
// (magnetic, true, raw x, y, z), each with its timestamp.
double GetLastLocation(float out[5]);
double GetLastHeading(float out[5]);

// [SECTION] Mouse simulation
struct InputEvent;
void SimulateMouseInput(int displayIndex);
void SimulateInputEvents(int displayIndex, const bool down[3]);
void GenerateAndSendInputDownUpEvent(int displayIndex, int button, bool down);
void CaptureEventMousePosition(int displayIndex, InputEvent& event);

// [SECTION] The shell's entry points
void KorvoSendTouchesBegin(const UITouchSet& touches, const UIEvent& event);
void KorvoSendTouchesMoved(const UITouchSet& touches, const UIEvent& event);
void KorvoSendTouchesEnded(const UITouchSet& touches, const UIEvent& event);
void KorvoSendTouchesCancelled(const UITouchSet& touches, const UIEvent& event);
void KorvoSetViewTouchProcessing(const std::shared_ptr<UIView>& view, int policy);
void KorvoDropViewTouchProcessing(UIView* view);
void KorvoDidAccelerate(float x, float y, float z, double timestamp);
void KorvoSensorsSetGyroRotationRate(int index, float x, float y, float z);
void KorvoSensorsSetGyroRotationRateUnbiased(int index, float x, float y, float z);
void KorvoSensorsSetGravity(int index, float x, float y, float z);
void KorvoSensorsSetUserAcceleration(int index, float x, float y, float z);
void KorvoSensorsSetAttitude(int index, float x, float y, float z, float w);
void KorvoSetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                          float horizontalAccuracy, float verticalAccuracy);
void KorvoSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                         double timestamp);
void KorvoSetJoystickPosition(int joystick, int axis, float value);
void KorvoSetKeyState(int key, bool down);

// The platform services of the device's input: the frame's input steps and the accelerometer
// (started with the motion services, stopped with the sensors). Other services derive from it.
// Adds the input steps to the Apple services (preferences sync on pause, resume and clean-up).
class IPhoneInputServices : public ApplePlatformServices
{
public:
    void InputInit() override { ::InputInit(); }
    void InputShutdown() override { ::InputShutdown(); }
    void InputProcess() override { ::InputProcess(); }
    void ResetInput() override { ::ResetInput(); }
    void ResetInputAfterPause() override { ::ResetInputAfterPause(); }
    void RegisterFeatures() override { ::RegisterFeatures(); }
    void CoreMotionStart() override;
    void UpdateGyroData() override;
    void SensorsCleanup() override;
};

// The whole input state back to the start of a process (tests).
void ResetInputStateForTests();
