#pragma once
// Fills a Texture2D from a PNG or JPEG file held in memory (a script's LoadImage, a downloaded
// texture, a player photo) and uploads it; installs the PNG encoder Texture2D::EncodeToPNG uses.

#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <cstddef>
#include <cstdint>

class Texture2D;

// The decoder is chosen by the first byte: 0xFF JPEG (an RGB24 texture), 0x89 PNG (ARGB32). The
// texture takes the decoded size (it is re-initialised only when its size or format differ, or it
// holds no pixels), keeps having mipmaps when it had them, and is uploaded with its chain rebuilt.
// Bytes neither decoder accepts leave the 8 x 8 RGB24 question mark, uploaded, and return false.
// compression non-zero asks for a DXT texture: on a device with DXT support the decoded image is
// compressed, to opaque DXT1 when the texture is DXT1 and DXT5 otherwise, its chain built before compressing
// when the texture has mipmaps; a size that is not a multiple of 4 is padded to whole blocks. On
// a device without DXT support the image loads uncompressed.
// markNonReadable drops the CPU pixels for good after the upload.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, int compression,
                                 bool markNonReadable);

// Compresses an RGBA32 image (rows of width x 4 bytes) into DXT1 or DXT5 blocks, padding a size
// that is not a multiple of 4 to whole blocks (CalculateImageSize bytes); false for another format
// or a size below 1.
bool CompressRGBA32ToDXT(const uint8_t* rgba, int width, int height, TextureFormat format, uint8_t* blocks);

// The 8 x 8 RGB24 placeholder, stored bottom row first (192 bytes).
extern const uint8_t kDummyErrorImage[192];

// Gives Texture2D::EncodeToPNG the PNG encoder.
void InstallTexturePNGEncoder();
