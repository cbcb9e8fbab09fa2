#include "Runtime/Graphics/TextureUpload.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"

#include <algorithm>
#include <cstring>

namespace textureupload
{
// A block as the generic operations see it: bytes held and the chain header.
struct BlockView
{
    uint8_t* bytes = nullptr;
    size_t held = 0;
    int width = 0, height = 0, imageSize = 0, imageCount = 0, mipCount = 0;
    TextureFormat format = 0;
};

BlockView ViewOf(const SharedTextureData& d)
{
    BlockView v;
    v.bytes = const_cast<uint8_t*>(d.GetData());
    // The spare pixel past the images is not pixel data.
    v.held = std::min<size_t>(d.GetDataSize(), size_t(std::max(d.GetImageSize(), 0)) * size_t(std::max(d.GetImageCount(), 0)));
    v.width = d.GetWidth();
    v.height = d.GetHeight();
    v.imageSize = d.GetImageSize();
    v.imageCount = d.GetImageCount();
    v.mipCount = d.GetMipCount();
    v.format = d.GetFormat();
    return v;
}

BlockView ViewOf(const TextureData& d)
{
    BlockView v;
    v.bytes = d.data;
    v.held = d.data ? size_t(std::max(d.imageSize, 0)) * size_t(std::max(d.imageCount, 0)) : 0;
    v.width = d.width;
    v.height = d.height;
    v.imageSize = d.imageSize;
    v.imageCount = d.imageCount;
    v.mipCount = d.mipCount;
    v.format = d.format;
    return v;
}

struct Level
{
    uint8_t* bytes = nullptr;
    size_t available = 0; // bytes held from the level's start
    int width = 0, height = 0;
};

// The level of the image when its bytes (needed of them) lie inside the block.
bool FindLevel(const BlockView& v, int image, int mipLevel, size_t needed, Level& out)
{
    if (v.bytes == nullptr || v.width <= 0 || v.height <= 0 || image < 0 || image >= v.imageCount ||
        mipLevel < 0 || mipLevel >= std::max(v.mipCount, 1) || v.imageSize < 0)
        return false;
    const size_t offset = size_t(CalculateMipMapOffset(v.width, v.height, v.format, mipLevel)) +
                          size_t(image) * size_t(v.imageSize);
    if (offset > v.held || v.held - offset < needed)
        return false;
    out.bytes = v.bytes + offset;
    out.available = v.held - offset;
    out.width = std::max(1, v.width >> mipLevel);
    out.height = std::max(1, v.height >> mipLevel);
    return true;
}

int LevelSize(int size, int mipLevel) { return std::max(1, size >> mipLevel); }

bool HoldsLevel(const BlockView& v, int image, int mipLevel)
{
    Level unused;
    const int w = LevelSize(v.width, mipLevel), h = LevelSize(v.height, mipLevel);
    return FindLevel(v, image, mipLevel, size_t(std::max(CalculateImageSize(w, h, v.format), 1)), unused);
}

// Bytes of whole blocks a compressed level of that size spans.
size_t CompressedBlockBytes(TextureFormat format, int width, int height)
{
    const TextureFormatBlock b = GetTextureFormatBlock(format);
    if (b.width <= 0 || b.height <= 0 || b.bytes <= 0)
        return 0;
    return size_t((width + b.width - 1) / b.width) * size_t((height + b.height - 1) / b.height) * size_t(b.bytes);
}

int Log2Ceil(int v)
{
    int l = 0;
    while (l < 31 && (1 << l) < v)
        ++l;
    return l;
}

template <class Data>
bool DestLevelImage(Data& dest, int image, int mipLevel, ImageReference& out)
{
    const BlockView v = ViewOf(dest);
    const int w = LevelSize(v.width, mipLevel), h = LevelSize(v.height, mipLevel);
    Level level;
    if (!ImageReference::IsValidImage(w, h, v.format) ||
        !FindLevel(v, image, mipLevel, size_t(GetRowBytesFromWidthAndFormat(w, v.format)) * h, level))
        return false;
    out = ImageReference(w, h, GetRowBytesFromWidthAndFormat(w, v.format), v.format, level.bytes);
    return true;
}
} // namespace textureupload

