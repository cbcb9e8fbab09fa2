#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
InputEvent MouseEvent(int type, Vector2f position, Vector2f delta = Vector2f(0, 0))
{
    InputEvent event;
    event.type = type;
    event.mousePosition = position;
    event.delta = delta;
    return event;
}

TEST(GUIClipState, MouseThroughNestedClips)
{
    GUIClipState clips;
    InputEvent event = MouseEvent(InputEvent::kMouseDown, Vector2f(15, 20), Vector2f(1, 2));
    clips.BeginOnGUI(event);
    ASSERT_EQ(1u, clips.GetClips().size());
    EXPECT_EQ(Rectf(-10000, -10000, 40000, 40000), clips.GetClips()[0].rect);
    EXPECT_EQ(10000.0f, clips.GetClips()[0].scrollOffset.x);
    EXPECT_EQ(15.0f, event.mousePosition.x);
    EXPECT_EQ(20.0f, event.mousePosition.y);

    // A parent at (0, 0) scrolled (0, -50), a clip at (10, 10) inside it.
    clips.Push(event, Rectf(0, 0, 100, 100), Vector2f(0, -50), Vector2f(0, 0), false);
    clips.Push(event, Rectf(10, 10, 50, 80), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(5.0f, event.mousePosition.x);
    EXPECT_EQ(60.0f, event.mousePosition.y);
    EXPECT_EQ(1.0f, event.delta.x);
    EXPECT_EQ(2.0f, event.delta.y);
    // The clip's rect is (10, 0, 50, 40) absolute after the cut at the parent's top edge.
    EXPECT_EQ(Rectf(10, 0, 50, 40), clips.GetClips().back().rect);
    EXPECT_NE(0, clips.insideClip);

    clips.Pop(event);
    EXPECT_EQ(15.0f, event.mousePosition.x);
    EXPECT_EQ(70.0f, event.mousePosition.y);
    clips.Pop(event);
    clips.EndOnGUI(event);
    EXPECT_TRUE(clips.GetClips().empty());
    EXPECT_EQ(15.0f, event.mousePosition.x);
    EXPECT_EQ(20.0f, event.mousePosition.y);
    EXPECT_EQ(1.0f, event.delta.x);
}

TEST(GUIClipState, CuttingAndContainment)
{
    GUIClipState clips;
    InputEvent event = MouseEvent(InputEvent::kMouseDown, Vector2f(20, 20));
    clips.BeginOnGUI(event);
    clips.Push(event, Rectf(10, 10, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);

    // Partly left of and above the parent: the rect starts at its edges, the content origin stays.
    clips.Push(event, Rectf(-5, -8, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(Rectf(10, 10, 45, 42), clips.GetClips().back().rect);
    const Vector2f origin(clips.GetClips().back().rect.x + clips.GetClips().back().scrollOffset.x,
                          clips.GetClips().back().rect.y + clips.GetClips().back().scrollOffset.y);
    EXPECT_EQ(5.0f, origin.x);
    EXPECT_EQ(2.0f, origin.y);
    EXPECT_EQ(15.0f, event.mousePosition.x);
    clips.Pop(event);

    // Fully outside: zero size, never inside.
    clips.Push(event, Rectf(200, 5, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(0.0f, clips.GetClips().back().rect.width);
    EXPECT_EQ(0, clips.insideClip);
    clips.Pop(event);

    // The inside test is half-open: the left and top edges count, the right and bottom do not.
    struct Case
    {
        Vector2f mouse;
        bool inside;
    } cases[] = {{{10, 10}, true}, {{109.9f, 109.9f}, true}, {{110, 50}, false}, {{50, 110}, false}, {{9.9f, 50}, false}};
    for (const Case& c : cases)
    {
        GUIClipState probe;
        InputEvent e = MouseEvent(InputEvent::kMouseDown, c.mouse);
        probe.BeginOnGUI(e);
        probe.Push(e, Rectf(10, 10, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
        EXPECT_EQ(c.inside, probe.insideClip != 0) << c.mouse.x << ", " << c.mouse.y;
    }

    // The scroll-wheel delta is the scroll amount through every clip.
    GUIClipState wheel;
    InputEvent scroll = MouseEvent(InputEvent::kScrollWheel, Vector2f(30, 30), Vector2f(0, 3));
    wheel.BeginOnGUI(scroll);
    wheel.Push(scroll, Rectf(10, 10, 100, 100), Vector2f(4, 5), Vector2f(0, 0), false);
    wheel.Push(scroll, Rectf(3, 3, 50, 50), Vector2f(0, -20), Vector2f(0, 0), false);
    EXPECT_EQ(0.0f, scroll.delta.x);
    EXPECT_EQ(3.0f, scroll.delta.y);
}

TEST(GUIClipState, MisuseIsLoggedAndTolerated)
{
    GUIClipState clips;
    InputEvent event = MouseEvent(InputEvent::kMouseDown, Vector2f(15, 20));
    {
        ConsoleCapture console;
        clips.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        clips.EndOnGUI(event);
        EXPECT_NE(std::string::npos, console.Text().find("GUIClip pushing empty stack not allowed."));
        EXPECT_NE(std::string::npos, console.Text().find("GUI Error: You are popping more GUIClips than you are "
                                                         "pushing. Make sure they are balanced)"));
    }
    {
        ConsoleCapture console;
        clips.BeginOnGUI(event);
        clips.Pop(event);
        EXPECT_NE(std::string::npos, console.Text().find("Invalid GUIClip stack popping"));
        clips.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        clips.EndOnGUI(event);
        EXPECT_NE(std::string::npos, console.Text().find("GUI Error: You are pushing more GUIClips than you are "
                                                         "popping. Make sure they are balanced)"));
        EXPECT_EQ(1u, clips.GetClips().size()) << "only the last clip goes";
    }
    {
        // Ignored and used events are not checked; the next BeginOnGUI starts clean.
        ConsoleCapture console;
        InputEvent ignored = MouseEvent(InputEvent::kIgnore, Vector2f(0, 0));
        clips.EndOnGUI(ignored);
        clips.EndOnGUI(ignored);
        clips.BeginOnGUI(event);
        EXPECT_EQ(1u, clips.GetClips().size());
        EXPECT_EQ("", console.Text());
    }
    {
        ConsoleCapture console;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(2, 2, 1));
        clips.SetMatrix(event, scale);
        EXPECT_EQ(7.5f, event.mousePosition.x);
        Matrix4x4f flat;
        flat.SetScale(Vector3f(1, 1, 0));
        clips.SetMatrix(event, flat);
        EXPECT_NE(std::string::npos, console.Text().find("Ignoring invalid matrix assinged to GUI.matrix - the matrix "
                                                         "needs to be invertible. Did you scale by 0 on Z-axis?"));
        EXPECT_EQ(2.0f, clips.GetMatrix().Get(0, 0));
        EXPECT_EQ(7.5f, event.mousePosition.x);
    }
}

class GUIClipRepaintTest : public GfxDeviceTestFixture
{
protected:
    GUIClipRepaintTest()
    {
        screen.SetResolutionImmediate(200, 100, false, 60);
        SetScreenManager(&screen);
        SetGfxDevice(&device);
    }
    ~GUIClipRepaintTest() override
    {
        SetGfxDevice(nullptr);
        SetScreenManager(nullptr);
        CleanupGUIState(0);
        CleanupGlobalGUIState();
    }
    TestScreenManager screen;
    RecordingGfxDevice device;
};

TEST_F(GUIClipRepaintTest, RepaintSetsViewportAndMatrices)
{
    GUIClipState clips;
    InputEvent event = MouseEvent(InputEvent::kRepaint, Vector2f(0, 0));
    clips.BeginOnGUI(event);
    clips.Push(event, Rectf(10, 20, 50, 40), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(2u, device.Log().Count("SetViewport"));
    EXPECT_EQ(2u, device.Log().Count("SetProjectionMatrix"));
    EXPECT_EQ(2u, device.Log().Count("SetViewMatrix"));
    EXPECT_EQ(2u, device.Log().Count("SetWorldMatrix"));
    const std::vector<std::string> lines = device.Log().Lines();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "SetViewport((0, 0, 200, 100))"));

    // A local point l of the clip lands on target pixel (rect position + scroll + l): check (0, 0).
    const Matrix4x4f world = device.GetWorldMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    Matrix4x4f clip = projection;
    clip *= world;
    const Vector4f ndc = clip.MultiplyVector4(Vector4f(0, 0, 0, 1));
    EXPECT_NEAR(10.0f, (ndc.x / ndc.w + 1) * 0.5f * 200, 0.51f);
    EXPECT_NEAR(20.0f, (1 - ndc.y / ndc.w) * 0.5f * 100, 0.51f);

    // Mouse and layout passes leave the device alone.
    device.Log().Clear();
    InputEvent down = MouseEvent(InputEvent::kMouseDown, Vector2f(0, 0));
    clips.BeginOnGUI(down);
    clips.Push(down, Rectf(10, 20, 50, 40), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_TRUE(device.Log().Lines().empty());
}

// The clip shaders' matrix after a repaint push: the visible rect's edges sample the inner texels.
TEST_F(GUIClipRepaintTest, RepaintHandsTheVisibleRectToTheClipShaders)
{
    GUIClipState clips;
    InputEvent event = MouseEvent(InputEvent::kRepaint, Vector2f(0, 0));
    clips.BeginOnGUI(event);
    clips.Push(event, Rectf(10, 20, 80, 40), Vector2f(0, -30), Vector2f(0, 0), false);
    const Rectf visible = GUIStyle::GetGUIClipRect();
    EXPECT_EQ(0.0f, visible.x);
    EXPECT_EQ(30.0f, visible.y) << "the visible rect is in the clip's content coordinates";
    EXPECT_EQ(80.0f, visible.width);
    EXPECT_STREQ("_GUIClipTextureMatrix", GetBuiltinMatrixParamName(GUIStyle::kClipTextureMatrixParam));
    const Matrix4x4f& uv = device.m_BuiltinParamValues.matrices[GUIStyle::kClipTextureMatrixParam];
    const Vector3f first = uv.MultiplyPoint3(Vector3f(visible.x, visible.y, 0));
    const Vector3f last = uv.MultiplyPoint3(Vector3f(visible.x + 80, visible.y + 40, 0));
    EXPECT_NEAR(0.0625f, first.x, 1e-6f);
    EXPECT_NEAR(0.0625f, first.y, 1e-6f);
    EXPECT_NEAR(0.9375f, last.x, 1e-6f);
    EXPECT_NEAR(0.9375f, last.y, 1e-6f);
    EXPECT_NEAR(0.0625f + 20 * 0.875f / 80, uv.MultiplyPoint3(Vector3f(20, 30, 0)).x, 1e-6f);

    // Pushed fully outside its parent: zero size, and the matrix stays finite, sending every point to
    // the transparent border texel.
    clips.Push(event, Rectf(500, 500, 30, 30), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_TRUE(GUIStyle::IsGUIClipRectEmpty());
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(uv.GetPtr()[i])) << i;
    const Vector3f anywhere = uv.MultiplyPoint3(Vector3f(3, 4, 0));
    EXPECT_EQ(0.0f, anywhere.x);
    EXPECT_EQ(0.0f, anywhere.y);

    clips.Pop(event);
    EXPECT_FALSE(GUIStyle::IsGUIClipRectEmpty()) << "popping back restores the parent's rect";
    clips.Pop(event);
    clips.EndOnGUI(event);
}
}
