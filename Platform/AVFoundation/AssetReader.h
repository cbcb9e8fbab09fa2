#pragma once
// Movie files read and decoded over Debian's libavformat and libavcodec: a probe of a file's tracks,
// size and duration, and the asset reader of the texture path, which decodes the first video track
// into BGRA sample buffers (top row first, stamped with their presentation times) and, as it goes,
// the first audio track into 16-bit mono samples at 22,050 Hz for an audio sink. Main thread only.

#include "Platform/AVFoundation/CoreMedia.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct AVMovieFileInfo
{
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0, height = 0; // of the first video track
    double duration = 0;       // seconds
};

// False with the reason for a file that does not open as a movie, or has no track of either kind.
bool AVProbeMovieFile(const std::string& path, AVMovieFileInfo& info, std::string& error);

enum AVAssetReaderStatus
{
    AVAssetReaderStatusUnknown = 0,
    AVAssetReaderStatusReading = 1,
    AVAssetReaderStatusCompleted = 2,
    AVAssetReaderStatusFailed = 3,
    AVAssetReaderStatusCancelled = 4,
};

// The rate and layout of the decoded sound: what a movie clip's sound reads.
enum
{
    kAVReaderAudioRate = 22050,
    kAVReaderAudioChannels = 1,
};

class AVAssetReader : public RefCounted
{
public:
    // The caller's reference, or null with the reason for a file that does not open as a movie.
    static AVAssetReader* assetReaderWithPath(const std::string& path, std::string* error);

    // Frames later than the end (seconds from the start) are not read.
    void setTimeRange(double start, double duration);
    // The video track output: false without a video track or once reading started.
    bool canAddVideoOutput() const;
    void addVideoOutput();
    // Opens the decoders; false (status failed, error set) when the video track does not decode.
    bool startReading();
    void cancelReading();
    AVAssetReaderStatus status() const { return m_Status; }
    const std::string& error() const { return m_Error; }

    // The next decoded frame (the caller's reference), or null at the end of the range (status
    // completed) or on a decoding error (status failed).
    CMSampleBuffer* copyNextSampleBuffer();
    // Receives the sound decoded while frames are read (not called after a reader is released).
    void setAudioSink(std::function<void(const int16_t* samples, size_t count)> sink) { m_AudioSink = std::move(sink); }

    static int LiveCount();

private:
    struct Codec;
    AVAssetReader();
    ~AVAssetReader() override;
    bool Open(const std::string& path, std::string* error);
    void Fail(const std::string& error);
    // A decoded frame of the video decoder as a sample buffer, or null.
    CMSampleBuffer* TakeFrame();
    void DecodeAudioPacket(bool flush);

    Codec* m_Codec = nullptr;
    AVAssetReaderStatus m_Status = AVAssetReaderStatusUnknown;
    std::string m_Error;
    bool m_HasOutput = false;
    bool m_VideoFlushed = false;
    double m_End = -1;
    std::function<void(const int16_t*, size_t)> m_AudioSink;
};
