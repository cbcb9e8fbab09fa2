#pragma once
// Software decoding of compressed texture blocks into RGBA32 pixels (bytes R, G, B, A; rows of
// destWidth pixels). PVRTC and ETC1/ETC2 (with punch-through and 8-bit EAC alpha) are decoded
// here, ASTC through the ASTC codec kit; DXT, ATC, one- and two-channel EAC and crunch data are
// not decoded. Every decoder writes at most min(width, destWidth) x min(height, destHeight)
// pixels and may run on any thread.

#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <cstddef>
#include <cstdint>

// For blocks already validated: source holds at least CalculateImageSize(width, height, format)
// bytes, padded to whole blocks. False, with nothing written, for a format not decoded here or a
// size below 1.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint8_t* source, int destWidth,
                                   int destHeight, uint8_t* dest);
// The level is not used.
bool DecompressNativeTextureFormatWithMipLevel(TextureFormat format, int width, int height, int mipLevel,
                                               const uint8_t* source, int destWidth, int destHeight, uint8_t* dest);

// For blocks read from outside data: refuses (false, nothing written) a size of 0 or less and a
// source shorter than CalculateImageSize for the format and size. Never reads past sourceSize:
// the edge blocks that the image size rule leaves out decode from zero bytes.
bool DecompressNativeTextureFormatChecked(TextureFormat format, int width, int height, const uint8_t* source,
                                          size_t sourceSize, int destWidth, int destHeight, uint8_t* dest);

// Bytes of blocks the decoder of the format reads for an image of that size; 0 when not decoded.
size_t GetDecompressionSourceSize(TextureFormat format, int width, int height);

void DecompressETC2_RGB8(uint8_t* dest, const uint8_t* source, int width, int height, int destWidth, int destHeight);
void DecompressETC2_RGB8_A1(uint8_t* dest, const uint8_t* source, int width, int height, int destWidth,
                            int destHeight);
void DecompressETC2_RGBA8(uint8_t* dest, const uint8_t* source, int width, int height, int destWidth,
                          int destHeight);
// bitsPerPixel 2 or 4.
void DecompressPVRTC(uint8_t* dest, const uint8_t* source, int width, int height, int destWidth, int destHeight,
                     int bitsPerPixel);
// False when the codec kit reports an error.
bool DecompressASTC(const uint8_t* source, int width, int height, int destPitch, int destHeight, uint8_t* dest,
                    int blockWidth, int blockHeight);
