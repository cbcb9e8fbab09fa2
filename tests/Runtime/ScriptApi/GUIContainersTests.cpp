// GUI's sliders (paging on the virtual clock, jumps and drags), scroll views (ids, wheel, clip
// offset) and windows (declaration, order, focus, modal refusals, dragging) over the script GUI world.
#include "tests/Shared/GUIWindowPass.h"
#include "tests/Shared/ScriptGUIWorld.h"

#include "tests/Runtime/BaseClasses/LogCapture.h"

#include "Platform/ScriptRuntime/ScriptingMarshal.h"

#include <cmath>
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/ScriptApi/GUIContainers.h"

using namespace ReravUveruv;

namespace
{
// The window function runs straight from the native windows, as the module's call does.
bool CallWindowDirectly(GUIWindow& window)
{
    try
    {
        GUI::CallWindowDelegate(Ref<ScriptRuntime::MulticastDelegate>(
                                    static_cast<ScriptRuntime::MulticastDelegate*>(window.function.Get())),
                                window.id, Ref<GUISkin>(), window.forceRect, window.position.width,
                                window.position.height, Ref<GUIStyle>());
        return false;
    }
    catch (const ScriptRuntime::ThrownScriptException&)
    {
        return true;
    }
}

class GUIContainersTest : public scriptgui::ScriptGUIWorld
{
protected:
    void SetUp() override
    {
        ScriptGUIWorld::SetUp();
        SetCallWindowFunction(&CallWindowDirectly);
        trough = NewStyle();
        thumb = NewStyle();
    }
    void TearDown() override
    {
        SetCallWindowFunction(nullptr);
        trough = nullptr;
        thumb = nullptr;
        ScriptGUIWorld::TearDown();
    }
    float Slide(int type, float x, float value, float start, float end, float size)
    {
        float result = value;
        Send(type, x, 5, [&] {
            const int id = GUIUtility::GetControlID(GUI::sliderHint(), FocusType::Passive);
            result = GUI::Slider(Rect(0, 0, 100, 10), value, size, start, end, trough, thumb, true, id);
        });
        return result;
    }
    // One event as the GUI manager sends it: a layout pass, then the event's own pass, each with the
    // windows around `body` (the layout pass declares the windows the event pass reaches first).
    void Frame(const InputEvent& e, const std::function<void()>& body)
    {
        InputEvent layout = e;
        layout.type = InputEvent::kLayout;
        Pass(layout, body);
        if (e.type != InputEvent::kLayout)
            Pass(e, body);
    }
    void Pass(const InputEvent& e, const std::function<void()>& body)
    {
        guiwindowtest::WindowPass(*state, e, objectState, body);
    }
    Ref<GUIStyle> trough, thumb;
};
} // namespace

TEST_F(GUIContainersTest, TroughPagingStepsAtOnceAfter250msThenEvery30msUntilTheThumbCoversThePointer)
{
    float v = Slide(InputEvent::kMouseDown, 80, 0, 0, 100, 10);
    EXPECT_FLOAT_EQ(v, 9) << "the first page at once";
    EXPECT_TRUE(GUI::get_changed());
    v = Slide(InputEvent::kRepaint, 80, v, 0, 100, 10);
    EXPECT_FLOAT_EQ(v, 9) << "not before 250 ms";
    clock.Advance(0.25);
    v = Slide(InputEvent::kRepaint, 80, v, 0, 100, 10);
    EXPECT_FLOAT_EQ(v, 18);
    v = Slide(InputEvent::kRepaint, 80, v, 0, 100, 10);
    EXPECT_FLOAT_EQ(v, 18) << "the next one waits 30 ms";
    for (int i = 0; i < 20 && GUIUtility::get_hotControl() != 0; ++i)
    {
        clock.Advance(0.03);
        v = Slide(InputEvent::kRepaint, 80, v, 0, 100, 10);
    }
    EXPECT_EQ(GUIUtility::get_hotControl(), 0) << "the thumb reached the pointer";
    EXPECT_GE(v + 10, 80);
    EXPECT_LE(v, 80);

    GUIUtility::set_hotControl(0);
    EXPECT_FLOAT_EQ(Slide(InputEvent::kMouseDown, 80, 50, 100, 0, 10), 41) << "a reversed scrollbar pages by -9";
}

