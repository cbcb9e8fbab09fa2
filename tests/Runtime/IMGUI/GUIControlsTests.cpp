// The native label, button and toggle over display 0's GUI state: presses, drags and releases,
// the hot and keyboard control, the changed flag, a disabled GUI and tooltips.
#include "tests/Runtime/IMGUI/GUIStyleTestSupport.h"

#include "Runtime/IMGUI/GUIControls.h"

#include <gtest/gtest.h>

using namespace guistyletest;

namespace
{
class GUIControlsTest : public GUIStyleDrawTest
{
protected:
    GUIControlsTest()
    {
        style.m_States[GUIStyle::kNormal].background = PPtr<Object>(MakeTexture(8, 8));
        style.m_States[GUIStyle::kOnNormal].background = PPtr<Object>(MakeTexture(8, 8));
    }
    // The event's type after the control ran.
    int Run(int type, Vector2f mouse, bool& result, bool toggle = false, bool value = false)
    {
        SetEvent(type, mouse);
        result = toggle ? IMGUI::GUIToggle(*state, button, value, Text("t"), style, kID)
                        : IMGUI::GUIButton(*state, button, Text("b"), style, kID);
        return state->currentEvent->type;
    }
    static constexpr int kID = 41;
    const Rectf button{10, 10, 50, 20};
    GUIStyle style;
};
} // namespace

TEST_F(GUIControlsTest, APressThatLeavesTheButtonIsNoClick)
{
    bool clicked = true;
    EXPECT_EQ(InputEvent::kUsed, Run(InputEvent::kMouseDown, Vector2f(20, 20), clicked));
    EXPECT_FALSE(clicked);
    EXPECT_EQ(kID, GetEternalGUIState().hotControl);
    EXPECT_EQ(InputEvent::kUsed, Run(InputEvent::kMouseDrag, Vector2f(200, 20), clicked));
    EXPECT_EQ(InputEvent::kUsed, Run(InputEvent::kMouseUp, Vector2f(200, 20), clicked));
    EXPECT_FALSE(clicked);
    EXPECT_EQ(0, GetEternalGUIState().hotControl);
    EXPECT_EQ(0, state->onGUIState.changed);

    // Press outside, release inside: the button never became hot.
    EXPECT_EQ(InputEvent::kMouseDown, Run(InputEvent::kMouseDown, Vector2f(200, 20), clicked));
    EXPECT_EQ(InputEvent::kMouseUp, Run(InputEvent::kMouseUp, Vector2f(20, 20), clicked));
    EXPECT_FALSE(clicked);

    // Press and release inside: a click; the right and bottom edges are outside.
    Run(InputEvent::kMouseDown, Vector2f(10, 10), clicked);
    EXPECT_EQ(InputEvent::kUsed, Run(InputEvent::kMouseUp, Vector2f(59, 29), clicked));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(1, state->onGUIState.changed);
    EXPECT_EQ(InputEvent::kMouseDown, Run(InputEvent::kMouseDown, Vector2f(60, 20), clicked));
}

