// The script GUI styles through the registry: the style's property calls by name, its state and
// inset wrappers over the engine record, line height rounding, rect offsets, the settings' defaults,
// and the settings' defaults.
#include "Runtime/Export/IMGUI/GUIStyleInternalCalls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Shared/ScriptExceptionCapture.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

void RegisterAllInternalCalls();

using namespace ReravUveruv;

namespace
{
float s_LineHeight = 0.0f;
float FakeLineHeight(void*) { return s_LineHeight; }

class GUIStyleFrontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        // The engine's line height needs a font: a stand-in under the same name (the cell resolves
        // once, in the first test that asks).
        scripting_add_internal_call("ReravUveruv.GUIStyle::Internal_GetLineHeight", (const void*)&FakeLineHeight);
    }
    void TearDown() override
    {
        SetMakeMasterEventCurrentFunction(nullptr);
        CleanupGlobalGUIState();
        ScriptRuntime::SafePoint();
        EXPECT_EQ(ScriptRuntime::ResetForTests(), 0);
    }
    static ::GUIStyle& Native(const Ref<ReravUveruv::GUIStyle>& style)
    {
        return *static_cast<::GUIStyle*>(style->m_Ptr);
    }
    static Ref<ReravUveruv::GUIStyle> Named(const char* name)
    {
        Ref<ReravUveruv::GUIStyle> style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
        style->set_name(String(name));
        return style;
    }
};
} // namespace

TEST_F(GUIStyleFrontTest, PropertyCallsResolveByNameAndAnUnknownNameRaisesMissingMethod)
{
    for (const char* name :
         {"ReravUveruv.GUIStyle::get_fixedWidth()", "ReravUveruv.GUIStyle::set_fixedWidth(System.Single)",
          "ReravUveruv.GUIStyle::INTERNAL_get_contentOffset(ReravUveruv.Vector2&)",
          "ReravUveruv.GUIStyle::INTERNAL_get_Internal_clipOffset(ReravUveruv.Vector2&)",
          "ReravUveruv.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,ReravUveruv.Rect&,ReravUveruv.ReravUveruv::GUIContent,"
          "System.Int32,System.Boolean)",
          "ReravUveruv.GUIStyle::Internal_DrawWithTextSelection(ReravUveruv.ReravUveruv::GUIContent,"
          "ReravUveruv.Internal_DrawWithTextSelectionArguments&)",
          "ReravUveruv.GUIStyleState::INTERNAL_set_textColor(ReravUveruv.Color&)",
          "ReravUveruv.GUISettings::Internal_GetCursorFlashSpeed()",
          "ReravUveruv.GUIUtility::Internal_GetDefaultSkin(System.Int32)",
          "ReravUveruv.GUIUtility::GetControlID(System.Int32,ReravUveruv.FocusType)",
          "ReravUveruv.GUIClip::INTERNAL_CALL_Push(ReravUveruv.Rect&,ReravUveruv.Vector2&,ReravUveruv.Vector2&,"
          "System.Boolean)"})
        EXPECT_NE(scripting_resolve_internal_call(name), nullptr) << name;
    InternalCall<float (*)(ScriptingObject*)> unknown("ReravUveruv.GUIStyle::get_noSuchField()");
    const auto raised = scripttest::Raised([&] { unknown(nullptr); });
    EXPECT_EQ(raised.first, "System.MissingMethodException");
    EXPECT_NE(raised.second.find("get_noSuchField"), std::string::npos) << raised.second;
}

