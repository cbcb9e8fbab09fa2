// PVRTC 2 and 4 bits per pixel. Each 64-bit block (modulation word, then colour word, both
// little-endian) holds two low-resolution colours A and B. A pixel takes A and B bilinearly
// from the four blocks whose centres surround it (wrapping at the edges) and blends them by its
// modulation weight out of 8. Blocks are stored in Morton order.

#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"

#include <algorithm>
#include <vector>

namespace
{
// A colour widened to 5 bits per colour channel and 4 bits of alpha.
struct PVRColor
{
    int r, g, b, a;
};

inline uint32_t ReadLittleEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline int Widen4To5(int v) { return (v << 1) | (v >> 3); }
inline int Widen3To5(int v) { return (v << 2) | (v >> 1); }

// Colour B: the high half of the colour word, 5:5:5 opaque or 3:4:4:4 translucent.
PVRColor UnpackColorB(uint32_t word)
{
    const int h = int(word >> 16);
    if (h & 0x8000)
        return {(h >> 10) & 31, (h >> 5) & 31, h & 31, 15};
    return {Widen4To5((h >> 8) & 15), Widen4To5((h >> 4) & 15), Widen4To5(h & 15), ((h >> 12) & 7) << 1};
}

// Colour A: the low half without the mode bit, 5:5:4 opaque or 3:4:4:3 translucent.
PVRColor UnpackColorA(uint32_t word)
{
    const int l = int(word & 0xfffe);
    if (l & 0x8000)
        return {(l >> 10) & 31, (l >> 5) & 31, Widen4To5((l >> 1) & 15), 15};
    return {Widen4To5((l >> 8) & 15), Widen4To5((l >> 4) & 15), Widen3To5((l >> 1) & 7), ((l >> 12) & 7) << 1};
}

// Morton address: the bits of x and y interleaved (y in the lower position) up to the smaller
// count, the remaining high bits of the larger coordinate above them.
inline uint32_t MortonIndex(uint32_t x, uint32_t y, uint32_t countX, uint32_t countY)
{
    const uint32_t smaller = std::min(countX, countY);
    uint32_t index = 0;
    int shift = 0;
    for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift)
    {
        if (y & bit)
            index |= 1u << (2 * shift);
        if (x & bit)
            index |= 2u << (2 * shift);
    }
    const uint32_t rest = (countX > countY ? x : y) >> shift;
    return index | rest << (2 * shift);
}

const int kWeights[4] = {0, 3, 5, 8};
const int kPunchThroughWeights[4] = {0, 4, 4, 8};

class PVRTCImage
{
public:
    PVRTCImage(const uint8_t* source, int width, int height, int bitsPerPixel)
        : m_Source(source), m_BlockW(bitsPerPixel == 2 ? 8 : 4),
          m_CountX(std::max(2, width / m_BlockW)), m_CountY(std::max(2, height / 4)),
          m_BlockCount(size_t(m_CountX) * size_t(m_CountY))
    {
    }

    void Decode(uint8_t* dest, int writeW, int writeH, int destWidth) const;

private:
    struct Modulation
    {
        int8_t weight; // 0..8, or -1 where the weight comes from the neighbours
        int8_t mode;   // 2 bpp interpolated: 1 both directions, 2 horizontal, 3 vertical
        bool punchThrough;
    };

    // The two words of block (x, y) (wrapped); a Morton address past the data reads as zero.
    void ReadBlock(int x, int y, uint32_t& modulation, uint32_t& color) const
    {
        x = (x % m_CountX + m_CountX) % m_CountX;
        y = (y % m_CountY + m_CountY) % m_CountY;
        const uint32_t index = MortonIndex(uint32_t(x), uint32_t(y), uint32_t(m_CountX), uint32_t(m_CountY));
        if (index >= m_BlockCount)
        {
            modulation = color = 0;
            return;
        }
        const uint8_t* p = m_Source + size_t(index) * 8;
        modulation = ReadLittleEndian32(p);
        color = ReadLittleEndian32(p + 4);
    }

    // Writes the block's modulation at (ox, oy) of a buffer whose rows are stride entries apart.
    void UnpackModulation(uint32_t bits, uint32_t color, Modulation* window, int stride, int ox, int oy) const;

    const uint8_t* m_Source;
    int m_BlockW;
    int m_CountX;
    int m_CountY;
    size_t m_BlockCount;
};

void PVRTCImage::UnpackModulation(uint32_t bits, uint32_t color, Modulation* window, int stride, int ox,
                                  int oy) const
{
    const bool modeBit = color & 1;
    if (m_BlockW == 4)
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x, bits >>= 2)
            {
                const int v = int(bits & 3);
                window[(oy + y) * stride + ox + x] = {int8_t(modeBit ? kPunchThroughWeights[v] : kWeights[v]), 0,
                                                      modeBit && v == 2};
            }
        return;
    }
    if (!modeBit)
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x, bits >>= 1)
                window[(oy + y) * stride + ox + x] = {int8_t((bits & 1) ? 8 : 0), 0, false};
        return;
    }
    // Interpolated: 2-bit values on the checkerboard. The low bit of value 0 and of value 10
    // select the direction; those two values repeat their high bit instead.
    int8_t mode = 1;
    if (bits & 1)
    {
        mode = (bits & (1u << 20)) ? 3 : 2;
        bits = (bits & ~(1u << 20)) | ((bits >> 1) & (1u << 20));
    }
    bits = (bits & ~1u) | ((bits >> 1) & 1u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            Modulation& m = window[(oy + y) * stride + ox + x];
            m = {-1, mode, false};
            if (((x ^ y) & 1) == 0)
            {
                m.weight = int8_t(kWeights[bits & 3]);
                bits >>= 2;
            }
        }
}

