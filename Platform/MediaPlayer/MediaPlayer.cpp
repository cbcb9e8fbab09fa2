#include "Platform/MediaPlayer/MediaPlayer.h"

#include "Platform/AVFoundation/Capture.h"

#include <atomic>

const char* const AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
const char* const AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
const char* const AVLayerVideoGravityResize = "AVLayerVideoGravityResize";

namespace
{
std::atomic<int> s_LiveMoviePlayers{0};
std::function<unsigned()> s_SupportedOrientations;
bool s_AVKitAbsent = false;
bool s_AVKitLoaded = false;
int s_AVKitLoads = 0;
}

// [SECTION] Movie player controller
std::shared_ptr<MPMoviePlayerController> MPMoviePlayerController::Create(const std::string& url)
{
    AVURLAsset* asset = AVURLAsset::URLAssetWithURL(url);
    if (!asset)
        return nullptr;
    std::shared_ptr<MPMoviePlayerController> controller(new MPMoviePlayerController(asset));
    controller->m_Self = controller;
    asset->Release();
    return controller;
}

MPMoviePlayerController::MPMoviePlayerController(AVURLAsset* asset)
    : m_Asset(RetainObject(asset)), m_View(std::make_shared<UIView>())
{
    ++s_LiveMoviePlayers;
}

MPMoviePlayerController::~MPMoviePlayerController()
{
    if (m_Player)
    {
        if (AVPlayerItem* item = m_Player->currentItem())
        {
            item->removeDidPlayToEndObserver(m_EndToken);
            item->removeStatusObserver(m_StatusToken);
        }
        m_Player->pause();
    }
    ReleaseObject(m_Player);
    ReleaseObject(m_Asset);
    --s_LiveMoviePlayers;
}

int MPMoviePlayerController::LiveCount() { return s_LiveMoviePlayers; }

void MPMoviePlayerController::Post(std::function<void()> MPMoviePlayerController::*notice)
{
    std::weak_ptr<MPMoviePlayerController> self = m_Self;
    AVFoundationDispatchMain([self, notice] {
        // A controller gone before its notice hears nothing; the handler may release it.
        if (std::shared_ptr<MPMoviePlayerController> controller = self.lock())
            if (std::function<void()> handler = (*controller).*notice)
                handler();
    });
}

void MPMoviePlayerController::prepareToPlay()
{
    if (m_Prepared)
        return;
    m_Prepared = true;
    std::weak_ptr<MPMoviePlayerController> self = m_Self;
    m_Asset->loadValuesAsynchronously({"tracks", "playable"}, [self] {
        if (std::shared_ptr<MPMoviePlayerController> controller = self.lock())
            controller->Loaded();
    });
}

void MPMoviePlayerController::Loaded()
{
    if (m_Asset->statusOfValueForKey("playable", nullptr) == AVKeyValueStatusFailed)
    {
        // A movie that cannot be loaded ends at once (the finish notice carries the error).
        m_Finished = true;
        Post(&MPMoviePlayerController::onPlaybackDidFinish);
        return;
    }
    const AVMovieDescription& movie = m_Asset->description();
    m_SourceType = !m_Asset->isPlayable() ? MPMovieSourceTypeUnknown
                   : AVIsFileURL(m_Asset->URL()) ? MPMovieSourceTypeFile
                                                 : MPMovieSourceTypeStreaming;
    m_MediaTypes = (movie.hasVideo ? MPMovieMediaTypeMaskVideo : 0) | (movie.hasAudio ? MPMovieMediaTypeMaskAudio : 0);
    m_NaturalSize = CGSize{m_Asset->naturalWidth(), m_Asset->naturalHeight()};
    Post(&MPMoviePlayerController::onSourceTypeAvailable);
    Post(&MPMoviePlayerController::onMediaTypesAvailable);
    if (movie.hasVideo)
        Post(&MPMoviePlayerController::onNaturalSizeAvailable);
    if (!m_Asset->isPlayable())
        return;
    AVPlayerItem* item = AVPlayerItem::playerItemWithAsset(m_Asset);
    m_Player = AVPlayer::playerWithPlayerItem(item);
    std::weak_ptr<MPMoviePlayerController> self = m_Self;
    m_EndToken = item->addDidPlayToEndObserver([self] {
        if (std::shared_ptr<MPMoviePlayerController> controller = self.lock())
            if (!controller->m_Finished)
            {
                controller->m_Finished = true;
                if (controller->onPlaybackDidFinish)
                    controller->onPlaybackDidFinish();
            }
    });
    m_StatusToken = item->observeStatus([self](int status) {
        std::shared_ptr<MPMoviePlayerController> controller = self.lock();
        if (!controller)
            return;
        if (status == AVPlayerItemStatusReadyToPlay)
            controller->m_Player->play(); // the automatic start once prepared
        else if (status == AVPlayerItemStatusFailed && !controller->m_Finished)
        {
            controller->m_Finished = true;
            controller->Post(&MPMoviePlayerController::onPlaybackDidFinish);
        }
    });
    item->Release();
}

void MPMoviePlayerController::play()
{
    if (m_Player)
        m_Player->play();
}

void MPMoviePlayerController::pause()
{
    if (m_Player)
        m_Player->pause();
}

void MPMoviePlayerController::stop()
{
    if (m_Player)
    {
        m_Player->pause();
        m_Player->seekToTime(kCMTimeZero);
    }
}

bool MPMoviePlayerController::isPlaying() const { return m_Player && m_Player->rate() != 0; }

// [SECTION] Player view controller
AVPlayerViewController::~AVPlayerViewController() { ReleaseObject(m_Player); }

void AVPlayerViewController::setPlayer(AVPlayer* player)
{
    RetainObject(player);
    ReleaseObject(m_Player);
    m_Player = player;
}

unsigned AVPlayerViewController::supportedInterfaceOrientations()
{
    return s_SupportedOrientations ? s_SupportedOrientations() : UIViewController::supportedInterfaceOrientations();
}

void AVPlayerViewController::SetSupportedInterfaceOrientations(std::function<unsigned()> answer)
{
    s_SupportedOrientations = std::move(answer);
}

void AVPlayerViewController::CloseWithDoneButtonForTests()
{
    std::shared_ptr<UIViewController> self = shared_from_this();
    m_Dismissing = true;
    if (animationControllerForDismissedController)
        animationControllerForDismissedController(this);
    if (presentingViewController)
        presentingViewController->dismissViewControllerAnimated(true);
    m_Dismissing = false;
}

// [SECTION] The kit's bundle
namespace AVKitBundle
{
bool Load(const std::string& path)
{
    ++s_AVKitLoads;
    s_AVKitLoaded = !s_AVKitAbsent && path == kPath;
    return s_AVKitLoaded;
}

void Unload() { s_AVKitLoaded = false; }
bool IsLoaded() { return s_AVKitLoaded; }

std::function<std::shared_ptr<AVPlayerViewController>()> ClassNamed(const std::string& name)
{
    if (!s_AVKitLoaded || name != kControllerClass)
        return nullptr;
    return [] { return std::make_shared<AVPlayerViewController>(); };
}

void SetAbsentForTests(bool absent) { s_AVKitAbsent = absent; }
int LoadCountForTests() { return s_AVKitLoads; }

void ResetForTests()
{
    s_AVKitAbsent = false;
    s_AVKitLoaded = false;
    s_AVKitLoads = 0;
    s_SupportedOrientations = nullptr;
}
}
