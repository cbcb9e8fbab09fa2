#include "Runtime/GI/GIImageOperations.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GI/Enlighten/EnlightenDataFiles.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

size_t GIImageBytes(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
    if (bytes > static_cast<uint64_t>(SIZE_MAX / 2))
        return 0;
    return static_cast<size_t>(bytes);
}

namespace
{
template <bool WithChart>
void ExtrapolateImpl(const uint8_t* centre, uint8_t* out, const int* offsets, int count, const int32_t* chartCentre)
{
    float sumA = 0.0f, sumR = 0.0f, sumG = 0.0f, sumB = 0.0f;
    float drawn = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        if (WithChart && chartCentre[offsets[i]] != *chartCentre)
            continue;
        const uint8_t* texel = centre + static_cast<ptrdiff_t>(offsets[i]) * 4;
        const float a = texel[3] / 255.0f;
        sumA += a;
        sumR += texel[0] / 255.0f * a;
        sumG += texel[1] / 255.0f * a;
        sumB += texel[2] / 255.0f * a;
        if (texel[3] != 0)
            drawn += 1.0f;
    }
    if (drawn > 0.5f)
    {
        out[0] = static_cast<uint8_t>(sumR / sumA * 255.0f);
        out[1] = static_cast<uint8_t>(sumG / sumA * 255.0f);
        out[2] = static_cast<uint8_t>(sumB / sumA * 255.0f);
        out[3] = static_cast<uint8_t>(sumA / drawn * 255.0f);
    }
}
}

void Extrapolate(const uint8_t* centre, uint8_t* out, const int* offsets, int count)
{
    ExtrapolateImpl<false>(centre, out, offsets, count, nullptr);
}

void Extrapolate(const uint8_t* centre, uint8_t* out, const int* offsets, int count, const int32_t* chartCentre)
{
    ExtrapolateImpl<true>(centre, out, offsets, count, chartCentre);
}

void Dilate(uint8_t** source, uint8_t** destination, int32_t width, int32_t height, int32_t stride,
            const ChartMask* chartMask)
{
    const uint8_t* src = *source;
    uint8_t* dst = *destination;
    const int32_t* chart = chartMask != nullptr ? chartMask->data : nullptr;
    int offsets[9];
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const ptrdiff_t p = static_cast<ptrdiff_t>(y) * stride + x;
            const uint8_t* texel = src + p * 4;
            if (texel[3] != 0)
            {
                memcpy(dst + p * 4, texel, 4);
                continue;
            }
            // The neighbours inside the image: nine inside, six on an edge, four in a corner.
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (y + dy >= 0 && y + dy < height && x + dx >= 0 && x + dx < width)
                        offsets[count++] = dy * stride + dx;
            if (chart != nullptr)
                Extrapolate(texel, dst + p * 4, offsets, count, chart + p);
            else
                Extrapolate(texel, dst + p * 4, offsets, count);
        }
    }
    std::swap(*source, *destination);
}

void Downsample(uint8_t* image, int32_t width, int32_t height, int32_t stride)
{
    // An odd last row or column has no partner and is dropped.
    const int32_t half = stride / 2;
    for (int32_t y = 0; y + 1 < height; y += 2)
    {
        for (int32_t x = 0; x + 1 < width; x += 2)
        {
            const uint8_t* a = image + (static_cast<ptrdiff_t>(y) * stride + x) * 4;
            const uint8_t* b = a + static_cast<ptrdiff_t>(stride) * 4;
            uint8_t* out = image + (static_cast<ptrdiff_t>(y / 2) * half + x / 2) * 4;
            uint8_t result[4];
            for (int c = 0; c < 4; ++c)
                result[c] = static_cast<uint8_t>((a[c] + a[4 + c] + b[c] + b[4 + c]) / 4);
            memcpy(out, result, 4);
        }
    }
}

void Swizzle(uint8_t* image, int32_t width, int32_t height)
{
    const size_t bytes = GIImageBytes(width, height);
    for (size_t i = 0; i < bytes; i += 4)
    {
        const uint8_t first = image[i];
        image[i] = image[i + 1];
        image[i + 1] = image[i + 2];
        image[i + 2] = image[i + 3];
        image[i + 3] = first;
    }
}

bool DilateAndDownsample(const GIImage& image, int downsampleCount, int dilateCount, uint8_t* out,
                         const ChartMask* chartMask)
{
    if (chartMask != nullptr && !chartMask->Covers(image.width, image.height))
    {
        ErrorString("GI: the chart mask does not match the image it should dilate.");
        return false;
    }
    const size_t bytes = GIImageBytes(image.width, image.height);
    if (bytes == 0)
        return true;
    dynamic_array<uint8_t, 16> buffers(bytes * 2, kMemTempAlloc);
    memset(buffers.data(), 0, bytes * 2);
    uint8_t* first = buffers.data();
    uint8_t* second = buffers.data() + bytes;
    memcpy(first, image.pixels, bytes);
    for (int i = 0; i < dilateCount; ++i)
        Dilate(&first, &second, image.width, image.height, image.width, chartMask);
    int32_t w = image.width, h = image.height, stride = image.width;
    for (int i = 0; i < downsampleCount && w > 0 && h > 0; ++i)
    {
        Downsample(first, w, h, stride);
        w /= 2;
        h /= 2;
        stride /= 2;
    }
    memcpy(out, first, GIImageBytes(w, h));
    return true;
}