TEST_F(GUIContainersTest, APlainSliderJumpsUnderThePointerDragsAndClampsAndEmptyOrNaNRangesStayFinite)
{
    // No thumb size: the value under the pointer is the position itself.
    float v = Slide(InputEvent::kMouseDown, 40, 0, 0, 100, 0);
    EXPECT_FLOAT_EQ(v, 40);
    v = Slide(InputEvent::kMouseDrag, 60, v, 0, 100, 0);
    EXPECT_FLOAT_EQ(v, 60);
    Slide(InputEvent::kMouseUp, 60, v, 0, 100, 0);

    // Grabbing the thumb of a sized slider and dragging past the end stops at the end minus size.
    v = Slide(InputEvent::kMouseDown, 5, 0, 0, 100, 10);
    EXPECT_FLOAT_EQ(v, 0) << "grabbed, not paged";
    v = Slide(InputEvent::kMouseDrag, 500, v, 0, 100, 10);
    EXPECT_FLOAT_EQ(v, 90);
    Slide(InputEvent::kMouseUp, 500, v, 0, 100, 10);

    for (const float bound : {0.0f, std::nanf("")})
    {
        const float r = Slide(InputEvent::kMouseDown, 50, 3, 0, bound, -4);
        EXPECT_TRUE(std::isfinite(r)) << bound;
        Slide(InputEvent::kRepaint, 50, r, 0, bound, -4);
        GUIUtility::set_hotControl(0);
    }
}

TEST_F(GUIContainersTest, TheSliderHandlerCannotBeMarshalled)
{
    unsigned char fields[sizeof(SliderHandler)] = {};
    unsigned char native[sizeof(SliderHandler)];
    const auto raised = scripttest::Raised(
        [&] { ScriptRuntime::MarshalStructureToNative(ScriptRuntime::ClassOf<SliderHandler>(), fields, native); });
    EXPECT_EQ(raised.second,
              "Cannot marshal field 'slider' of type 'SliderHandler': Reference type field marshaling is not supported.");
}

TEST_F(GUIContainersTest, AScrollViewTakesItsIdsScrollsByTheWheelAndRoundsItsClipOffset)
{
    Ref<GUIStyle> none = GUIStyle::get_none();
    int after[3] = {};
    const int types[3] = {InputEvent::kLayout, InputEvent::kMouseMove, InputEvent::kRepaint};
    for (int i = 0; i < 3; ++i)
        Send(types[i], 5, 5, [&] {
            GUI::BeginScrollView(Rect(0, 0, 100, 100), Vector2(), Rect(0, 0, 50, 50), false, false, none, none, none);
            GUI::EndScrollView();
            after[i] = GUIUtility::GetControlID(FocusType::Passive);
        });
    EXPECT_EQ(after[0], after[1]) << "six ids on layout, three per bar otherwise";
    EXPECT_EQ(after[1], after[2]);

    Vector2 offset;
    Send(InputEvent::kRepaint, 5, 5, [&] {
        GUI::BeginScrollView(Rect(0, 0, 100, 100), Vector2(0.5f, 1.5f), Rect(0, 0, 500, 500), false, false, none, none,
                             none);
        offset = Vector2(state->clipState.GetClips().back().scrollOffset.x,
                         state->clipState.GetClips().back().scrollOffset.y);
        GUI::EndScrollView();
    });
    EXPECT_EQ(offset, Vector2(0, -2));

    InputEvent wheel = Mouse(InputEvent::kScrollWheel, 50, 50);
    wheel.delta = Vector2f(0, 3);
    EXPECT_EQ(InputEvent::kUsed, Send(wheel, [&] {
                  GUI::BeginScrollView(Rect(0, 0, 100, 100), Vector2(), Rect(0, 0, 100, 130), false, false, none, none,
                                       none);
                  GUI::EndScrollView();
              }));
    Vector2 scrolled;
    Send(InputEvent::kRepaint, 5, 5, [&] {
        scrolled = GUI::BeginScrollView(Rect(0, 0, 100, 100), Vector2(), Rect(0, 0, 100, 130), false, false, none, none,
                                        none);
        GUI::EndScrollView();
    });
    EXPECT_EQ(scrolled, Vector2(0, 30)) << "60 clamped to the overflow";

    wheel.mousePosition = Vector2f(150, 50);
    EXPECT_EQ(InputEvent::kScrollWheel, Send(wheel, [&] {
                  GUI::BeginScrollView(Rect(0, 0, 100, 100), Vector2(), Rect(0, 0, 100, 130), false, false, none, none,
                                       none);
                  GUI::EndScrollView();
              })) << "outside the view";

    Send(InputEvent::kRepaint, 5, 5, [&] {
        EXPECT_EQ("System.InvalidOperationException", scripttest::Raised([] { GUI::EndScrollView(); }).first);
    });
}

