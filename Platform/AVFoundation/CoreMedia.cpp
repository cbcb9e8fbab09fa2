#include "Platform/AVFoundation/CoreMedia.h"

#include <atomic>
#include <cmath>

namespace
{
std::atomic<int> s_LiveSampleBuffers{0};
}

CMTime CMTimeMake(int64_t value, int32_t timescale)
{
    if (timescale <= 0)
        return kCMTimeInvalid;
    return CMTime{value, timescale, kCMTimeFlags_Valid, 0};
}

CMTime CMTimeMakeWithSeconds(double seconds, int32_t timescale)
{
    if (timescale <= 0 || !std::isfinite(seconds) || std::fabs(seconds * timescale) > 9.0e18)
        return kCMTimeInvalid;
    return CMTimeMake((int64_t)std::llround(seconds * timescale), timescale);
}

double CMTimeGetSeconds(CMTime time)
{
    if (!(time.flags & kCMTimeFlags_Valid) || time.timescale <= 0)
        return NAN;
    return (double)time.value / time.timescale;
}

int CMTimeCompare(CMTime a, CMTime b)
{
    const bool va = (a.flags & kCMTimeFlags_Valid) && a.timescale > 0;
    const bool vb = (b.flags & kCMTimeFlags_Valid) && b.timescale > 0;
    if (!va || !vb)
        return va == vb ? 0 : va ? 1 : -1;
    // Cross-multiplied in 128 bits, so no timescale loses precision.
    const __int128 left = (__int128)a.value * b.timescale;
    const __int128 right = (__int128)b.value * a.timescale;
    return left < right ? -1 : left > right ? 1 : 0;
}

CMSampleBuffer::CMSampleBuffer(CVPixelBuffer* imageBuffer, CMTime presentationTime)
    : m_ImageBuffer(RetainObject(imageBuffer)), m_Time(presentationTime)
{
    ++s_LiveSampleBuffers;
}

CMSampleBuffer::~CMSampleBuffer()
{
    ReleaseObject(m_ImageBuffer);
    --s_LiveSampleBuffers;
}

int CMSampleBuffer::LiveCount() { return s_LiveSampleBuffers; }
