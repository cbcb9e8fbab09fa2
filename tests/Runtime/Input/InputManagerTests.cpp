#include "tests/Runtime/Input/InputTestSupport.h"

#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
class InputManagerTest : public ::testing::Test, public InputManagerFixture
{
};

TEST(KeyNames, TableNamesAndGaps)
{
    const struct
    {
        const char* name;
        int code;
    } named[] = {{"backspace", 8},   {"return", 13},      {"space", 32},    {"!", 33},
                 {"0", 48},          {"[", 91},           {"a", 97},        {"z", 122},
                 {"delete", 127},    {"world 0", 160},    {"world 95", 255}, {"[0]", 256},
                 {"[+]", 270},       {"enter", 271},      {"page down", 281}, {"f1", 282},
                 {"f15", 296},       {"numlock", 300},    {"undo", 322},    {"mouse 0", 323},
                 {"mouse 6", 329},   {"joystick button 0", 330}, {"joystick button 19", 349},
                 {"joystick 1 button 0", 350}, {"joystick 1 button 1", 351}, {"joystick 11 button 19", 569}};
    for (const auto& c : named)
    {
        EXPECT_EQ(StringToKey(c.name), c.code) << c.name;
        EXPECT_EQ(KeyToString(c.code), c.name) << c.code;
    }
    for (int code : {0, 7, 10, 37, 65, 90, 123, 159, 297, 299})
        EXPECT_EQ(KeyToString(code), "") << code;
    for (const char* name : {"Space", "A", "Return", "", "mouse 7", "%"})
        EXPECT_EQ(StringToKey(name), 0) << name;
    for (int code : {570, 100000, -1})
        EXPECT_EQ(KeyToString(code), "") << code;
}

TEST_F(InputManagerTest, KeyEdgesAndOutOfRangeCodes)
{
    InputManager& in = *input;
    in.SetKeyState(32, true);
    in.SetKeyState(32, true);
    EXPECT_TRUE(in.GetKeyDown(32));
    in.InputEndFrame();
    in.SetKeyState(32, true);
    EXPECT_FALSE(in.GetKeyDown(32)) << "a repeated down is no second press";
    in.SetKeyState(32, false);
    in.SetKeyState(32, false);
    EXPECT_TRUE(in.GetKeyUp(32));
    in.InputEndFrame();
    EXPECT_FALSE(in.GetKeyUp(32));

    // Pressed and released between two frames: both edges visible, and down for the axes.
    in.SetKeyState(97, true);
    in.SetKeyState(97, false);
    EXPECT_TRUE(in.GetKeyDown(97));
    EXPECT_TRUE(in.GetKeyUp(97));
    EXPECT_FALSE(in.GetKey(97));
    EXPECT_TRUE(in.IsKeyDown(97));
    in.InputEndFrame();
    EXPECT_FALSE(in.IsKeyDown(97));

    for (int bad : {-1, 570, 100000, std::numeric_limits<int>::min()})
    {
        in.SetKeyState(bad, true);
        EXPECT_FALSE(in.GetKey(bad) || in.GetKeyDown(bad) || in.GetKeyUp(bad) || in.IsKeyDown(bad)) << bad;
    }
    EXPECT_TRUE(in.GetKey(569) == false);
}

