// Full-screen movies over the paused engine: both variants on described movies, the engine paused
// for the movie and resumed at its end, error or cancel, the aspect switch, touches, and the
// engine's entry on the media clock (a ten-minute movie ends at once).

#include "Classes/FullScreenMovie.h"

#include "Platform/AVFoundation/Capture.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "Platform/UIKit/UITouch.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Build settings exist, so the player can pause.
struct PausableManagers : IGameManagers
{
    bool BuildSettingsExist() override { return true; }
};

const float kBlack[4] = {0, 0, 0, 1};

class FullScreenMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGameManagers(&managers);
        UIRunLoop::Main().Reset();
        ResetAVCaptureForTests();
        ResetAVPlayerForTests();
        AVKitBundle::ResetForTests();
        AVFoundationSetMediaClock([this] { return now; });
        KorvoPause(0);
        engineView = std::make_shared<UIView>(UIRect{0, 0, 667, 375});
        root->setView(engineView);
        MovieShellHooks hooks;
        hooks.rootView = [this] { return engineView.get(); };
        hooks.topMostController = [this] {
            UIViewController* top = root.get();
            while (top->presentedViewController)
                top = top->presentedViewController;
            return top;
        };
        hooks.registerListener = [this](const void*, std::function<void()> layout) { listener = layout; };
        hooks.unregisterListener = [this](const void*) { listener = nullptr; };
        KorvoSetMovieShellHooks(hooks);
        RegisterAVMovieForTests("https://example.test/intro.mp4", Movie(1920, 1080, 600));
    }
    void TearDown() override
    {
        _MPVideoPlayback = nullptr;
        _AVKitVideoPlayback = nullptr;
        KorvoSetMovieShellHooks(MovieShellHooks());
        UIRunLoop::Main().Reset();
        ResetAVCaptureForTests();
        ResetAVPlayerForTests();
        AVKitBundle::ResetForTests();
        KorvoPause(0);
        SetGameManagers(nullptr);
        EXPECT_EQ(MPMoviePlayerController::LiveCount(), 0);
        EXPECT_EQ(AVPlayer::LiveCount(), 0);
    }
    static AVMovieDescription Movie(float width, float height, double duration)
    {
        AVMovieDescription movie;
        movie.width = width;
        movie.height = height;
        movie.duration = duration;
        return movie;
    }
    // One turn of the run loop and of the media layer's main queue.
    void Turns(int count = 4)
    {
        for (int i = 0; i < count; ++i)
        {
            UIRunLoop::Main().Run();
            AVFoundationRunMainQueue();
        }
    }
    // A touch that ends (or is cancelled) at a point of the root view.
    void Touch(float x, float y, bool cancelled)
    {
        UIView* hit = engineView->hitTest(CGPoint{x, y});
        ASSERT_NE(hit, nullptr);
        UITouchSet touches{std::make_shared<UITouch>()};
        UIEvent event;
        if (cancelled)
            hit->touchesCancelled(touches, event);
        else
            hit->touchesEnded(touches, event);
    }

    PausableManagers managers;
    double now = 0;
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<UIView> engineView;
    std::function<void()> listener;
};

TEST_F(FullScreenMovieTest, MoviePlayerPausesTheEngineUntilTheMovieEnds)
{
    AVKitBundle::SetAbsentForTests(true);
    ASSERT_TRUE(KorvoPlayFullScreenMovie("https://example.test/intro.mp4", kBlack, kKorvoMovieControlFull,
                                         kKorvoMovieScalingAspectFit));
    EXPECT_FALSE(AVKitVideoPlayback::IsSupported());
    ASSERT_TRUE(_MPVideoPlayback);
    EXPECT_EQ(KorvoIsPaused(), 1);
    EXPECT_TRUE(listener) << "listens to the view controller's layout";
    Turns();
    MPMoviePlayerController* player = _MPVideoPlayback->moviePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlaying()) << "the player starts by itself once prepared";
    EXPECT_EQ(player->controlStyle, MPMovieControlStyleFullscreen);
    EXPECT_EQ(player->scalingMode, MPMovieScalingModeAspectFill) << "16:9 on 667 x 375: fill and fit agree";
    EXPECT_EQ(player->view()->superview(), engineView.get());

    // The view controller lays out: the movie's view follows the root view.
    engineView->setFrame(UIRect{0, 0, 375, 667});
    listener();
    EXPECT_EQ(player->view()->frame().width, 375);

    now = 601; // the ten minutes at once
    Turns();
    EXPECT_FALSE(_MPVideoPlayback) << "finished";
    EXPECT_EQ(KorvoIsPaused(), 0) << "the engine resumed";
    EXPECT_TRUE(engineView->subviews().empty());
    EXPECT_FALSE(listener);
}

