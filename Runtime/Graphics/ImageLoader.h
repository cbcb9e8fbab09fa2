#pragma once
// Fills a Texture2D from a PNG or JPEG file held in memory (a script's LoadImage, a downloaded
// texture, a player photo) and uploads it; installs the PNG encoder Texture2D::EncodeToPNG uses.

#include <cstddef>
#include <cstdint>

class Texture2D;

// The decoder is chosen by the first byte: 0xFF JPEG (an RGB24 texture), 0x89 PNG (ARGB32). The
// texture takes the decoded size (it is re-initialised only when its size or format differ, or it
// holds no pixels), keeps having mipmaps when it had them, and is uploaded with its chain rebuilt.
// Bytes neither decoder accepts leave the 8 x 8 RGB24 question mark, uploaded, and return false.
// compression non-zero asks for a DXT texture: on a device with DXT support the texture is left as
// it was and the load fails (no DXT compressor); elsewhere the image loads uncompressed.
// markNonReadable drops the CPU pixels for good after the upload.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, int compression,
                                 bool markNonReadable);

// The 8 x 8 RGB24 placeholder, stored bottom row first (192 bytes).
extern const uint8_t kDummyErrorImage[192];

// Gives Texture2D::EncodeToPNG the PNG encoder.
void InstallTexturePNGEncoder();
