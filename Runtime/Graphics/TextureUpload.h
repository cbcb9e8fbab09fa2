#pragma once
// Taking 2D pixel blocks to device textures: dropping top levels by the master texture limit and the
// device's maximum size (the dummy pixel when even that is too large), choosing the source level
// for a scaled copy, and filling scaled or padded copies of a block level by level (decoding
// compressed sources, copying compressed blocks into a larger compressed level).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/SharedTextureData.h"

#include <cstdint>

class GfxDevice;

enum : unsigned
{
    kUploadTextureDefault = 1,
    kUploadTextureFirstUpload = 2, // create the device texture anew
    kUploadTextureInitFlag = 4,    // the texture was initialised with init flag 8
    kUploadTextureReadable = 16,   // main texture of a readable texture
};

// The level to scale from: the smallest source level not smaller than the destination.
int SourceMipLevelForBlit(int sourceWidth, int sourceHeight, int destWidth, int destHeight);

// Uploads mipCount consecutive levels from data (dataSize bytes) after dropping up to
// masterTextureLimit top levels (never below 8 pixels) and the levels above the device's maximum
// size; a texture still too large uploads the dummy pixel. Returns true.
bool UploadTexture2DData(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int mipCount,
                         TextureFormat format, unsigned uploadFlags, TextureUsageMode usageMode,
                         TextureColorSpace colorSpace, int masterTextureLimit, GfxDevice& device);

// The six faces of a cubemap, faceDataSize bytes apart, to the device (square faces: the height is
// not used). Returns true.
bool UploadCubemapData(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int width, int height,
                       int mipCount, TextureFormat format, unsigned uploadFlags, TextureColorSpace colorSpace,
                       GfxDevice& device);

// One generic body for blocks held in a SharedTextureData and blocks a TextureData describes.
// Every read is bounded by the bytes the source holds; a level outside them is skipped.
template <class Data>
struct TextureOp
{
    // Fills level mipLevel of image imageIndex of dest from source: padded (blocks or pixels at their
    // own positions, the border filled) or scaled (bilinear from the best source level).
    static void ExtractMipLevel(const Data& source, Data& dest, int imageIndex, int mipLevel, bool pad, bool scale);
    // Copies (decoding, scaling or padding) source pixels into image; false when the source level
    // cannot be read or decoded.
    static bool ExtractImage(const Data& source, ImageReference& image, int blitMode, bool chooseSourceMip,
                             int imageIndex);
    // Copies compressed blocks into a larger compressed level, zeroing the rest.
    static bool ExtractCompressedImage(const Data& source, uint8_t* destBytes, int destWidth, int destHeight,
                                       int imageIndex);
    // TextureData only: the format, the next allowed size of (width, height) and the byte size of
    // its chain or single level; the caller sets the pointer, image count and mip count.
    static void SetSize(Data& data, TextureFormat format, bool hasMipMaps, int width, int height);
};

template <>
void TextureOp<TextureData>::SetSize(TextureData& data, TextureFormat format, bool hasMipMaps, int width, int height);