TEST_F(GUIControlsTest, AnotherHotControlAndADisabledGUIKeepTheMouse)
{
    bool clicked = false;
    // Another control holds the mouse: a release here is no click, and a press outside the visible
    // part of the clip reads as ignore.
    GetEternalGUIState().hotControl = 99;
    EXPECT_EQ(InputEvent::kMouseUp, Run(InputEvent::kMouseUp, Vector2f(20, 20), clicked));
    EXPECT_FALSE(clicked);
    SetEvent(InputEvent::kMouseDown, Vector2f(20, 20));
    state->clipState.Push(*state->currentEvent, Rectf(0, 0, 15, 15), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(InputEvent::kIgnore, IMGUI::GetEventTypeForControl(*state, *state->currentEvent, kID));
    EXPECT_FALSE(IMGUI::GUIButton(*state, button, Text("b"), style, kID));
    EXPECT_EQ(99, GetEternalGUIState().hotControl);
    GetEternalGUIState().hotControl = 0;

    state->onGUIState.enabled = 0;
    EXPECT_EQ(InputEvent::kMouseDown, Run(InputEvent::kMouseDown, Vector2f(20, 20), clicked));
    EXPECT_EQ(0, GetEternalGUIState().hotControl);
    Run(InputEvent::kRepaint, Vector2f(20, 20), clicked);
    ASSERT_EQ(1u, s_TextureDraws.size()) << "it still draws";
    EXPECT_EQ(128, s_TextureDraws[0].color.a) << "faded";
    EXPECT_EQ(style.m_States[GUIStyle::kNormal].background.GetInstanceID(),
              s_TextureDraws[0].texture->GetInstanceID());
    state->onGUIState.enabled = 1;
}

TEST_F(GUIControlsTest, SpaceFlipsAFocusedToggleAndTheOnStateShows)
{
    bool value = false;
    InputEvent space;
    auto pressSpace = [&](bool current) {
        SetEvent(InputEvent::kKeyDown, Vector2f(0, 0));
        state->currentEvent->character = 32;
        return IMGUI::GUIToggle(*state, button, current, Text("t"), style, kID);
    };
    EXPECT_FALSE(pressSpace(false)) << "no keyboard focus";
    EXPECT_EQ(InputEvent::kKeyDown, state->currentEvent->type);
    state->multiFrameState.keyboardControl = kID;
    value = pressSpace(false);
    EXPECT_TRUE(value);
    EXPECT_EQ(InputEvent::kUsed, state->currentEvent->type);
    EXPECT_EQ(1, state->onGUIState.changed);

    bool result = false;
    Run(InputEvent::kRepaint, Vector2f(-50, -50), result, true, true);
    EXPECT_TRUE(result);
    ASSERT_FALSE(s_TextureDraws.empty());
    EXPECT_EQ(style.m_States[GUIStyle::kOnNormal].background.GetInstanceID(),
              s_TextureDraws.back().texture->GetInstanceID());
    // A click flips it back.
    Run(InputEvent::kMouseDown, Vector2f(20, 20), result, true, true);
    Run(InputEvent::kMouseUp, Vector2f(20, 20), result, true, true);
    EXPECT_FALSE(result);
}

TEST_F(GUIControlsTest, TheOwnIdButtonAndLabelTooltips)
{
    ObjectGUIState object;
    state->BeginOnGUI(object);
    bool clicked = IMGUI::GUIButton(*state, button, Text("b"), style);
    EXPECT_FALSE(clicked);
    s_TextureDraws.clear();
    ASSERT_EQ(1u, object.idList.ids.size());
    EXPECT_EQ(2001146706, object.idList.ids[0].hint);
    state->EndOnGUI();

    GUIContent tip = Text("l");
    tip.tooltip = UTF16String("hint");
    SetEvent(InputEvent::kRepaint, Vector2f(20, 20));
    IMGUI::GUILabel(*state, button, tip, style);
    ASSERT_NE(nullptr, state->onGUIState.mouseTooltip);
    EXPECT_EQ(u"hint", *state->onGUIState.mouseTooltip);
    EXPECT_EQ(1u, s_TextureDraws.size());

    // Under the mouse but outside the visible part of a scroll area: no tooltip.
    state->onGUIState.mouseTooltip.reset();
    SetEvent(InputEvent::kMouseMove, Vector2f(20, 20));
    state->clipState.Push(*state->currentEvent, Rectf(0, 0, 15, 15), Vector2f(0, 0), Vector2f(0, 0), false);
    IMGUI::GUILabel(*state, button, tip, style);
    EXPECT_EQ(nullptr, state->onGUIState.mouseTooltip);
    EXPECT_EQ(1u, s_TextureDraws.size()) << "drawn on repaint only";
}
