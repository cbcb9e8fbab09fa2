#pragma once
// Images carved out of larger buffers: guard bytes before, after and in the padding of every row.
// A source's buffer ends right after its last row plus the image slack, so reads beyond it trip
// AddressSanitizer; a destination's guards show any write outside its rectangle.

#include "Runtime/Graphics/GfxImage/Blitter.h"
#include "Runtime/Graphics/Image.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace korvotest
{
class GuardedImage
{
public:
    static constexpr uint8_t kGuard = 0xa7;
    static constexpr int kFront = 64;

    GuardedImage(int width, int height, TextureFormat format, int rowPadding, bool exactEnd)
    {
        const int bpp = prcore::GetBlitBytesPerPixel(format);
        // Float and half rows stay aligned to their component, as in every image buffer.
        if (IsFloatTextureFormat(format) || IsHalfTextureFormat(format))
            rowPadding = (rowPadding + 3) & ~3;
        m_Used = size_t(width > 0 ? width : 0) * bpp;
        m_RowBytes = int(m_Used) + rowPadding;
        m_Height = height > 0 ? height : 0;
        const size_t extent = m_Height ? size_t(m_Height - 1) * m_RowBytes + m_Used : 0;
        m_End = kFront + extent + kImageSlackBytes;
        m_Buffer.assign(m_End + (exactEnd ? 0 : 64), kGuard);
        m_Ref = ImageReference(width, height, m_RowBytes, format, m_Buffer.data() + kFront);
    }

    ImageReference& Ref() { return m_Ref; }

    // Pixel bytes random; float formats get values in [0, 1].
    void Fill(unsigned seed)
    {
        std::mt19937 rng(seed);
        const bool isFloat = IsFloatTextureFormat(m_Ref.GetFormat());
        for (int y = 0; y < m_Height; ++y)
        {
            uint8_t* row = m_Buffer.data() + kFront + size_t(y) * m_RowBytes;
            if (isFloat)
                for (size_t i = 0; i + 4 <= m_Used; i += 4)
                {
                    const float v = float(rng() % 1001) / 1000.0f;
                    std::memcpy(row + i, &v, 4);
                }
            else
                for (size_t i = 0; i < m_Used; ++i)
                    row[i] = uint8_t(rng());
        }
    }

    // True when every byte outside the rows' used bytes still holds the guard.
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < m_Buffer.size(); ++i)
        {
            const bool inPixels = i >= size_t(kFront) && i < size_t(kFront) + size_t(m_Height) * m_RowBytes &&
                                  (i - kFront) % m_RowBytes < m_Used;
            if (!inPixels && m_Buffer[i] != kGuard)
                return false;
        }
        return true;
    }

private:
    std::vector<uint8_t> m_Buffer;
    ImageReference m_Ref;
    size_t m_Used = 0;
    size_t m_End = 0;
    int m_RowBytes = 0;
    int m_Height = 0;
};
} // namespace korvotest
