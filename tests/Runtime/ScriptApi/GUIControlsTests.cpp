// GUI's controls with explicit rectangles: ids taken on every event, the repeat button's hold and
// release, the selection grid's layout, nearest-cell choice and drawing, and DrawTexture's scale
// modes.
#include "tests/Shared/ScriptGUIWorld.h"

#include "tests/Runtime/BaseClasses/LogCapture.h"

#include "Runtime/ScriptApi/Texture.h"

using namespace ReravUveruv;
using scriptgui::s_StyleDraws;
using scriptgui::s_TextureDraws;

namespace
{
class GUIControlsTest : public scriptgui::ScriptGUIWorld
{
protected:
    static Ref<Array<Ref<GUIContent>>> Contents(int count)
    {
        Ref<Array<Ref<GUIContent>>> contents = ScriptRuntime::NewArray<Ref<GUIContent>>(size_t(count));
        for (int i = 0; i < count; ++i)
            (*contents)[size_t(i)] = GUIContent::Create(String(std::to_string(i)));
        return contents;
    }
};
} // namespace

TEST_F(GUIControlsTest, ABoxTakesItsIdOnEveryEventAndDrawsOnlyOnRepaint)
{
    Ref<GUIStyle> style = NewStyle();
    int afterBox[3] = {};
    const int types[3] = {InputEvent::kLayout, InputEvent::kMouseDown, InputEvent::kRepaint};
    for (int i = 0; i < 3; ++i)
        Send(types[i], 5, 5, [&] {
            GUI::Box(Rect(0, 0, 50, 20), GUIContent::Temp(String("Box")), style);
            afterBox[i] = GUIUtility::GetControlID(FocusType::Passive);
        });
    EXPECT_EQ(afterBox[0], afterBox[1]);
    EXPECT_EQ(afterBox[1], afterBox[2]);
    ASSERT_EQ(DrawsOf(style).size(), 1u);
    EXPECT_EQ(DrawsOf(style)[0].text, "Box");
    EXPECT_FALSE(DrawsOf(style)[0].on);

    EXPECT_EQ("System.ArgumentException",
              scripttest::Raised([&] { GUI::Box(Rect(0, 0, 1, 1), GUIContent::get_none(), style); }).first)
        << "outside OnGUI";
}

TEST_F(GUIControlsTest, ARepeatButtonIsTrueWhileHeldAndReleasedOutsideIsFalseAndFreesTheHotControl)
{
    Ref<GUIStyle> style = NewStyle();
    const Rect rect(10, 10, 40, 20);
    bool result = true;
    const auto button = [&] { result = GUI::DoRepeatButton(rect, GUIContent::get_none(), style, FocusType::Passive); };
    EXPECT_EQ(InputEvent::kUsed, Send(InputEvent::kMouseDown, 20, 20, button));
    EXPECT_FALSE(result);
    EXPECT_NE(0, GUIUtility::get_hotControl());
    Send(InputEvent::kRepaint, 20, 20, button);
    EXPECT_TRUE(result) << "held over it";
    Send(InputEvent::kRepaint, 90, 20, button);
    EXPECT_FALSE(result) << "held elsewhere";
    EXPECT_EQ(InputEvent::kUsed, Send(InputEvent::kMouseUp, 90, 20, button));
    EXPECT_FALSE(result);
    EXPECT_EQ(0, GUIUtility::get_hotControl());

    Send(InputEvent::kMouseDown, 20, 20, button);
    Send(InputEvent::kMouseUp, 21, 21, button);
    EXPECT_TRUE(result) << "released over it";
}

