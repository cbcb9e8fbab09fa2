// Index: [SECTION] State, [SECTION] Touch merging, [SECTION] Frame step, [SECTION] Queries,
// [SECTION] Accelerometer and motion, [SECTION] Mouse simulation, [SECTION] Entry points.

#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"

#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

// [SECTION] State
namespace iphone
{
TouchSlot gTouches[kMaxTouchCount];
int gTouchesActiveBound = 0;
TouchSlot gStaticTouches[kMaxTouchCount];
int gStaticTouchesCount = 0;
unsigned gEventFrame = 0;
bool gEnableStylusTouch = false, gEnableGyroscope = false;
}

namespace
{
using namespace iphone;

InputShellHooks s_Hooks;
// Per-view touch policy, in insertion order; the views are kept alive while registered.
std::vector<std::shared_ptr<UIView>> s_TouchIgnore, s_TouchTransformToKorvoCoords;

// Capability flags, each computed once: -1 not yet.
int s_ForceTouchSupported = -1, s_StylusSupported = -1;

Mutex& AccelerationMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}
std::vector<Acceleration> gAccelerations;
Vector3f gLastAcceleration;
double gLastAccelerationTimestamp = -1.0;
unsigned gLastAccelerationEventFrame = 0;

Vector3f sRotationRate, sRotationRateUnbiased, sGravity, sUserAcceleration;
Quaternionf sAttitude = Quaternionf::identity();
float sLastHeading[5] = {0, 0, 0, 0, 0};
double sLastHeadingTimestamp = 0.0, sLastLocationTimestamp = 0.0;
float sLastLocation[5] = {0, 0, 0, 0, 0};

int prevTouchPointCount = 0;
Vector2f prevPos;
bool lastMouseB0 = false, lastMouseB1 = false;

bool SystemAtLeast(int major, int minor)
{
    int ma = 0, mi = 0;
    sscanf(UIDeviceSystemVersion(), "%d.%d", &ma, &mi);
    return ma > major || (ma == major && mi >= minor);
}

bool ForceTouchSupported()
{
    if (s_ForceTouchSupported < 0)
    {
        UIView* view = s_Hooks.engineView ? s_Hooks.engineView() : nullptr;
        s_ForceTouchSupported = SystemAtLeast(9, 0) && view && view->forceTouchCapability == 2;
    }
    return s_ForceTouchSupported == 1;
}

bool StylusSupported()
{
    if (s_StylusSupported < 0)
        s_StylusSupported = SystemAtLeast(9, 1) && s_Hooks.stylusSupported && s_Hooks.stylusSupported();
    return s_StylusSupported == 1;
}

bool Contains(const std::vector<std::shared_ptr<UIView>>& set, const UIView* view)
{
    return view && std::any_of(set.begin(), set.end(), [view](auto& v) { return v.get() == view; });
}

void Remove(std::vector<std::shared_ptr<UIView>>& set, const UIView* view)
{
    set.erase(std::remove_if(set.begin(), set.end(), [view](auto& v) { return v.get() == view; }), set.end());
}

bool IsEnd(int phase) { return phase == kTouchEnded || phase == kTouchCanceled; }

void ResetSlot(TouchSlot& slot, int phase)
{
    slot.touch.deltaPosition = Vector2f(0, 0);
    slot.touch.deltaTime = 0.0f;
    slot.touch.tapCount = 0;
    slot.touch.phase = phase;
    slot.endPhase = 0;
    slot.touch.pressure = 1.0f;
    slot.touch.maximumPossiblePressure = 1.0f;
    slot.touch.altitudeAngle = 0.0f;
    slot.touch.azimuthAngle = 0.0f;
}

// The slot of a touch handle, or a newly taken free one; null when all 128 are in use.
TouchSlot* FindOrTakeSlot(const std::shared_ptr<UITouch>& handle)
{
    const unsigned e = gEventFrame;
    for (int i = 0; i < gTouchesActiveBound; ++i)
    {
        TouchSlot& slot = gTouches[i];
        if (slot.handle == handle && !IsEnd(slot.endPhase) && !(IsEnd(slot.touch.phase) && slot.updatedFrame == e))
            return &slot;
    }
    for (int i = 0; i < kMaxTouchCount; ++i)
        if (!gTouches[i].handle)
        {
            gTouches[i].handle = handle;
            gTouches[i].touch.fingerId = i; // fixed per slot, also before the first reset
            gTouchesActiveBound = std::max(gTouchesActiveBound, i + 1);
            return &gTouches[i];
        }
    return nullptr;
}

