// The motion sensors, location and game controllers on the headless kits, read back through the
// device input and a recording input manager.

#include "Classes/KorvoSensors.h"
#include "Platform/CoreLocation/CLLocationManager.h"
#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/GameController/GCController.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/Interfaces/IInputManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace
{
struct RecordingInputManager : IInputManager
{
    std::map<int, bool> keys;
    std::map<int, int> keySets; // how often each key was set
    std::map<std::pair<int, int>, float> axes;
    void SetKeyState(int key, bool down) override
    {
        keys[key] = down;
        ++keySets[key];
    }
    void SetJoystickPosition(int joystick, int axis, float value) override { axes[{joystick, axis}] = value; }
    bool Key(const char* name) { return keys[StringToKey(name)]; }
    float Axis(int joystick, int axis) { return axes.count({joystick, axis}) ? axes[{joystick, axis}] : -99.0f; }
};

int s_Orientation = 1;
int CurrentOrientation() { return s_Orientation; }

struct Sensors : ::testing::Test
{
    RecordingInputManager input;
    void SetUp() override
    {
        ResetSensorsForTests();
        ResetInputStateForTests();
        CMHeadlessMotion::ResetForTests();
        GCHeadless::ResetForTests();
        CLHeadlessLocation::ResetForTests();
        s_Orientation = 1;
        KorvoSetSensorOrientationSource(CurrentOrientation);
        SetInputManager(&input);
    }
    void TearDown() override
    {
        ResetSensorsForTests();
        ResetInputStateForTests();
        SetInputManager(nullptr);
        CMHeadlessMotion::ResetForTests();
        GCHeadless::ResetForTests();
    }
};

void ExpectVector(const Vector3f& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}
void ExpectQuaternion(const KorvoQuaternion& q, float x, float y, float z, float w)
{
    EXPECT_NEAR(q.x, x, 1e-6f);
    EXPECT_NEAR(q.y, y, 1e-6f);
    EXPECT_NEAR(q.z, z, 1e-6f);
    EXPECT_NEAR(q.w, w, 1e-6f);
}
}

