#pragma once
// The image operations of the GI albedo and emission rendering, on RGBA images of 8 bits a
// channel: dilation that grows drawn texels into empty ones (kept inside a chart with a chart
// mask), halving downsampling and the ARGB-to-RGBA swizzle. Any size is safe, 0 and 1 included.

#include <cstddef>
#include <cstdint>

struct ChartMask;

// Pixels read as RGBA, row by row, width texels a row.
struct GIImage
{
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// width × height × 4, or 0 when either is 0 or less or the size overflows.
size_t GIImageBytes(int32_t width, int32_t height);

// Copies the image, dilates it dilateCount times, halves it downsampleCount times and writes the
// result (width >> n by height >> n texels) to out. False, with out untouched, when a chart mask
// is given that does not cover the image.
bool DilateAndDownsample(const GIImage& image, int downsampleCount, int dilateCount, uint8_t* out,
                         const ChartMask* chartMask);
// One dilation of source into destination; then the two pointers are swapped.
void Dilate(uint8_t** source, uint8_t** destination, int32_t width, int32_t height, int32_t stride,
            const ChartMask* chartMask);
// The alpha-weighted average of the drawn texels among centre + offsets (in texels) into out;
// out is left unchanged when none is drawn. The chart form counts only texels of chartCentre's
// chart.
void Extrapolate(const uint8_t* centre, uint8_t* out, const int* offsets, int count);
void Extrapolate(const uint8_t* centre, uint8_t* out, const int* offsets, int count, const int32_t* chartCentre);
// In place: 2 × 2 blocks averaged (rounded down) into an image of stride / 2.
void Downsample(uint8_t* image, int32_t width, int32_t height, int32_t stride);
// Every texel's bytes (b0, b1, b2, b3) become (b1, b2, b3, b0).
void Swizzle(uint8_t* image, int32_t width, int32_t height);
