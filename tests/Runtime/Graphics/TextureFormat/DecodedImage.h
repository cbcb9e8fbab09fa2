#pragma once
// Decoding helpers the decoder tests share: a whole image decoded at its own size, and its pixels.

#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace decodetest
{
using Pixel = std::array<int, 4>;

inline std::vector<uint8_t> Decode(TextureFormat format, const std::vector<uint8_t>& source, int w, int h)
{
    std::vector<uint8_t> out(size_t(w) * h * 4, 0xCD);
    EXPECT_TRUE(DecompressNativeTextureFormat(format, w, h, source.data(), w, h, out.data()));
    return out;
}

inline Pixel At(const std::vector<uint8_t>& image, int w, int x, int y)
{
    const uint8_t* p = &image[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
} // namespace decodetest