TEST_F(InputManagerTest, DefaultAxisTable)
{
    const struct
    {
        const char* name;
        int type, pos, neg, altPos, altNeg, axis;
        float gravity, dead, sensitivity;
        bool snap, invert;
    } rows[] = {
        {"Horizontal", 0, 275, 276, 100, 97, 0, 3, 0.001f, 3, true, false},
        {"Vertical", 0, 273, 274, 119, 115, 0, 3, 0.001f, 3, true, false},
        {"Fire1", 0, 306, 0, 323, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Fire2", 0, 308, 0, 324, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Fire3", 0, 304, 0, 325, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Jump", 0, 32, 0, 0, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Mouse X", 1, 0, 0, 0, 0, 0, 0, 0, 0.1f, false, false},
        {"Mouse Y", 1, 0, 0, 0, 0, 1, 0, 0, 0.1f, false, false},
        {"Mouse ScrollWheel", 1, 0, 0, 0, 0, 2, 0, 0, 0.1f, false, false},
        {"Horizontal", 2, 0, 0, 0, 0, 0, 0, 0.19f, 1, false, false},
        {"Vertical", 2, 0, 0, 0, 0, 1, 0, 0.19f, 1, false, true},
        {"Fire1", 0, 330, 0, 0, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Fire2", 0, 331, 0, 0, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Fire3", 0, 332, 0, 0, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Jump", 0, 333, 0, 0, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Submit", 0, 13, 0, 330, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Submit", 0, 271, 0, 32, 0, 0, 1000, 0.001f, 1000, false, false},
        {"Cancel", 0, 27, 0, 331, 0, 0, 1000, 0.001f, 1000, false, false},
    };
    const InputAxes& axes = input->GetAxes();
    ASSERT_EQ(axes.size(), std::size(rows));
    for (size_t i = 0; i < axes.size(); ++i)
    {
        const InputAxis& a = axes[i];
        const auto& r = rows[i];
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(a.GetName(), r.name);
        EXPECT_EQ(a.type, r.type);
        EXPECT_EQ(a.positiveButton, r.pos);
        EXPECT_EQ(a.negativeButton, r.neg);
        EXPECT_EQ(a.altPositiveButton, r.altPos);
        EXPECT_EQ(a.altNegativeButton, r.altNeg);
        EXPECT_EQ(a.axis, r.axis);
        EXPECT_EQ(a.joyNum, 0);
        EXPECT_FLOAT_EQ(a.gravity, r.gravity);
        EXPECT_FLOAT_EQ(a.dead, r.dead);
        EXPECT_FLOAT_EQ(a.sensitivity, r.sensitivity);
        EXPECT_EQ(a.snap, r.snap);
        EXPECT_EQ(a.invert, r.invert);
    }
    InputAxis fresh;
    EXPECT_FLOAT_EQ(fresh.dead, 0.001f);
    EXPECT_FLOAT_EQ(fresh.sensitivity, 0.1f);
    EXPECT_EQ(InputAxis("Jump").GetNameHash(), FNVHash("Jump"));

    // Reset empties the list and the composition before appending the defaults again.
    input->GetAxes().emplace_back("Extra");
    input->SetCompositionString("ka");
    input->Reset();
    EXPECT_EQ(input->GetAxes().size(), std::size(rows));
    EXPECT_EQ(input->GetCompositionString(), "");
}

// One key axis or joystick axis over a few frames, as a table.
TEST_F(InputManagerTest, AxisUpdates)
{
    InputManager& in = *input;
    const int right = StringToKey("right"), left = StringToKey("left");

    // Both directions held: the value stays, raw 0.
    InputAxis both("A");
    both.MakeAnalogKey(right, left, 0, 0);
    both.m_Value = 0.4f;
    in.SetKeyState(right, true);
    in.SetKeyState(left, true);
    both.Update(in, 0.1f);
    EXPECT_FLOAT_EQ(both.GetValue(), 0.4f);
    EXPECT_EQ(both.GetValueRaw(), 0.0f);
    in.SetKeyState(left, false);
    in.InputEndFrame(); // a key pressed this frame still counts as down until the frame ends

    // Snap from -0.7 goes to 0 in that frame, then grows by dt x sensitivity.
    InputAxis snap("A");
    snap.MakeAnalogKey(right, left, 0, 0);
    snap.m_Value = -0.7f;
    snap.Update(in, 0.1f);
    EXPECT_EQ(snap.GetValue(), 0.0f);
    EXPECT_EQ(snap.GetValueRaw(), 1.0f);
    snap.Update(in, 0.1f);
    EXPECT_FLOAT_EQ(snap.GetValue(), 0.3f);
    for (int i = 0; i < 10; ++i)
        snap.Update(in, 0.1f);
    EXPECT_EQ(snap.GetValue(), 1.0f);
    in.SetKeyState(right, false);
    in.InputEndFrame();

    // Gravity 3, dt 0.1: 0.2 goes to exactly 0, not below.
    InputAxis gravity("A");
    gravity.MakeAnalogKey(right, left, 0, 0);
    gravity.m_Value = 0.2f;
    gravity.Update(in, 0.1f);
    EXPECT_EQ(gravity.GetValue(), 0.0f);
    gravity.m_Value = -0.2f;
    gravity.Update(in, 0.1f);
    EXPECT_EQ(gravity.GetValue(), 0.0f);

    // Joystick dead zone 0.19, sensitivity 1.
    const struct
    {
        float raw, value;
    } sticks[] = {{0.1f, 0.0f}, {0.595f, 0.5f}, {1.3f, 1.0f}, {-0.595f, -0.5f}, {-2.0f, -1.0f}, {0.0f, 0.0f}};
    InputAxis stick("S");
    stick.MakeJoystick(3);
    stick.joyNum = 2;
    for (const auto& c : sticks)
    {
        in.SetJoystickPosition(2, 3, c.raw);
        stick.Update(in, 0.1f);
        EXPECT_NEAR(stick.GetValue(), c.value, 1e-6f) << c.raw;
    }

    // Out-of-range joystick rows and columns read 0; any type but 0..2 leaves the values.
    InputAxis odd("O");
    odd.type = 2;
    odd.joyNum = 99;
    odd.axis = -4;
    odd.Update(in, 0.1f);
    EXPECT_EQ(odd.GetValue(), 0.0f);
    odd.type = 7;
    odd.m_Value = 0.25f;
    odd.Update(in, 0.1f);
    EXPECT_EQ(odd.GetValue(), 0.25f);
    in.SetJoystickPosition(12, 0, 1.0f);
    in.SetJoystickPosition(0, 28, 1.0f);
    EXPECT_EQ(in.GetJoystickPosition(12, 0), 0.0f);
    EXPECT_EQ(in.GetJoystickPosition(0, 28), 0.0f);
}

TEST_F(InputManagerTest, QueriesOverTheDefaultAxes)
{
    InputManager& in = *input;
    // A keyboard and a joystick "Horizontal" at 0.5 and -0.5: ties keep the first (the keyboard).
    in.GetAxes()[0].m_Value = 0.5f;
    in.GetAxes()[9].m_Value = -0.5f;
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.5f);
    in.GetAxes()[9].m_Value = -0.6f;
    EXPECT_EQ(in.GetAxis("Horizontal"), -0.6f);
    in.ResetInputAxes();

    // Joystick "Vertical" is inverted: 0.595 on axis 1 gives -0.5.
    in.SetJoystickPosition(1, 1, 0.595f);
    in.ProcessInput(0.1f);
    EXPECT_NEAR(in.GetAxis("Vertical"), -0.5f, 1e-6f);
    in.ResetInputAxes();

    // Mouse axes: raw is the scaled motion too.
    in.mouseDelta[0] = 20.0f;
    in.SetWheelMotion(Vector2f(0.0f, 3.0f));
    in.ProcessInput(0.1f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0.3f);
    EXPECT_FALSE(in.GetButtonDown("Mouse X"));
    in.InputEndFrame();
    EXPECT_EQ(in.GetMouseMotion().x, 0.0f);
    EXPECT_EQ(in.GetWheelMotion().y, 0.0f);

    // Negative buttons count for buttons; presses only for key axes.
    in.SetKeyState(StringToKey("left"), true);
    EXPECT_TRUE(in.GetButton("Horizontal"));
    EXPECT_TRUE(in.GetButtonDown("Horizontal"));
    in.SetKeyState(330, true);
    EXPECT_TRUE(in.GetButtonDown("Submit"));
    EXPECT_TRUE(in.GetButton("Fire1"));

    for (const char* unknown : {"", "horizontal", "No Such Axis"})
    {
        EXPECT_EQ(in.GetAxis(unknown), 0.0f) << unknown;
        EXPECT_EQ(in.GetAxisRaw(unknown), 0.0f) << unknown;
        EXPECT_FALSE(in.GetButton(unknown)) << unknown;
        EXPECT_FALSE(in.GetButtonDown(unknown)) << unknown;
    }

    // Reset clears the keys, values, joysticks and motion; the pointer stays.
    in.mousePosition = Vector2f(10, 20);
    in.mouseDelta[1] = 4.0f;
    in.SetJoystickPosition(3, 0, 1.0f);
    in.ProcessInput(0.1f);
    in.ResetInputAxes();
    EXPECT_FALSE(in.GetButton("Horizontal"));
    EXPECT_FALSE(in.GetKeyDown(330));
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(in.GetJoystickPosition(0, 0), 0.0f);
    EXPECT_EQ(in.GetJoystickPosition(3, 0), 0.0f);
    EXPECT_EQ(in.GetMouseMotion().y, 0.0f);
    EXPECT_EQ(in.GetMousePosition().y, 20.0f);
}

