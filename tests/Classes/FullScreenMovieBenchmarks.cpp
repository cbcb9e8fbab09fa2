// The shell's display-link tick while the engine is paused: with a full-screen movie playing over
// it (through the player view controller, or the movie player controller when that kit is absent)
// against an idle paused tick without a movie, on the same shell in the same run. The media clock
// moves a sixtieth of a second per tick on both sides. A side that sees an engine frame, a resumed
// engine or a movie that stopped playing fails.

#include "Classes/FullScreenMovie.h"
#include "Classes/KorvoAppController.h"

#include "Platform/AVFoundation/Capture.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "Platform/UIKit/UIView.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Misc/PlayerLoop.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
const char* const kMovie = "https://example.test/long.mp4";
const float kBlack[4] = {0, 0, 0, 1};
const double kTick = 1.0 / 60;

// Build settings exist, so the player can pause.
struct PausableManagers : IGameManagers
{
    bool BuildSettingsExist() override { return true; }
};

int s_EngineFrames = 0;
void CountEngineFrame(int, double) { ++s_EngineFrames; }

// The shell as after its launch: a window whose root controller shows the engine's view in the
// requested orientation, and the display link.
class LaunchedShell : public KorvoAppController
{
public:
    LaunchedShell()
    {
        _window = std::make_shared<UIWindow>(UIRect{0, 0, 667, 375});
        _rootView = std::make_shared<UIView>(UIRect{0, 0, 667, 375});
        _rootController = std::make_shared<UIViewController>();
        _rootController->setView(_rootView);
        _window->setRootViewController(_rootController);
        _window->makeKeyAndVisible();
        checkOrientationRequest();
        createDisplayLink();
    }
};

class PausedShell
{
public:
    PausedShell()
    {
        SetGameManagers(&m_Managers);
        UIRunLoop::Main().Reset();
        ResetAVCaptureForTests();
        ResetAVPlayerForTests();
        AVKitBundle::ResetForTests();
        AVFoundationSetMediaClock([this] { return m_Now; });
        AVMovieDescription movie;
        movie.width = 1920;
        movie.height = 1080;
        movie.duration = 1.0e8; // never ends within a run
        RegisterAVMovieForTests(kMovie, movie);
        s_EngineFrames = 0;
        SetPlayerLoopFrameCallback(CountEngineFrame);
        m_Shell = std::make_unique<LaunchedShell>();
    }
    ~PausedShell()
    {
        if (std::shared_ptr<MPVideoPlayback> playing = _MPVideoPlayback)
            playing->finish();
        if (std::shared_ptr<AVKitVideoPlayback> playing = _AVKitVideoPlayback)
            playing->finish();
        m_Shell.reset();
        KorvoPause(0);
        SetPlayerLoopFrameCallback(nullptr);
        UIRunLoop::Main().Reset();
        ResetAVCaptureForTests();
        ResetAVPlayerForTests();
        AVKitBundle::ResetForTests();
        SetGameManagers(nullptr);
    }

    // The movie's deferred start runs on a pass of the run loop (the display link held meanwhile),
    // then a few ticks load it; false when it does not play.
    bool StartMovie(bool playerViewController)
    {
        AVKitBundle::SetAbsentForTests(!playerViewController);
        if (!KorvoPlayFullScreenMovie(kMovie, kBlack, kKorvoMovieControlFull, kKorvoMovieScalingAspectFit))
            return false;
        m_Shell->displayLink()->setPaused(true);
        UIRunLoop::Main().Run();
        m_Shell->displayLink()->setPaused(false);
        Begin();
        return MoviePlaying();
    }
    // Paused without a movie.
    void PauseIdle()
    {
        KorvoPause(1);
        Begin();
    }

    void Tick()
    {
        m_Now += kTick;
        m_Shell->repaintDisplayLink();
    }

    // Why the side is not what it measures, or null.
    const char* Fault(bool moviePlaying) const
    {
        if (s_EngineFrames != 0)
            return "the engine ran a frame";
        if (!KorvoIsPaused())
            return "the engine is not paused";
        if (moviePlaying != MoviePlaying())
            return moviePlaying ? "the movie is not playing" : "a movie is playing";
        return nullptr;
    }

private:
    void Begin()
    {
        if (!KorvoIsPaused())
            return; // a tick would run an engine frame; Fault says so
        for (int i = 0; i < 8; ++i)
            Tick();
    }
    static bool MoviePlaying()
    {
        if (_MPVideoPlayback)
            return _MPVideoPlayback->moviePlayer() && _MPVideoPlayback->moviePlayer()->isPlaying();
        if (_AVKitVideoPlayback)
            return _AVKitVideoPlayback->videoPlayer() && _AVKitVideoPlayback->videoPlayer()->isPlaying();
        return false;
    }

    PausableManagers m_Managers;
    double m_Now = 0;
    std::unique_ptr<LaunchedShell> m_Shell;
};

void Run(benchmark::State& state, PausedShell& shell, bool moviePlaying)
{
    if (const char* fault = shell.Fault(moviePlaying))
    {
        state.SkipWithError(fault);
        return;
    }
    for (auto _ : state)
        shell.Tick();
    if (const char* fault = shell.Fault(moviePlaying))
        state.SkipWithError(fault);
}

void PausedTickWithAMoviePlaying(benchmark::State& state, bool playerViewController)
{
    PausedShell shell;
    if (!shell.StartMovie(playerViewController))
    {
        state.SkipWithError("the movie does not play");
        return;
    }
    Run(state, shell, true);
}
BENCHMARK_CAPTURE(PausedTickWithAMoviePlaying, PlayerViewController, true);
BENCHMARK_CAPTURE(PausedTickWithAMoviePlaying, MoviePlayerController, false);

void IdlePausedTick(benchmark::State& state)
{
    PausedShell shell;
    shell.PauseIdle();
    Run(state, shell, false);
}
BENCHMARK(IdlePausedTick);
}
