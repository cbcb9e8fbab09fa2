// Mutated texture headers and image blocks, in both byte orders, through the load check: an
// accepted block is filled, swapped and read level by level, and no read leaves the block.

#include "Runtime/Graphics/Texture2DData.h"
#include "Runtime/Graphics/Texture2DPixels.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "tests/Shared/FuzzInput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static bool s_Quiet = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        return true;
    }();
    (void)s_Quiet;
    korvotest::FuzzInput in{bytes, size};
    const bool swap = in.Take<uint8_t>() & 1;
    int32_t header[6];
    for (int32_t& v : header)
    {
        v = in.Take<int32_t>();
        if (swap)
            v = int32_t(__builtin_bswap32(uint32_t(v)));
    }
    const int width = header[0], height = header[1], format = header[2], mipCount = header[3],
              imageSize = header[4], imageCount = header[5];
    const uint64_t imageBytes = in.size;
    if (CheckLoadedTexture2DImage(width, height, format, mipCount, imageSize, imageCount, imageBytes) != nullptr)
        return 0;
    if (uint64_t(uint32_t(imageSize)) * uint32_t(imageCount) > (64u << 20))
        return 0;
    SharedTextureData data(kMemTexture, width, height, format, imageSize, imageCount, mipCount, true, true);
    if (imageBytes != 0)
        std::memcpy(data.GetData(), in.data, in.size);
    if (swap)
        SwapTexturePixelsAfterRead(format, data.GetData(), size_t(imageSize) * size_t(imageCount));
    const int levels = std::max(mipCount, 1);
    for (int level = 0; level < levels; ++level)
    {
        const int w = std::max(std::max(1, width >> level), GetMinimumTextureMipSizeForFormat(format));
        const int h = std::max(std::max(1, height >> level), GetMinimumTextureMipSizeForFormat(format));
        if (int64_t(w) * h <= (1 << 22))
        {
            std::vector<ColorRGBA32> colors(size_t(w) * h);
            GetTexture2DPixels32(&data, level, colors.data(), int(colors.size()), 0);
        }
        for (int image = 0; image < imageCount && image < 8; ++image)
        {
            ImageReference ref;
            if (data.GetImageReference(&ref, image, level))
            {
                volatile uint8_t first = ref.GetRowPtr(0)[0];
                volatile uint8_t last = ref.GetRowPtr(ref.GetHeight() - 1)[ref.GetRowBytes() - 1];
                (void)first;
                (void)last;
            }
        }
    }
    return 0;
}
