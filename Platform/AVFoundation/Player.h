#pragma once
// Movie playback, a layer of our own: a movie is described by a small sidecar text next to its file
// ("<file>.movie"), or registered by URL in tests, or else by the tracks, size and duration of the
// movie file itself (AssetReader.h), and the player plays that description's timeline honestly:
// readiness, duration, tracks and natural size, the end of the item at its duration, and failures
// at load or during play. The player decodes no frames; the asset reader does (the texture path).
//
// Sidecar lines, "key: value" ('#' starts a comment line):
//   playable: yes|no        video: yes|no           audio: yes|no
//   size: <width>x<height>
//   duration: <seconds>     fail-load: <text>       fail-play: <seconds> <text>
// A missing, malformed or out-of-range description (duration or size zero or negative) makes the
// load fail with the reason as the error.
//
// Loading is asynchronous: its completion, the item's status and the player's current item reach
// their observers as tasks on the main queue (AVFoundationDispatchMain); playback advances on the
// media clock at each turn of the main queue, which also posts the end-of-item notice.
// Objects are reference counted (RefCounted); main thread only.

#include "Platform/AVFoundation/CoreMedia.h"

#include <functional>
#include <string>
#include <vector>

struct AVMovieDescription
{
    bool playable = true;
    bool hasVideo = true;
    bool hasAudio = true;
    float width = 0, height = 0;
    double duration = 0;
    std::string loadFailure;  // not empty: loading fails with it
    double playFailureAt = -1; // at or after 0: the item fails at that time
    std::string playFailure;
};

// Reads a sidecar; false with the reason for anything it cannot take.
bool ParseAVMovieDescription(const char* data, size_t size, AVMovieDescription& description, std::string& error);
// Tests: the description of a URL (instead of its sidecar); all forgotten.
void RegisterAVMovieForTests(const std::string& url, const AVMovieDescription& description);
void ClearAVMoviesForTests();

// "file://..." or an absolute path.
bool AVIsFileURL(const std::string& url);
// The path of a file URL (the URL itself when it has no "file://").
std::string AVPathOfURL(const std::string& url);

// The clock playback follows (seconds); the default is the process's steady clock.
void AVFoundationSetMediaClock(std::function<double()> clock);

enum AVKeyValueStatus
{
    AVKeyValueStatusUnknown = 0,
    AVKeyValueStatusLoading = 1,
    AVKeyValueStatusLoaded = 2,
    AVKeyValueStatusFailed = 3,
};

class AVURLAsset : public RefCounted
{
public:
    // A new asset (the caller's reference), or null for a URL no asset can be made of (empty, or
    // with a character a URL cannot hold).
    static AVURLAsset* URLAssetWithURL(const std::string& url);
    const std::string& URL() const { return m_URL; }

    // Loads the keys ("tracks", "playable"); the completion runs on the main queue.
    void loadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion);
    AVKeyValueStatus statusOfValueForKey(const std::string& key, std::string* error) const;
    bool isPlayable() const { return m_Loaded && m_Description.playable; }
    bool hasVideoTrack() const { return m_Loaded && m_Description.hasVideo; }
    // Of the first video track; (0, 0) without one.
    float naturalWidth() const { return hasVideoTrack() ? m_Description.width : 0; }
    float naturalHeight() const { return hasVideoTrack() ? m_Description.height : 0; }
    CMTime duration() const;
    const AVMovieDescription& description() const { return m_Description; }
    static int LiveCount();

private:
    explicit AVURLAsset(const std::string& url);
    ~AVURLAsset() override;
    std::string m_URL;
    bool m_Loaded = false;
    std::string m_Error;
    AVMovieDescription m_Description;
};

enum AVPlayerItemStatus
{
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

class AVPlayerItem : public RefCounted
{
public:
    // The caller's reference. The status becomes ready (or failed) on a later turn of the main queue.
    static AVPlayerItem* playerItemWithAsset(AVURLAsset* asset);
    AVURLAsset* asset() const { return m_Asset; }
    AVPlayerItemStatus status() const { return m_Status; }
    const std::string& error() const { return m_Error; }
    CMTime duration() const { return m_Status == AVPlayerItemStatusReadyToPlay ? m_Asset->duration() : kCMTimeInvalid; }

    // "status" observation (with the initial value at once); a token to stop it.
    int observeStatus(std::function<void(int status)> observer);
    void removeStatusObserver(int token);
    // The end-of-play notice.
    int addDidPlayToEndObserver(std::function<void()> observer);
    void removeDidPlayToEndObserver(int token);
    // The audio mix's volume (the last given).
    void setAudioMixVolume(float volume) { m_Volume = volume; }
    float audioMixVolume() const { return m_Volume; }
    static int LiveCount();

private:
    friend class AVPlayer;
    explicit AVPlayerItem(AVURLAsset* asset);
    ~AVPlayerItem() override;
    void SetStatus(AVPlayerItemStatus status, const std::string& error = std::string());
    void PostDidPlayToEnd();

    AVURLAsset* m_Asset; // retained
    AVPlayerItemStatus m_Status = AVPlayerItemStatusUnknown;
    std::string m_Error;
    std::vector<std::pair<int, std::function<void(int)>>> m_StatusObservers;
    std::vector<std::pair<int, std::function<void()>>> m_EndObservers;
    int m_NextToken = 1;
    float m_Volume = 1;
};

class AVPlayer : public RefCounted
{
public:
    // The caller's reference.
    static AVPlayer* playerWithPlayerItem(AVPlayerItem* item);
    AVPlayerItem* currentItem() const { return m_Item; }
    void replaceCurrentItemWithPlayerItem(AVPlayerItem* item);
    // "currentItem" observation (with the initial value at once).
    int observeCurrentItem(std::function<void(AVPlayerItem* item)> observer);
    void removeCurrentItemObserver(int token);

    void play() { setRate(1); }
    void pause() { setRate(0); }
    void setRate(float rate);
    float rate() const { return m_Rate; }
    // Seeks to the time as the platform converts it (a time at timescale 1 is a whole second).
    void seekToTime(CMTime time);
    CMTime currentTime() const;
    double currentSeconds() const { return m_Position; }
    void setAllowsExternalPlayback(bool allows) { m_External = allows; }
    bool allowsExternalPlayback() const { return m_External; }
    static int LiveCount();

    // Advances every playing player to the media clock's now (each turn of the main queue).
    static void AdvanceAll();

private:
    explicit AVPlayer(AVPlayerItem* item);
    ~AVPlayer() override;
    void Advance(double now);

    AVPlayerItem* m_Item = nullptr; // retained
    std::vector<std::pair<int, std::function<void(AVPlayerItem*)>>> m_ItemObservers;
    int m_NextToken = 1;
    float m_Rate = 0;
    double m_Position = 0;
    double m_LastClock = 0;
    bool m_Ended = false;
    bool m_External = true;
};

// The player layer a view shows (headless: it only holds its player).
class AVPlayerLayer : public RefCounted
{
public:
    AVPlayer* player() const { return m_Player; }
    void setPlayer(AVPlayer* player);

private:
    ~AVPlayerLayer() override { setPlayer(nullptr); }
    AVPlayer* m_Player = nullptr; // retained
};

// Tests: movies, players and the clock back to the start.
void ResetAVPlayerForTests();