TEST_F(InputManagerTest, JoystickMergeTakesLargestMagnitudeLowerJoystickOnTies)
{
    InputManager& in = *input;
    in.SetJoystickPosition(0, 0, 0.9f); // row 0 is recomputed every frame
    in.SetJoystickPosition(2, 0, -0.4f);
    in.SetJoystickPosition(5, 0, 0.3f);
    in.SetJoystickPosition(3, 1, 0.5f);
    in.SetJoystickPosition(7, 1, -0.5f);
    in.SetJoystickPosition(11, 27, 0.2f);
    in.ProcessInput(0.0f);
    EXPECT_EQ(in.GetJoystickPosition(0, 0), -0.4f);
    EXPECT_EQ(in.GetJoystickPosition(0, 1), 0.5f);
    EXPECT_EQ(in.GetJoystickPosition(0, 27), 0.2f);
    EXPECT_EQ(in.GetJoystickPosition(0, 2), 0.0f);
}

// [SECTION] Stored form
void PutInt(dynamic_array<uint8_t>& b, int32_t v)
{
    uint8_t p[4];
    memcpy(p, &v, 4);
    for (uint8_t c : p)
        b.push_back(c);
}
void PutFloat(dynamic_array<uint8_t>& b, float v)
{
    int32_t bits;
    memcpy(&bits, &v, 4);
    PutInt(b, bits);
}
void PutString(dynamic_array<uint8_t>& b, const std::string& s)
{
    PutInt(b, (int32_t)s.size());
    for (char c : s)
        b.push_back((uint8_t)c);
    while (b.size() % 4)
        b.push_back(0);
}
// One axis in the stored field order.
void PutAxis(dynamic_array<uint8_t>& b, const char* name, const char* neg, const char* pos, const char* altNeg,
             const char* altPos, float dead, int type, int axis, int joyNum)
{
    PutString(b, name);
    PutString(b, "descriptive");
    PutString(b, "");
    PutString(b, neg);
    PutString(b, pos);
    PutString(b, altNeg);
    PutString(b, altPos);
    PutFloat(b, 3.0f);  // gravity
    PutFloat(b, dead);  // dead
    PutFloat(b, 2.0f);  // sensitivity
    b.push_back(1);     // snap
    b.push_back(0);     // invert
    b.push_back(0);     // alignment
    b.push_back(0);
    PutInt(b, type);
    PutInt(b, axis);
    PutInt(b, joyNum);
}

