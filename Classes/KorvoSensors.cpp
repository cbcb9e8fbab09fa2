#include "Classes/KorvoSensors.h"

#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/GameController/GCController.h"
#include "Platform/URLLoading/OperationQueue.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"

#include <cmath>
#include <cstdio>
#include <memory>

bool gCompensateSensors = true;
LocationServiceInfo gLocationServiceStatus;

namespace
{
std::unique_ptr<CMMotionManager> sMotionManager;
std::unique_ptr<OperationQueue> sMotionQueue;
float sUpdateInterval = 0.0f;
int (*s_CurrentOrientation)() = nullptr;

const KorvoQuaternion gQuatRot[4] = {
    {0, 0, 0, 1}, {0, 0, 0.70710677f, -0.70710677f}, {0, 0, 1, 0}, {0, 0, -0.70710677f, -0.70710677f}};

GCControllerClass* gGameControllerClass = nullptr;
std::shared_ptr<GCFrameworkBundle> s_ControllerBundle;
bool gJoysticksInited = false;
bool gPausedJoysticks[4] = {};
struct AggregatedButton
{
    int key = 0;
    bool pressed = false;
};
AggregatedButton gAggregatedJoystickState[BTN_COUNT];

int CurrentOrientation()
{
    return gCompensateSensors ? (s_CurrentOrientation ? s_CurrentOrientation() : 1) : 1;
}

// Every joystick key name the poll uses, looked up once (controllers are joystick 1..11 by name).
int JoystickKey(int joystick, int button)
{
    enum
    {
        kNamedJoysticks = 11
    };
    static int s_Keys[kNamedJoysticks + 1][BTN_COUNT] = {};
    if (joystick < 1 || joystick > kNamedJoysticks || button < 0 || button >= BTN_COUNT)
        return 0;
    int& key = s_Keys[joystick][button];
    if (!key)
    {
        char name[48];
        snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
        key = KorvoStringToKey(name);
    }
    return key;
}

void SetJoystickButtonState(int joystick, int button, bool pressed)
{
    if (const int key = JoystickKey(joystick, button))
        KorvoSetKeyState(key, pressed);
    if (pressed && button >= 0 && button < BTN_COUNT)
        gAggregatedJoystickState[button].pressed = true;
}

void ReportJoystickButton(int index, int button, const GCControllerButtonInput& input)
{
    SetJoystickButtonState(index + 1, button, input.pressed);
    KorvoSetJoystickPosition(index + 1, button, std::trunc(input.value));
}

void ReportJoystickXYZAxes(int index, int xAxis, int yAxis, int zAxis, const GCAcceleration& a)
{
    KorvoSetJoystickPosition(index + 1, xAxis, (float)a.x);
    KorvoSetJoystickPosition(index + 1, yAxis, (float)a.y);
    KorvoSetJoystickPosition(index + 1, zAxis, (float)a.z);
}

GCControllerList QueryControllerCollection()
{
    return gGameControllerClass ? gGameControllerClass->controllers() : GCControllerList();
}

// The d-pad, face and shoulder buttons, which both profiles share.
void ReportGamepadButtons(int i, const GCGamepad& pad)
{
    ReportJoystickButton(i, 4, pad.dpad.up);
    ReportJoystickButton(i, 5, pad.dpad.right);
    ReportJoystickButton(i, 6, pad.dpad.down);
    ReportJoystickButton(i, 7, pad.dpad.left);
    ReportJoystickButton(i, 14, pad.buttonA);
    ReportJoystickButton(i, 13, pad.buttonB);
    ReportJoystickButton(i, 12, pad.buttonY);
    ReportJoystickButton(i, 15, pad.buttonX);
    ReportJoystickButton(i, 8, pad.leftShoulder);
    ReportJoystickButton(i, 9, pad.rightShoulder);
}

void ReportExtended(int i, const GCExtendedGamepad& pad)
{
    KorvoSetJoystickPosition(i + 1, 0, pad.leftThumbstick.xAxis.value);
    KorvoSetJoystickPosition(i + 1, 1, -pad.leftThumbstick.yAxis.value);
    KorvoSetJoystickPosition(i + 1, 2, pad.rightThumbstick.xAxis.value);
    KorvoSetJoystickPosition(i + 1, 3, -pad.rightThumbstick.yAxis.value);
    ReportGamepadButtons(i, pad);
    ReportJoystickButton(i, 10, pad.leftTrigger);
    ReportJoystickButton(i, 11, pad.rightTrigger);
}

void ReportGamepad(int i, const GCGamepad& pad)
{
    KorvoSetJoystickPosition(i + 1, 0, pad.dpad.xAxis.value);
    KorvoSetJoystickPosition(i + 1, 1, -pad.dpad.yAxis.value);
    ReportGamepadButtons(i, pad);
}

void ReportMotion(int i, const GCMotion& motion)
{
    ReportJoystickXYZAxes(i, 15, 16, 17, motion.gravity);
    ReportJoystickXYZAxes(i, 18, 19, 20, motion.userAcceleration);
    ReportJoystickXYZAxes(i, 21, 22, 23, motion.rotationRate);
    KorvoSetJoystickPosition(i + 1, 24, (float)motion.attitude.x);
    KorvoSetJoystickPosition(i + 1, 25, (float)motion.attitude.y);
    KorvoSetJoystickPosition(i + 1, 26, (float)motion.attitude.z);
    KorvoSetJoystickPosition(i + 1, 27, (float)motion.attitude.w);
}

// The shared pause handler: toggles the flag of the controller's current index.
void ControllerPaused(GCController& controller)
{
    const GCControllerList list = QueryControllerCollection();
    for (size_t i = 0; i < list.size() && i < 4; ++i)
        if (list[i].get() == &controller)
            gPausedJoysticks[i] = !gPausedJoysticks[i];
}

void ReportVector(void (*report)(int, float, float, float), float x, float y, float z)
{
    KorvoReorientVector(x, y, z);
    report(0, x, y, z);
}
}

