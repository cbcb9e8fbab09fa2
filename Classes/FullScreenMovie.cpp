#include "Classes/FullScreenMovie.h"

#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Logging/LogAssert.h"

std::shared_ptr<MPVideoPlayback> _MPVideoPlayback;
std::shared_ptr<AVKitVideoPlayback> _AVKitVideoPlayback;

namespace
{
MovieShellHooks s_Hooks;
std::function<std::shared_ptr<AVPlayerViewController>()> s_AVPlayerViewControllerClass;

UIView* RootView() { return s_Hooks.rootView ? s_Hooks.rootView() : nullptr; }
UIRect RootBounds()
{
    UIView* root = RootView();
    return root ? root->bounds() : UIRect{0, 0, 0, 0};
}
UIViewController* TopMost() { return s_Hooks.topMostController ? s_Hooks.topMostController() : nullptr; }

void ResumeEngineIfPaused()
{
    if (KorvoIsPaused())
        KorvoPause(false);
}

// actuallyStartTheMovie on the next run-loop turn, unless the playback is gone by then.
template <class Playback> void ScheduleStart(const std::shared_ptr<Playback>& playback, const std::string& url)
{
    std::weak_ptr<Playback> weak = playback;
    UIRunLoop::Main().PerformAfterDelay(0, [weak, url] {
        if (std::shared_ptr<Playback> self = weak.lock())
            self->actuallyStartTheMovie(url);
    });
}
}

void KorvoSetMovieShellHooks(MovieShellHooks hooks) { s_Hooks = std::move(hooks); }

// [SECTION] CancelOnTouchView
CancelOnTouchView::CancelOnTouchView(std::function<void()> onTouch) : UIView(RootBounds()), m_OnTouch(std::move(onTouch)) {}

void CancelOnTouchView::touchesEnded(const UITouchSet&, const UIEvent&)
{
    // The block may release this view: a copy runs.
    std::function<void()> onTouch = m_OnTouch;
    if (onTouch)
        onTouch();
}

void CancelOnTouchView::onKorvoUpdateViewLayout()
{
    const UIRect bounds = RootBounds();
    setFrame(bounds);
    for (const std::shared_ptr<UIView>& subview : subviews())
        subview->setFrame(bounds);
}

// [SECTION] MPVideoPlayback
std::shared_ptr<MPVideoPlayback> MPVideoPlayback::initAndPlay(const std::string& url, UIColor color, int controls,
                                                              int scaling, bool cancelOnTouch)
{
    std::shared_ptr<MPVideoPlayback> playback(new MPVideoPlayback());
    KorvoPause(true);
    playback->m_BgColor = color;
    playback->m_ControlMode = controls;
    playback->m_ScalingMode = scaling;
    playback->m_CancelOnTouch = cancelOnTouch;
    if (s_Hooks.registerListener)
    {
        std::weak_ptr<MPVideoPlayback> weak = playback;
        s_Hooks.registerListener(playback.get(), [weak] {
            if (std::shared_ptr<MPVideoPlayback> self = weak.lock())
                self->viewDidLayoutSubviews();
        });
        playback->m_Listening = true;
    }
    ScheduleStart(playback, url);
    return playback;
}

MPVideoPlayback::~MPVideoPlayback() { finish(); }

void MPVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    m_MoviePlayer = MPMoviePlayerController::Create(url);
    if (!m_MoviePlayer)
    {
        // Nothing would ever end this playback: it ends now, and the engine resumes.
        ErrorString("Cannot play the movie " + url + ": no movie player can be made for it.");
        std::shared_ptr<MPVideoPlayback> keep = shared_from_this();
        if (m_Listening && s_Hooks.unregisterListener)
            s_Hooks.unregisterListener(this);
        m_Listening = false;
        if (_MPVideoPlayback.get() == this)
            _MPVideoPlayback = nullptr;
        ResumeEngineIfPaused();
        return;
    }
    m_MoviePlayer->backgroundColor = m_BgColor;
    m_MoviePlayer->prepareToPlay();
    m_MoviePlayer->controlStyle = m_ControlMode;
    m_MoviePlayer->scalingMode = m_ScalingMode;

    std::weak_ptr<MPVideoPlayback> weak = shared_from_this();
    auto call = [weak](void (MPVideoPlayback::*handler)()) {
        return [weak, handler] {
            if (std::shared_ptr<MPVideoPlayback> self = weak.lock())
                ((*self).*handler)();
        };
    };
    m_MoviePlayer->onPlaybackDidFinish = call(&MPVideoPlayback::moviePlayBackDidFinish);
    m_MoviePlayer->onSourceTypeAvailable = call(&MPVideoPlayback::moviePlayBackSourceTypeAvailable);
    m_MoviePlayer->onMediaTypesAvailable = call(&MPVideoPlayback::moviePlayBackMediaTypesAvailable);
    m_MoviePlayer->onNaturalSizeAvailable = call(&MPVideoPlayback::moviePlayBackNaturalSizeAvailable);

    m_MoviePlayer->view()->setFrame(RootBounds());
    UIView* root = RootView();
    if (m_CancelOnTouch)
    {
        m_CancelView = std::make_shared<CancelOnTouchView>([] {
            if (std::shared_ptr<MPVideoPlayback> current = _MPVideoPlayback)
                current->finish();
        });
        // Without controls the movie's view takes no touches: they reach the cancel view.
        m_MoviePlayer->view()->userInteractionEnabled = false;
        m_CancelView->addSubview(m_MoviePlayer->view());
        if (root)
            root->addSubview(m_CancelView);
    }
    else if (root)
        root->addSubview(m_MoviePlayer->view());
}

