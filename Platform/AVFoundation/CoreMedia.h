#pragma once
// Media times and sample buffers, a layer of our own. A sample buffer carries one frame: its pixel
// buffer (retained; null for a frame without pixels) and its presentation time.

#include "Platform/CoreVideo/CoreVideo.h"

#include <cstdint>

enum : uint32_t
{
    kCMTimeFlags_Valid = 1,
};

struct CMTime
{
    int64_t value;
    int32_t timescale;
    uint32_t flags;
    int64_t epoch;
};

inline constexpr CMTime kCMTimeZero = {0, 1, kCMTimeFlags_Valid, 0};
inline constexpr CMTime kCMTimeInvalid = {0, 0, 0, 0};

CMTime CMTimeMake(int64_t value, int32_t timescale);
// The seconds at the timescale, rounded to the nearest unit (halves away from zero).
CMTime CMTimeMakeWithSeconds(double seconds, int32_t timescale);
double CMTimeGetSeconds(CMTime time);
// -1, 0 or 1; an invalid time is earlier than every valid one.
int CMTimeCompare(CMTime a, CMTime b);

class CMSampleBuffer : public RefCounted
{
public:
    // Retains the pixel buffer.
    CMSampleBuffer(CVPixelBuffer* imageBuffer, CMTime presentationTime);
    CVPixelBuffer* imageBuffer() const { return m_ImageBuffer; }
    CMTime presentationTime() const { return m_Time; }
    static int LiveCount();

private:
    ~CMSampleBuffer() override;
    CVPixelBuffer* m_ImageBuffer;
    CMTime m_Time;
};
