#pragma once
// The layout tests' world: the script classes and engine calls, with the style's measuring calls
// replaced by a fixed grid (glyphs 10 x 16 points; a width wraps the text into whole glyphs), and
// small builders of styles, groups, entries and options.
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/GUILayout.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Shared/ScriptExceptionCapture.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

void RegisterAllInternalCalls();

namespace guilayouttest
{
using namespace ReravUveruv;

inline float s_LastMeasuredWidth = -1.0f;
inline float LastMeasuredWidth() { return s_LastMeasuredWidth; }

inline float Glyphs(ScriptingObject* content)
{
    return content != nullptr ? float(static_cast<GUIContent*>(content)->m_Text.ToUTF8().size()) : 0.0f;
}
inline float FakeCalcHeight(void*, ScriptingObject* content, float width)
{
    s_LastMeasuredWidth = width;
    const float perLine = std::max(1.0f, std::floor(width / 10.0f));
    return 16.0f * std::max(1.0f, std::ceil(Glyphs(content) / perLine));
}
inline void FakeCalcMinMaxWidth(void*, ScriptingObject* content, float& minWidth, float& maxWidth)
{
    minWidth = 10.0f;
    maxWidth = 10.0f * Glyphs(content);
}
inline void FakeCalcSizeWithConstraints(void*, ScriptingObject* content, Vector2& constraints, Vector2& size)
{
    size = Vector2(10.0f * Glyphs(content), 16.0f);
    if (constraints.x > 0.0f)
        size.x = std::min(size.x, constraints.x);
}

struct EdgeList
{
    int left = 0, right = 0, top = 0, bottom = 0;
};

class GUILayoutFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        scripting_add_internal_call(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_Internal_CalcHeight),
                                    (const void*)&FakeCalcHeight);
        scripting_add_internal_call(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_Internal_CalcMinMaxWidth),
                                    (const void*)&FakeCalcMinMaxWidth);
        scripting_add_internal_call(
            KORVO_ICALL_SIGNATURE(ReravUveruv_GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints),
            (const void*)&FakeCalcSizeWithConstraints);
    }
    void TearDown() override
    {
        GUILayoutUtility::ResetStatics();
        SetMakeMasterEventCurrentFunction(nullptr);
        CleanupGlobalGUIState();
        ScriptRuntime::SafePoint();
        EXPECT_EQ(ScriptRuntime::ResetForTests(), 0);
    }

    // A style with those margins and padding, stretching in width only when asked.
    static Ref<GUIStyle> Style(EdgeList margin = {}, EdgeList padding = {}, bool stretchWidth = false,
                               float fixedWidth = 0, float fixedHeight = 0)
    {
        Ref<GUIStyle> style = ScriptRuntime::New<GUIStyle>();
        style->set_stretchWidth(stretchWidth);
        style->set_stretchHeight(false);
        style->set_fixedWidth(fixedWidth);
        style->set_fixedHeight(fixedHeight);
        Ref<RectOffset> m = style->get_margin();
        m->set_left(margin.left);
        m->set_right(margin.right);
        m->set_top(margin.top);
        m->set_bottom(margin.bottom);
        Ref<RectOffset> p = style->get_padding();
        p->set_left(padding.left);
        p->set_right(padding.right);
        p->set_top(padding.top);
        p->set_bottom(padding.bottom);
        return style;
    }
    static Ref<GUILayoutGroup> Group(bool vertical, Ref<GUIStyle> style = {})
    {
        Ref<GUILayoutGroup> group = ScriptRuntime::New<GUILayoutGroup>();
        group->isVertical = vertical;
        if (style)
            group->set_style(style);
        return group;
    }
    // An entry of that fixed size (a non-stretching style unless one is given), added to `parent`.
    static Ref<GUILayoutEntry> Fixed(const Ref<GUILayoutGroup>& parent, float width, float height,
                                     Ref<GUIStyle> style = {}, std::initializer_list<Ref<GUILayoutOption>> options = {})
    {
        Ref<GUILayoutEntry> entry =
            GUILayoutEntry::Create(width, width, height, height, style ? style : Style(), MakeLayoutOptions(options));
        parent->Add(entry);
        return entry;
    }
    static Ref<GUILayoutOption> Size(int32_t kind, float value)
    {
        return GUILayoutOption::Create(kind, Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<float>(), &value)));
    }
    static Ref<GUILayoutOption> Stretch(int32_t kind, int32_t value)
    {
        return GUILayoutOption::Create(kind,
                                       Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<int32_t>(), &value)));
    }
    static Ref<GUILayoutOption> Spacing(int32_t value) { return Stretch(GUILayoutOption::spacing, value); }
};
} // namespace guilayouttest
