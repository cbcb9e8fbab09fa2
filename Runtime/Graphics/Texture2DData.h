#pragma once
// The pixel-block rules of 2D textures that do not need the texture object: the sizes an
// initialisation asks for, the check of a loaded image block against its header, the byte swap of
// pixels read from a file of the other byte order, and copy on write of a shared block.

#include "Runtime/Graphics/SharedTextureData.h"

#include <cstddef>
#include <cstdint>

enum : int32_t
{
    kTexInitMipmaps = 1,
    kTexInitUploadFlag4 = 8,
    kTexInitUninitialized = 16,
    kTexInitKeepDeviceTextures = 32,
    kTexInitNoCPUData = 64,
};

struct Texture2DInitSize
{
    int mipCount = 1;  // requested chain length (mipCount -1 resolved)
    int imageSize = 0; // bytes of one image
};

enum Texture2DInitResult
{
    kTexInitOK,
    kTexInitBadSize,   // "Texture has out of range width / height"
    kTexInitBadFormat, // "TextureFormat is invalid!"
    kTexInitOverflow,  // image count x size (plus one pixel) does not fit 32 bits; no message
};

// Checks and sizes of an initialisation; mipCount -1 is a full chain with kTexInitMipmaps, else one level.
Texture2DInitResult CalculateTexture2DInitSize(int width, int height, TextureFormat format, int flags,
                                               int imageCount, int mipCount, Texture2DInitSize& out);
// The chain length kept: the requested count when 1 .. the full chain of the GL size, else 1.
int ClampTexture2DMipCount(int requested, int glWidth, int glHeight);

// The fault of a loaded header and image block, or null: the sizes must pass the initialisation
// range check, the format must be valid, the mip count must fit the chain of the allowed sizes,
// completeImageSize must be the chain size of the header, imageBytes must be completeImageSize x
// imageCount or 0, and completeImageSize x imageCount must not exceed heldBytes, the bytes the
// stream holds for the image (no limit by default).
const char* CheckLoadedTexture2DImage(int width, int height, TextureFormat format, int mipCount,
                                      int completeImageSize, int imageCount, uint64_t imageBytes,
                                      uint64_t heldBytes = UINT64_MAX);

// Pixels read from a file of the other byte order: 16-bit units for ARGB4444, RGB565 and
// RGBA4444, 32-bit units for ARGBFloat; other formats are bytes.
void SwapTexturePixelsAfterRead(TextureFormat format, uint8_t* data, size_t size);

// Makes the holder's block private: a block others also hold is copied (bytes and header) under
// the texture label and the holder's reference to the old one released. Null stays null.
void UnshareTextureData(SharedTextureData*& data);
