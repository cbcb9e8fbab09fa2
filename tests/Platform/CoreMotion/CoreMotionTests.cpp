// The headless motion manager: samples on the given queue's thread, snapshots while updates run.

#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/URLLoading/OperationQueue.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CoreMotion, SamplesRunOnTheQueueAndTheDeliveryWaitsForThem)
{
    CMHeadlessMotion::ResetForTests();
    OperationQueue queue("motion", 1, "MotionQueue");
    CMMotionManager manager;
    std::thread::id handlerThread;
    double seen = 0;
    manager.startAccelerometerUpdatesToQueue(&queue, [&](const CMAccelerometerData* data) {
        handlerThread = std::this_thread::get_id();
        seen = data ? data->acceleration.y : -1;
    });
    CMHeadlessMotion::DeliverAccelerometerSample(0, 0.5, 0, 1);
    EXPECT_EQ(seen, 0.5);
    EXPECT_NE(handlerThread, std::this_thread::get_id());
    manager.stopAccelerometerUpdates();
    CMHeadlessMotion::DeliverAccelerometerSample(0, 0.7, 0, 2);
    EXPECT_EQ(seen, 0.5);
}

TEST(CoreMotion, SnapshotsExistOnlyWhileUpdatesRun)
{
    CMHeadlessMotion::ResetForTests();
    CMMotionManager manager;
    CMHeadlessMotion::SetGyroRotationRate(1, 2, 3, 4);
    EXPECT_EQ(manager.gyroData(), nullptr);
    manager.startGyroUpdates();
    ASSERT_NE(manager.gyroData(), nullptr);
    EXPECT_EQ(manager.gyroData()->rotationRate.z, 3);
    manager.startDeviceMotionUpdates();
    EXPECT_EQ(manager.deviceMotion(), nullptr); // nothing measured yet
    CMHeadlessMotion::SetGravity(0, 0, -1);
    ASSERT_NE(manager.deviceMotion(), nullptr);
    EXPECT_EQ(manager.deviceMotion()->attitude, nullptr);
    CMHeadlessMotion::SetAvailable(true, false, true);
    CMMotionManager other;
    other.startGyroUpdates();
    EXPECT_FALSE(other.isGyroActive());
    CMHeadlessMotion::ResetForTests();
}
