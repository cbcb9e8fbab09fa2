#pragma once
// The motion sensors of the headless platform. A motion manager starts and stops the updates of
// each sensor the device has (the availability switches below); accelerometer samples go to the
// handler on the operation queue given at the start, as the platform delivers them; the latest
// gyroscope and device-motion values are snapshots the owner polls.
//
// The device side (CMHeadlessMotion) is what the headless run's scenario and the tests feed: a
// sample delivered there reaches every manager whose accelerometer updates run, and the call
// returns once each handler has run on its queue.

#include <functional>
#include <memory>
#include <mutex>

class OperationQueue;

struct CMAcceleration
{
    double x = 0, y = 0, z = 0;
};
typedef CMAcceleration CMRotationRate;
struct CMQuaternion
{
    double x = 0, y = 0, z = 0, w = 1;
};

struct CMAccelerometerData
{
    CMAcceleration acceleration;
    double timestamp = 0; // seconds
};
struct CMGyroData
{
    CMRotationRate rotationRate;
    double timestamp = 0;
};
struct CMAttitude
{
    CMQuaternion quaternion;
};
struct CMDeviceMotion
{
    std::shared_ptr<const CMAttitude> attitude; // null: the device reported none
    CMRotationRate rotationRate;                // bias-corrected
    CMAcceleration gravity, userAcceleration;
};

class CMMotionManager
{
public:
    // data is null when the sample is missing.
    typedef std::function<void(const CMAccelerometerData* data)> CMAccelerometerHandler;

    CMMotionManager();
    ~CMMotionManager();
    CMMotionManager(const CMMotionManager&) = delete;
    CMMotionManager& operator=(const CMMotionManager&) = delete;

    bool isAccelerometerAvailable() const;
    bool isGyroAvailable() const;
    bool isDeviceMotionAvailable() const;

    double accelerometerUpdateInterval = 0.01, gyroUpdateInterval = 0.01, deviceMotionUpdateInterval = 0.01;

    // Nothing when the sensor is unavailable.
    void startAccelerometerUpdatesToQueue(OperationQueue* queue, CMAccelerometerHandler handler);
    void stopAccelerometerUpdates();
    bool isAccelerometerActive() const;
    void startGyroUpdates();
    void stopGyroUpdates();
    bool isGyroActive() const;
    void startDeviceMotionUpdates();
    void stopDeviceMotionUpdates();
    bool isDeviceMotionActive() const;

    // The latest values while the updates run; null before the first or when stopped.
    std::shared_ptr<const CMGyroData> gyroData() const;
    std::shared_ptr<const CMDeviceMotion> deviceMotion() const;

private:
    friend struct CMHeadlessDevice;
    mutable std::mutex m_Mutex;
    OperationQueue* m_AccelerometerQueue = nullptr;
    CMAccelerometerHandler m_AccelerometerHandler;
    bool m_Gyro = false, m_DeviceMotion = false;
};

namespace CMHeadlessMotion
{
// Which sensors the device has (all three by default).
void SetAvailable(bool accelerometer, bool gyroscope, bool deviceMotion);
// One sample to every running accelerometer handler; returns after they ran.
void DeliverAccelerometerSample(double x, double y, double z, double timestamp);
// The gyroscope's latest rotation rate.
void SetGyroRotationRate(double x, double y, double z, double timestamp);
// The device motion's values; the first one makes the snapshot exist (attitude still none).
void SetDeviceRotationRate(double x, double y, double z);
void SetGravity(double x, double y, double z);
void SetUserAcceleration(double x, double y, double z);
void SetAttitude(double x, double y, double z, double w);
// Every value and switch back to the start (tests).
void ResetForTests();
}
