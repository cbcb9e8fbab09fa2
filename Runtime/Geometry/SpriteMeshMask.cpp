#include "Runtime/Geometry/SpriteMeshMask.h"

#include <algorithm>

unsigned SpriteMeshExtrusion(unsigned extrude)
{
    return std::clamp(extrude, 1u, 32u);
}

std::vector<int> SpriteMeshDistanceField(const std::vector<bool>& opaque, int w, int h)
{
    std::vector<int> dist;
    if (w <= 0 || h <= 0 || opaque.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
        return dist;
    const size_t stride = static_cast<size_t>(w);
    dist.assign(stride * static_cast<size_t>(h), 0);
    const int far = w + h;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const size_t i = x + y * stride;
            if (opaque[i])
            {
                dist[i] = 0;
                continue;
            }
            int d = far;
            if (y > 0)
                d = std::min(d, dist[i - stride] + 1);
            if (x > 0)
                d = std::min(d, dist[i - 1] + 1);
            dist[i] = d;
        }
    }
    for (int y = h - 1; y >= 0; --y)
    {
        for (int x = w - 1; x >= 0; --x)
        {
            const size_t i = x + y * stride;
            int d = dist[i];
            if (y + 1 < h)
                d = std::min(d, dist[i + stride] + 1);
            if (x + 1 < w)
                d = std::min(d, dist[i + 1] + 1);
            dist[i] = d;
        }
    }
    return dist;
}

SpriteMeshMask::SpriteMeshMask(const ColorRGBA32* pixels, int w, int h, uint8_t alphaTolerance, unsigned extrude)
{
    if (pixels == nullptr || w <= 0 || h <= 0)
        return;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<bool> marked(count, false);
    for (size_t i = 0; i < count; ++i)
        marked[i] = pixels[i].a > alphaTolerance;

    if (extrude != 0)
    {
        // w + h is the distance of an image without opaque pixels, which stays empty however far
        // it is grown.
        const std::vector<int> dist = SpriteMeshDistanceField(marked, w, h);
        const int none = w + h;
        for (size_t i = 0; i < count; ++i)
            marked[i] = dist[i] < none && static_cast<unsigned>(dist[i]) <= extrude;
    }

    m_Width = w + 1;
    m_Height = h + 1;
    const size_t points = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    m_Bits.assign((points + 31) / 32, 0u);
    auto set = [this](int x, int y) {
        const size_t b = Bit(x, y);
        m_Bits[b / 32] |= 1u << (b % 32);
    };
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            if (!marked[static_cast<size_t>(x) + static_cast<size_t>(y) * w])
                continue;
            set(x, y);
            set(x + 1, y);
            set(x, y + 1);
            set(x + 1, y + 1);
        }
    }
}

bool SpriteMeshMask::tst(int x, int y) const
{
    if (!Inside(x, y))
        return false;
    const size_t b = Bit(x, y);
    return (m_Bits[b / 32] >> (b % 32)) & 1u;
}

void SpriteMeshMask::inv(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t b = Bit(x, y);
    m_Bits[b / 32] ^= 1u << (b % 32);
}

void SpriteMeshMask::rst(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t b = Bit(x, y);
    m_Bits[b / 32] &= ~(1u << (b % 32));
}