TEST_F(FullScreenMovieTest, OnlyAspectFitSwitchesToFill)
{
    AVKitBundle::SetAbsentForTests(true);
    const struct
    {
        int engineMode, expected;
    } cases[] = {{kKorvoMovieScalingAspectFit, MPMovieScalingModeAspectFill},
                 {kKorvoMovieScalingFill, MPMovieScalingModeFill},
                 {kKorvoMovieScalingNone, MPMovieScalingModeNone}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(KorvoPlayFullScreenMovie("https://example.test/intro.mp4", kBlack, kKorvoMovieControlHidden, c.engineMode));
        Turns();
        ASSERT_TRUE(_MPVideoPlayback);
        EXPECT_EQ(_MPVideoPlayback->moviePlayer()->scalingMode, c.expected) << c.engineMode;
    }
    // 4:3 on 16:9 stays fitted.
    RegisterAVMovieForTests("https://example.test/old.mp4", Movie(640, 480, 3));
    ASSERT_TRUE(KorvoPlayFullScreenMovie("https://example.test/old.mp4", kBlack, kKorvoMovieControlHidden,
                                         kKorvoMovieScalingAspectFit));
    Turns();
    EXPECT_EQ(_MPVideoPlayback->moviePlayer()->scalingMode, MPMovieScalingModeAspectFit);
}

TEST_F(FullScreenMovieTest, ACancelTouchEndsTheMovieACancelledTouchDoesNot)
{
    AVKitBundle::SetAbsentForTests(true);
    ASSERT_TRUE(KorvoPlayFullScreenMovie("https://example.test/intro.mp4", kBlack, kKorvoMovieControlCancelOnInput,
                                         kKorvoMovieScalingAspectFit));
    Turns();
    ASSERT_TRUE(_MPVideoPlayback);
    EXPECT_EQ(_MPVideoPlayback->moviePlayer()->controlStyle, MPMovieControlStyleNone);
    Touch(10, 10, true);
    EXPECT_TRUE(_MPVideoPlayback) << "a cancelled touch does not end it";
    Touch(600, 300, false);
    EXPECT_FALSE(_MPVideoPlayback);
    EXPECT_EQ(KorvoIsPaused(), 0);
}

TEST_F(FullScreenMovieTest, WithoutCancelTheEngineViewGetsNoTouches)
{
    AVKitBundle::SetAbsentForTests(true);
    ASSERT_TRUE(KorvoPlayFullScreenMovie("https://example.test/intro.mp4", kBlack, kKorvoMovieControlFull,
                                         kKorvoMovieScalingAspectFit));
    Turns();
    ASSERT_TRUE(_MPVideoPlayback);
    UIView* hit = engineView->hitTest(CGPoint{100, 100});
    EXPECT_EQ(hit, _MPVideoPlayback->moviePlayer()->view().get()) << "the movie covers the engine view";
}

TEST_F(FullScreenMovieTest, MoviesThatCannotPlayEndAndResume)
{
    AVKitBundle::SetAbsentForTests(true);
    AVMovieDescription unplayable = Movie(320, 240, 5);
    unplayable.playable = false;
    RegisterAVMovieForTests("https://example.test/unplayable.mp4", unplayable);
    AVMovieDescription silent = Movie(320, 240, 5);
    silent.hasVideo = silent.hasAudio = false;
    RegisterAVMovieForTests("https://example.test/empty.mp4", silent);
    AVMovieDescription broken = Movie(320, 240, 5);
    broken.loadFailure = "damaged";
    RegisterAVMovieForTests("https://example.test/broken.mp4", broken);
    const char* movies[] = {"https://example.test/unplayable.mp4", "https://example.test/empty.mp4",
                            "https://example.test/broken.mp4", "file:///nowhere/missing.mp4"};
    for (const char* movie : movies)
    {
        SCOPED_TRACE(movie);
        ASSERT_TRUE(KorvoPlayFullScreenMovie(movie, kBlack, kKorvoMovieControlFull, kKorvoMovieScalingAspectFit));
        EXPECT_EQ(KorvoIsPaused(), 1);
        Turns();
        EXPECT_FALSE(_MPVideoPlayback);
        EXPECT_EQ(KorvoIsPaused(), 0);
    }

    // No movie player can be made for the URL: the playback ends at once, with the reason logged.
    ConsoleCapture console;
    ASSERT_TRUE(KorvoPlayFullScreenMovie("https://example.test/a b.mp4", kBlack, kKorvoMovieControlFull,
                                         kKorvoMovieScalingAspectFit));
    Turns();
    EXPECT_FALSE(_MPVideoPlayback);
    EXPECT_EQ(KorvoIsPaused(), 0) << "never paused for good";
    EXPECT_TRUE(console.Contains("no movie player can be made for it"));
    EXPECT_FALSE(KorvoPlayFullScreenMovie("", kBlack, 0, 0));
}

