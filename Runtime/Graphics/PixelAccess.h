#pragma once
// Per-pixel access to the pixels of one texture level in any readable TextureFormat: decoding one
// pixel to a colour and encoding one from a colour, wrapping or clamping coordinates, bilinear
// samples, and rectangle reads and writes. ETC and ASTC levels are read through software decoding
// of the blocks a request covers, PVRTC levels only as a whole image. Unsupported formats and bad
// rectangles log an error and leave the pixels alone; a failed read gives opaque white.
//
// A level is described by its first stored row, width, height and format; uncompressed rows are
// width x bytes per pixel apart, compressed levels hold CalculateImageSize bytes. The caller
// guarantees that the level lies inside its memory.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

extern const char* const kUnsupportedGetPixelOpFormatMessage;
extern const char* const kUnsupportedSetPixelOpFormatMessage;

// One pixel at pixel decoded; false (message logged, out untouched) for a format without a pixel rule.
bool ReadPixelImpl(const uint8_t* pixel, TextureFormat format, ColorRGBA32& out);
bool ReadPixelImpl(const uint8_t* pixel, TextureFormat format, ColorRGBAf& out);
// One pixel encoded at pixel; false (message logged, nothing written) for a format without a rule.
bool WritePixel(uint8_t* pixel, const ColorRGBA32& color, TextureFormat format);
bool WritePixel(uint8_t* pixel, const ColorRGBAf& color, TextureFormat format);

// c inside 0 .. size - 1 as the wrap mode maps it: 0 repeats, anything else clamps.
int WrapPixelCoordinate(int c, int size, TextureWrapMode wrap);

// Formats read by decoding their blocks (ETC1, the ETC2 colour formats, ASTC) and PVRTC.
bool IsSoftwareDecodedPixelFormat(TextureFormat format);

void SetImagePixel(ImageReference& image, int x, int y, TextureWrapMode wrap, const ColorRGBAf& color);
ColorRGBAf GetImagePixel(const uint8_t* pixels, int width, int height, TextureFormat format, TextureWrapMode wrap,
                         int x, int y);
// u and v normalised; no half-pixel offset.
ColorRGBAf GetImagePixelBilinear(const uint8_t* pixels, int width, int height, TextureFormat format,
                                 TextureWrapMode wrap, float u, float v);

// blockWidth x blockHeight colours row by row into colors, which the caller sizes.
bool GetImagePixelBlock(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y,
                        int blockWidth, int blockHeight, ColorRGBAf* colors);
bool GetImagePixelBlock(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y,
                        int blockWidth, int blockHeight, ColorRGBA32* colors);
bool SetImagePixelBlock(uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors);