// [SECTION] Orientation frame
TEST_F(Sensors, EachOrientationTurnsVectorsHeadingsAndAttitudes)
{
    struct Case
    {
        int orientation;
        float x, y, z, heading;
        KorvoQuaternion rotation;
    };
    // The vector (1, 2, 3), the heading 45 and the identity attitude.
    const Case cases[] = {
        {1, 1, 2, 3, 45, {0, 0, 0, 1}},
        {2, -1, -2, 3, std::fmod(45.0f + 360 - 180, 360.0f), {0, 0, 1, 0}},
        {3, -2, 1, 3, std::fmod(45.0f + 360 - 270, 360.0f), {0, 0, 0.70710677f, -0.70710677f}},
        {4, 2, -1, 3, std::fmod(45.0f + 360 - 90, 360.0f), {0, 0, -0.70710677f, -0.70710677f}},
        {7, 1, 2, 3, 45, {0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        s_Orientation = c.orientation;
        float x = 1, y = 2, z = 3;
        KorvoReorientVector(x, y, z);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(z, c.z);
        EXPECT_FLOAT_EQ(KorvoReorientHeading(45), c.heading);
        ExpectQuaternion(KorvoReorientQuaternion(0, 0, 0, 1), c.rotation.x, c.rotation.y, c.rotation.z,
                         c.rotation.w);
    }
    // Without compensation nothing turns.
    gCompensateSensors = false;
    s_Orientation = 3;
    EXPECT_EQ(KorvoReorientHeading(10), 10.0f);
    ExpectQuaternion(KorvoReorientQuaternion(0.1f, 0.2f, 0.3f, 0.9f), 0.1f, 0.2f, 0.3f, 0.9f);
}

TEST_F(Sensors, AttitudeIsOnTheLeftOfTheRotation)
{
    // a = 90 degrees about x; a x R differs from R x a in the sign of y.
    s_Orientation = 3;
    const float h = 0.70710677f;
    const KorvoQuaternion q = KorvoReorientQuaternion(h, 0, 0, h);
    const float rz = 0.70710677f, rw = -0.70710677f;
    ExpectQuaternion(q, rw * h, -rz * h, rz * h, rw * h);
}

TEST_F(Sensors, LandscapeRightTurnsASampleAndAHeading)
{
    s_Orientation = 3;
    KorvoCoreMotionStart();
    CMHeadlessMotion::DeliverAccelerometerSample(1, 0, 0, 5.0);
    ExpectVector(iphone::GetLastAcceleration(), 0, 1, 0);
    EXPECT_FLOAT_EQ(KorvoReorientHeading(10), 100);
    // NaN and out-of-range headings pass through without harm.
    EXPECT_TRUE(std::isnan(KorvoReorientHeading(NAN)));
    EXPECT_FLOAT_EQ(KorvoReorientHeading(1000), std::fmod(1000.0f + 90, 360.0f));
}

// [SECTION] Start and poll
TEST_F(Sensors, AccelerometerSamplesArriveOnTheMotionQueue)
{
    KorvoCoreMotionStart(); // the default frequency of 60
    double interval = 0;
    ASSERT_TRUE(KorvoAccelerometerRunning(&interval));
    EXPECT_EQ(interval, 1.0f / 60.0f);
    EXPECT_FALSE(KorvoGyroscopeRunning()); // the shell's switch is off
    CMHeadlessMotion::DeliverAccelerometerSample(0, 0, -1, 1.0);
    CMHeadlessMotion::DeliverAccelerometerSample(0, 0.5, -1, 1.1);
    ExpectVector(iphone::GetLastAcceleration(), 0, 0.5f, -1);
    // Cleanup stops the updates; later samples go nowhere.
    SensorsCleanup();
    EXPECT_FALSE(KorvoMotionManagerExists());
    CMHeadlessMotion::DeliverAccelerometerSample(1, 1, 1, 2.0);
    ExpectVector(iphone::GetLastAcceleration(), 0, 0.5f, -1);
}

TEST_F(Sensors, GyroscopeAndDeviceMotionNeedTheSwitchAndReportInOrder)
{
    CMHeadlessMotion::SetGyroRotationRate(1, 0, 0, 1);
    CMHeadlessMotion::SetDeviceRotationRate(1, 0, 0);
    CMHeadlessMotion::SetUserAcceleration(1, 0, 0);
    CMHeadlessMotion::SetGravity(1, 0, 0);
    CMHeadlessMotion::SetAttitude(0, 0, 0, 1);

    // No manager: zeros and the identity.
    KorvoUpdateGyroData();
    ExpectVector(GetGyroRotationRate(), 0, 0, 0);
    EXPECT_EQ(GetAttitude().w, 1.0f);

    // Started without the switch: only the accelerometer runs.
    KorvoCoreMotionStart();
    KorvoUpdateGyroData();
    ExpectVector(GetGyroRotationRate(), 0, 0, 0);
    ExpectVector(GetGravity(), 0, 0, 0);
    EXPECT_EQ(GetAttitude().w, 1.0f);

    // With the switch, a second start adds them. Each vector reads the orientation afresh: codes
    // 1, 2, 3, 4, 1 in turn show the order rotation, unbiased, user acceleration, gravity, attitude.
    iphone::gEnableGyroscope = true;
    KorvoCoreMotionStart();
    int call = 0;
    static int* s_Call = &call;
    KorvoSetSensorOrientationSource([] { return (*s_Call)++ % 4 + 1; });
    KorvoUpdateGyroData();
    ExpectVector(GetGyroRotationRate(), 1, 0, 0);
    ExpectVector(GetGyroRotationRateUnbiased(), -1, 0, 0);
    ExpectVector(GetUserAcceleration(), 0, 1, 0);
    ExpectVector(GetGravity(), 0, -1, 0);
    EXPECT_EQ(GetAttitude().w, 1.0f); // code 1
    EXPECT_EQ(call, 5);
}

TEST_F(Sensors, DeviceMotionWithoutAttitudeAndNonFiniteValues)
{
    iphone::gEnableGyroscope = true;
    CMHeadlessMotion::SetGravity(NAN, INFINITY, -INFINITY);
    KorvoCoreMotionStart();
    KorvoUpdateGyroData();
    EXPECT_TRUE(std::isnan(GetGravity().x));
    EXPECT_TRUE(std::isinf(GetGravity().y));
    const Quaternionf a = GetAttitude();
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.w, 0.0f); // device motion without an attitude
}

TEST_F(Sensors, FrequencyBelowOneOrMissingSensorsLeaveThemOff)
{
    CMHeadlessMotion::SetAvailable(false, false, false);
    iphone::gEnableGyroscope = true;
    KorvoCoreMotionStart();
    EXPECT_TRUE(KorvoMotionManagerExists());
    EXPECT_FALSE(KorvoAccelerometerRunning());
    EXPECT_FALSE(KorvoGyroscopeRunning());
    KorvoUpdateGyroData();
    EXPECT_EQ(GetAttitude().w, 1.0f);
}

// [SECTION] Game controllers
TEST_F(Sensors, ExtendedControllerMapsAxesAndButtons)
{
    const int c = GCHeadless::Connect(GCHeadless::kExtended, false);
    GCHeadless::MovePad(c, "left-stick", 0.25f, 0.5f);
    GCHeadless::MovePad(c, "right-stick", -0.75f, -1);
    struct Press
    {
        const char* control;
        int button;
    };
    const Press presses[] = {{"up", 4},   {"right", 5}, {"left-shoulder", 8}, {"right-shoulder", 9},
                             {"y", 12},   {"b", 13},    {"a", 14},            {"x", 15},
                             {"left-trigger", 10}};
    for (const Press& p : presses)
        ASSERT_TRUE(GCHeadless::SetButton(c, p.control, 1.0f)) << p.control;
    GCHeadless::SetButton(c, "right-trigger", 0.6f); // pressed by the platform, axis truncated
    KorvoUpdateJoystickData();

    EXPECT_EQ(input.Axis(1, 0), 0.25f);
    EXPECT_EQ(input.Axis(1, 1), -0.5f);
    EXPECT_EQ(input.Axis(1, 2), -0.75f);
    EXPECT_EQ(input.Axis(1, 3), 1.0f);
    for (const Press& p : presses)
    {
        const std::string key = "joystick 1 button " + std::to_string(p.button);
        EXPECT_TRUE(input.Key(key.c_str())) << key;
        EXPECT_EQ(input.Axis(1, p.button), 1.0f) << key;
    }
    EXPECT_TRUE(input.Key("joystick 1 button 11"));
    EXPECT_EQ(input.Axis(1, 11), 0.0f);
    EXPECT_FALSE(input.Key("joystick 1 button 6"));
    EXPECT_EQ(input.Axis(1, 6), 0.0f);
    EXPECT_TRUE(input.Key("joystick button 14"));
    EXPECT_FALSE(input.Key("joystick button 6"));
}

TEST_F(Sensors, GamepadAndMotionProfiles)
{
    const int c = GCHeadless::Connect(GCHeadless::kGamepad, true);
    GCHeadless::MovePad(c, "dpad", -1, 1);
    EXPECT_FALSE(GCHeadless::SetButton(c, "left-trigger", 1)); // the gamepad has no triggers
    GCMotion motion;
    motion.gravity = {0.1, 0.2, 0.3};
    motion.userAcceleration = {0.4, 0.5, 0.6};
    motion.rotationRate = {0.7, 0.8, 0.9};
    motion.attitude = {0, 0, 0.6, 0.8};
    GCHeadless::SetMotion(c, motion);
    GCHeadless::SetButton(c, "x", 1);
    s_Orientation = 3; // controllers are not turned
    KorvoUpdateJoystickData();
    EXPECT_EQ(input.Axis(1, 0), -1.0f);
    EXPECT_EQ(input.Axis(1, 1), -1.0f);
    EXPECT_TRUE(input.Key("joystick 1 button 4"));
    EXPECT_TRUE(input.Key("joystick 1 button 7"));
    EXPECT_TRUE(input.Key("joystick 1 button 15"));
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0, 0, 0.6f, 0.8f};
    for (int axis = 15; axis <= 27; ++axis)
        EXPECT_FLOAT_EQ(input.Axis(1, axis), expected[axis - 15]) << axis; // 15: gravity after the X button
    EXPECT_EQ(input.Axis(1, 10), -99.0f); // no trigger axes reported
}

