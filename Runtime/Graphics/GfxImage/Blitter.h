#pragma once
// The pixel format blitters: copy one image into another converting the format and optionally
// scaling it (nearest or bilinear), clear an image to a colour and flip it. Built from row functions
// taken from fixed tables; pairs without a direct row function chain through ARGB32 (integer) or
// RGBAFloat (float and half).

#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

class ImageReference;

namespace prcore
{
// Intensity: one byte, used only between the rows of a blit.
constexpr TextureFormat kTexFormatI8 = 1001;

// The argument of every row function. Positions are unsigned 16.16 fixed point in source pixels.
struct InnerInfo
{
    void* dest;
    const void* src;
    const void* src2; // the next source row, for the bilinear filters
    uint32_t count;
    uint32_t ustart;
    uint32_t ustep;
    uint32_t vfrac; // low 16 bits of the vertical position
};

typedef void (*InnerFunc)(const InnerInfo& info);

constexpr int kIntegerFormatCount = 13;
constexpr int kFloatFormatCount = 8;

extern const TextureFormat gIntegerRemapBlitFormats[kIntegerFormatCount];
extern const InnerFunc gIntegerRemapBlitTable[kIntegerFormatCount][kIntegerFormatCount];
extern const InnerFunc gIntegerBilitearFilterTable[kIntegerFormatCount];
extern const InnerFunc gIntegerPointFilterTable[4];

extern const TextureFormat gIntegerToFloatRemapFormats[kFloatFormatCount];
extern const TextureFormat gFloatToIntegerRemapFormats[kFloatFormatCount];
extern const TextureFormat gFloatToFloatRemapFormats[kFloatFormatCount];
extern const InnerFunc gIntegerToFloatRemapBlitTable[kFloatFormatCount];
extern const InnerFunc gFloatToIntegerRemapBlitTable[kFloatFormatCount];
extern const InnerFunc gFloatToFloatRemapBlitTable[kFloatFormatCount][kFloatFormatCount];

// Index into the integer tables, or -1.
int GetIntegerFormatIndex(TextureFormat format);
// Index into the float tables, or -1.
int GetFloatFormatIndex(TextureFormat format);
// Bytes per pixel as the blitters see them: the texture format table plus 1000 (4) and 1001 (1).
int GetBlitBytesPerPixel(TextureFormat format);

// 256 entries of (i * 0.299, i * 0.587, i * 0.114, 0), integer parts.
const uint8_t (&GetIntensityTable())[256][4];

// A conversion between two integer formats, direct or chained through an ARGB32 row buffer.
class BlitterRemapAny
{
public:
    BlitterRemapAny() = default;
    BlitterRemapAny(const BlitterRemapAny&) = delete;
    BlitterRemapAny& operator=(const BlitterRemapAny&) = delete;
    BlitterRemapAny(BlitterRemapAny&& other) noexcept;
    BlitterRemapAny& operator=(BlitterRemapAny&& other) noexcept;
    ~BlitterRemapAny();

    bool IsValid() const { return m_First != nullptr; }
    bool IsChained() const { return m_Chained; }
    void Blit(const InnerInfo& info);

private:
    friend BlitterRemapAny CreateRemapAnyBlitter(TextureFormat source, TextureFormat destination);
    void EnsureBuffer(uint32_t count);

    bool m_Chained = false;
    InnerFunc m_First = nullptr;
    InnerFunc m_Second = nullptr;
    uint8_t* m_Buffer = nullptr;
    uint32_t m_BufferCapacity = 0;
    uint32_t m_BufferBytesPerPixel = 0;
};

// Mode 0: the remap table entry; 1: the point scaler of the source's pixel size; 2: the bilinear
// scaler of the source format. Null when there is none.
InnerFunc GetIntegerBlitter(TextureFormat source, TextureFormat destination, int mode);
// The direct entry, else source -> ARGB32 -> destination; invalid when either is not an integer format.
BlitterRemapAny CreateRemapAnyBlitter(TextureFormat source, TextureFormat destination);
// The float-to-float entry or null (the diagonal is empty).
InnerFunc GetFloatBlitter(TextureFormat source, TextureFormat destination);

// Modes 0 copy, 1 nearest, 2 bilinear.
void BlitImage(const ImageReference& source, ImageReference& destination, int mode);
// Copies source so that its pixel (0, 0) lands on (x, y) of the destination, clipped.
void BlitImage(const ImageReference& source, ImageReference& destination, int x, int y);
// clearMode bit 0: colour channels, bit 1: alpha.
void ClearImage(ImageReference& image, const ColorRGBA32& color, int clearMode);
void FlipImageY(ImageReference& image);

// Float paths.
void BlitImageFloat(const ImageReference& source, ImageReference& destination, int mode);
void BlitIntegerToFloat(const ImageReference& source, ImageReference& destination);
void BlitFloatToInteger(const ImageReference& source, ImageReference& destination);
// Bilinear scaling of ARGBFloat/RGBAFloat images of one format.
void BlitBilinearFloat(const ImageReference& source, ImageReference& destination);
// Runs a row function over the overlap of the two images.
void BlitCopyWithBlitter(ImageReference& destination, const ImageReference& source, InnerFunc blitter);

// 16.16 steps of one axis for a scaling mode (1 or 2).
void GetScaleSteps(int sourceSize, int destinationSize, int mode, uint32_t& first, uint32_t& step);
} // namespace prcore
