#pragma once
// TextureFormat: the numeric pixel-format code of textures, images and device uploads, with its
// per-format sizes, the size rule of images and mip chains, the size a device accepts and the
// channel descriptors the blitters read. Pure functions of their arguments and of the graphics
// capabilities.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

enum : TextureFormat
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatUnnamed9 = 9, // one 16-bit channel, no channel descriptor
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatUnnamed21 = 21, // 2 bytes per pixel
    kTexFormatUnnamed22 = 22, // no size
    kTexFormatRGBFloat = 23, // has a size and a descriptor but is not a valid texture format
    kTexFormatCrunched28 = 28, // crunch-compressed, no size rule
    kTexFormatCrunched29 = 29,
    kTexFormatPVRTC2RGB = 30,
    kTexFormatPVRTC2RGBA = 31,
    kTexFormatPVRTC4RGB = 32,
    kTexFormatPVRTC4RGBA = 33,
    kTexFormatETC1RGB = 34,
    kTexFormatATCRGB = 35,
    kTexFormatATCRGBA = 36,
    kTexFormatEACR = 41,
    kTexFormatEACRSigned = 42,
    kTexFormatEACRG = 43,
    kTexFormatEACRGSigned = 44,
    kTexFormatETC2RGB = 45,
    kTexFormatETC2RGBA1 = 46,
    kTexFormatETC2RGBA8 = 47,
    kTexFormatASTCRGB4x4 = 48,
    kTexFormatASTCRGB5x5 = 49,
    kTexFormatASTCRGB6x6 = 50,
    kTexFormatASTCRGB8x8 = 51,
    kTexFormatASTCRGB10x10 = 52,
    kTexFormatASTCRGB12x12 = 53,
    kTexFormatASTCRGBA4x4 = 54,
    kTexFormatASTCRGBA5x5 = 55,
    kTexFormatASTCRGBA6x6 = 56,
    kTexFormatASTCRGBA8x8 = 57,
    kTexFormatASTCRGBA10x10 = 58,
    kTexFormatASTCRGBA12x12 = 59,
    kTexFormatUnnamed60 = 60, // valid, no size
    kTexFormatUnnamed61 = 61, // valid, no size

    kTexFormatTableCount = 62,
    // Blits only: bytes A, B, G, R. Never the format of an asset.
    kTexFormatABGR8888 = 1000,
};

// Families of compressed formats, for messages.
enum TextureFormatFamily : int32_t
{
    kTexFamilyNone = 0,
    kTexFamilyDXT,
    kTexFamilyPVRTC,
    kTexFamilyETC,
    kTexFamilyATC,
    kTexFamilyEAC,
    kTexFamilyETC2,
    kTexFamilyASTC,
    kTexFamilyCrunch,
};

// The block of a block-compressed format; all 0 for a format without a block rule.
struct TextureFormatBlock
{
    int width;
    int height;
    int bytes;
};

// Per-pixel channel layout for the blitters. Integer kinds: (bit count, shift, mask) of each
// channel within the little-endian pixel word, bit count 0 for an absent channel. Float kinds:
// (present, component index in memory order, 1 << index).
struct TextureFormatInfo
{
    enum : uint32_t
    {
        kInteger = 1,
        kFloat32 = 256,
        kFloat16 = 65536,
    };
    struct Channel
    {
        uint32_t bits;
        uint32_t shift;
        uint32_t mask;
    };
    uint32_t kind;
    uint32_t bytesPerPixel;
    uint32_t reserved0;
    uint32_t reserved1;
    Channel alpha, red, green, blue;
};

// The byte table: bytes per pixel, 0 for block formats and for formats without a size.
int GetBytesFromTextureFormat(TextureFormat format);
// Width times bytes per pixel: 0 for a compressed format (a block row needs its own rule).
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format);
// 0 for compressed formats, else the byte table; texture data reserves this many spare bytes.
int GetBytesForOnePixel(TextureFormat format);
inline int GetMaxBytesPerPixel(TextureFormat) { return 16; }

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);
bool IsFloatTextureFormat(TextureFormat format);
bool IsHalfTextureFormat(TextureFormat format);
bool IsPVRTCTextureFormat(TextureFormat format);
bool IsETCTextureFormat(TextureFormat format); // ETC1 and the ETC2 colour formats
bool IsASTCTextureFormat(TextureFormat format);
TextureFormatFamily GetTextureFormatFamily(TextureFormat format);
TextureFormatBlock GetTextureFormatBlock(TextureFormat format);
// Block edge of an ASTC format (4, 5, 6, 8, 10 or 12); 0 for any other format.
int GetASTCBlockSize(TextureFormat format);

int GetTextureSizeAllowedMultiple(TextureFormat format);
int GetMinimumTextureMipSizeForFormat(TextureFormat format);

const TextureFormatInfo& GetTextureFormatInfo(TextureFormat format);

// Bytes of one image; 0 when width or height is below 1. Saturates at INT32_MAX.
int CalculateImageSize(int width, int height, TextureFormat format);
// Bytes of levels 0 .. level-1; 0 for a level of 0 or less or a zero size.
int CalculateMipMapOffset(int width, int height, TextureFormat format, int level);
// Bytes of the whole chain.
int CalculateImageMipMapSize(int width, int height, TextureFormat format);
// floor(log2(max(width, height, depth))) + 1.
int CalculateMipMapCount3D(int width, int height, int depth);

bool IsNPOTTextureAllowed(bool hasMipMaps);
int GetNextAllowedTextureSize(int size, bool hasMipMaps, TextureFormat format);

// True for a compressed format the graphics capabilities do not list as supported.
bool NeedToDecompressTextureFormat(TextureFormat format);
void PrintWarningAboutDecompressingTexture(TextureFormat format);

// RenderTextureFormat predicates.
bool IsDepthRTFormat(RenderTextureFormat format);
bool IsHalfRTFormat(RenderTextureFormat format);
bool IsFloatRTFormat(RenderTextureFormat format);