TEST_F(Sensors, PauseGivesButtonZeroForOnePollAndTwoPressesCancel)
{
    GCHeadless::Connect(GCHeadless::kExtended, false);
    KorvoUpdateJoystickData(); // installs the pause handler
    GCHeadless::PressPause(0);
    KorvoUpdateJoystickData();
    EXPECT_TRUE(input.Key("joystick 1 button 0"));
    EXPECT_TRUE(input.Key("joystick button 0"));
    KorvoUpdateJoystickData();
    EXPECT_FALSE(input.Key("joystick 1 button 0"));
    GCHeadless::PressPause(0);
    GCHeadless::PressPause(0);
    KorvoUpdateJoystickData();
    EXPECT_FALSE(input.Key("joystick 1 button 0"));
}

TEST_F(Sensors, AggregatedKeysAreSetOnceAndHeldWhileAnyControllerHolds)
{
    const int a = GCHeadless::Connect(GCHeadless::kExtended, false);
    const int b = GCHeadless::Connect(GCHeadless::kGamepad, false);
    GCHeadless::SetButton(a, "a", 1);
    GCHeadless::SetButton(b, "a", 1);
    const int key = StringToKey("joystick button 14");
    KorvoUpdateJoystickData();
    EXPECT_TRUE(input.keys[key]);
    EXPECT_EQ(input.keySets[key], 1);
    EXPECT_TRUE(input.Key("joystick 2 button 14"));
    GCHeadless::SetButton(a, "a", 0);
    KorvoUpdateJoystickData();
    EXPECT_TRUE(input.keys[key]);
    GCHeadless::SetButton(b, "a", 0);
    KorvoUpdateJoystickData();
    EXPECT_FALSE(input.keys[key]);
}

