#include "Platform/CoreMotion/CMMotionManager.h"

#include "Platform/URLLoading/OperationQueue.h"

#include <future>
#include <set>
#include <vector>

struct CMHeadlessDevice
{
    std::mutex mutex;
    std::set<CMMotionManager*> managers;
    bool accelerometer = true, gyroscope = true, deviceMotion = true;
    std::shared_ptr<const CMGyroData> gyro;
    std::shared_ptr<const CMDeviceMotion> motion;

    // Never destroyed: managers held by other statics unregister during exit.
    static CMHeadlessDevice& Get()
    {
        static CMHeadlessDevice* s_Device = new CMHeadlessDevice;
        return *s_Device;
    }

    // A new snapshot of the device motion with one change (snapshots handed out stay as they are).
    template <class Change> void ChangeMotion(Change change)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto next = motion ? std::make_shared<CMDeviceMotion>(*motion) : std::make_shared<CMDeviceMotion>();
        change(*next);
        motion = next;
    }

    void Deliver(double x, double y, double z, double timestamp)
    {
        CMAccelerometerData data;
        data.acceleration = CMAcceleration{x, y, z};
        data.timestamp = timestamp;
        std::vector<std::future<void>> done;
        {
            CMHeadlessDevice& device = *this;
            std::lock_guard<std::mutex> lock(device.mutex);
            for (CMMotionManager* manager : device.managers)
            {
                std::lock_guard<std::mutex> managerLock(manager->m_Mutex);
                if (!manager->m_AccelerometerQueue)
                    continue;
                auto task = std::make_shared<std::packaged_task<void()>>(
                    [handler = manager->m_AccelerometerHandler, data] {
                        if (handler)
                            handler(&data);
                    });
                done.push_back(task->get_future());
                manager->m_AccelerometerQueue->AddOperation([task] { (*task)(); });
            }
        }
        for (std::future<void>& f : done)
            f.wait();
    }
};

CMMotionManager::CMMotionManager()
{
    CMHeadlessDevice& device = CMHeadlessDevice::Get();
    std::lock_guard<std::mutex> lock(device.mutex);
    device.managers.insert(this);
}

CMMotionManager::~CMMotionManager()
{
    CMHeadlessDevice& device = CMHeadlessDevice::Get();
    std::lock_guard<std::mutex> lock(device.mutex);
    device.managers.erase(this);
}

bool CMMotionManager::isAccelerometerAvailable() const
{
    std::lock_guard<std::mutex> lock(CMHeadlessDevice::Get().mutex);
    return CMHeadlessDevice::Get().accelerometer;
}
bool CMMotionManager::isGyroAvailable() const
{
    std::lock_guard<std::mutex> lock(CMHeadlessDevice::Get().mutex);
    return CMHeadlessDevice::Get().gyroscope;
}
bool CMMotionManager::isDeviceMotionAvailable() const
{
    std::lock_guard<std::mutex> lock(CMHeadlessDevice::Get().mutex);
    return CMHeadlessDevice::Get().deviceMotion;
}

void CMMotionManager::startAccelerometerUpdatesToQueue(OperationQueue* queue, CMAccelerometerHandler handler)
{
    if (!isAccelerometerAvailable() || !queue)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AccelerometerQueue = queue;
    m_AccelerometerHandler = std::move(handler);
}
void CMMotionManager::stopAccelerometerUpdates()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AccelerometerQueue = nullptr;
    m_AccelerometerHandler = nullptr;
}
bool CMMotionManager::isAccelerometerActive() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_AccelerometerQueue != nullptr;
}

void CMMotionManager::startGyroUpdates()
{
    if (isGyroAvailable())
        m_Gyro = true;
}
void CMMotionManager::stopGyroUpdates() { m_Gyro = false; }
bool CMMotionManager::isGyroActive() const { return m_Gyro; }
void CMMotionManager::startDeviceMotionUpdates()
{
    if (isDeviceMotionAvailable())
        m_DeviceMotion = true;
}
void CMMotionManager::stopDeviceMotionUpdates() { m_DeviceMotion = false; }
bool CMMotionManager::isDeviceMotionActive() const { return m_DeviceMotion; }

std::shared_ptr<const CMGyroData> CMMotionManager::gyroData() const
{
    if (!m_Gyro)
        return nullptr;
    std::lock_guard<std::mutex> lock(CMHeadlessDevice::Get().mutex);
    return CMHeadlessDevice::Get().gyro;
}
std::shared_ptr<const CMDeviceMotion> CMMotionManager::deviceMotion() const
{
    if (!m_DeviceMotion)
        return nullptr;
    std::lock_guard<std::mutex> lock(CMHeadlessDevice::Get().mutex);
    return CMHeadlessDevice::Get().motion;
}

namespace CMHeadlessMotion
{
void SetAvailable(bool accelerometer, bool gyroscope, bool deviceMotion)
{
    CMHeadlessDevice& device = CMHeadlessDevice::Get();
    std::lock_guard<std::mutex> lock(device.mutex);
    device.accelerometer = accelerometer;
    device.gyroscope = gyroscope;
    device.deviceMotion = deviceMotion;
}

void DeliverAccelerometerSample(double x, double y, double z, double timestamp)
{
    CMHeadlessDevice::Get().Deliver(x, y, z, timestamp);
}

void SetGyroRotationRate(double x, double y, double z, double timestamp)
{
    CMHeadlessDevice& device = CMHeadlessDevice::Get();
    auto gyro = std::make_shared<CMGyroData>();
    gyro->rotationRate = CMRotationRate{x, y, z};
    gyro->timestamp = timestamp;
    std::lock_guard<std::mutex> lock(device.mutex);
    device.gyro = gyro;
}

void SetDeviceRotationRate(double x, double y, double z)
{
    CMHeadlessDevice::Get().ChangeMotion([&](CMDeviceMotion& m) { m.rotationRate = CMRotationRate{x, y, z}; });
}
void SetGravity(double x, double y, double z)
{
    CMHeadlessDevice::Get().ChangeMotion([&](CMDeviceMotion& m) { m.gravity = CMAcceleration{x, y, z}; });
}
void SetUserAcceleration(double x, double y, double z)
{
    CMHeadlessDevice::Get().ChangeMotion([&](CMDeviceMotion& m) { m.userAcceleration = CMAcceleration{x, y, z}; });
}
void SetAttitude(double x, double y, double z, double w)
{
    auto attitude = std::make_shared<CMAttitude>();
    attitude->quaternion = CMQuaternion{x, y, z, w};
    CMHeadlessDevice::Get().ChangeMotion([&](CMDeviceMotion& m) { m.attitude = attitude; });
}

void ResetForTests()
{
    CMHeadlessDevice& device = CMHeadlessDevice::Get();
    std::lock_guard<std::mutex> lock(device.mutex);
    device.accelerometer = device.gyroscope = device.deviceMotion = true;
    device.gyro.reset();
    device.motion.reset();
}
}