void PVRTCImage::Decode(uint8_t* dest, int writeW, int writeH, int destWidth) const
{
    const int bw = m_BlockW, bh = 4;
    const int fullW = m_CountX * bw, fullH = m_CountY * bh;
    const int scaleShift = bw == 8 ? 5 : 4; // log2 of the bilinear weights' sum, bw * bh
    // A band of two block rows: their colours and the modulation of their 8 pixel rows.
    std::vector<PVRColor> colorA(size_t(m_CountX) * 2), colorB(size_t(m_CountX) * 2);
    std::vector<Modulation> band(size_t(fullW) * 8);

    // Window (wx, wy) covers the pixels between the centres of blocks wx, wx + 1 and wy, wy + 1.
    for (int wy = 0; wy < m_CountY; ++wy)
    {
        const int py0 = wy * bh + bh / 2;
        bool anyRow = false;
        for (int j = 0; j < bh; ++j)
            anyRow |= (py0 + j) % fullH < writeH;
        if (!anyRow)
            continue;
        for (int r = 0; r < 2; ++r)
            for (int bx = 0; bx < m_CountX; ++bx)
            {
                uint32_t modulation, color;
                ReadBlock(bx, wy + r, modulation, color);
                colorA[size_t(r * m_CountX + bx)] = UnpackColorA(color);
                colorB[size_t(r * m_CountX + bx)] = UnpackColorB(color);
                UnpackModulation(modulation, color, band.data(), fullW, bx * bw, r * bh);
            }

        for (int wx = 0; wx < m_CountX; ++wx)
        {
            const int px0 = wx * bw + bw / 2;
            const int q = (wx + 1) % m_CountX;
            const PVRColor a[4] = {colorA[size_t(wx)], colorA[size_t(q)], colorA[size_t(m_CountX + wx)],
                                   colorA[size_t(m_CountX + q)]};
            const PVRColor b[4] = {colorB[size_t(wx)], colorB[size_t(q)], colorB[size_t(m_CountX + wx)],
                                   colorB[size_t(m_CountX + q)]};
            for (int j = 0; j < bh; ++j)
            {
                const int py = (py0 + j) % fullH;
                if (py >= writeH)
                    continue;
                const int my = bh / 2 + j; // row in the band
                for (int i = 0; i < bw; ++i)
                {
                    const int px = (px0 + i) % fullW;
                    if (px >= writeW)
                        continue;
                    // Bilinear weights of P, Q, R, S, summing to bw * bh.
                    const int wp = (bw - i) * (bh - j), wq = i * (bh - j), wr = (bw - i) * j, ws = i * j;
                    auto lerp = [&](const PVRColor* c, int PVRColor::*ch) {
                        return c[0].*ch * wp + c[1].*ch * wq + c[2].*ch * wr + c[3].*ch * ws;
                    };
                    // To 8 bits: colour channels value * 8 + value / 4, alpha value * 17 (at 5 and 4 bits).
                    auto colour8 = [&](int v) {
                        const int s = (v * 8) >> scaleShift;
                        return s + (s >> 5);
                    };
                    auto alpha8 = [&](int v) {
                        const int s = (v * 16) >> scaleShift;
                        return s + (s >> 4);
                    };
                    const int ar = colour8(lerp(a, &PVRColor::r)), ag = colour8(lerp(a, &PVRColor::g)),
                              ab = colour8(lerp(a, &PVRColor::b)), aa = alpha8(lerp(a, &PVRColor::a));
                    const int br = colour8(lerp(b, &PVRColor::r)), bg = colour8(lerp(b, &PVRColor::g)),
                              bb = colour8(lerp(b, &PVRColor::b)), ba = alpha8(lerp(b, &PVRColor::a));

                    const Modulation& m = band[size_t(my) * size_t(fullW) + size_t(px)];
                    int weight = m.weight;
                    if (weight < 0)
                    {
                        // Neighbours in the band, wrapping across the image's left and right edges.
                        auto at = [&](int x, int y) {
                            return int(band[size_t(y) * size_t(fullW) + size_t((x + fullW) % fullW)].weight);
                        };
                        if (m.mode == 1)
                            weight = (at(px, my - 1) + at(px, my + 1) + at(px - 1, my) + at(px + 1, my) + 2) / 4;
                        else if (m.mode == 2)
                            weight = (at(px - 1, my) + at(px + 1, my) + 1) / 2;
                        else
                            weight = (at(px, my - 1) + at(px, my + 1) + 1) / 2;
                    }
                    uint8_t* out = dest + (size_t(py) * size_t(destWidth) + size_t(px)) * 4;
                    out[0] = uint8_t((ar * (8 - weight) + br * weight) / 8);
                    out[1] = uint8_t((ag * (8 - weight) + bg * weight) / 8);
                    out[2] = uint8_t((ab * (8 - weight) + bb * weight) / 8);
                    out[3] = m.punchThrough ? 0 : uint8_t((aa * (8 - weight) + ba * weight) / 8);
                }
            }
        }
    }
}
} // namespace

void DecompressPVRTC(uint8_t* dest, const uint8_t* source, int width, int height, int destWidth, int destHeight,
                     int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0)
        return;
    PVRTCImage image(source, width, height, bitsPerPixel);
    image.Decode(dest, std::min(width, destWidth), std::min(height, destHeight), destWidth);
}