TEST_F(InputManagerTest, StoredAxesLoadAndWriteBack)
{
    dynamic_array<uint8_t> blob;
    PutInt(blob, 2);
    PutAxis(blob, "Steer", "left", "right", "a", "Bogus", 0.25f, 0, 0, 0);
    PutAxis(blob, "Throttle", "", "joystick 3 button 7", "", "", 0.19f, 2, 99, 42);
    ASSERT_TRUE(ReadObjectFromVector(input, blob));
    input->CheckConsistency();
    const InputAxes& axes = input->GetAxes();
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].GetName(), "Steer");
    EXPECT_EQ(axes[0].GetNameHash(), FNVHash("Steer"));
    EXPECT_EQ(axes[0].descriptiveName, "descriptive");
    EXPECT_EQ(axes[0].negativeButton, 276);
    EXPECT_EQ(axes[0].positiveButton, 275);
    EXPECT_EQ(axes[0].altNegativeButton, 97);
    EXPECT_EQ(axes[0].altPositiveButton, 0) << "an unknown key name reads as no key";
    EXPECT_FLOAT_EQ(axes[0].dead, 0.25f);
    EXPECT_FLOAT_EQ(axes[0].gravity, 3.0f);
    EXPECT_TRUE(axes[0].snap);
    EXPECT_EQ(axes[1].positiveButton, 330 + 60 + 7);
    EXPECT_FLOAT_EQ(axes[1].dead, 0.19f);
    EXPECT_EQ(axes[1].type, 2);

    // Out-of-range axis and joystick numbers read 0.
    input->SetJoystickPosition(11, 27, 1.0f);
    input->ProcessInput(0.1f);
    EXPECT_EQ(input->GetAxis("Throttle"), 0.0f);

    // Written back, the bytes are the same except the unknown key name, which is now "".
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*input, &written));
    dynamic_array<uint8_t> expected;
    PutInt(expected, 2);
    PutAxis(expected, "Steer", "left", "right", "a", "", 0.25f, 0, 0, 0);
    PutAxis(expected, "Throttle", "", "joystick 3 button 7", "", "", 0.19f, 2, 99, 42);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST_F(InputManagerTest, TypeTreeOrderAndOldDataGetsGUIAxes)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, input, int(sizeof(InputManager)));
    input->VirtualRedirectTransfer(proxy);
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);
    // The axis element's children, in order.
    std::vector<std::string> names;
    size_t element = 0;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        if (std::string(TypeTreeIterator(&tree, i).Type().c_str()) == "InputAxis")
            element = i;
    ASSERT_NE(element, 0u);
    EXPECT_EQ(tree.GetNode(element).m_Version, 3);
    for (TypeTreeIterator c = TypeTreeIterator(&tree, element).Children(); !c.IsNull(); c = c.Next())
        names.push_back(c.Name());
    const std::vector<std::string> expected = {"m_Name", "descriptiveName", "descriptiveNegativeName",
                                               "negativeButton", "positiveButton", "altNegativeButton",
                                               "altPositiveButton", "gravity", "dead", "sensitivity",
                                               "snap", "invert", "type", "axis", "joyNum"};
    EXPECT_EQ(names, expected);

    dynamic_array<uint8_t> blob;
    PutInt(blob, 1);
    PutAxis(blob, "Steer", "left", "right", "", "", 0.1f, 0, 0, 0);
    for (int version : {2, 1})
    {
        tree.GetNode(0).m_Version = (uint16_t)version;
        MemoryCacheReader cacher(blob);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, blob.size(), 0).InitRead(cacher, 0, blob.size());
        input->VirtualRedirectTransfer(reader);
        const InputAxes& axes = input->GetAxes();
        ASSERT_EQ(axes.size(), version == 1 ? 4u : 1u) << version;
        EXPECT_EQ(axes[0].GetName(), "Steer");
        EXPECT_EQ(axes[0].positiveButton, 275);
        if (version == 1)
        {
            EXPECT_EQ(axes[1].GetName(), "Submit");
            EXPECT_EQ(axes[3].GetName(), "Cancel");
        }
    }
}
}
