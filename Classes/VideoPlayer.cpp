#include "Classes/VideoPlayer.h"

#include "Platform/AVFoundation/AudioSession.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>

namespace
{
bool s_AudioRouteWasChanged = false;
}

bool VideoPlayer::AudioRouteWasChanged() { return s_AudioRouteWasChanged; }
void VideoPlayer::ResetAudioRouteForTests() { s_AudioRouteWasChanged = false; }

VideoPlayer::VideoPlayer() : m_LoadToken(std::make_shared<LoadToken>(LoadToken{this})) {}

VideoPlayer::~VideoPlayer()
{
    // A load still in flight finds nobody.
    m_LoadToken->player = nullptr;
    unloadPlayer();
}

float VideoPlayer::durationSeconds() const
{
    return (_duration.flags & kCMTimeFlags_Valid) ? (float)CMTimeGetSeconds(_duration) : 0.0f;
}

void VideoPlayer::reportError(const VideoPlayerError& error, const char* category)
{
    printf_console("[%s]Error: %s\n", category, error.description.c_str());
    printf_console("%s\n", error.failureReason.c_str());
    if (delegate)
        delegate->onPlayerError(&error);
}

void VideoPlayer::reportErrorWithString(const char* error, const char* category)
{
    printf_console("[%s]Error: %s\n", category, error);
    if (delegate)
        delegate->onPlayerError(nullptr);
}

void VideoPlayer::cleanupCVTextureCache()
{
    ReleaseObject(_cmSampleBuffer);
    CMVideoSampling_Uninitialize(&_videoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (_reader)
    {
        _reader->cancelReading();
        _reader->setAudioSink(nullptr);
    }
    ReleaseObject(_reader);
    _hasVideoOut = false;
}

void VideoPlayer::cleanupPlayer()
{
    if (_player)
    {
        if (_playerItem && _statusToken)
            _playerItem->removeStatusObserver(_statusToken);
        _player->removeCurrentItemObserver(_itemToken);
        _player->pause();
        ReleaseObject(_player);
        _statusToken = _itemToken = 0;
    }
    if (_playerItem)
    {
        if (_statusToken)
            _playerItem->removeStatusObserver(_statusToken);
        _playerItem->removeDidPlayToEndObserver(_endToken);
        ReleaseObject(_playerItem);
        _statusToken = _endToken = 0;
    }
}

void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    _videoWidth = _videoHeight = 0;
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = kCMTimeZero;
    _playerReady = _assetReady = _itemReady = false;
}

bool VideoPlayer::loadVideo(const std::string& url)
{
    AVURLAsset* asset = AVURLAsset::URLAssetWithURL(url);
    if (!asset)
        return false;
    std::shared_ptr<LoadToken> token = m_LoadToken;
    asset->Retain();
    asset->loadValuesAsynchronously({"tracks", "playable"}, [token, asset] {
        // The platform's queue hands the result to the main queue.
        AVFoundationDispatchMain([token, asset] {
            if (VideoPlayer* player = token->player)
                player->prepareAsset(asset);
            asset->Release();
        });
    });
    asset->Release();
    return true;
}

void VideoPlayer::prepareAsset(AVURLAsset* asset)
{
    for (const char* key : {"tracks", "playable"})
    {
        std::string error;
        if (asset->statusOfValueForKey(key, &error) == AVKeyValueStatusFailed)
        {
            reportError(VideoPlayerError{error, "The movie could not be loaded."}, "prepareAsset");
            return;
        }
    }
    if (!asset->isPlayable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    if (_playerItem)
    {
        _playerItem->removeStatusObserver(_statusToken);
        _playerItem->removeDidPlayToEndObserver(_endToken);
        ReleaseObject(_playerItem);
        _statusToken = _endToken = 0;
    }
    _playerItem = AVPlayerItem::playerItemWithAsset(asset);
    _assetReady = false;
    _statusToken = _playerItem->observeStatus([this](int status) { ObserveItemStatus(status); });
    _endToken = _playerItem->addDidPlayToEndObserver([this] { playerItemDidReachEnd(); });
    if (!_player)
    {
        _player = AVPlayer::playerWithPlayerItem(_playerItem);
        _itemToken = _player->observeCurrentItem([this](AVPlayerItem* item) { ObserveCurrentItem(item); });
        _player->setAllowsExternalPlayback(false);
        AudioSession::SetActive(true);
    }
    if (_player->currentItem() != _playerItem)
        _player->replaceCurrentItemWithPlayerItem(_playerItem);
    else
        _player->seekToTime(kCMTimeZero);
}

void VideoPlayer::ObserveCurrentItem(AVPlayerItem* item)
{
    if (!item)
        return;
    _itemReady = true;
    BecomeReadyWhenBoth();
}

void VideoPlayer::ObserveItemStatus(int status)
{
    if (status == AVPlayerItemStatusReadyToPlay)
    {
        AVURLAsset* asset = _playerItem->asset();
        _videoWidth = asset->naturalWidth();
        _videoHeight = asset->naturalHeight();
        _duration = _playerItem->duration();
        _assetReady = true;
        BecomeReadyWhenBoth();
    }
    else if (status == AVPlayerItemStatusFailed)
        reportError(VideoPlayerError{_playerItem->error(), "The movie could not be played."}, "prepareAsset");
}

void VideoPlayer::BecomeReadyWhenBoth()
{
    if (!_itemReady || !_assetReady || _playerReady)
        return;
    _playerReady = true;
    if (delegate)
        delegate->onPlayerReady();
}

bool VideoPlayer::PlayWithPrepareBlock(const std::function<bool()>& prepare)
{
    if (!_playerReady)
        return false;
    if (prepare && !prepare())
        return false;
    _curFrameTimestamp = _lastFrameTimestamp = kCMTimeZero;
    _player->play();
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* view)
{
    return PlayWithPrepareBlock([this, view] {
        view->setPlayer(_player);
        return true;
    });
}

bool VideoPlayer::playToTexture()
{
    return PlayWithPrepareBlock([this] { return prepareReader(); });
}

bool VideoPlayer::playVideoPlayer() { return PlayWithPrepareBlock(nullptr); }

bool VideoPlayer::isPlaying() const { return _playerReady && _player->rate() != 0; }

void VideoPlayer::pause()
{
    if (_playerReady && _player->rate() != 0)
        _player->pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && _player->rate() == 0)
        _player->play();
}