TEST_F(GUIContainersTest, WindowsComeToTheFrontOnAClickAreDeletedWhenUndeclaredAndRefuseASecondModal)
{
    int ran = 0;
    const GUI::WindowFunction body = GUI::WindowFunction::From([&](int32_t) { ++ran; });
    Rect a, b;
    const auto declare = [&] {
        a = GUI::DoWindow(1, Rect(0, 0, 100, 100), body, ReravUveruv::GUIContent::get_none(), NewStyle(), Ref<GUISkin>(), false);
        b = GUI::DoWindow(2, Rect(50, 50, 100, 100), body, ReravUveruv::GUIContent::get_none(), NewStyle(), Ref<GUISkin>(), false);
    };
    Frame(Mouse(InputEvent::kLayout, 0, 0), declare);
    GUIWindowState* windows = state->multiFrameState.windows.get();
    ASSERT_NE(windows, nullptr);
    ASSERT_EQ(windows->windows.size(), 2u);
    EXPECT_EQ(ran, 2) << "both take part in the layout";

    // A click where only window 1 lies.
    Frame(Mouse(InputEvent::kMouseDown, 10, 10), declare);
    EXPECT_EQ(windows->focusedWindowID, 1);
    EXPECT_EQ(windows->windows[0]->id, 1);
    EXPECT_EQ(windows->windows[0]->depth, 0);
    Frame(Mouse(InputEvent::kMouseDown, 300, 300), declare);
    EXPECT_EQ(windows->focusedWindowID, -1) << "empty space takes focus away";

    Frame(Mouse(InputEvent::kLayout, 0, 0), [&] {
        GUI::DoWindow(2, Rect(50, 50, 100, 100), body, ReravUveruv::GUIContent::get_none(), NewStyle(), Ref<GUISkin>(), false);
    });
    ASSERT_EQ(windows->windows.size(), 1u) << "window 1 was not declared";
    EXPECT_EQ(windows->windows[0]->id, 2);

    LogCapture log;
    Frame(Mouse(InputEvent::kRepaint, 0, 0), [&] {
        GUI::DoModalWindow(5, Rect(0, 0, 10, 10), body, ReravUveruv::GUIContent::get_none(), NewStyle(), Ref<GUISkin>());
        const Rect refused =
            GUI::DoModalWindow(6, Rect(1, 2, 3, 4), body, ReravUveruv::GUIContent::get_none(), NewStyle(), Ref<GUISkin>());
        EXPECT_EQ(refused, Rect(1, 2, 3, 4));
        GUI::DoModalWindow(2, Rect(50, 50, 100, 100), body, ReravUveruv::GUIContent::get_none(), NewStyle(), Ref<GUISkin>());
        GUI::DragWindow();
    });
    EXPECT_TRUE(log.Contains("You cannot show two modal windows at once"));
    EXPECT_TRUE(log.Contains("Attempting to show modal windows at once; the newer windows will not be modal"));
    EXPECT_TRUE(log.Contains("Dragwindow can only be called within a window callback"));
}

