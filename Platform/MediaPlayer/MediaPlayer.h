#pragma once
// The full-screen movie players of the platform, layers of our own over the media layer's described
// movies (Platform/AVFoundation/Player.h): the movie player controller (control style, scaling
// mode, background colour, its view; the finish, source-type, media-types and natural-size
// notices), and the player view controller, whose kit is a bundle looked up at run time
// ("/System/Library/Frameworks/AVKit.framework", class "AVPlayerViewController") and can be made
// absent. Notices reach their handlers as tasks of the main queue. Main thread only.

#include "Platform/AVFoundation/Player.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <memory>
#include <string>

struct UIColor
{
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const UIColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

enum MPMovieControlStyle
{
    MPMovieControlStyleNone = 0,
    MPMovieControlStyleEmbedded = 1,
    MPMovieControlStyleFullscreen = 2,
};

enum MPMovieScalingMode
{
    MPMovieScalingModeNone = 0,
    MPMovieScalingModeAspectFit = 1,
    MPMovieScalingModeAspectFill = 2,
    MPMovieScalingModeFill = 3,
};

enum MPMovieSourceType
{
    MPMovieSourceTypeUnknown = 0,
    MPMovieSourceTypeFile = 1,
    MPMovieSourceTypeStreaming = 2,
};

enum MPMovieMediaTypeMask
{
    MPMovieMediaTypeMaskNone = 0,
    MPMovieMediaTypeMaskVideo = 1,
    MPMovieMediaTypeMaskAudio = 2,
};

class MPMoviePlayerController
{
public:
    // Null for a URL no asset can be made of.
    static std::shared_ptr<MPMoviePlayerController> Create(const std::string& url);
    ~MPMoviePlayerController();

    std::shared_ptr<UIView> view() const { return m_View; }
    UIColor backgroundColor;
    int controlStyle = MPMovieControlStyleEmbedded;
    int scalingMode = MPMovieScalingModeAspectFit;

    // Loads the movie; once loaded it posts its notices and starts by itself.
    void prepareToPlay();
    void play();
    void pause();
    void stop();
    bool isPlaying() const;
    int movieSourceType() const { return m_SourceType; }
    int movieMediaTypes() const { return m_MediaTypes; }
    CGSize naturalSize() const { return m_NaturalSize; }

    // The notices (empty: not observed).
    std::function<void()> onPlaybackDidFinish, onSourceTypeAvailable, onMediaTypesAvailable, onNaturalSizeAvailable;
    static int LiveCount();

private:
    explicit MPMoviePlayerController(AVURLAsset* asset);
    void Loaded();
    void Post(std::function<void()> MPMoviePlayerController::*notice);

    std::weak_ptr<MPMoviePlayerController> m_Self;
    AVURLAsset* m_Asset;   // retained
    AVPlayer* m_Player = nullptr; // retained, once loaded
    std::shared_ptr<UIView> m_View;
    int m_SourceType = MPMovieSourceTypeUnknown;
    int m_MediaTypes = MPMovieMediaTypeMaskNone;
    CGSize m_NaturalSize;
    bool m_Prepared = false;
    bool m_Finished = false;
    int m_EndToken = 0;
    int m_StatusToken = 0;
};

extern const char* const AVLayerVideoGravityResizeAspect;
extern const char* const AVLayerVideoGravityResizeAspectFill;
extern const char* const AVLayerVideoGravityResize;

class AVPlayerViewController : public UIViewController
{
public:
    AVPlayer* player() const { return m_Player; }
    void setPlayer(AVPlayer* player);
    bool showsPlaybackControls = true;
    std::string videoGravity = AVLayerVideoGravityResizeAspect;
    UIColor viewBackgroundColor;
    // The transitioning delegate's dismissal question (returns nothing: the default animation).
    std::function<void(UIViewController* dismissed)> animationControllerForDismissedController;
    bool isBeingPresented() const { return false; }
    bool isBeingDismissed() const { return m_Dismissing; }

    unsigned supportedInterfaceOrientations() override;
    // The orientations the class answers with (installed on the class at run time).
    static void SetSupportedInterfaceOrientations(std::function<unsigned()> answer);

    // The user closes the controller with its own control.
    void CloseWithDoneButtonForTests();
    ~AVPlayerViewController() override;

private:
    AVPlayer* m_Player = nullptr; // retained
    bool m_Dismissing = false;
};

// The run-time lookup of the player view controller's kit.
namespace AVKitBundle
{
inline constexpr const char* kPath = "/System/Library/Frameworks/AVKit.framework";
inline constexpr const char* kControllerClass = "AVPlayerViewController";
// True when the bundle at the path loads.
bool Load(const std::string& path);
void Unload();
bool IsLoaded();
// A factory of the named class of the loaded bundle, or empty.
std::function<std::shared_ptr<AVPlayerViewController>()> ClassNamed(const std::string& name);
// Tests: the kit is absent (nothing loads); loads so far.
void SetAbsentForTests(bool absent);
int LoadCountForTests();
void ResetForTests();
}
