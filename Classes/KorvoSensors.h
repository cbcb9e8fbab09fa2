#pragma once
// The device's motion sensors, location and game controllers, handed to the engine's input:
// accelerometer samples as they arrive (on the motion queue), gyroscope and device motion polled
// first in each frame's input step, and every game controller polled last in it as a numbered
// joystick (controller i is joystick i + 1) with the 17 aggregated "joystick button N" keys.
// Vectors, headings and attitudes are turned into the frame of the interface orientation while
// gCompensateSensors is set; the controllers' values are reported as the platform gives them.
//
// Threads: the accelerometer handler runs on the motion queue; everything else on the main thread.

#include "Platform/CoreLocation/CLLocationManager.h"

#include <string>
#include <vector>

struct KorvoQuaternion
{
    float x, y, z, w;
};

extern bool gCompensateSensors;
enum
{
    BTN_COUNT = 17,
};

// The interface orientation the frame follows (KorvoCurrentOrientation; null: portrait).
void KorvoSetSensorOrientationSource(int (*currentOrientation)());

// [SECTION] Orientation frame
void KorvoReorientVector(float& x, float& y, float& z);
float KorvoReorientHeading(float heading);
KorvoQuaternion KorvoReorientQuaternion(float x, float y, float z, float w);

// [SECTION] Motion sensors
void KorvoCoreMotionStart();
void KorvoUpdateGyroData();
void SensorsCleanup();
// Whether the manager exists and which updates run (tests).
bool KorvoMotionManagerExists();
bool KorvoAccelerometerRunning(double* interval = nullptr);
bool KorvoGyroscopeRunning();

// [SECTION] Game controllers
void KorvoInitJoysticks();
void KorvoUpdateJoystickData();

// [SECTION] Location
enum
{
    kLocationServiceStopped = 0,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};
struct LocationServiceInfo
{
    void* locationManager = nullptr; // platform references, unused by this system
    void* delegate = nullptr;
    int locationStatus = kLocationServiceStopped;
    int headingStatus = kLocationServiceStopped;
    float desiredAccuracy = (float)kCLLocationAccuracyKilometer;
    float distanceFilter = 500.0f;
};
extern LocationServiceInfo gLocationServiceStatus;

class LocationServiceDelegate : public CLLocationManagerDelegate
{
public:
    void didUpdateLocations(CLLocationManager&, const std::vector<CLLocation>& locations) override;
    void didUpdateHeading(CLLocationManager&, const CLHeading& heading) override;
    bool shouldDisplayHeadingCalibration(CLLocationManager&) override { return false; }
    void didFailWithError(CLLocationManager&, const std::string& description) override;
};

// Everything back to the start of a process (tests).
void ResetSensorsForTests();