TEST_F(GUIContainersTest, DraggingMovesAWindowOnceAndAWindowInsideAWindowIsRefused)
{
    Rect inner(9, 9, 9, 9);
    const GUI::WindowFunction body = GUI::WindowFunction::From([&](int32_t) {
        inner = GUI::DoWindow(9, Rect(0, 0, 5, 5), GUI::WindowFunction(), ReravUveruv::GUIContent::get_none(), NewStyle(),
                              Ref<GUISkin>(), false);
        GUI::DragWindow();
    });
    Rect at;
    const auto declare = [&] {
        at = GUI::DoWindow(1, Rect(10, 10, 100, 100), body, ReravUveruv::GUIContent::get_none(), NewStyle(), Ref<GUISkin>(), false);
    };
    LogCapture log;
    Frame(Mouse(InputEvent::kLayout, 0, 0), declare);
    EXPECT_EQ(inner, Rect(0, 0, 0, 0));
    EXPECT_TRUE(log.Contains("You called GUI.Window inside a another window's function"));
    Frame(Mouse(InputEvent::kMouseDown, 20, 20), declare);
    InputEvent drag = Mouse(InputEvent::kMouseDrag, 50, 25);
    drag.delta = Vector2f(30, 5);
    Frame(drag, declare);
    EXPECT_EQ(at, Rect(40, 15, 100, 100)) << "the same frame's declaration gets the dragged position";
    Frame(Mouse(InputEvent::kMouseUp, 50, 25), declare);
    EXPECT_EQ(GUIUtility::get_hotControl(), 0);
    EXPECT_EQ(at, Rect(10, 10, 100, 100)) << "then the rect given";
    EXPECT_EQ(IMGUI::GetWindowRect(*state, 1), Rectf(10, 10, 100, 100));
    IMGUI::MoveWindowFromLayout(*state, 1, Rectf(1, 1, 5, 5));
    EXPECT_EQ(IMGUI::GetWindowRect(*state, 1), Rectf(1, 1, 5, 5));
    EXPECT_EQ(IMGUI::GetWindowRect(*state, 77), Rectf(0, 0, 0, 0));
}

TEST_F(GUIContainersTest, AThinThumbIsGrabbedInItsTwelvePixelBand)
{
    thumb->set_fixedWidth(4);
    // Range 0..100 over 96 pixels: the 4-pixel thumb of value 50 lies at 48..52.
    for (const float x : {45.0f, 55.0f})
    {
        GUIUtility::set_hotControl(0);
        EXPECT_FLOAT_EQ(Slide(InputEvent::kMouseDown, x, 50, 0, 100, 0), 50) << x << " grabs the thumb";
        Slide(InputEvent::kMouseUp, x, 50, 0, 100, 0);
    }
    EXPECT_NE(Slide(InputEvent::kMouseDown, 57, 50, 0, 100, 0), 50) << "outside the band the thumb jumps";
}

TEST_F(GUIContainersTest, AnArrowStepsAtOnceAfter250msThenEvery30msAndTheOtherArrowWaitsAgain)
{
    Ref<GUIStyle> left = NewStyle(), right = NewStyle();
    left->set_fixedWidth(10);
    right->set_fixedWidth(10);
    float value = 50;
    const auto bar = [&](int type, float x) {
        Send(type, x, 5, [&] {
            value = GUI::Scroller(Rect(0, 0, 120, 10), value, 10, 0, 100, trough, thumb, left, right, true);
        });
    };
    bar(InputEvent::kMouseDown, 115);
    bar(InputEvent::kRepaint, 115);
    EXPECT_FLOAT_EQ(value, 60) << "the first repaint steps";
    bar(InputEvent::kRepaint, 115);
    EXPECT_FLOAT_EQ(value, 60);
    clock.Advance(0.25);
    bar(InputEvent::kRepaint, 115);
    EXPECT_FLOAT_EQ(value, 70);
    clock.Advance(0.03);
    bar(InputEvent::kRepaint, 115);
    EXPECT_FLOAT_EQ(value, 80);
    bar(InputEvent::kMouseUp, 115);
    EXPECT_EQ(GUI::scrollRepeatOwner(), 0) << "the release resets the owner";

    bar(InputEvent::kMouseDown, 5);
    bar(InputEvent::kRepaint, 5);
    EXPECT_FLOAT_EQ(value, 70);
    clock.Advance(0.03);
    bar(InputEvent::kRepaint, 5);
    EXPECT_FLOAT_EQ(value, 70) << "the other arrow waits the 250 ms again";
    clock.Advance(0.22);
    bar(InputEvent::kRepaint, 5);
    EXPECT_FLOAT_EQ(value, 60);
    bar(InputEvent::kMouseUp, 5);
}

TEST_F(GUIContainersTest, AGroupTakesItsIdAndDrawsOnlyWithAContentOrAStyle)
{
    int afterGroup = 0, afterPlainGroup = 0;
    Send(InputEvent::kRepaint, 5, 5, [&] {
        GUI::BeginGroup(Rect(10, 10, 50, 50));
        GUI::EndGroup();
        afterPlainGroup = GUIUtility::GetControlID(FocusType::Passive);
    });
    EXPECT_TRUE(scriptgui::s_StyleDraws.empty()) << "the empty content and style draw nothing";
    EXPECT_FALSE(GUIUtility::get_mouseUsed());
    Send(InputEvent::kRepaint, 5, 5, [&] {
        GUI::BeginGroup(Rect(10, 10, 50, 50), ReravUveruv::GUIContent::get_none(), trough);
        GUI::EndGroup();
        afterGroup = GUIUtility::GetControlID(FocusType::Passive);
    });
    EXPECT_EQ(afterGroup, afterPlainGroup) << "both took their id";
    EXPECT_EQ(DrawsOf(trough).size(), 1u);
}