void MergeTouch(const std::shared_ptr<UITouch>& handle)
{
    const UITouch& t = *handle;
    if (Contains(s_TouchIgnore, t.view))
        return;
    TouchSlot* found = FindOrTakeSlot(handle);
    if (!found)
    {
        ErrorString("Out of free touches!");
        return;
    }
    TouchSlot& slot = *found;
    const unsigned e = gEventFrame;
    const int p = (int)t.phase;
    if (p == kTouchBegan)
    {
        slot.timestamp = (float)t.timestamp;
        ResetSlot(slot, kTouchBegan);
    }
    else if (slot.updatedFrame < e)
        ResetSlot(slot, p);
    else if (p == kTouchMoved)
    {
        if (slot.touch.phase == kTouchStationary)
            slot.touch.phase = kTouchMoved;
    }
    else if (IsEnd(p))
    {
        if (slot.touch.phase == kTouchBegan)
            slot.endPhase = p;
        else
            slot.touch.phase = p;
    }

    UIView* reference = Contains(s_TouchTransformToKorvoCoords, t.view) && s_Hooks.engineView ? s_Hooks.engineView()
                                                                                              : t.view;
    if (SystemAtLeast(9, 0))
        slot.touch.type = (int)t.type;
    CGPoint location, previous;
    if (gEnableStylusTouch && StylusSupported() && t.type == UITouchTypeStylus)
    {
        location = t.preciseLocationInView(reference);
        previous = t.precisePreviousLocationInView(reference);
        slot.touch.azimuthAngle = t.azimuthAngleInView(reference);
        slot.touch.altitudeAngle = t.altitudeAngle;
    }
    else
    {
        location = t.locationInView(reference);
        previous = t.previousLocationInView(reference);
    }
    slot.touch.position = AdaptTouchPosition(location, reference);
    slot.touch.rawPosition = Vector2f(location.x, location.y);
    slot.touch.deltaPosition += slot.touch.position - AdaptTouchPosition(previous, reference);
    if (SystemAtLeast(8, 0))
    {
        slot.touch.radius = t.majorRadius;
        slot.touch.radiusVariance = t.majorRadiusTolerance;
    }
    slot.touch.tapCount = t.tapCount;
    const float timestamp = (float)t.timestamp;
    slot.touch.deltaTime += std::max(0.0f, timestamp - slot.timestamp);
    slot.timestamp = timestamp;
    slot.updatedFrame = e;
    if (t.type == UITouchTypeStylus || ForceTouchSupported())
    {
        slot.touch.pressure = t.force;
        slot.touch.maximumPossiblePressure = t.maximumPossibleForce;
    }
    slot.touch.deltaTime = std::max(0.0f, slot.touch.deltaTime);
    slot.timestamp = std::max(0.0f, slot.timestamp);
}
}

// [SECTION] Touch merging
namespace iphone
{
void SetInputShellHooks(const InputShellHooks& hooks)
{
    s_Hooks = hooks;
    s_ForceTouchSupported = s_StylusSupported = -1;
}

void OnProcessTouchEvents(const UITouchSet& touches, const UITouchSet& allTouches)
{
    for (const auto& touch : touches)
        if (touch)
            MergeTouch(touch);
    for (int i = 0; i < gTouchesActiveBound; ++i)
    {
        TouchSlot& slot = gTouches[i];
        if (!slot.handle || IsEnd(slot.touch.phase) || IsEnd(slot.endPhase))
            continue;
        if (std::find(allTouches.begin(), allTouches.end(), slot.handle) == allTouches.end())
        {
            slot.touch.phase = kTouchCanceled;
            ErrorString("Stale touch detected!");
        }
    }
}

void SetTouchPolicy(const std::shared_ptr<UIView>& view, int policy)
{
    if (!view)
        return;
    Remove(s_TouchIgnore, view.get());
    Remove(s_TouchTransformToKorvoCoords, view.get());
    if (policy == 0)
        s_TouchIgnore.push_back(view);
    else if (policy == 1)
        s_TouchTransformToKorvoCoords.push_back(view);
}

void DropTouchPolicy(UIView* view)
{
    Remove(s_TouchIgnore, view);
    Remove(s_TouchTransformToKorvoCoords, view);
}

void ResetTouches()
{
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchSlot& slot = gTouches[i];
        slot.touch.fingerId = i;
        slot.handle.reset();
        slot.updatedFrame = 0;
        slot.touch.phase = kTouchCanceled;
        slot.endPhase = 0;
        gStaticTouches[i].handle.reset();
    }
    gTouchesActiveBound = 0;
    gStaticTouchesCount = 0;
}