int SourceMipLevelForBlit(int sourceWidth, int sourceHeight, int destWidth, int destHeight)
{
    using namespace textureupload;
    const int level = std::max(Log2Ceil(sourceWidth) - Log2Ceil(destWidth), Log2Ceil(sourceHeight) - Log2Ceil(destHeight));
    return std::max(level, 0);
}

bool UploadTexture2DData(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int mipCount,
                         TextureFormat format, unsigned uploadFlags, TextureUsageMode usageMode,
                         TextureColorSpace colorSpace, int masterTextureLimit, GfxDevice& device)
{
    int skip = std::max(0, std::min(masterTextureLimit, mipCount - 1));
    while (skip >= 1 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    size_t advanced = 0;
    int dropped = 0;
    auto dropLevel = [&] {
        advanced += size_t(std::max(CalculateImageSize(width, height, format), 0));
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++dropped;
    };
    while (dropped < skip)
        dropLevel();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    while (dropped < mipCount - 1 && (width > maxSize || height > maxSize))
        dropLevel();
    if (width > maxSize || height > maxSize || advanced > size_t(std::max(dataSize, 0)))
    {
        // Alpha 255, red 128, green 128, blue 255 in ARGB32 byte order.
        static const uint8_t kDummyPixel[4] = {255, 128, 128, 255};
        device.UploadTexture2D(texture, kTexDim2D, kDummyPixel, 4, 1, 1, kTexFormatARGB32, 1, uploadFlags, usageMode,
                               colorSpace);
        return true;
    }
    device.UploadTexture2D(texture, kTexDim2D, data + advanced, int(size_t(dataSize) - advanced), width, height,
                           format, mipCount - dropped, uploadFlags, usageMode, colorSpace);
    return true;
}

bool UploadCubemapData(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int width, int,
                       int mipCount, TextureFormat format, unsigned uploadFlags, TextureColorSpace colorSpace,
                       GfxDevice& device)
{
    device.UploadTextureCube(texture, data, dataSize, faceDataSize, width, format, mipCount, uploadFlags, colorSpace);
    return true;
}

template <class Data>
bool TextureOp<Data>::ExtractImage(const Data& source, ImageReference& image, int blitMode, bool chooseSourceMip,
                                   int imageIndex)
{
    using namespace textureupload;
    const BlockView v = ViewOf(source);
    if (v.width <= 0 || v.height <= 0 || image.GetImageData() == nullptr)
        return false;
    int mipLevel = chooseSourceMip ? SourceMipLevelForBlit(v.width, v.height, image.GetWidth(), image.GetHeight()) : 0;
    mipLevel = std::min(mipLevel, std::max(v.mipCount, 1) - 1);
    // A chain shorter than its header claims gives its smallest held level.
    while (mipLevel > 0 && !HoldsLevel(v, imageIndex, mipLevel))
        --mipLevel;
    const int w = LevelSize(v.width, mipLevel), h = LevelSize(v.height, mipLevel);
    Image decoded;
    ImageReference level;
    Level found;
    if (IsCompressedTextureFormat(v.format))
    {
        if (!FindLevel(v, imageIndex, mipLevel, size_t(std::max(CalculateImageSize(w, h, v.format), 0)), found))
            return false;
        decoded.SetImage((w + 3) / 4 * 4, (h + 3) / 4 * 4, kTexFormatRGBA32, true);
        if (!DecompressNativeTextureFormatChecked(v.format, w, h, found.bytes, found.available, decoded.GetWidth(),
                                                  decoded.GetHeight(), decoded.GetImageData()))
            return false;
        level = decoded.ClipImage(0, 0, w, h);
    }
    else
    {
        const int rowBytes = GetRowBytesFromWidthAndFormat(w, v.format);
        if (!ImageReference::IsValidImage(w, h, v.format) || !FindLevel(v, imageIndex, mipLevel, size_t(rowBytes) * h, found))
            return false;
        level = ImageReference(w, h, rowBytes, v.format, found.bytes);
    }
    if (blitMode != ImageReference::kBlitCopy)
    {
        image.BlitImage(level, blitMode);
        return true;
    }
    const int cw = std::min(w, image.GetWidth()), ch = std::min(h, image.GetHeight());
    ImageReference corner = image.ClipImage(0, 0, cw, ch);
    corner.BlitImage(level.ClipImage(0, 0, cw, ch));
    PadImageBorder(image, cw, ch);
    return true;
}

template <class Data>
bool TextureOp<Data>::ExtractCompressedImage(const Data& source, uint8_t* destBytes, int destWidth, int destHeight,
                                             int imageIndex)
{
    using namespace textureupload;
    const BlockView v = ViewOf(source);
    if (v.width <= 0 || v.height <= 0 || destBytes == nullptr)
        return false;
    int mipLevel = SourceMipLevelForBlit(v.width, v.height, destWidth, destHeight);
    mipLevel = std::min(mipLevel, std::max(v.mipCount, 1) - 1);
    while (mipLevel > 0 && !HoldsLevel(v, imageIndex, mipLevel))
        --mipLevel;
    const int w = LevelSize(v.width, mipLevel), h = LevelSize(v.height, mipLevel);
    Level found;
    if (!FindLevel(v, imageIndex, mipLevel, size_t(std::max(CalculateImageSize(w, h, v.format), 0)), found))
        return false;
    // The copy may step by larger blocks than the format's (PVRTC): it reads what it steps over.
    const size_t formatBlocks = CompressedBlockBytes(v.format, w, h);
    if (formatBlocks == 0)
        return false;
    const size_t blocks = std::max(formatBlocks, CompressedBlitBytes(v.format, w, h));
    if (found.available >= blocks)
    {
        BlitCopyCompressedImage(v.format, found.bytes, w, h, destBytes, destWidth, destHeight, true);
        return true;
    }
    // The image size rule can count fewer bytes than whole edge blocks: the missing tail is zeros.
    dynamic_array<uint8_t> padded(kMemTempAlloc);
    padded.resize_initialized(blocks, 0);
    std::memcpy(padded.data(), found.bytes, found.available);
    BlitCopyCompressedImage(v.format, padded.data(), w, h, destBytes, destWidth, destHeight, true);
    return true;
}

template <class Data>
void TextureOp<Data>::ExtractMipLevel(const Data& source, Data& dest, int imageIndex, int mipLevel, bool pad,
                                      bool scale)
{
    using namespace textureupload;
    const BlockView s = ViewOf(source);
    if (s.width <= 0 || s.height <= 0)
        return;
    const BlockView d = ViewOf(dest);
    if (pad && IsCompressedTextureFormat(d.format))
    {
        const int w = LevelSize(d.width, mipLevel), h = LevelSize(d.height, mipLevel);
        Level level;
        // The level must hold what the copy writes, which can be more than its blocks (PVRTC).
        const size_t formatBlocks = CompressedBlockBytes(d.format, w, h);
        if (formatBlocks != 0 &&
            FindLevel(d, imageIndex, mipLevel, std::max(formatBlocks, CompressedBlitBytes(d.format, w, h)), level))
            ExtractCompressedImage(source, level.bytes, w, h, imageIndex);
        return;
    }
    ImageReference image;
    if (DestLevelImage(dest, imageIndex, mipLevel, image))
        ExtractImage(source, image, scale ? ImageReference::kBlitBilinearScale : ImageReference::kBlitCopy, true,
                     imageIndex);
}

template <>
void TextureOp<TextureData>::SetSize(TextureData& data, TextureFormat format, bool hasMipMaps, int width, int height)
{
    data.format = format;
    data.width = GetNextAllowedTextureSize(width, hasMipMaps, format);
    data.height = GetNextAllowedTextureSize(height, hasMipMaps, format);
    data.imageSize = hasMipMaps ? CalculateImageMipMapSize(data.width, data.height, format)
                                : CalculateImageSize(data.width, data.height, format);
}

template struct TextureOp<SharedTextureData>;
template struct TextureOp<TextureData>;
