// The internal calls of the native label, button and toggle, and the native form of a script
// GUIContent they draw.
#include "Runtime/Export/IMGUI/GUIControlsInternalCalls.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Shared/ScriptExceptionCapture.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

void RegisterAllInternalCalls();

using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
class GUIControlCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
    }
    void TearDown() override
    {
        SetMakeMasterEventCurrentFunction(nullptr);
        CleanupGlobalGUIState();
        ScriptRuntime::SafePoint();
        EXPECT_EQ(ScriptRuntime::ResetForTests(), 0);
    }
};
} // namespace

TEST_F(GUIControlCallsTest, TheControlCallsTakeTheNativeStyleAndANullContentDrawsEmpty)
{
    EXPECT_EQ(reinterpret_cast<const void*>(&ReravUveruv::GUI_CUSTOM_INTERNAL_CALL_DoLabel),
              scripting_resolve_internal_call(
                  "ReravUveruv.GUI::INTERNAL_CALL_DoLabel(ReravUveruv.Rect&,ReravUveruv.GUIContent,System.IntPtr)"));
    EXPECT_EQ(reinterpret_cast<const void*>(&ReravUveruv::GUI_CUSTOM_INTERNAL_CALL_DoButton),
              scripting_resolve_internal_call(
                  "ReravUveruv.GUI::INTERNAL_CALL_DoButton(ReravUveruv.Rect&,ReravUveruv.GUIContent,System.IntPtr)"));
    EXPECT_EQ(reinterpret_cast<const void*>(&ReravUveruv::GUI_CUSTOM_INTERNAL_CALL_DoToggle),
              scripting_resolve_internal_call("ReravUveruv.GUI::INTERNAL_CALL_DoToggle(ReravUveruv.Rect&,System.Int32,"
                                              "System.Boolean,ReravUveruv.GUIContent,System.IntPtr)"));
    const auto label = &ReravUveruv::GUI_CUSTOM_INTERNAL_CALL_DoLabel;
    const auto button = &ReravUveruv::GUI_CUSTOM_INTERNAL_CALL_DoButton;

    Ref<ReravUveruv::GUIContent> content = ReravUveruv::GUIContent::Create(String("Play"));
    content->set_tooltip(String("starts"));
    ::GUIContent& native = ZamoGUIContentToTempNative(content.Get());
    EXPECT_EQ(4, native.text.length);
    EXPECT_EQ(u'P', native.text.text[0]);
    EXPECT_FALSE(native.text.owns) << "borrowed from the script string";
    EXPECT_EQ(6, native.tooltip.length);
    EXPECT_EQ(0, native.image.GetInstanceID());

    InitGUIState(0);
    InputEvent move;
    move.type = InputEvent::kMouseMove;
    GetGUIState().SetEvent(move);
    ::GUIStyle style;
    ReravUveruv::Rect rect(0, 0, 50, 20);
    LogCapture log;
    label(rect, nullptr, &style);
    EXPECT_TRUE(log.Contains("GUIContent is null. Use GUIContent.none."));
    EXPECT_EQ(0, ZamoGUIContentToTempNative(nullptr).text.length);
    EXPECT_EQ(0u, button(rect, content.Get(), &style));
    EXPECT_EQ("System.NullReferenceException", scripttest::Raised([&] { button(rect, content.Get(), nullptr); }).first);
    CleanupGUIState(0);
}