void MPVideoPlayback::moviePlayBackDidFinish() { finish(); }

void MPVideoPlayback::moviePlayBackSourceTypeAvailable()
{
    if (m_MoviePlayer && m_MoviePlayer->movieSourceType() == MPMovieSourceTypeUnknown)
        finish();
}

void MPVideoPlayback::moviePlayBackMediaTypesAvailable()
{
    if (m_MoviePlayer && m_MoviePlayer->movieMediaTypes() == MPMovieMediaTypeMaskNone)
        finish();
}

void MPVideoPlayback::moviePlayBackNaturalSizeAvailable()
{
    if (!m_MoviePlayer)
        return;
    const CGSize size = m_MoviePlayer->naturalSize();
    const UIRect bounds = RootBounds();
    if (VideoPlayer::CheckScalingModeAspectFill(size.width, size.height, bounds.width, bounds.height) &&
        m_MoviePlayer->scalingMode == MPMovieScalingModeAspectFit)
        m_MoviePlayer->scalingMode = MPMovieScalingModeAspectFill;
}

void MPVideoPlayback::audioRouteChanged()
{
    if (m_MoviePlayer)
        m_MoviePlayer->play();
}

void MPVideoPlayback::viewDidLayoutSubviews()
{
    if (m_MoviePlayer)
        m_MoviePlayer->view()->setFrame(RootBounds());
}

void MPVideoPlayback::finish()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_MoviePlayer)
        return;
    // Kept to the end of the steps: the variable may hold the last reference.
    std::shared_ptr<MPVideoPlayback> keep = weak_from_this().lock();
    std::shared_ptr<MPMoviePlayerController> player = std::move(m_MoviePlayer);
    player->onPlaybackDidFinish = player->onSourceTypeAvailable = player->onMediaTypesAvailable =
        player->onNaturalSizeAvailable = nullptr;
    player->view()->removeFromSuperview();
    if (m_CancelView)
        m_CancelView->removeFromSuperview();
    m_CancelView = nullptr;
    player->pause();
    player->stop();
    player = nullptr;
    if (_MPVideoPlayback.get() == this)
        _MPVideoPlayback = nullptr;
    if (m_Listening && s_Hooks.unregisterListener)
        s_Hooks.unregisterListener(this);
    m_Listening = false;
    ResumeEngineIfPaused();
}

// [SECTION] AVKitVideoPlayback
void AVKitVideoPlayback::InitClass()
{
    if (s_AVPlayerViewControllerClass)
        return;
    if (!AVKitBundle::Load(AVKitBundle::kPath))
        return;
    s_AVPlayerViewControllerClass = AVKitBundle::ClassNamed(AVKitBundle::kControllerClass);
    if (s_AVPlayerViewControllerClass)
        AVPlayerViewController::SetSupportedInterfaceOrientations([] {
            return s_Hooks.rootSupportedOrientations ? s_Hooks.rootSupportedOrientations() : 30u;
        });
    else
        AVKitBundle::Unload();
}

bool AVKitVideoPlayback::IsSupported()
{
    // A kit unloaded since (tests make it absent) is looked up again.
    if (s_AVPlayerViewControllerClass && !AVKitBundle::IsLoaded())
        s_AVPlayerViewControllerClass = nullptr;
    InitClass();
    return (bool)s_AVPlayerViewControllerClass;
}

std::shared_ptr<AVKitVideoPlayback> AVKitVideoPlayback::initAndPlay(const std::string& url, UIColor color, bool showControls,
                                                                    const std::string& videoGravity, bool cancelOnTouch)
{
    std::shared_ptr<AVKitVideoPlayback> playback(new AVKitVideoPlayback());
    KorvoPause(true);
    playback->m_CancelOnTouch = cancelOnTouch;
    playback->m_ShowControls = showControls;
    playback->m_VideoGravity = videoGravity;
    playback->m_BgColor = color;
    ScheduleStart(playback, url);
    return playback;
}

AVKitVideoPlayback::~AVKitVideoPlayback() { finish(); }

void AVKitVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    InitClass();
    if (!s_AVPlayerViewControllerClass)
    {
        finish();
        return;
    }
    m_Controller = s_AVPlayerViewControllerClass();
    m_Controller->showsPlaybackControls = m_ShowControls;
    m_Controller->viewBackgroundColor = m_BgColor;
    m_Controller->videoGravity = m_VideoGravity;
    std::weak_ptr<AVKitVideoPlayback> weak = shared_from_this();
    m_Controller->animationControllerForDismissedController = [weak](UIViewController* dismissed) {
        if (std::shared_ptr<AVKitVideoPlayback> self = weak.lock())
            self->animationControllerForDismissedController(dismissed);
    };
    if (m_CancelOnTouch)
    {
        m_CancelView = std::make_shared<CancelOnTouchView>([] {
            if (std::shared_ptr<AVKitVideoPlayback> current = _AVKitVideoPlayback)
                current->finish();
        });
        m_Controller->view()->addSubview(m_CancelView);
    }
    m_VideoPlayer = new VideoPlayer();
    m_VideoPlayer->delegate = this;
    if (!m_VideoPlayer->loadVideo(url))
    {
        // Nothing would answer: the playback ends at once.
        ErrorString("Cannot play the movie " + url + ": no asset can be made of it.");
        finish();
    }
}

void AVKitVideoPlayback::handleTap(int state)
{
    if (m_CancelOnTouch && state == 3)
        finish();
}

void AVKitVideoPlayback::onPlayerReady()
{
    if (!m_Controller || !m_VideoPlayer)
        return;
    m_Controller->setPlayer(m_VideoPlayer->player());
    const UIRect bounds = RootBounds();
    if (VideoPlayer::CheckScalingModeAspectFill(m_VideoPlayer->videoWidth(), m_VideoPlayer->videoHeight(), bounds.width,
                                                bounds.height) &&
        m_Controller->videoGravity == AVLayerVideoGravityResizeAspect)
        m_Controller->videoGravity = AVLayerVideoGravityResizeAspectFill;
    m_VideoPlayer->playVideoPlayer();
    UIViewController* top = TopMost();
    if (top && top != m_Controller.get() && !m_Controller->isBeingPresented())
        top->presentViewController(m_Controller, false);
}

void AVKitVideoPlayback::onPlayerDidFinishPlayingVideo() { finish(); }
void AVKitVideoPlayback::onPlayerError(const VideoPlayerError*) { finish(); }

void AVKitVideoPlayback::animationControllerForDismissedController(UIViewController* dismissed)
{
    if (dismissed == m_Controller.get())
        finish();
}

void AVKitVideoPlayback::finish()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::shared_ptr<AVKitVideoPlayback> keep = weak_from_this().lock();
    UIViewController* top = TopMost();
    if (m_Controller && top == m_Controller.get() && !m_Controller->isBeingDismissed() && top->presentingViewController)
        top->presentingViewController->dismissViewControllerAnimated(false);
    if (m_CancelView)
        m_CancelView->removeFromSuperview();
    if (m_VideoPlayer)
    {
        m_VideoPlayer->unloadPlayer();
        m_VideoPlayer->delegate = nullptr;
    }
    ReleaseObject(m_VideoPlayer);
    m_CancelView = nullptr;
    if (m_Controller)
        m_Controller->animationControllerForDismissedController = nullptr;
    m_Controller = nullptr;
    if (_AVKitVideoPlayback.get() == this)
        _AVKitVideoPlayback = nullptr;
    ResumeEngineIfPaused();
}

// [SECTION] The engine's entry
bool KorvoPlayFullScreenMovie(const std::string& path, const float rgba[4], int controlMode, int scalingMode)
{
    if (path.empty())
        return false;
    // One movie at a time: one already playing ends first.
    if (std::shared_ptr<MPVideoPlayback> playing = _MPVideoPlayback)
        playing->finish();
    if (std::shared_ptr<AVKitVideoPlayback> playing = _AVKitVideoPlayback)
        playing->finish();

    std::string url = path;
    if (path.find("://") == std::string::npos && path[0] != '/')
        url = NSBundleMain::bundlePath() + "/" + path;
    if (url[0] == '/')
        url = "file://" + url;
    const UIColor color{rgba[0], rgba[1], rgba[2], rgba[3]};
    const bool cancelOnTouch = controlMode == kKorvoMovieControlCancelOnInput;
    if (AVKitVideoPlayback::IsSupported())
    {
        const char* gravity = scalingMode == kKorvoMovieScalingAspectFill ? AVLayerVideoGravityResizeAspectFill
                              : scalingMode == kKorvoMovieScalingFill     ? AVLayerVideoGravityResize
                                                                          : AVLayerVideoGravityResizeAspect;
        const bool controls = controlMode == kKorvoMovieControlFull || controlMode == kKorvoMovieControlMinimal;
        _AVKitVideoPlayback = AVKitVideoPlayback::initAndPlay(url, color, controls, gravity, cancelOnTouch);
    }
    else
    {
        const int style = controlMode == kKorvoMovieControlFull      ? MPMovieControlStyleFullscreen
                          : controlMode == kKorvoMovieControlMinimal ? MPMovieControlStyleEmbedded
                                                                     : MPMovieControlStyleNone;
        const int scaling = scalingMode >= kKorvoMovieScalingNone && scalingMode <= kKorvoMovieScalingFill
                                ? scalingMode
                                : (int)MPMovieScalingModeAspectFit;
        _MPVideoPlayback = MPVideoPlayback::initAndPlay(url, color, style, scaling, cancelOnTouch);
    }
    return true;
}
