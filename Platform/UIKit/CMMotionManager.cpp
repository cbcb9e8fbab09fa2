#include "Platform/UIKit/CMMotionManager.h"

namespace
{
CMMotionManager::AccelerometerHandler& Handler()
{
    static CMMotionManager::AccelerometerHandler s_Handler;
    return s_Handler;
}
}

namespace CMMotionManager
{
void startAccelerometerUpdates(AccelerometerHandler handler) { Handler() = std::move(handler); }
void stopAccelerometerUpdates() { Handler() = nullptr; }
bool isAccelerometerActive() { return (bool)Handler(); }

void DeliverAccelerometerSample(float x, float y, float z, double timestamp)
{
    if (Handler())
    {
        AccelerometerHandler handler = Handler(); // the handler may stop the updates
        handler(x, y, z, timestamp);
    }
}
}
