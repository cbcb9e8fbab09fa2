#pragma once
// CPU images: ImageReference, a non-owning view of a rectangle of pixels in one TextureFormat, and
// Image, which owns its buffer. Row 0 is the first stored row (the bottom of a texture). Every
// operation does nothing when a pixel pointer involved is null.

#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

typedef int32_t TextureUsageMode;
typedef int32_t TextureColorSpace;

class ImageReference
{
public:
    enum BlitMode : int32_t
    {
        kBlitCopy = 0,
        kBlitScale = 1,
        kBlitBilinearScale = 2,
        kBlitHighQualityScale = 3,
    };
    enum ColorSpace : int32_t
    {
        kLinear = 0,
        kSRGB = 1,
    };
    enum ClearMode : int32_t
    {
        kClearColor = 1,
        kClearAlpha = 2,
        kClearAll = 3,
    };

    ImageReference() = default;
    // Keeps the pixel pointer only for a valid image (see IsValidImage).
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* pixels);

    // Width and height above 0 and a format of 1-8, 13-21, 23 or 1000.
    static bool IsValidImage(int width, int height, TextureFormat format);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int row) const { return m_Image + intptr_t(row) * m_RowBytes; }

    void BlitImage(const ImageReference& source, int mode = kBlitCopy) { BlitImage(source, kLinear, mode); }
    void BlitImage(const ImageReference& source, int colorSpace, int mode);
    void BlitImage(int x, int y, const ImageReference& source);
    ImageReference ClipImage(int x, int y, int width, int height) const;
    void FlipImageY();
    void ClearImage(const ColorRGBA32& color, int clearMode = kClearAll);

protected:
    TextureFormat m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Pixel contents are not kept. Reuses the buffer when its capacity fits (exactly, with exactSize).
    void SetImage(int width, int height, TextureFormat format, bool exactSize);
    void SetImage(const ImageReference& source, bool exactSize);
    void ReformatImage(const ImageReference& source, int width, int height, TextureFormat format,
                       int mode = kBlitCopy);
    void ReformatImage(int width, int height, TextureFormat format, int mode = kBlitCopy);

private:
    static uint8_t* AllocateBuffer(int width, int height, TextureFormat format, int& rowBytes);
};

// Image buffers carry this many spare bytes past the last row.
constexpr int kImageSlackBytes = 16;

// Fills the columns right of usedWidth and the rows above usedHeight from the used area's edge.
void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight);
// Bytes BlitCopyCompressedImage reads of a source, or writes of a destination, of that size.
size_t CompressedBlitBytes(TextureFormat format, int width, int height);
// Places a block-compressed image at the start of a larger one of the same format; with fillRest
// the destination blocks it does not cover are zeroed.
void BlitCopyCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                             uint8_t* destination, int destinationWidth, int destinationHeight, bool fillRest);
// Fills every level after level 0 of a mip chain (2D or a volume of depth slices).
void CreateMipMap(uint8_t* pixels, int width, int height, int depth, TextureFormat format);

// The decode constants shaders read from a texture's "_HDR" companion property; w is always 0.
Vector4f GetTextureDecodeValues(TextureUsageMode usageMode, TextureColorSpace colorSpace);
Vector4f GetTextureDecodeValuesWithIntensity(TextureUsageMode usageMode, TextureColorSpace colorSpace, float intensity);

// Rewrites a DXT5nm-style normal map (x in byte 3, y in byte 1) of four bytes a pixel to plain xyz.
void ConvertDXT5nmNormalMapToPlain(ImageReference& image);

// The working format of the high-quality mode for a pair of formats, or -1 when there is none.
TextureFormat GetHighQualityBlitFormat(TextureFormat source, TextureFormat destination);
// The high-quality resampler between two images of one working format (see Image.cpp).
bool BlitScaleStbImageImpl(const ImageReference& source, ImageReference& destination, int colorSpace);