TEST_F(GUIControlsTest, ASelectionGridLaysOutRowsRoundsHalfToEvenAndPicksTheNearestCell)
{
    Ref<GUIStyle> style = NewStyle();
    // 5 contents in 2 columns: 3 rows of 20 in a 100 x 60 grid.
    Send(InputEvent::kRepaint, -1, -1, [&] { GUI::SelectionGrid(Rect(0, 0, 100, 60), 1, Contents(5), 2, style); });
    const std::vector<scriptgui::StyleDraw> draws = DrawsOf(style);
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[4].text, "1") << "the selected cell is drawn last";
    EXPECT_TRUE(draws[4].on);
    EXPECT_EQ(draws[3].rect, Rect(0, 40, 50, 20)) << "the fifth cell starts the third row";
    EXPECT_EQ(draws[0].rect, Rect(0, 0, 50, 20));

    // Fractional cell edges round half to even.
    Ref<Array<Rect>> cells = GUI::CalcMouseRects(Rect(10.5f, 0, 20, 10), 2, 2, 1.0f, 10, style, style, style, style, false);
    EXPECT_EQ((*cells)[0].x(), 10.0f);
    EXPECT_EQ((*cells)[1].x(), 12.0f) << "11.5 goes to 12";

    // Nearest cells for a pointer in the gap; equal distances take the lower index.
    Ref<Array<Rect>> gap = ScriptRuntime::NewArray<Rect>(2);
    (*gap)[0] = Rect(0, 0, 10, 10);
    (*gap)[1] = Rect(20, 0, 10, 10);
    struct Case
    {
        float x;
        bool nearest;
        int expected;
    };
    for (const Case& c : {Case{12, true, 0}, Case{18, true, 1}, Case{15, true, 0}, Case{15, false, -1}, Case{25, false, 1}})
        EXPECT_EQ(GUI::GetButtonGridMouseSelection(gap, Vector2(c.x, 5), c.nearest), c.expected) << c.x;

    // A click in the gap of a real grid selects the nearer cell and sets changed.
    Ref<GUIStyle> spaced = NewStyle();
    spaced->get_margin()->set_right(10);
    spaced->get_margin()->set_left(10);
    int selected = 0;
    const auto grid = [&] { selected = GUI::SelectionGrid(Rect(0, 0, 110, 20), selected, Contents(2), 2, spaced); };
    EXPECT_EQ(InputEvent::kUsed, Send(InputEvent::kMouseDown, 58, 5, grid));
    Send(InputEvent::kMouseUp, 58, 5, grid);
    EXPECT_EQ(selected, 1) << "cells end at 50 and start at 60";
    EXPECT_TRUE(GUI::get_changed());
}

TEST_F(GUIControlsTest, ASelectionGridWithoutColumnsOrWithAnOutOfRangeSelectionLeavesTheSelection)
{
    Ref<GUIStyle> style = NewStyle();
    LogCapture log;
    int result = -5;
    Send(InputEvent::kMouseDown, 5, 5, [&] { result = GUI::SelectionGrid(Rect(0, 0, 100, 20), 3, Contents(2), 0, style); });
    EXPECT_EQ(result, 3);
    EXPECT_TRUE(log.Contains("xCount to a positive value"));

    s_StyleDraws.clear();
    Send(InputEvent::kRepaint, -1, -1, [&] { result = GUI::SelectionGrid(Rect(0, 0, 100, 20), 7, Contents(3), 3, style); });
    EXPECT_EQ(result, 7);
    ASSERT_EQ(s_StyleDraws.size(), 3u);
    for (const scriptgui::StyleDraw& d : s_StyleDraws)
        EXPECT_FALSE(d.on);
}

TEST_F(GUIControlsTest, DrawTextureFitsCropsOrStretchesAndSkipsUnknownModesAndNullTextures)
{
    // A front whose engine texture the test only pretends to have: the aspect is given, so nothing
    // reads through it.
    int engineTexture = 0;
    Ref<ReravUveruv::Texture> image = ScriptRuntime::New<Texture2D>();
    image->m_CachedPtr = &engineTexture;
    struct Case
    {
        ScaleMode mode;
        Rect screen, source;
    };
    const Case cases[] = {
        {ScaleMode::StretchToFill, Rect(0, 0, 100, 100), Rect(0, 0, 1, 1)},
        {ScaleMode::ScaleAndCrop, Rect(0, 0, 100, 100), Rect(0.25f, 0, 0.5f, 1)},
        {ScaleMode::ScaleToFit, Rect(0, 25, 100, 50), Rect(0, 0, 1, 1)},
    };
    for (const Case& c : cases)
    {
        s_TextureDraws.clear();
        Send(InputEvent::kRepaint, -1, -1, [&] { GUI::DrawTexture(Rect(0, 0, 100, 100), image, c.mode, true, 2.0f); });
        ASSERT_EQ(s_TextureDraws.size(), 1u) << int(c.mode);
        EXPECT_EQ(s_TextureDraws[0].screenRect, c.screen) << int(c.mode);
        EXPECT_EQ(s_TextureDraws[0].sourceRect, c.source) << int(c.mode);
        EXPECT_EQ(s_TextureDraws[0].texture, static_cast<ScriptingObject*>(image.Get()));
    }
    s_TextureDraws.clear();
    Send(InputEvent::kRepaint, -1, -1, [&] { GUI::DrawTexture(Rect(0, 0, 100, 100), image, ScaleMode(3), true, 2.0f); });
    Send(InputEvent::kLayout, -1, -1, [&] { GUI::DrawTexture(Rect(0, 0, 100, 100), image, ScaleMode::StretchToFill, true, 2.0f); });
    EXPECT_TRUE(s_TextureDraws.empty());
    image->m_CachedPtr = nullptr;
    LogCapture log;
    Send(InputEvent::kRepaint, -1, -1, [&] { GUI::DrawTexture(Rect(0, 0, 100, 100), Ref<ReravUveruv::Texture>()); });
    EXPECT_TRUE(log.Contains("null texture passed to GUI.DrawTexture"));
    EXPECT_TRUE(s_TextureDraws.empty());
}
