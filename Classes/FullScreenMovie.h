#pragma once
// Full-screen movies over the paused engine view: MPVideoPlayback over the movie player
// controller, AVKitVideoPlayback over the player view controller and the shell's VideoPlayer, and
// CancelOnTouchView, which ends a movie on a touch that ends anywhere. Each playback pauses the
// engine when it starts and resumes it when it finishes (the end, an error, a failed source or
// media type check, a cancel touch, the user closing it), and is held in its process-wide
// variable until then. KorvoPlayFullScreenMovie is the engine's entry. Main thread only.

#include "Classes/VideoPlayer.h"
#include "Platform/MediaPlayer/MediaPlayer.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// What the playbacks need of the shell, installed by it: the root view, the top-most view
// controller, the root controller's orientations and the view-controller layout listener.
struct MovieShellHooks
{
    std::function<UIView*()> rootView;
    std::function<UIViewController*()> topMostController;
    std::function<unsigned()> rootSupportedOrientations;
    std::function<void(const void* owner, std::function<void()> didLayoutSubviews)> registerListener;
    std::function<void(const void* owner)> unregisterListener;
};
void KorvoSetMovieShellHooks(MovieShellHooks hooks);

class CancelOnTouchView : public UIView
{
public:
    explicit CancelOnTouchView(std::function<void()> onTouch);
    void touchesBegan(const UITouchSet&, const UIEvent&) override {}
    void touchesMoved(const UITouchSet&, const UIEvent&) override {}
    void touchesEnded(const UITouchSet&, const UIEvent&) override;
    void touchesCancelled(const UITouchSet&, const UIEvent&) override {}
    // The engine's view lays out its subviews: this one and its subviews fill the root view.
    void onKorvoUpdateViewLayout();

private:
    std::function<void()> m_OnTouch;
};

class MPVideoPlayback : public std::enable_shared_from_this<MPVideoPlayback>
{
public:
    // Pauses the engine and starts the movie on the next run-loop turn; stored in _MPVideoPlayback.
    static std::shared_ptr<MPVideoPlayback> initAndPlay(const std::string& url, UIColor color, int controls, int scaling,
                                                        bool cancelOnTouch);
    ~MPVideoPlayback();

    void actuallyStartTheMovie(const std::string& url);
    void moviePlayBackDidFinish();
    void moviePlayBackSourceTypeAvailable();
    void moviePlayBackMediaTypesAvailable();
    void moviePlayBackNaturalSizeAvailable();
    void audioRouteChanged();
    void viewDidLayoutSubviews();
    // Ends the movie once; resumes the engine while it is paused.
    void finish();

    MPMoviePlayerController* moviePlayer() const { return m_MoviePlayer.get(); }
    CancelOnTouchView* cancelOnTouchView() const { return m_CancelView.get(); }
    int scalingMode() const { return m_ScalingMode; }

private:
    MPVideoPlayback() = default;
    std::shared_ptr<MPMoviePlayerController> m_MoviePlayer;
    std::shared_ptr<CancelOnTouchView> m_CancelView;
    UIColor m_BgColor;
    int m_ControlMode = 0;
    int m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    bool m_Listening = false;
    std::recursive_mutex m_Lock;
};

class AVKitVideoPlayback : public VideoPlayerDelegate, public std::enable_shared_from_this<AVKitVideoPlayback>
{
public:
    static void InitClass();
    static bool IsSupported();
    static std::shared_ptr<AVKitVideoPlayback> initAndPlay(const std::string& url, UIColor color, bool showControls,
                                                           const std::string& videoGravity, bool cancelOnTouch);
    ~AVKitVideoPlayback() override;

    void actuallyStartTheMovie(const std::string& url);
    // A tap recognizer's state (3: ended).
    void handleTap(int state);
    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override;
    void onPlayerError(const VideoPlayerError* error) override;
    void animationControllerForDismissedController(UIViewController* dismissed);
    void finish();

    AVPlayerViewController* videoViewController() const { return m_Controller.get(); }
    VideoPlayer* videoPlayer() const { return m_VideoPlayer; }

private:
    AVKitVideoPlayback() = default;
    std::shared_ptr<AVPlayerViewController> m_Controller;
    VideoPlayer* m_VideoPlayer = nullptr; // retained
    std::shared_ptr<CancelOnTouchView> m_CancelView;
    UIColor m_BgColor;
    std::string m_VideoGravity;
    bool m_ShowControls = true;
    bool m_CancelOnTouch = false;
    std::recursive_mutex m_Lock;
};

extern std::shared_ptr<MPVideoPlayback> _MPVideoPlayback;
extern std::shared_ptr<AVKitVideoPlayback> _AVKitVideoPlayback;

// The engine's control modes and scaling modes of a full-screen movie.
enum KorvoMovieControlMode
{
    kKorvoMovieControlFull = 0,          // the player's full controls
    kKorvoMovieControlMinimal = 1,       // the player's small controls
    kKorvoMovieControlCancelOnInput = 2, // no controls; a touch ends the movie
    kKorvoMovieControlHidden = 3,        // no controls
};
enum KorvoMovieScalingMode
{
    kKorvoMovieScalingNone = 0,
    kKorvoMovieScalingAspectFit = 1,
    kKorvoMovieScalingAspectFill = 2,
    kKorvoMovieScalingFill = 3,
};

// Plays a movie full screen: a path relative to the bundle, an absolute path or a URL; the
// engine's modes and an RGBA colour. The player view controller variant when its kit is there,
// else the movie player controller. A movie already playing ends first. False (nothing started)
// for an empty path.
bool KorvoPlayFullScreenMovie(const std::string& path, const float rgba[4], int controlMode, int scalingMode);
