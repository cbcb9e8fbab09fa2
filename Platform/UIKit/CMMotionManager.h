#pragma once
// The motion sensors of the headless platform: accelerometer samples come from the run's
// scenario and go to the one handler the sensor code installs. Main thread only.

#include <functional>

namespace CMMotionManager
{
typedef std::function<void(float x, float y, float z, double timestamp)> AccelerometerHandler;
// Null stops the updates.
void startAccelerometerUpdates(AccelerometerHandler handler);
void stopAccelerometerUpdates();
bool isAccelerometerActive();
// One sample, delivered to the handler when updates run (the scenario's accelerate events).
void DeliverAccelerometerSample(float x, float y, float z, double timestamp);
}