TEST_F(FullScreenMovieTest, FinishResumesOnlyAPausedEngineAndOnce)
{
    AVKitBundle::SetAbsentForTests(true);
    ASSERT_TRUE(KorvoPlayFullScreenMovie("https://example.test/intro.mp4", kBlack, kKorvoMovieControlFull,
                                         kKorvoMovieScalingAspectFit));
    Turns();
    std::shared_ptr<MPVideoPlayback> playback = _MPVideoPlayback;
    KorvoPause(0); // resumed by other means meanwhile
    KorvoPause(0);
    playback->finish();
    EXPECT_EQ(KorvoIsPaused(), 0);
    KorvoPause(1);
    playback->finish(); // a second time does nothing
    EXPECT_EQ(KorvoIsPaused(), 1);
}

TEST_F(FullScreenMovieTest, ASecondMovieEndsTheFirst)
{
    AVKitBundle::SetAbsentForTests(true);
    ASSERT_TRUE(KorvoPlayFullScreenMovie("https://example.test/intro.mp4", kBlack, kKorvoMovieControlFull, 1));
    Turns();
    std::weak_ptr<MPVideoPlayback> first = _MPVideoPlayback;
    ASSERT_TRUE(KorvoPlayFullScreenMovie("https://example.test/intro.mp4", kBlack, kKorvoMovieControlFull, 1));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(KorvoIsPaused(), 1) << "the second movie holds the pause";
    Turns();
    EXPECT_EQ(engineView->subviews().size(), 1u);
}

TEST_F(FullScreenMovieTest, PlayerViewControllerIsPresentedWhenReadyAndItsCloseFinishesOnce)
{
    EXPECT_TRUE(AVKitVideoPlayback::IsSupported());
    ASSERT_TRUE(KorvoPlayFullScreenMovie("https://example.test/intro.mp4", kBlack, kKorvoMovieControlMinimal,
                                         kKorvoMovieScalingAspectFit));
    ASSERT_TRUE(_AVKitVideoPlayback);
    EXPECT_EQ(KorvoIsPaused(), 1);
    Turns();
    AVPlayerViewController* controller = _AVKitVideoPlayback->videoViewController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(root->presentedViewController, controller);
    EXPECT_EQ(controller->videoGravity, AVLayerVideoGravityResizeAspectFill);
    EXPECT_TRUE(controller->showsPlaybackControls);
    ASSERT_NE(controller->player(), nullptr);
    EXPECT_NE(controller->player()->rate(), 0);

    controller->CloseWithDoneButtonForTests();
    EXPECT_FALSE(_AVKitVideoPlayback);
    EXPECT_EQ(KorvoIsPaused(), 0);
    EXPECT_EQ(root->presentedViewController, nullptr);
}

TEST_F(FullScreenMovieTest, PlayerViewControllerEndsOnTheMoviesEndAndErrors)
{
    ASSERT_TRUE(KorvoPlayFullScreenMovie("https://example.test/intro.mp4", kBlack, kKorvoMovieControlCancelOnInput,
                                         kKorvoMovieScalingAspectFit));
    Turns();
    ASSERT_TRUE(_AVKitVideoPlayback);
    now = 700;
    Turns();
    EXPECT_FALSE(_AVKitVideoPlayback);
    EXPECT_EQ(KorvoIsPaused(), 0);
    EXPECT_EQ(root->presentedViewController, nullptr);

    ASSERT_TRUE(KorvoPlayFullScreenMovie("file:///nowhere/missing.mp4", kBlack, kKorvoMovieControlFull, 1));
    Turns();
    EXPECT_FALSE(_AVKitVideoPlayback) << "the video player's error";
    EXPECT_EQ(KorvoIsPaused(), 0);
}
}