TEST_F(GUIContainersTest, AModalWindowHidesPressesFromTheScriptsAndKeysReachOnlyTheFocusedWindow)
{
    std::vector<int> ran;
    const GUI::WindowFunction body = GUI::WindowFunction::From([&](int32_t id) { ran.push_back(id); });
    int typeBehind = -1;
    bool modal = true;
    const auto declare = [&] {
        GUI::DoWindow(1, Rect(0, 0, 50, 50), body, ReravUveruv::GUIContent::get_none(), NewStyle(), Ref<GUISkin>(),
                      false);
        GUI::DoWindow(2, Rect(100, 0, 50, 50), body, ReravUveruv::GUIContent::get_none(), NewStyle(), Ref<GUISkin>(),
                      false);
        if (modal)
            GUI::DoModalWindow(3, Rect(200, 200, 20, 20), body, ReravUveruv::GUIContent::get_none(), NewStyle(),
                               Ref<GUISkin>());
        typeBehind = int(Event::get_current()->get_type());
    };
    Frame(Mouse(InputEvent::kMouseDown, 120, 10), declare);
    EXPECT_EQ(typeBehind, int(EventType::Ignore)) << "the script behind the modal window";

    modal = false;
    Frame(Mouse(InputEvent::kLayout, 0, 0), declare); // the modal window goes
    Frame(Mouse(InputEvent::kMouseDown, 120, 10), declare);
    ASSERT_EQ(state->multiFrameState.windows->focusedWindowID, 2);
    InputEvent key;
    key.type = InputEvent::kKeyDown;
    key.keycode = 'a';
    Pass(Mouse(InputEvent::kLayout, 0, 0), declare);
    ran.clear();
    Pass(key, declare);
    EXPECT_EQ(ran, std::vector<int>{2}) << "only the focused window";
    Frame(Mouse(InputEvent::kMouseDown, 300, 300), declare);
    Pass(Mouse(InputEvent::kLayout, 0, 0), declare);
    ran.clear();
    Pass(key, declare);
    EXPECT_TRUE(ran.empty()) << "no focused window, no window";
}

TEST_F(GUIContainersTest, ScrollBarsShowAsNeededAndNarrowTheClipByTheirSizeAndMargin)
{
    Ref<GUISkin> skin = MakeSkin();
    Ref<GUIStyle> vertical = skin->m_verticalScrollbar;
    Ref<GUIStyle> horizontal = skin->m_horizontalScrollbar;
    vertical->set_fixedWidth(12);
    vertical->get_margin()->set_left(2);
    horizontal->set_fixedHeight(8);
    struct Case
    {
        Rect view;
        bool alwaysVertical;
        Rect clip;
        bool horizontalDrawn, verticalDrawn;
    };
    const Case cases[] = {
        {Rect(0, 0, 50, 50), true, Rect(0, 0, 86, 100), false, true},   // shown although the content fits
        {Rect(0, 0, 90, 200), false, Rect(0, 0, 86, 92), true, true},   // taller, then wider than the narrowed clip
        {Rect(0, 0, 80, 200), false, Rect(0, 0, 86, 100), false, true}, // taller only
        {Rect(0, 0, 50, 50), false, Rect(0, 0, 100, 100), false, false}, // fits
    };
    for (const Case& c : cases)
    {
        scriptgui::s_StyleDraws.clear();
        Rect clip;
        Send(InputEvent::kRepaint, -1, -1, [&] {
            GUI::set_skin(skin);
            GUI::BeginScrollView(Rect(0, 0, 100, 100), Vector2(), c.view, false, c.alwaysVertical, horizontal, vertical,
                                 GUIStyle::get_none());
            const Rectf& pushed = state->clipState.GetClips().back().screenRect;
            clip = Rect(pushed.x, pushed.y, pushed.width, pushed.height);
            GUI::EndScrollView();
        });
        EXPECT_EQ(clip, c.clip) << c.view.width() << " x " << c.view.height();
        EXPECT_EQ(!DrawsOf(horizontal).empty(), c.horizontalDrawn) << c.view.width();
        EXPECT_EQ(!DrawsOf(vertical).empty(), c.verticalDrawn) << c.view.width();
    }
}

