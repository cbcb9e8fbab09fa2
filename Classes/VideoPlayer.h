#pragma once
// The shell's movie player over the media layer: loads a movie from a URL asynchronously, tells
// its delegate once the movie is ready (item and asset both ready), plays it into a player view or
// for a player view controller, and reports the end of the movie and errors. The texture path
// decodes the frames of a local movie file (the asset reader) and turns the frame the player's
// time has reached into a texture; the sound decoded on the way goes to the audio sink, when one
// is set. Main thread only.

#include "Classes/CameraCapture.h"
#include "Platform/AVFoundation/AssetReader.h"
#include "Platform/AVFoundation/Player.h"
#include "Platform/Foundation/RefCounted.h"

#include <functional>
#include <memory>
#include <string>

// An error object of the media layer: its description and failure reason.
struct VideoPlayerError
{
    std::string description;
    std::string failureReason;
};

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() {}
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // Null for the errors described by a fixed text.
    virtual void onPlayerError(const VideoPlayerError* error) = 0;
};

// A view whose layer is a player layer.
class VideoPlayerView : public RefCounted
{
public:
    VideoPlayerView() : m_Layer(new AVPlayerLayer()) {}
    AVPlayer* player() const { return m_Layer->player(); }
    void setPlayer(AVPlayer* player) { m_Layer->setPlayer(player); }

private:
    ~VideoPlayerView() override
    {
        setPlayer(nullptr);
        m_Layer->Release();
    }
    AVPlayerLayer* m_Layer;
};

class VideoPlayer : public RefCounted
{
public:
    VideoPlayer();

    // Not owned: the delegate owns the player, and stays set through unloadPlayer.
    VideoPlayerDelegate* delegate = nullptr;
    AVPlayer* player() const { return _player; }

    bool readyToPlay() const { return _playerReady; }
    float videoWidth() const { return _videoWidth; }
    float videoHeight() const { return _videoHeight; }
    CMTime duration() const { return _duration; }
    float durationSeconds() const;

    void reportError(const VideoPlayerError& error, const char* category);
    void reportErrorWithString(const char* error, const char* category);

    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    void unloadPlayer();

    // False when no asset can be made of the URL; the result comes later through the delegate.
    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool playVideoPlayer();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    // At timescale 1: whole seconds.
    void seekTo(float seconds);
    void seekToTimestamp(CMTime time);
    intptr_t curFrameTexture();
    // Receives the movie's sound as the texture path decodes it: 16-bit mono at 22,050 Hz.
    void setAudioSink(std::function<void(const int16_t* samples, size_t count)> sink) { m_AudioSink = std::move(sink); }
    void setAudioVolume(float volume);

    void playerItemDidReachEnd();
    void audioRouteChanged();
    void prepareAsset(AVURLAsset* asset);
    bool prepareReader();

    static bool CanPlayToTexture(const std::string& url);
    static bool CheckScalingModeAspectFill(float videoWidth, float videoHeight, float screenWidth, float screenHeight);
    // Set by the first audio-route change any player sees; never cleared.
    static bool AudioRouteWasChanged();
    // Tests.
    static void ResetAudioRouteForTests();

private:
    struct LoadToken
    {
        VideoPlayer* player;
    };
    ~VideoPlayer() override;
    bool PlayWithPrepareBlock(const std::function<bool()>& prepare);
    void ObserveItemStatus(int status);
    void ObserveCurrentItem(AVPlayerItem* item);
    void BecomeReadyWhenBoth();

    AVPlayerItem* _playerItem = nullptr; // retained
    AVPlayer* _player = nullptr;         // retained
    AVAssetReader* _reader = nullptr;    // retained; the texture path's frame reader
    bool _hasVideoOut = false;           // the reader's video track output was made
    CMSampleBuffer* _cmSampleBuffer = nullptr; // retained; the newest decoded frame
    CMVideoSampling _videoSampling{};
    CMTime _duration = kCMTimeZero;
    CMTime _curTime = kCMTimeZero;
    CMTime _curFrameTimestamp = kCMTimeZero;
    CMTime _lastFrameTimestamp = kCMTimeZero;
    float _videoWidth = 0, _videoHeight = 0;
    bool _playerReady = false;
    bool _assetReady = false;
    bool _itemReady = false;
    int _statusToken = 0, _endToken = 0, _itemToken = 0;
    std::shared_ptr<LoadToken> m_LoadToken;
    std::function<void(const int16_t*, size_t)> m_AudioSink;
};