Vector2f AdaptTouchPosition(CGPoint location, const UIView* view)
{
    const float w = view ? view->bounds().width : 0.0f, h = view ? view->bounds().height : 0.0f;
    const ScreenManager& screen = GetScreenManager();
    const float W = (float)screen.GetWidth(), H = (float)screen.GetHeight();
    return Vector2f(location.x / w * W, H * (1.0f - location.y / h));
}

void ShutdownDeviceOrientation()
{
    if (UIDeviceIsGeneratingOrientationNotifications())
        UIDeviceEndGeneratingOrientationNotifications();
}
}

// [SECTION] Frame step
void InputInit()
{
    gEventFrame = 1;
    iphone::ResetTouches();
    iphone::ResetAccelerations();
}

void InputProcess()
{
    unsigned& e = gEventFrame;
    if (gTouchesActiveBound == 0)
    {
        ++e;
        gStaticTouchesCount = 0;
    }
    else
    {
        for (int i = 0; i < gTouchesActiveBound; ++i)
        {
            TouchSlot& slot = gTouches[i];
            if (slot.handle && slot.updatedFrame < e && !IsEnd(slot.touch.phase) && IsEnd(slot.endPhase))
            {
                slot.touch.phase = slot.endPhase;
                slot.endPhase = 0;
                slot.touch.deltaPosition = Vector2f(0, 0);
                slot.updatedFrame = e;
            }
        }
        for (int i = 0; i < gTouchesActiveBound; ++i)
        {
            TouchSlot& slot = gTouches[i];
            if (slot.handle && slot.updatedFrame < e && !IsEnd(slot.touch.phase))
            {
                slot.touch.phase = kTouchStationary;
                slot.touch.deltaPosition = Vector2f(0, 0);
                slot.updatedFrame = e;
            }
        }
        int count = 0;
        for (int i = 0; i < gTouchesActiveBound; ++i)
            if (gTouches[i].handle)
                gStaticTouches[count++] = gTouches[i];
        for (int i = count; i < gStaticTouchesCount; ++i)
            gStaticTouches[i].handle.reset(); // the previous frame's extra entries let go of their touches
        gStaticTouchesCount = count;
        ++e;
        for (int i = 0; i < gTouchesActiveBound; ++i)
        {
            TouchSlot& slot = gTouches[i];
            if (!slot.handle || IsEnd(slot.touch.phase))
                slot.handle.reset();
        }
    }
    while (gTouchesActiveBound > 0 && !gTouches[gTouchesActiveBound - 1].handle)
        --gTouchesActiveBound;
    SimulateMouseInput(0);
    if (s_Hooks.updateJoystickData)
        s_Hooks.updateJoystickData();
}

void InputShutdown()
{
    iphone::ResetTouches();
    iphone::ResetAccelerations();
    iphone::ShutdownDeviceOrientation();
}

void ResetInput() {}
void ResetInputAfterPause() {}

void RegisterFeatures()
{
    gEnableStylusTouch = false;
    gEnableGyroscope = false;
}

// [SECTION] Queries
int GetTouchCount() { return gStaticTouchesCount; }

bool GetTouch(int index, Touch& out)
{
    if (index < 0 || index >= gStaticTouchesCount)
        return false;
    out = gStaticTouches[index].touch;
    return true;
}

int GetActiveTouchCount()
{
    int count = 0;
    for (int i = 0; i < gStaticTouchesCount; ++i)
    {
        const TouchSlot& s = gStaticTouches[i];
        if (s.handle && !IsEnd(s.touch.phase) && s.touch.type != UITouchTypeIndirect)
            ++count;
    }
    return count;
}

bool GetMousePresent() { return false; }

// [SECTION] Accelerometer and motion
namespace iphone
{
void OnDidAccelerate(const Vector3f& acceleration, double timestamp)
{
    Mutex::AutoLock lock(AccelerationMutex());
    if (gLastAccelerationEventFrame != gEventFrame)
        ResetAccelerations();
    Acceleration sample;
    sample.acc = acceleration;
    sample.deltaTime = gLastAccelerationTimestamp > 0.0 ? (float)(timestamp - gLastAccelerationTimestamp) : 0.0f;
    if (gAccelerations.size() < (size_t)kMaxQueuedAccelerationEvents)
        gAccelerations.push_back(sample);
    gLastAccelerationTimestamp = timestamp;
    gLastAcceleration = acceleration;
    gLastAccelerationEventFrame = gEventFrame;
}

void ResetAccelerations()
{
    Mutex::AutoLock lock(AccelerationMutex());
    gAccelerations.clear();
    gLastAcceleration = Vector3f(0, 0, 0);
}

std::vector<Acceleration> GetAccelerations()
{
    Mutex::AutoLock lock(AccelerationMutex());
    return gAccelerations;
}

Vector3f GetLastAcceleration()
{
    Mutex::AutoLock lock(AccelerationMutex());
    return gLastAcceleration;
}
}