TEST_F(Sensors, WithoutControllersOrFrameworkTheAggregatedKeysAreReleasedEveryFrame)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        ResetSensorsForTests();
        GCHeadless::ResetForTests();
        input.keySets.clear();
        GCHeadless::SetFrameworkPresent(mode != 1);
        GCHeadless::SetControllerClassAnswersControllers(mode != 2);
        if (mode)
            GCHeadless::Connect(GCHeadless::kExtended, false); // invisible without the framework
        for (int frame = 0; frame < 2; ++frame)
            KorvoUpdateJoystickData();
        for (int n = 0; n < BTN_COUNT; ++n)
        {
            const int key = StringToKey(("joystick button " + std::to_string(n)).c_str());
            EXPECT_EQ(input.keySets[key], 2) << n;
            EXPECT_FALSE(input.keys[key]) << n;
        }
        EXPECT_EQ(input.Axis(1, 0), -99.0f);
    }
}

TEST_F(Sensors, ControllersThatDisconnectDuringThePollAreNotReadPastTheList)
{
    for (int i = 0; i < 6; ++i)
        GCHeadless::Connect(GCHeadless::kExtended, false);
    int reads = 0;
    static int* s_Reads = &reads;
    // Every read of the list drops the last controller.
    GCHeadless::SetListObserver([] {
        ++*s_Reads;
        GCHeadless::Disconnect(5 - (*s_Reads - 1));
    });
    KorvoUpdateJoystickData();
    GCHeadless::SetListObserver(nullptr);
    EXPECT_LE(reads, 6);
    EXPECT_NE(input.Axis(1, 0), -99.0f);
    EXPECT_EQ(input.Axis(6, 0), -99.0f);
}

TEST_F(Sensors, ManyControllersBeyondTheNamedJoysticksAreSafe)
{
    for (int i = 0; i < 14; ++i)
        GCHeadless::Connect(GCHeadless::kExtended, false);
    GCHeadless::SetButton(13, "a", 1);
    KorvoUpdateJoystickData();
    EXPECT_TRUE(input.Key("joystick button 14")); // the aggregate still sees it
    EXPECT_FALSE(input.Key("joystick 11 button 0"));
}

// [SECTION] Location
TEST_F(Sensors, LocationDelegateReportsAndFails)
{
    EXPECT_EQ(gLocationServiceStatus.locationStatus, 0);
    EXPECT_EQ(gLocationServiceStatus.headingStatus, 0);
    EXPECT_EQ(gLocationServiceStatus.desiredAccuracy, (float)kCLLocationAccuracyKilometer);
    EXPECT_EQ(gLocationServiceStatus.distanceFilter, 500.0f);

    LocationServiceDelegate delegate;
    CLLocationManager manager;
    manager.delegate = &delegate;
    manager.startUpdatingLocation();
    manager.startUpdatingHeading();
    CLHeadlessLocation::DeliverLocations({CLLocation{1, 9, 9, 9, 9, 9}, CLLocation{2, 10, 20, 30, 5, 6}});
    float values[5];
    EXPECT_EQ(GetLastLocation(values), 2.0);
    EXPECT_EQ(values[0], 10.0f);
    EXPECT_EQ(values[4], 6.0f);
    EXPECT_EQ(gLocationServiceStatus.locationStatus, 2);

    s_Orientation = 3;
    CLHeadlessLocation::DeliverHeading(CLHeading{10, 20, 1, 2, 3, 7});
    EXPECT_EQ(GetLastHeading(values), 7.0);
    EXPECT_FLOAT_EQ(values[0], 100);
    EXPECT_FLOAT_EQ(values[1], 110);
    EXPECT_EQ(values[2], -2.0f);
    EXPECT_EQ(values[3], 1.0f);
    EXPECT_EQ(values[4], 3.0f);
    EXPECT_EQ(gLocationServiceStatus.headingStatus, 2);
    EXPECT_EQ(CLHeadlessLocation::CalibrationDisplaysShown(), 0);

    CLHeadlessLocation::DeliverLocations({}); // an empty list reports zeros
    EXPECT_EQ(GetLastLocation(values), 0.0);
    CLHeadlessLocation::DeliverFailure("denied");
    EXPECT_EQ(gLocationServiceStatus.locationStatus, 3);
    EXPECT_EQ(gLocationServiceStatus.headingStatus, 3);
}
