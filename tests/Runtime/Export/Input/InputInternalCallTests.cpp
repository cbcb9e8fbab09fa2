#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Runtime/Input/InputTestSupport.h"

#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace ReravUveruv;

class ScriptInputTest : public ::testing::Test, public InputManagerFixture
{
protected:
    void SetUp() override
    {
        RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        ResetInputStateForTests();
    }
    void TearDown() override
    {
        ResetInputStateForTests();
        ScriptRuntime::ResetForTests();
    }
    // The message of the script exception the call raises; "" when it raises none.
    static std::string Raised(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            return thrown.GetException()->message.ToUTF8();
        }
        return "";
    }
};

TEST_F(ScriptInputTest, EveryCallResolvesByItsFullName)
{
    const char* const names[] = {
        "ReravUveruv.Input::GetKeyInt(System.Int32)",
        "ReravUveruv.Input::GetKeyDownInt(System.Int32)",
        "ReravUveruv.Input::GetKeyUpInt(System.Int32)",
        "ReravUveruv.Input::GetAxis(System.String)",
        "ReravUveruv.Input::GetAxisRaw(System.String)",
        "ReravUveruv.Input::GetButton(System.String)",
        "ReravUveruv.Input::GetButtonDown(System.String)",
        "ReravUveruv.Input::GetMouseButton(System.Int32)",
        "ReravUveruv.Input::GetMouseButtonDown(System.Int32)",
        "ReravUveruv.Input::GetMouseButtonUp(System.Int32)",
        "ReravUveruv.Input::INTERNAL_get_mousePosition(ReravUveruv.Vector3&)",
        "ReravUveruv.Input::INTERNAL_get_mouseScrollDelta(ReravUveruv.Vector2&)",
        "ReravUveruv.Input::get_mousePresent()",
        "ReravUveruv.Input::get_touchCount()",
        "ReravUveruv.Input::INTERNAL_CALL_GetTouch(System.Int32,ReravUveruv.Touch&)",
        "ReravUveruv.Input::set_imeCompositionMode(ReravUveruv.IMECompositionMode)",
        "ReravUveruv.Input::get_compositionString()",
        "ReravUveruv.Input::INTERNAL_set_compositionCursorPos(ReravUveruv.Vector2&)",
    };
    for (const char* name : names)
        EXPECT_NE(scripting_resolve_internal_call(name), nullptr) << name;
    EXPECT_EQ(std::size(names), size_t(CountInternalCallsByClass()["ReravUveruv.Input"]));
}

TEST_F(ScriptInputTest, KeysAndMouseButtonsWithTheirRangeChecks)
{
    input->SetKeyState(32, true);
    input->SetKeyState(97, true);
    input->SetKeyState(97, false);
    input->SetKeyState(323, true);
    EXPECT_TRUE(Input::GetKey(32));
    EXPECT_TRUE(Input::GetKey(97)) << "pressed and released this frame";
    EXPECT_TRUE(Input::GetKeyDown(97));
    EXPECT_TRUE(Input::GetKeyUp(97));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(6));

    bool key0 = true;
    EXPECT_EQ(Raised([&] { key0 = Input::GetKey(0); }), "");
    EXPECT_FALSE(key0);
    EXPECT_TRUE(Input::GetKey(569) == false);
    for (int bad : {570, -1})
    {
        EXPECT_EQ(Raised([&] { Input::GetKey(bad); }), "Invalid KeyCode enum.") << bad;
        EXPECT_EQ(Raised([&] { Input::GetKeyDown(bad); }), "Invalid KeyCode enum.") << bad;
        EXPECT_EQ(Raised([&] { Input::GetKeyUp(bad); }), "Invalid KeyCode enum.") << bad;
    }
    for (int bad : {7, -1})
    {
        EXPECT_EQ(Raised([&] { Input::GetMouseButton(bad); }), "Invalid mouse button index.") << bad;
        EXPECT_EQ(Raised([&] { Input::GetMouseButtonDown(bad); }), "Invalid mouse button index.") << bad;
        EXPECT_EQ(Raised([&] { Input::GetMouseButtonUp(bad); }), "Invalid mouse button index.") << bad;
    }
}

TEST_F(ScriptInputTest, AxesPointerAndInputMethod)
{
    input->SetKeyState(StringToKey("left"), true);
    input->ProcessInput(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxis(String("Horizontal")), -0.3f);
    EXPECT_EQ(Input::GetAxisRaw(String("Horizontal")), -1.0f);
    EXPECT_TRUE(Input::GetButton(String("Horizontal")));
    EXPECT_TRUE(Input::GetButtonDown(String("Horizontal")));
    EXPECT_EQ(Input::GetAxis(String("Nothing")), 0.0f);
    EXPECT_FALSE(Input::GetButton(String()));

    input->mousePosition = Vector2f(12, 34);
    input->SetWheelMotion(Vector2f(1, -2));
    const Vector3 p = Input::mousePosition();
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 34.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(Input::mouseScrollDelta().y, -2.0f);
    EXPECT_FALSE(Input::mousePresent());
    EXPECT_TRUE(Input::touchSupported());

    Input::set_imeCompositionMode(IMECompositionMode::On);
    EXPECT_EQ(input->GetIMECompositionMode(), 1);
    input->SetCompositionString("kana");
    EXPECT_EQ(Input::compositionString().ToUTF8(), "kana");
    Input::set_compositionCursorPos(Vector2(5, 6));
    EXPECT_EQ(input->GetCompositionCursorPos().y, 6.0f);
}

TEST_F(ScriptInputTest, TouchesOfTheFrame)
{
    EXPECT_EQ(Input::touchCount(), 0);
    Ref<Array<ReravUveruv::Touch>> none = Input::touches();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetLength(), 0u);
    EXPECT_EQ(Raised([] { Input::GetTouch(0); }), "Index out of bounds.");
    EXPECT_EQ(Raised([] { Input::GetTouch(-1); }), "Index out of bounds.");
}
}