void SetGyroRotationRate(int, float x, float y, float z) { sRotationRate = Vector3f(x, y, z); }
void SetGyroRotationRateUnbiased(int, float x, float y, float z) { sRotationRateUnbiased = Vector3f(x, y, z); }
void SetGravity(int, float x, float y, float z) { sGravity = Vector3f(x, y, z); }
void SetUserAcceleration(int, float x, float y, float z) { sUserAcceleration = Vector3f(x, y, z); }
void SetAttitude(int, float x, float y, float z, float w) { sAttitude = Quaternionf(x, y, z, w); }
Vector3f GetGyroRotationRate() { return sRotationRate; }
Vector3f GetGyroRotationRateUnbiased() { return sRotationRateUnbiased; }
Vector3f GetGravity() { return sGravity; }
Vector3f GetUserAcceleration() { return sUserAcceleration; }
double GetLastLocation(float out[5])
{
    std::copy(sLastLocation, sLastLocation + 5, out);
    return sLastLocationTimestamp;
}
double GetLastHeading(float out[5])
{
    std::copy(sLastHeading, sLastHeading + 5, out);
    return sLastHeadingTimestamp;
}
Quaternionf GetAttitude() { return sAttitude; }
void SetJoystickPosition(int joystick, int axis, float value)
{
    GetInputManager().SetJoystickPosition(joystick, axis, value);
}
void SetKeyState(int key, bool down) { GetInputManager().SetKeyState(key, down); }

// [SECTION] Mouse simulation
void SimulateMouseInput(int displayIndex)
{
    IInputManager& input = GetInputManager();
    const int active = GetActiveTouchCount();
    bool down[3];
    for (int b = 0; b < 3; ++b)
    {
        down[b] = b < active;
        if (input.simulateMouseWithTouches)
        {
            if (b < active)
                input.SetKeyState(IInputManager::kMouse0 + b, true);
            else if (b < prevTouchPointCount)
                input.SetKeyState(IInputManager::kMouse0 + b, false);
        }
    }
    prevTouchPointCount = active;

    const int n = GetTouchCount();
    Vector2f sum;
    for (int i = 0; i < n; ++i)
        if (gStaticTouches[i].touch.type != UITouchTypeIndirect)
            sum += gStaticTouches[i].touch.position;
    if (n > 0)
    {
        const Vector2f mean = sum / (float)n;
        input.mousePosition = mean;
        const Vector2f delta = mean - prevPos;
        input.mouseDelta[0] = delta.x;
        input.mouseDelta[1] = delta.y;
        input.mouseDelta[2] = input.mouseDelta[3] = 0.0f;
        prevPos = mean;
    }
    SimulateInputEvents(displayIndex, down);
}

void SimulateInputEvents(int displayIndex, const bool down[3])
{
    const float* d = GetInputManager().mouseDelta;
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3] > 1e-6f)
    {
        InputEvent event;
        CaptureEventMousePosition(displayIndex, event);
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        if (down[0] && lastMouseB0)
            event.type = InputEvent::kMouseDrag;
        if (down[1] && lastMouseB1)
        {
            event.type = InputEvent::kMouseDrag;
            event.button = 1;
        }
        GetGUIEventManager().QueueEvent(event);
    }
    if (down[0] != lastMouseB0)
    {
        GenerateAndSendInputDownUpEvent(displayIndex, 0, down[0]);
        lastMouseB0 = down[0];
    }
    if (down[1] != lastMouseB1)
    {
        GenerateAndSendInputDownUpEvent(displayIndex, 1, down[1]);
        lastMouseB1 = down[1];
    }
}

void GenerateAndSendInputDownUpEvent(int displayIndex, int button, bool down)
{
    InputEvent event;
    CaptureEventMousePosition(displayIndex, event);
    event.button = button;
    event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    GetGUIEventManager().QueueEvent(event);
    if (!down)
    {
        // An up far outside every control, so nothing stays hot after the finger lifts.
        event.Init(displayIndex);
        event.type = InputEvent::kMouseUp;
        event.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
        GetGUIEventManager().QueueEvent(event);
    }
}