TEST_F(GUIStyleFrontTest, StatesAndInsetsAreWrappersIntoTheOwnRecord)
{
    Ref<ReravUveruv::GUIStyle> style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
    EXPECT_TRUE(style->get_richText());
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
    EXPECT_EQ(style->get_name().ToUTF8(), "");

    Ref<ReravUveruv::GUIStyleState> normal = style->get_normal();
    EXPECT_EQ(normal.Get(), style->get_normal().Get()) << "one wrapper, made once";
    for (int index = 0; index < ReravUveruv::GUIStyle::kStateCount; ++index)
        EXPECT_EQ(style->GetState(index)->m_Ptr, &Native(style).m_States[index]) << index;
    const Ref<ReravUveruv::RectOffset> insets[] = {style->get_border(), style->get_margin(), style->get_padding(),
                                      style->get_overflow()};
    for (int index = 0; index < ReravUveruv::GUIStyle::kOffsetCount; ++index)
        EXPECT_EQ(insets[index]->m_Ptr, &Native(style).m_Offsets[index]) << index;

    Ref<ReravUveruv::GUIStyle> other = ScriptRuntime::New<ReravUveruv::GUIStyle>();
    other->get_onActive()->set_textColor(Color(0.25f, 0.5f, 0.75f, 1));
    style->set_normal(other->get_onActive());
    EXPECT_EQ(static_cast<::GUIStyleState*>(normal->m_Ptr)->textColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1))
        << "the first wrapper shows the copy";
    EXPECT_EQ(normal->m_Ptr, &Native(style).m_States[0]);

    style->set_padding(ReravUveruv::RectOffset::Create(1, 2, 3, 4));
    EXPECT_EQ(Native(style).m_Offsets[::GUIStyle::kPadding], (::RectOffset{1, 2, 3, 4}));
    EXPECT_EQ(style->get_padding()->get_bottom(), 4);

    // Null sets raise and write nothing.
    EXPECT_EQ(scripttest::Raised([&] { style->set_normal(Ref<ReravUveruv::GUIStyleState>()); }).first,
              "System.NullReferenceException");
    EXPECT_EQ(scripttest::Raised([&] { style->set_border(Ref<ReravUveruv::RectOffset>()); }).first,
              "System.NullReferenceException");
    EXPECT_EQ(Native(style).m_States[0].textColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(scripttest::Raised([&] { ReravUveruv::GUIStyle::Create(Ref<ReravUveruv::GUIStyle>()); }).first,
              "System.NullReferenceException");

    // A copy has its own record; a wrapper that outlives its style reads as released.
    Ref<ReravUveruv::GUIStyle> copy = ReravUveruv::GUIStyle::Create(other);
    copy->set_name(String("copy"));
    EXPECT_EQ(other->get_name().ToUTF8(), "");
    Ref<ReravUveruv::GUIStyleState> held = copy->get_hover();
    Ref<ReravUveruv::RectOffset> inset = copy->get_margin();
    copy = Ref<ReravUveruv::GUIStyle>();
    ScriptRuntime::SafePoint();
    const auto raised = scripttest::Raised([&] { held->set_textColor(Color(1, 0, 0, 1)); });
    EXPECT_EQ(raised.first, "System.NullReferenceException");
    EXPECT_EQ(raised.second, "GetRef");
    EXPECT_EQ(scripttest::Raised([&] { inset->get_left(); }).first, "System.NullReferenceException");
}

TEST_F(GUIStyleFrontTest, LineHeightRoundsHalfToEvenAndHeightDependsOnWidthUnderThreeConditions)
{
    Ref<ReravUveruv::GUIStyle> style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
    const float cases[][2] = {{14.5f, 14}, {15.5f, 16}, {14.4f, 14}, {14.6f, 15}, {0, 0}};
    for (const auto& c : cases)
    {
        s_LineHeight = c[0];
        EXPECT_EQ(style->get_lineHeight(), c[1]) << c[0];
    }

    EXPECT_FALSE(style->get_isHeightDependantOnWidth()) << "no word wrap";
    style->set_wordWrap(true);
    EXPECT_TRUE(style->get_isHeightDependantOnWidth());
    style->set_imagePosition(ImagePosition::ImageOnly);
    EXPECT_FALSE(style->get_isHeightDependantOnWidth());
    style->set_imagePosition(ImagePosition::ImageAbove);
    style->set_fixedHeight(20);
    EXPECT_FALSE(style->get_isHeightDependantOnWidth());
}

TEST_F(GUIStyleFrontTest, RectOffsetAddsAndRemovesInFloat)
{
    Ref<ReravUveruv::RectOffset> offset = ReravUveruv::RectOffset::Create(2, 3, 4, 5);
    const Rect grown = offset->Add(Rect(10, 10, 100, 100));
    EXPECT_EQ(grown, Rect(8, 6, 105, 109));
    EXPECT_EQ(offset->Remove(grown), Rect(10, 10, 100, 100));
    // Sums that overflow 32 bits stay exact in float.
    Ref<ReravUveruv::RectOffset> huge = ReravUveruv::RectOffset::Create(2147483647, 2147483647, 0, 0);
    EXPECT_FLOAT_EQ(huge->Add(Rect(0, 0, 0, 0)).width(), 4294967294.0f);
}