void KorvoSetSensorOrientationSource(int (*currentOrientation)()) { s_CurrentOrientation = currentOrientation; }

// [SECTION] Orientation frame
void KorvoReorientVector(float& x, float& y, float& z)
{
    (void)z;
    const float ox = x, oy = y;
    switch (CurrentOrientation())
    {
    case 2: x = -ox, y = -oy; break;
    case 3: x = -oy, y = ox; break;
    case 4: x = oy, y = -ox; break;
    default: break;
    }
}

float KorvoReorientHeading(float heading)
{
    float offset;
    switch (CurrentOrientation())
    {
    case 2: offset = -180.0f; break;
    case 3: offset = -270.0f; break;
    case 4: offset = -90.0f; break;
    default: return heading;
    }
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

KorvoQuaternion KorvoReorientQuaternion(float ax, float ay, float az, float aw)
{
    const int orientation = CurrentOrientation();
    if (orientation < 2 || orientation > 4)
        return KorvoQuaternion{ax, ay, az, aw};
    // Upside down, landscape right, landscape left.
    static const int kRotation[5] = {0, 0, 2, 1, 3};
    const KorvoQuaternion& r = gQuatRot[kRotation[orientation]];
    return KorvoQuaternion{r.w * ax + r.x * aw + r.z * ay - r.y * az, r.w * ay + r.y * aw + r.x * az - r.z * ax,
                           r.w * az + r.z * aw + r.y * ax - r.x * ay, r.w * aw - r.x * ax - r.y * ay - r.z * az};
}

// [SECTION] Motion sensors
void KorvoCoreMotionStart()
{
    if (!sMotionQueue)
        sMotionQueue.reset(new OperationQueue("motion", 1, "MotionQueue"));
    const bool existed = sMotionManager != nullptr;
    if (!existed)
        sMotionManager.reset(new CMMotionManager());
    if (iphone::gEnableGyroscope)
    {
        if (sMotionManager->isGyroAvailable())
        {
            sMotionManager->startGyroUpdates();
            sMotionManager->gyroUpdateInterval = sUpdateInterval;
        }
        if (sMotionManager->isDeviceMotionAvailable())
        {
            sMotionManager->startDeviceMotionUpdates();
            sMotionManager->deviceMotionUpdateInterval = sUpdateInterval;
        }
    }
    if (existed)
        return;
    const int frequency = KorvoGetAccelerometerFrequency();
    if (sMotionManager->isAccelerometerAvailable() && frequency >= 1)
    {
        sMotionManager->startAccelerometerUpdatesToQueue(sMotionQueue.get(), [](const CMAccelerometerData* data) {
            float x = data ? (float)data->acceleration.x : 0.0f;
            float y = data ? (float)data->acceleration.y : 0.0f;
            float z = data ? (float)data->acceleration.z : 0.0f;
            KorvoReorientVector(x, y, z);
            KorvoDidAccelerate(x, y, z, data ? data->timestamp : 0.0);
        });
        sMotionManager->accelerometerUpdateInterval = 1.0f / (float)frequency;
    }
}

void KorvoUpdateGyroData()
{
    CMRotationRate rate, unbiased;
    CMAcceleration user, gravity;
    CMQuaternion attitude; // (0, 0, 0, 1)
    if (sMotionManager)
    {
        if (std::shared_ptr<const CMGyroData> gyro = sMotionManager->gyroData())
            rate = gyro->rotationRate;
        if (std::shared_ptr<const CMDeviceMotion> motion = sMotionManager->deviceMotion())
        {
            unbiased = motion->rotationRate;
            user = motion->userAcceleration;
            gravity = motion->gravity;
            attitude = motion->attitude ? motion->attitude->quaternion : CMQuaternion{0, 0, 0, 0};
        }
    }
    ReportVector(KorvoSensorsSetGyroRotationRate, (float)rate.x, (float)rate.y, (float)rate.z);
    ReportVector(KorvoSensorsSetGyroRotationRateUnbiased, (float)unbiased.x, (float)unbiased.y, (float)unbiased.z);
    ReportVector(KorvoSensorsSetUserAcceleration, (float)user.x, (float)user.y, (float)user.z);
    ReportVector(KorvoSensorsSetGravity, (float)gravity.x, (float)gravity.y, (float)gravity.z);
    const KorvoQuaternion q =
        KorvoReorientQuaternion((float)attitude.x, (float)attitude.y, (float)attitude.z, (float)attitude.w);
    KorvoSensorsSetAttitude(0, q.x, q.y, q.z, q.w);
}

void SensorsCleanup()
{
    if (sMotionManager)
    {
        sMotionManager->stopGyroUpdates();
        sMotionManager->stopDeviceMotionUpdates();
        sMotionManager->stopAccelerometerUpdates();
    }
    sMotionManager.reset();
    sMotionQueue.reset();
}

bool KorvoMotionManagerExists() { return sMotionManager != nullptr; }
bool KorvoAccelerometerRunning(double* interval)
{
    if (interval && sMotionManager)
        *interval = sMotionManager->accelerometerUpdateInterval;
    return sMotionManager && sMotionManager->isAccelerometerActive();
}
bool KorvoGyroscopeRunning() { return sMotionManager && sMotionManager->isGyroActive(); }

// [SECTION] Game controllers
void KorvoInitJoysticks()
{
    if (gJoysticksInited)
        return;
    s_ControllerBundle = GCFrameworkBundle::bundleWithPath(kGCFrameworkPath);
    GCControllerClass* controllerClass = s_ControllerBundle ? s_ControllerBundle->classNamed("GCController") : nullptr;
    if (controllerClass && controllerClass->respondsToControllers())
        gGameControllerClass = controllerClass;
    for (int n = 0; n < BTN_COUNT; ++n)
    {
        char name[32];
        snprintf(name, sizeof(name), "joystick button %d", n);
        gAggregatedJoystickState[n].key = KorvoStringToKey(name);
        gAggregatedJoystickState[n].pressed = false;
    }
    gJoysticksInited = true;
}

void KorvoUpdateJoystickData()
{
    KorvoInitJoysticks();
    for (AggregatedButton& button : gAggregatedJoystickState)
        button.pressed = false;
    for (int i = 0;; ++i)
    {
        // Read again for every controller: a handler may have changed it.
        const GCControllerList list = QueryControllerCollection();
        if (i >= (int)list.size())
            break;
        const std::shared_ptr<GCController> controller = list[i];
        if (!controller->controllerPausedHandler)
            controller->controllerPausedHandler = ControllerPaused;
        if (controller->extendedGamepad)
            ReportExtended(i, *controller->extendedGamepad);
        else if (controller->gamepad)
            ReportGamepad(i, *controller->gamepad);
        if (controller->motion)
            ReportMotion(i, *controller->motion);
        const bool paused = i < 4 && gPausedJoysticks[i];
        SetJoystickButtonState(i + 1, 0, paused);
        if (i < 4)
            gPausedJoysticks[i] = false;
    }
    for (const AggregatedButton& button : gAggregatedJoystickState)
        KorvoSetKeyState(button.key, button.pressed);
}

// [SECTION] Location
void LocationServiceDelegate::didUpdateLocations(CLLocationManager&, const std::vector<CLLocation>& locations)
{
    gLocationServiceStatus.locationStatus = kLocationServiceRunning;
    CLLocation last;
    if (!locations.empty())
        last = locations.back();
    KorvoSetLastLocation(last.timestamp, (float)last.latitude, (float)last.longitude, (float)last.altitude,
                         (float)last.horizontalAccuracy, (float)last.verticalAccuracy);
}

void LocationServiceDelegate::didUpdateHeading(CLLocationManager&, const CLHeading& heading)
{
    gLocationServiceStatus.headingStatus = kLocationServiceRunning;
    float x = (float)heading.x, y = (float)heading.y, z = (float)heading.z;
    KorvoReorientVector(x, y, z);
    KorvoSetLastHeading(KorvoReorientHeading((float)heading.magneticHeading),
                        KorvoReorientHeading((float)heading.trueHeading), x, y, z, heading.timestamp);
}

void LocationServiceDelegate::didFailWithError(CLLocationManager&, const std::string&)
{
    gLocationServiceStatus.locationStatus = kLocationServiceFailed;
    gLocationServiceStatus.headingStatus = kLocationServiceFailed;
}

void ResetSensorsForTests()
{
    SensorsCleanup();
    gCompensateSensors = true;
    s_CurrentOrientation = nullptr;
    gGameControllerClass = nullptr;
    s_ControllerBundle.reset();
    gJoysticksInited = false;
    for (bool& paused : gPausedJoysticks)
        paused = false;
    for (AggregatedButton& button : gAggregatedJoystickState)
        button = AggregatedButton();
    gLocationServiceStatus = LocationServiceInfo();
}