void CaptureEventMousePosition(int displayIndex, InputEvent& event)
{
    const IInputManager& input = GetInputManager();
    event.Init(displayIndex);
    event.mousePosition = Vector2f(input.mousePosition.x, (float)GetScreenManager().GetHeight() - input.mousePosition.y);
    event.delta = Vector2f(input.mouseDelta[0], input.mouseDelta[1]);
    event.pressure = 1.0f;
    event.clickCount = 1;
    const int active = GetActiveTouchCount();
    for (int i = 0; i < active && i < gStaticTouchesCount; ++i)
        event.clickCount = std::max(event.clickCount, gStaticTouches[i].touch.tapCount);
}

// [SECTION] Entry points
void KorvoSendTouchesBegin(const UITouchSet& touches, const UIEvent& event)
{
    iphone::OnProcessTouchEvents(touches, event.allTouches);
}
void KorvoSendTouchesMoved(const UITouchSet& touches, const UIEvent& event)
{
    iphone::OnProcessTouchEvents(touches, event.allTouches);
}
void KorvoSendTouchesEnded(const UITouchSet& touches, const UIEvent& event)
{
    iphone::OnProcessTouchEvents(touches, event.allTouches);
}
void KorvoSendTouchesCancelled(const UITouchSet& touches, const UIEvent& event)
{
    iphone::OnProcessTouchEvents(touches, event.allTouches);
}
void KorvoSetViewTouchProcessing(const std::shared_ptr<UIView>& view, int policy)
{
    iphone::SetTouchPolicy(view, policy);
}
void KorvoDropViewTouchProcessing(UIView* view) { iphone::DropTouchPolicy(view); }
void KorvoDidAccelerate(float x, float y, float z, double timestamp)
{
    iphone::OnDidAccelerate(Vector3f(x, y, z), timestamp);
}
void KorvoSensorsSetGyroRotationRate(int i, float x, float y, float z) { SetGyroRotationRate(i, x, y, z); }
void KorvoSensorsSetGyroRotationRateUnbiased(int i, float x, float y, float z)
{
    SetGyroRotationRateUnbiased(i, x, y, z);
}
void KorvoSensorsSetGravity(int i, float x, float y, float z) { SetGravity(i, x, y, z); }
void KorvoSensorsSetUserAcceleration(int i, float x, float y, float z) { SetUserAcceleration(i, x, y, z); }
void KorvoSensorsSetAttitude(int i, float x, float y, float z, float w) { SetAttitude(i, x, y, z, w); }
void KorvoSetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                          float verticalAccuracy)
{
    sLastLocationTimestamp = timestamp;
    const float values[5] = {latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
    std::copy(values, values + 5, sLastLocation);
}
void KorvoSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp)
{
    const float values[5] = {magneticHeading, trueHeading, rawX, rawY, rawZ};
    std::copy(values, values + 5, sLastHeading);
    sLastHeadingTimestamp = timestamp;
}
void KorvoSetJoystickPosition(int joystick, int axis, float value) { SetJoystickPosition(joystick, axis, value); }
void KorvoSetKeyState(int key, bool down) { SetKeyState(key, down); }

// [SECTION] Platform services
void IPhoneInputServices::CoreMotionStart()
{
    if (s_Hooks.coreMotionStart)
        s_Hooks.coreMotionStart();
}

void IPhoneInputServices::UpdateGyroData()
{
    if (s_Hooks.updateGyroData)
        s_Hooks.updateGyroData();
}

void IPhoneInputServices::SensorsCleanup()
{
    if (s_Hooks.sensorsCleanup)
        s_Hooks.sensorsCleanup();
}

void ResetInputStateForTests()
{
    s_Hooks = InputShellHooks();
    s_TouchIgnore.clear();
    s_TouchTransformToKorvoCoords.clear();
    s_ForceTouchSupported = s_StylusSupported = -1;
    gEventFrame = 0;
    iphone::ResetTouches();
    iphone::ResetAccelerations();
    {
        Mutex::AutoLock lock(AccelerationMutex());
        gLastAccelerationTimestamp = -1.0;
        gLastAccelerationEventFrame = 0;
    }
    sRotationRate = sRotationRateUnbiased = sGravity = sUserAcceleration = Vector3f(0, 0, 0);
    sAttitude = Quaternionf::identity();
    prevTouchPointCount = 0;
    prevPos = Vector2f(0, 0);
    lastMouseB0 = lastMouseB1 = false;
    gEnableStylusTouch = gEnableGyroscope = false;
}