void VideoPlayer::rewind() { seekToTimestamp(kCMTimeZero); }

void VideoPlayer::seekTo(float seconds)
{
    // CMTimeMakeWithSeconds at timescale 1: the platform's rounding picks the whole second.
    seekToTimestamp(CMTimeMakeWithSeconds(seconds, 1));
}

void VideoPlayer::seekToTimestamp(CMTime time)
{
    if (_player)
        _player->seekToTime(time);
    _lastFrameTimestamp = _curFrameTimestamp = time;
}

intptr_t VideoPlayer::curFrameTexture()
{
    if (!_reader)
        return 0;
    intptr_t texture = CMVideoSampling_LastSampledTexture(&_videoSampling);
    const CMTime now = _player ? _player->currentTime() : kCMTimeZero;
    if (s_AudioRouteWasChanged && _player && _player->rate() == 0)
        _player->setRate(1);
    if (CMTimeCompare(now, _curTime) != 0 && _reader->status() == AVAssetReaderStatusReading)
    {
        _curTime = now;
        // The first frame whose presentation time lies after the player's time.
        while (_reader->status() == AVAssetReaderStatusReading && CMTimeCompare(_curFrameTimestamp, _curTime) <= 0)
        {
            ReleaseObject(_cmSampleBuffer);
            _cmSampleBuffer = _hasVideoOut ? _reader->copyNextSampleBuffer() : nullptr;
            if (!_cmSampleBuffer)
            {
                cleanupCVTextureCache();
                return 0;
            }
            _curFrameTimestamp = _cmSampleBuffer->presentationTime();
        }
        if (CMTimeCompare(_lastFrameTimestamp, _curFrameTimestamp) < 0)
        {
            _lastFrameTimestamp = _curFrameTimestamp;
            size_t width = 0, height = 0;
            texture = CMVideoSampling_SampleBuffer(&_videoSampling, _cmSampleBuffer, &width, &height);
            _videoWidth = (float)width;
            _videoHeight = (float)height;
            return texture;
        }
    }
    return texture;
}

void VideoPlayer::setAudioVolume(float volume)
{
    if (_playerReady && _playerItem)
        _playerItem->setAudioMixVolume(volume);
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (delegate)
        delegate->onPlayerDidFinishPlayingVideo();
}

void VideoPlayer::audioRouteChanged() { s_AudioRouteWasChanged = true; }

bool VideoPlayer::prepareReader()
{
    if (!_playerReady)
        return false;
    cleanupAssetReader();
    if (!AVIsFileURL(_playerItem->asset()->URL()))
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    std::string error;
    _reader = AVAssetReader::assetReaderWithPath(AVPathOfURL(_playerItem->asset()->URL()), &error);
    // Without a reader the steps below fail as they would on the platform: no output can be added.
    if (!_reader)
        reportError(VideoPlayerError{"Cannot Open", error}, "prepareReader");
    if (_reader)
        _reader->setTimeRange(0, durationSeconds());
    if (!_reader || !_reader->canAddVideoOutput())
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    _reader->addVideoOutput();
    _hasVideoOut = true;
    _reader->setAudioSink([this](const int16_t* samples, size_t count) {
        if (m_AudioSink)
            m_AudioSink(samples, count);
    });
    if (!_reader->startReading())
    {
        reportError(VideoPlayerError{"Cannot Decode", _reader->error()}, "prepareReader");
        return false;
    }
    cleanupCVTextureCache();
    CMVideoSampling_Initialize(&_videoSampling);
    return true;
}

bool VideoPlayer::CanPlayToTexture(const std::string& url) { return AVIsFileURL(url); }

bool VideoPlayer::CheckScalingModeAspectFill(float videoWidth, float videoHeight, float screenWidth, float screenHeight)
{
    if (!(videoHeight > 0) || !(screenHeight > 0) || !(screenWidth > 0))
        return false;
    const float videoAspect = videoWidth / videoHeight;
    const float screenAspect = screenWidth / screenHeight;
    const float scale = videoAspect / screenAspect;
    return videoWidth == std::ceil(videoWidth * scale) && videoHeight == std::ceil(videoHeight * scale);
}