TEST_F(GUIContainersTest, AWindowCallRunsWithTheWindowsSkinAndRestoresTheCallersEvenWhenItRaises)
{
    Ref<GUISkin> outer = MakeSkin(), inner = MakeSkin();
    Ref<GUISkin> seen;
    const GUI::WindowFunction body = GUI::WindowFunction::From([&](int32_t) { seen = GUI::get_skin(); });
    Send(InputEvent::kRepaint, -1, -1, [&] {
        GUI::set_skin(outer);
        GUI::CallWindowDelegate(Ref<ScriptRuntime::MulticastDelegate>(body.Get()), 4, inner, false, 10, 10,
                                Ref<GUIStyle>());
        EXPECT_EQ(seen.Get(), inner.Get());
        EXPECT_EQ(GUI::get_skin().Get(), outer.Get());
        EXPECT_EQ("System.NullReferenceException", scripttest::Raised([&] {
                      GUI::CallWindowDelegate(Ref<ScriptRuntime::MulticastDelegate>(), 4, inner, false, 10, 10,
                                              Ref<GUIStyle>());
                  }).first);
        EXPECT_EQ(GUI::get_skin().Get(), outer.Get());
    });
    seen = nullptr;
}

TEST_F(GUIContainersTest, TheContainersRaiseOutsideOnGUI)
{
    Ref<GUIStyle> none = GUIStyle::get_none();
    const GUI::WindowFunction body = GUI::WindowFunction::From([](int32_t) {});
    const std::function<void()> calls[] = {
        [&] { GUI::BeginGroup(Rect(0, 0, 1, 1)); },
        [&] { GUI::EndGroup(); },
        [&] { GUI::BeginScrollView(Rect(0, 0, 1, 1), Vector2(), Rect(), false, false, none, none, none); },
        [&] { GUI::EndScrollView(); },
        [&] { GUI::Slider(Rect(0, 0, 1, 1), 0, 0, 0, 1, trough, thumb, true, 1); },
        [&] { GUI::Window(1, Rect(0, 0, 1, 1), body, ReravUveruv::GUIContent::get_none(), none); },
        [&] { GUI::ModalWindow(1, Rect(0, 0, 1, 1), body, String("m")); },
    };
    for (size_t i = 0; i < std::size(calls); ++i)
        EXPECT_EQ("System.ArgumentException", scripttest::Raised(calls[i]).first) << i;
}

TEST_F(GUIContainersTest, TheWindowCallsPassTheirFlagsAndKeepTheScriptsStyleAndSkin)
{
    const GUI::WindowFunction body = GUI::WindowFunction::From([](int32_t) {});
    Ref<GUIStyle> style = NewStyle();
    Ref<GUISkin> skin = MakeSkin();
    Send(InputEvent::kLayout, 0, 0, [&] {
        GUI::DoWindow(1, Rect(0, 0, 10, 10), body, ReravUveruv::GUIContent::get_none(), style, skin, false);
        GUI::DoWindow(2, Rect(0, 0, 10, 10), body, ReravUveruv::GUIContent::get_none(), style, skin, true);
        GUI::DoModalWindow(3, Rect(0, 0, 10, 10), body, ReravUveruv::GUIContent::get_none(), style, skin);
    });
    GUIWindowState& windows = *state->multiFrameState.windows;
    EXPECT_FALSE(windows.FindWindow(1)->forceRect);
    EXPECT_TRUE(windows.FindWindow(2)->forceRect);
    ASSERT_NE(windows.modalWindow, nullptr);
    EXPECT_EQ(windows.modalWindow->id, 3);
    EXPECT_TRUE(windows.modalWindow->forceRect);
    EXPECT_EQ(windows.FindWindow(1)->style.Get(), static_cast<ScriptingObject*>(style.Get()));
    EXPECT_EQ(windows.FindWindow(1)->skin.Get(), static_cast<ScriptingObject*>(skin.Get()));
    windows.ReleaseScriptingObjects();
    EXPECT_EQ(windows.FindWindow(1)->function.Get(), nullptr);
}
