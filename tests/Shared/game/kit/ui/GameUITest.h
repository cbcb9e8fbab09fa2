#pragma once
// The game UI harness: screens built by their builders (game/ui/screens) on the real player loop.
//
//   MakePanel<T>(name) a panel on a new rect with its canvas group (the panel kit, PanelKit.h, reads
//                      what it shows)
//   RunFrames(n, dt)   n frames of the player loop on the virtual clock (real time and wall time
//                      move with it, nothing sleeps); each frame runs the shell's input step, the
//                      update with the event system, the canvases' will-render step and the
//                      rendering of every camera and overlay
//   Tap(object)        a touch at the object's screen centre, down and then up over two frames,
//                      through the platform's touch table, the input module and the raycasters, so
//                      canvas groups, sorting and blocking decide what is hit
//   Drag(from, to)     a finger pressed, moved in steps of one frame and lifted, in screen pixels
//   Click(object)      the click executed on the object directly, where placement does not matter
//   Back()             the escape key pressed and released over two frames (the cancel button)
//   TextOf(object)     the text the object, or the first child with text, shows (a rich text
//                      label first, else a UI library text)
//   CanvasDraws()      on the recording device: one line per draw since the last ClearDraws, the
//                      colours of its quads in drawing order
//   MatchesScreenGolden(folder, name)
//                      on OpenGL ES over Mesa: the frame last drawn against a committed PNG
//
// Logic tests draw on the recording device (the default); picture tests derive from
// GameUIPictureTest, one run per OpenGL ES level. The screen is 180 x 320 points at scale 2
// (360 x 640 pixels); the built-in "UI/Default" shader, baked for the device, is every graphic's
// default material.

#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/GLESGoldenFixture.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"
#include "tests/Shared/game/kit/GameAudio.h"

#include "game/text/assets/FontAsset.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class InputManager;
class Shader;
class UIView;
class UITouch;

namespace GameUITests
{
using ScriptRuntime::Ref;

// A recording device that also lists, per draw, the colours of the quads it draws (while it logs).
class CanvasDrawDevice final : public RecordingGfxDevice
{
public:
    CanvasDrawDevice();
    void DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    std::vector<std::string> draws;
};

class GameUITest : public UILibraryTests::UILibraryTest
{
protected:
    static constexpr float kWidthPoints = 180, kHeightPoints = 320, kScale = 2;

    void SetUp() override;
    void TearDown() override;

    void RunFrames(int count, double seconds = 1.0 / 60.0);
    // Frames, with a little wall time for a loopback server's thread, until the condition holds
    // (2000 at the most); whether it held.
    template <class F>
    bool WaitUntil(F done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // A panel of the class on a new rect, its canvas group added first (a panel wakes needing one).
    template <class T>
    Ref<T> MakePanel(const char* name)
    {
        const Ref<ReravUveruv::GameObject> host = MakeRect(name);
        host->AddComponent<ReravUveruv::CanvasGroup>();
        return host->AddComponent<T>();
    }
    void Tap(const Ref<ReravUveruv::GameObject>& target);
    // One finger pressed at a screen point (pixels), moved to another in equal steps of one frame
    // each, and lifted there.
    void Drag(ReravUveruv::Vector2 from, ReravUveruv::Vector2 to, int steps = 4);
    // One finger's touch phase (UITouchPhase: 0 began, 1 moved, 3 ended) at screen pixels, published
    // with every live finger at the next frame; finger 1 is a second finger on the screen.
    void Touch(int phase, ReravUveruv::Vector2 pixels, int finger = 0);
    // The density the screen reports (0, unknown, by default).
    void SetScreenDpi(float dpi);
    // The screen's size in pixels (the layout of the canvases follows at the next frame).
    void SetScreenSize(int width, int height);
    void Click(const Ref<ReravUveruv::GameObject>& target);
    void Back();
    static std::string TextOf(const Ref<ReravUveruv::GameObject>& target);
    // The object's rect centre in screen pixels (origin bottom-left), through its canvas's camera
    // when it has one.
    static ReravUveruv::Vector2 ScreenCentre(const Ref<ReravUveruv::GameObject>& target);

    std::vector<std::string> CanvasDraws() const;
    void ClearDraws();

    RGBA8Image ReadScreen();
    ::testing::AssertionResult MatchesScreenGolden(const std::string& folder, const std::string& name);
    // DejaVu Sans at that size for the UI library's labels (made on first use for this test).
    Ref<ReravUveruv::Font> LabelFont(int size = 14);
    // The game's default font for the rich text labels (tests/Shared/game/kit/ui/DefaultTextFont.h),
    // made on first use for this test.
    Ref<Game::Text::LumitextFont> TextFont();

    // An asset the test made for the device: destroyed before the device goes, in reverse order.
    void Keep(Object* object) { m_Kept.insert(m_Kept.begin(), object); }
    // The baked "UI/Default" material every graphic draws with by default.
    const Ref<ReravUveruv::Material>& UIMaterial() const { return m_UIMaterial; }

    // The OpenGL ES level of a picture test; null draws on the recording device.
    virtual const glestest::GLESLevel* Level() const { return nullptr; }

    InputManager* input = nullptr;
    CanvasDrawDevice* recorder = nullptr;
    std::unique_ptr<glestest::GLESDeviceSession> session;
    // The audio module on the silent output, mixed as the frames' clock moves on.
    std::unique_ptr<GameTests::GameAudio> audio;
    bool glesMissing = false; // a picture test without surfaceless EGL (skipped outside CI)

private:
    void StartDevice();

    TestScreenManager m_Screen;
    std::shared_ptr<UIView> m_View;
    std::vector<std::shared_ptr<UITouch>> m_Live;
    std::shared_ptr<UITouch> m_Finger;
    std::shared_ptr<UITouch> m_SecondFinger;
    Ref<ReravUveruv::Material> m_UIMaterial;
    Ref<ReravUveruv::Font> m_Font;
    Ref<Game::Text::LumitextFont> m_TextFont;
    std::vector<Object*> m_Kept;
    bool m_JobQueue = false;
};

// While it lives, the game's image is among the script assemblies, as the player lists it, so that
// a prefab's nested records (a store tile's buy buttons) are copied with it; the harness lists the
// test images only.
class GameAssemblyListed
{
public:
    // With the UI library's image too, so that a template's UI records (a text's font data) are
    // copied with it.
    explicit GameAssemblyListed(bool withUILibrary = false);
    ~GameAssemblyListed();

private:
    std::vector<std::string> m_Names;
};

class GameUIPictureTest : public GameUITest, public ::testing::WithParamInterface<glestest::GLESLevel>
{
protected:
    const glestest::GLESLevel* Level() const override { return &GetParam(); }
};
} // namespace GameUITests
