#include "Runtime/Math/Gradient.h"

#include <algorithm>
#include <utility>

namespace
{
uint8_t UnitToByte(float v)
{
    return v > 1.0f ? uint8_t(255) : uint8_t(std::max(0.0f, v) * 255.0f);
}

uint16_t UnitToTime(float t)
{
    return t > 1.0f ? uint16_t(65535) : uint16_t(std::max(0.0f, t) * 65535.0f);
}

// Interpolates one channel between two keys with the table's fixed-point fraction.
uint8_t LerpByte(int c0, int c1, int fraction)
{
    return uint8_t(c0 + (((fraction >> 8) * (c1 - c0)) >> 8));
}

// The fraction (0 ... 65536) of t between keys i and i + 1 of times[] (count >= 2), t clamped into the
// key range; segment receives i. Stored times need not be sorted: every step stays defined and the
// fraction stays within 0 ... 65536.
int SegmentFraction(const uint16_t* times, int count, int t, int& segment)
{
    const int first = times[0], last = times[count - 1];
    t = std::min(std::max(t, first), last);
    int i = 0;
    while (i < count - 2 && t >= int(times[i + 1]))
        ++i;
    segment = i;
    int64_t span = int64_t(times[i + 1]) - int64_t(times[i]);
    if (span == 0)
        span = 1;
    const int64_t f = (int64_t(t) - int64_t(times[i])) * 65536 / span;
    return int(std::min<int64_t>(std::max<int64_t>(f, 0), 65536));
}
} // namespace

GradientNEW::GradientNEW()
{
    for (int i = 0; i < kMaxNumKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void GradientNEW::SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void GradientNEW::SetColorKeys(const ColorKey* keys, int count)
{
    const int n = std::clamp(count, 0, int(kMaxNumKeys));
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = UnitToByte(keys[i].color.r);
        m_Keys[i].g = UnitToByte(keys[i].color.g);
        m_Keys[i].b = UnitToByte(keys[i].color.b);
        m_ColorTimes[i] = UnitToTime(keys[i].time);
    }
    m_NumColorKeys = uint8_t(n);

    // Stable exchange sort; the alpha bytes stay where they are.
    for (int pass = 0; pass < n; ++pass)
        for (int i = 0; i + 1 < n - pass; ++i)
            if (m_ColorTimes[i] > m_ColorTimes[i + 1])
            {
                std::swap(m_ColorTimes[i], m_ColorTimes[i + 1]);
                std::swap(m_Keys[i].r, m_Keys[i + 1].r);
                std::swap(m_Keys[i].g, m_Keys[i + 1].g);
                std::swap(m_Keys[i].b, m_Keys[i + 1].b);
            }

    if (n < 2)
        CompleteColorKeys();
}

void GradientNEW::SetAlphaKeys(const AlphaKey* keys, int count)
{
    const int n = std::clamp(count, 0, int(kMaxNumKeys));
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = UnitToByte(keys[i].alpha);
        m_AlphaTimes[i] = UnitToTime(keys[i].time);
    }
    m_NumAlphaKeys = uint8_t(n);

    for (int pass = 0; pass < n; ++pass)
        for (int i = 0; i + 1 < n - pass; ++i)
            if (m_AlphaTimes[i] > m_AlphaTimes[i + 1])
            {
                std::swap(m_AlphaTimes[i], m_AlphaTimes[i + 1]);
                std::swap(m_Keys[i].a, m_Keys[i + 1].a);
            }

    if (n < 2)
        CompleteAlphaKeys();
}

void GradientNEW::CompleteColorKeys()
{
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = 65535;
}

void GradientNEW::CompleteAlphaKeys()
{
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = 65535;
}

void GradientNEW::ValidateKeyCounts()
{
    if (m_NumColorKeys > kMaxNumKeys)
        m_NumColorKeys = kMaxNumKeys;
    if (m_NumAlphaKeys > kMaxNumKeys)
        m_NumAlphaKeys = kMaxNumKeys;
    if (m_NumColorKeys < 2)
        CompleteColorKeys();
    if (m_NumAlphaKeys < 2)
        CompleteAlphaKeys();
}

ColorRGBA32 GradientNEW::Evaluate(uint16_t time) const
{
    const int colorCount = std::min<int>(m_NumColorKeys, kMaxNumKeys);
    const int alphaCount = std::min<int>(m_NumAlphaKeys, kMaxNumKeys);
    const int t = int(time);
    ColorRGBA32 c(255, 255, 255, 255);
    if (colorCount >= 2)
    {
        int i;
        const int f = SegmentFraction(m_ColorTimes, colorCount, t, i);
        c.r = LerpByte(m_Keys[i].r, m_Keys[i + 1].r, f);
        c.g = LerpByte(m_Keys[i].g, m_Keys[i + 1].g, f);
        c.b = LerpByte(m_Keys[i].b, m_Keys[i + 1].b, f);
    }
    if (alphaCount >= 2)
    {
        int i;
        const int f = SegmentFraction(m_AlphaTimes, alphaCount, t, i);
        c.a = LerpByte(m_Keys[i].a, m_Keys[i + 1].a, f);
    }
    return c;
}

ColorRGBA32 OptimizedGradient::Evaluate(uint32_t time) const
{
    const uint32_t count = keyCount < uint32_t(kMaxKeys) ? keyCount : uint32_t(kMaxKeys);
    if (count == 0)
        return ColorRGBA32(255, 255, 255, 255);
    if (time <= times[0] || count == 1)
        return colors[0];
    if (time >= times[count - 1])
        return colors[count - 1];
    uint32_t k = 1;
    while (k < count - 1 && time > times[k])
        ++k;
    // rcp[k] is 2^24 / span + 1, so the fraction comes out in 0 ... 256.
    const int f = int(std::min<uint64_t>((uint64_t(time - times[k - 1]) * rcp[k]) >> 16, 256));
    ColorRGBA32 c;
    for (int i = 0; i < 4; ++i)
    {
        const int a = colors[k - 1][i], b = colors[k][i];
        c[i] = uint8_t(a + (((b - a) * f) >> 8));
    }
    return c;
}

void GradientNEW::InitializeOptimized(OptimizedGradient& table) const
{
    const int colorCount = std::min<int>(m_NumColorKeys, kMaxNumKeys);
    const int alphaCount = std::min<int>(m_NumAlphaKeys, kMaxNumKeys);

    uint32_t times[OptimizedGradient::kMaxKeys];
    int count = 0;
    for (int i = 0; i < colorCount; ++i)
        times[count++] = m_ColorTimes[i];
    for (int i = 0; i < alphaCount; ++i)
        times[count++] = m_AlphaTimes[i];
    // Drop duplicates: each is replaced by the last entry and the list shrinks.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count;)
        {
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    std::sort(times, times + count);

    for (int k = 0; k < count; ++k)
    {
        table.colors[k] = Evaluate(uint16_t(times[k]));
        table.times[k] = times[k];
    }

    table.rcp[0] = 0;
    for (int j = 1; j < count; ++j)
    {
        uint32_t span = times[j] - times[j - 1];
        table.rcp[j] = 16777216u / (span == 0 ? 1u : span) + 1u;
    }
    for (int j = count; j < OptimizedGradient::kMaxKeys; ++j)
    {
        table.colors[j] = ColorRGBA32();
        table.times[j] = 0;
        table.rcp[j] = 0;
    }
    table.keyCount = uint32_t(count);
}