TEST_F(GUIStyleFrontTest, SettingsDefaults)
{
    Ref<GUISettings> settings = ScriptRuntime::New<GUISettings>();
    EXPECT_TRUE(settings->get_doubleClickSelectsWord());
    EXPECT_TRUE(settings->get_tripleClickSelectsLine());
    EXPECT_EQ(settings->get_cursorColor(), Color(1, 1, 1, 1));
    EXPECT_EQ(settings->m_CursorFlashSpeed, -1.0f);
    EXPECT_EQ(settings->get_cursorFlashSpeed(), GUISettings_CUSTOM_Internal_GetCursorFlashSpeed())
        << "the platform's rate";
    EXPECT_EQ(settings->get_selectionColor(), Color(0.5f, 0.5f, 1, 1));
}

TEST_F(GUIStyleFrontTest, IndicesOutsideTheRecordAndNullStylePointersRaise)
{
    Ref<ReravUveruv::GUIStyle> style = ScriptRuntime::New<ReravUveruv::GUIStyle>();
    ScriptingObject* self = style.Get();
    const ::GUIStyle before = Native(style);
    struct Case
    {
        int32_t index;
        bool state;
    };
    const Case outside[] = {{-1, true}, {8, true}, {INT32_MIN, true}, {INT32_MAX, true},
                            {-1, false}, {4, false}, {INT32_MAX, false}};
    for (const Case& c : outside)
    {
        void* source = c.state ? GUIStyle_CUSTOM_GetStyleStatePtr(self, 0) : GUIStyle_CUSTOM_GetRectOffsetPtr(self, 0);
        const auto get = scripttest::Raised([&] {
            c.state ? GUIStyle_CUSTOM_GetStyleStatePtr(self, c.index) : GUIStyle_CUSTOM_GetRectOffsetPtr(self, c.index);
        });
        const auto assign = scripttest::Raised([&] {
            c.state ? GUIStyle_CUSTOM_AssignStyleState(self, c.index, source)
                    : GUIStyle_CUSTOM_AssignRectOffset(self, c.index, source);
        });
        EXPECT_EQ(get.first, "System.ArgumentException") << c.index << (c.state ? " state" : " offset");
        EXPECT_EQ(assign.first, "System.ArgumentException") << c.index << (c.state ? " state" : " offset");
    }
    EXPECT_EQ(Native(style).m_States[7].textColor, before.m_States[7].textColor);
    EXPECT_EQ(Native(style).m_Offsets[3], before.m_Offsets[3]);

    // State 4 is onNormal; assigning its pointer to 0 makes normal equal to it.
    Native(style).m_States[4].textColor = ColorRGBAf(0.5f, 0.25f, 0.125f, 1);
    GUIStyle_CUSTOM_AssignStyleState(self, 0, GUIStyle_CUSTOM_GetStyleStatePtr(self, 4));
    EXPECT_EQ(Native(style).m_States[0].textColor, ColorRGBAf(0.5f, 0.25f, 0.125f, 1));
    EXPECT_EQ(GUIStyle_CUSTOM_GetRectOffsetPtr(self, 3), &Native(style).m_Offsets[::GUIStyle::kOverflow]);

    // The calls that take the native style directly: a disposed style's null pointer.
    Vector2 size;
    float minWidth = 0, maxWidth = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> direct = {
        {"CalcSize", [&] { GUIStyle_CUSTOM_Internal_CalcSize(nullptr, nullptr, size); }},
        {"CalcHeight", [&] { GUIStyle_CUSTOM_Internal_CalcHeight(nullptr, nullptr, 10.0f); }},
        {"CalcMinMaxWidth", [&] { GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(nullptr, nullptr, minWidth, maxWidth); }},
        {"FitWithinWidth",
         [&] { GUIStyle_CUSTOM_Internal_GetNumCharactersThatFitWithinWidth(nullptr, String("abc").Get(), 5.0f); }},
    };
    for (const auto& [name, call] : direct)
    {
        const auto raised = scripttest::Raised(call);
        EXPECT_EQ(raised.first, "System.NullReferenceException") << name;
        EXPECT_EQ(raised.second, "GetRef") << name;
    }
}
