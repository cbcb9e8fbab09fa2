#include "Runtime/Graphics/Image.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/GfxImage/Blitter.h"
#include "Runtime/Math/ColorSpaceConversion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace imageimpl
{
// Image buffers live under the general heap label.
constexpr MemLabelIdentifier kImageLabel = kMemNewDelete;

bool SameFormatAndSize(const ImageReference& a, int width, int height, TextureFormat format)
{
    return a.GetWidth() == width && a.GetHeight() == height && a.GetFormat() == format;
}

void BlitHighQuality(const ImageReference& source, ImageReference& destination, int colorSpace);
} // namespace imageimpl

TextureFormat GetHighQualityBlitFormat(TextureFormat source, TextureFormat destination)
{
    static const TextureFormat kOrder[] = {kTexFormatAlpha8, kTexFormatRGB24,     kTexFormatBGR24,
                                           kTexFormatRGBA32, kTexFormatBGRA32,    kTexFormatARGB32,
                                           kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat};
    for (TextureFormat f : kOrder)
        if (f == source || f == destination)
            return f;
    if (source == kTexFormatARGB4444 || destination == kTexFormatARGB4444)
        return kTexFormatARGB32;
    if (source == kTexFormatRGBA4444 || destination == kTexFormatRGBA4444)
        return kTexFormatRGBA32;
    if (source == kTexFormatRGB565 || destination == kTexFormatRGB565)
        return kTexFormatRGB24;
    return -1;
}

namespace imageimpl
{
void BlitHighQuality(const ImageReference& source, ImageReference& destination, int colorSpace)
{
    const TextureFormat working = GetHighQualityBlitFormat(source.GetFormat(), destination.GetFormat());
    // Formats the blitters do not know would leave the temporary images unwritten.
    auto known = [](TextureFormat f) { return prcore::GetIntegerFormatIndex(f) >= 0 || prcore::GetFloatFormatIndex(f) >= 0; };
    if (working == -1 || !known(source.GetFormat()) || !known(destination.GetFormat()) || source.GetWidth() <= 0 ||
        source.GetHeight() <= 0 || destination.GetWidth() <= 0 || destination.GetHeight() <= 0)
        return;
    const bool sourceIsWorking = source.GetFormat() == working;
    const bool destinationIsWorking = destination.GetFormat() == working;
    if (sourceIsWorking && destinationIsWorking)
    {
        BlitScaleStbImageImpl(source, destination, colorSpace);
        return;
    }
    if (sourceIsWorking)
    {
        Image resized(destination.GetWidth(), destination.GetHeight(), working);
        BlitScaleStbImageImpl(source, resized, colorSpace);
        prcore::BlitImage(resized, destination, 0);
        return;
    }
    Image converted(source.GetWidth(), source.GetHeight(), working);
    prcore::BlitImage(source, converted, 0);
    if (destinationIsWorking)
    {
        BlitScaleStbImageImpl(converted, destination, colorSpace);
        return;
    }
    Image resized(destination.GetWidth(), destination.GetHeight(), working);
    BlitScaleStbImageImpl(converted, resized, colorSpace);
    prcore::BlitImage(resized, destination, 0);
}
} // namespace imageimpl

using namespace imageimpl;

bool ImageReference::IsValidImage(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return false;
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 21) || format == 23 ||
           format == kTexFormatABGR8888;
}

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* pixels)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes),
      m_Image(IsValidImage(width, height, format) ? static_cast<uint8_t*>(pixels) : nullptr)
{
}

void ImageReference::BlitImage(const ImageReference& source, int colorSpace, int mode)
{
    if (!m_Image || !source.m_Image)
        return;
    switch (mode)
    {
        case kBlitCopy:
        case kBlitScale:
        case kBlitBilinearScale: prcore::BlitImage(source, *this, mode); break;
        case kBlitHighQualityScale: BlitHighQuality(source, *this, colorSpace); break;
        default: break;
    }
}

void ImageReference::BlitImage(int x, int y, const ImageReference& source)
{
    if (m_Image && source.m_Image)
        prcore::BlitImage(source, *this, x, y);
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    ImageReference clip;
    clip.m_Format = m_Format;
    if (!m_Image)
        return clip;
    x = std::clamp(x, 0, std::max(m_Width, 0));
    y = std::clamp(y, 0, std::max(m_Height, 0));
    clip.m_Width = int(std::max<int64_t>(0, std::min<int64_t>(int64_t(x) + width, m_Width) - x));
    clip.m_Height = int(std::max<int64_t>(0, std::min<int64_t>(int64_t(y) + height, m_Height) - y));
    clip.m_RowBytes = m_RowBytes;
    clip.m_Image = m_Image + intptr_t(y) * m_RowBytes + intptr_t(x) * prcore::GetBlitBytesPerPixel(m_Format);
    return clip;
}

void ImageReference::FlipImageY() { prcore::FlipImageY(*this); }

void ImageReference::ClearImage(const ColorRGBA32& color, int clearMode) { prcore::ClearImage(*this, color, clearMode); }

uint8_t* Image::AllocateBuffer(int width, int height, TextureFormat format, int& rowBytes)
{
    const int64_t bytesPerPixel = prcore::GetBlitBytesPerPixel(format);
    const int64_t row = int64_t(std::max(width, 0)) * bytesPerPixel;
    rowBytes = row > INT_MAX ? 0 : int(row);
    if (!IsValidImage(width, height, format) || row > INT_MAX || row * height > INT_MAX - kImageSlackBytes)
        return nullptr;
    return static_cast<uint8_t*>(KORVO_MALLOC_ALIGNED(kImageLabel, size_t(row * height + kImageSlackBytes), 16));
}

Image::Image(int width, int height, TextureFormat format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_Image = AllocateBuffer(width, height, format, m_RowBytes);
}

Image::~Image() { KORVO_FREE(kImageLabel, m_Image); }

void Image::SetImage(int width, int height, TextureFormat format, bool exactSize)
{
    const int64_t bytesPerPixel = prcore::GetBlitBytesPerPixel(format);
    // A null buffer holds nothing, whatever the old description says.
    const int64_t capacity =
        m_Image ? prcore::GetBlitBytesPerPixel(m_Format) + int64_t(m_Height) * m_RowBytes : 0;
    const int64_t need = bytesPerPixel * (1 + int64_t(std::max(width, 0)) * std::max(height, 0));
    const bool valid = IsValidImage(width, height, format);
    const bool reuse = valid && m_Image && (exactSize ? capacity == need : capacity >= need);
    m_Format = format;
    m_Width = width;
    m_Height = height;
    if (reuse)
    {
        m_RowBytes = int(bytesPerPixel * width);
        return;
    }
    KORVO_FREE(kImageLabel, m_Image);
    m_Image = AllocateBuffer(width, height, format, m_RowBytes);
}

void Image::SetImage(const ImageReference& source, bool exactSize)
{
    if (&source == this)
        return;
    SetImage(source.GetWidth(), source.GetHeight(), source.GetFormat(), exactSize);
    BlitImage(source, kBlitCopy);
}

void Image::ReformatImage(const ImageReference& source, int width, int height, TextureFormat format, int mode)
{
    int rowBytes = 0;
    uint8_t* buffer = AllocateBuffer(width, height, format, rowBytes);
    ImageReference target(width, height, rowBytes, format, buffer);
    target.BlitImage(source, mode);
    KORVO_FREE(kImageLabel, m_Image);
    m_Image = buffer;
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes;
}

void Image::ReformatImage(int width, int height, TextureFormat format, int mode)
{
    if (SameFormatAndSize(*this, width, height, format))
        return;
    ReformatImage(*this, width, height, format, mode);
}

void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    const int bytes = prcore::GetBlitBytesPerPixel(image.GetFormat());
    if (!image.GetImageData() || bytes <= 0 || usedWidth <= 0 || usedHeight <= 0)
        return;
    usedWidth = std::min(usedWidth, width);
    usedHeight = std::min(usedHeight, height);
    if (usedWidth <= 0 || usedHeight <= 0)
        return;
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        const uint8_t* edge = row + size_t(usedWidth - 1) * bytes;
        for (int x = usedWidth; x < width; ++x)
            std::memcpy(row + size_t(x) * bytes, edge, bytes);
    }
    const uint8_t* last = image.GetRowPtr(usedHeight - 1);
    const uint8_t* corner = last + size_t(usedWidth - 1) * bytes;
    for (int y = usedHeight; y < height; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        std::memcpy(row, last, size_t(usedWidth) * bytes);
        for (int x = usedWidth; x < width; ++x)
            std::memcpy(row + size_t(x) * bytes, corner, bytes);
    }
}

namespace
{
// The block edge and size the compressed-image copy steps by.
void BlitBlock(TextureFormat format, int& edge, int& blockBytes)
{
    const int astc = GetASTCBlockSize(format);
    edge = astc > 0 ? astc : 4;
    blockBytes = 16;
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatETC1RGB:
        case kTexFormatATCRGB:
        case kTexFormatEACR:
        case kTexFormatEACRSigned:
        case kTexFormatETC2RGB:
        case kTexFormatETC2RGBA1: blockBytes = 8; break;
        default: break;
    }
}
}

size_t CompressedBlitBytes(TextureFormat format, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    int edge = 0, blockBytes = 0;
    BlitBlock(format, edge, blockBytes);
    return ((size_t(width) + edge - 1) / edge) * ((size_t(height) + edge - 1) / edge) * size_t(blockBytes);
}

void BlitCopyCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                             uint8_t* destination, int destinationWidth, int destinationHeight, bool fillRest)
{
    if (!source || !destination || sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 ||
        destinationHeight <= 0)
        return;
    int edge = 0, blockBytes = 0;
    BlitBlock(format, edge, blockBytes);
    const size_t sourceBlocksX = (size_t(sourceWidth) + edge - 1) / edge;
    const size_t sourceBlocksY = (size_t(sourceHeight) + edge - 1) / edge;
    const size_t destinationBlocksX = (size_t(destinationWidth) + edge - 1) / edge;
    const size_t destinationBlocksY = (size_t(destinationHeight) + edge - 1) / edge;
    // A source larger than the destination is cut to it.
    const size_t copyX = std::min(sourceBlocksX, destinationBlocksX);
    const size_t copyY = std::min(sourceBlocksY, destinationBlocksY);
    const size_t sourceRow = sourceBlocksX * blockBytes, destinationRow = destinationBlocksX * blockBytes;
    for (size_t y = 0; y < copyY; ++y)
    {
        uint8_t* to = destination + y * destinationRow;
        std::memcpy(to, source + y * sourceRow, copyX * blockBytes);
        if (fillRest)
            std::memset(to + copyX * blockBytes, 0, destinationRow - copyX * blockBytes);
    }
    if (fillRest)
        std::memset(destination + copyY * destinationRow, 0, (destinationBlocksY - copyY) * destinationRow);
}

void CreateMipMap(uint8_t* pixels, int width, int height, int depth, TextureFormat format)
{
    const int bytes = prcore::GetBlitBytesPerPixel(format);
    if (!pixels || bytes <= 0 || IsCompressedTextureFormat(format) || width <= 0 || height <= 0 || depth <= 0)
        return;
    const int levels = CalculateMipMapCount3D(width, height, depth);
    uint8_t* scratch = nullptr;
    if (depth >= 2)
    {
        const int64_t w1 = std::max(1, width / 2), h1 = std::max(1, height / 2);
        scratch = static_cast<uint8_t*>(KORVO_MALLOC_ALIGNED(kMemTempAlloc, size_t(bytes * (1 + w1 * h1)), 16));
    }
    uint8_t* current = pixels;
    int w = width, h = height, d = depth;
    for (int level = 1; level < levels; ++level)
    {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        const size_t sliceBytes = size_t(w) * h * bytes, nextSliceBytes = size_t(nw) * nh * bytes;
        uint8_t* next = current + sliceBytes * d;
        if (d < 2)
        {
            ImageReference from(w, h, w * bytes, format, current);
            ImageReference to(nw, nh, nw * bytes, format, next);
            to.BlitImage(from, ImageReference::kBlitBilinearScale);
        }
        else
        {
            for (int j = 0; j < nd; ++j)
            {
                ImageReference first(w, h, w * bytes, format, current + sliceBytes * (2 * j));
                ImageReference second(w, h, w * bytes, format, current + sliceBytes * (2 * j + 1));
                uint8_t* placed = next + nextSliceBytes * j;
                ImageReference to(nw, nh, nw * bytes, format, placed);
                ImageReference temp(nw, nh, nw * bytes, format, scratch);
                to.BlitImage(first, ImageReference::kBlitBilinearScale);
                temp.BlitImage(second, ImageReference::kBlitBilinearScale);
                for (size_t i = 0; i < nextSliceBytes; ++i)
                    placed[i] = uint8_t((placed[i] + scratch[i]) >> 1);
            }
        }
        current = next;
        w = nw;
        h = nh;
        d = nd;
    }
    KORVO_FREE(kMemTempAlloc, scratch);
}

Vector4f GetTextureDecodeValues(TextureUsageMode usageMode, TextureColorSpace colorSpace)
{
    const bool linear = colorSpace != 0;
    switch (usageMode)
    {
        case 1:
        case 7: return linear ? Vector4f(4.5947938f, 0.01f, 0.0f, 0.0f) : Vector4f(2.0f, 0.01f, 0.0f, 0.0f);
        case 2:
        case 5: return linear ? Vector4f(34.493242f, 2.2f, 0.0f, 0.0f) : Vector4f(5.0f, 1.0f, 0.0f, 0.0f);
        case 4: return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
        default: return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}

Vector4f GetTextureDecodeValuesWithIntensity(TextureUsageMode usageMode, TextureColorSpace colorSpace, float intensity)
{
    const bool linear = colorSpace != 0;
    switch (usageMode)
    {
        case 0: return Vector4f(linear ? GammaToLinearSpace(intensity) : intensity, 0.01f, 0.0f, 0.0f);
        case 1:
        case 7: return Vector4f(linear ? GammaToLinearSpace(2.0f * intensity) : 2.0f * intensity, 0.01f, 0.0f, 0.0f);
        case 2:
        case 5:
            return linear ? Vector4f(GammaToLinearSpace(intensity) * 34.493244f, 2.2f, 0.0f, 0.0f)
                          : Vector4f(5.0f * intensity, 1.0f, 0.0f, 0.0f);
        case 4: return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
        default: return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}

void ConvertDXT5nmNormalMapToPlain(ImageReference& image)
{
    if (!image.GetImageData() || prcore::GetBlitBytesPerPixel(image.GetFormat()) != 4)
        return;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* p = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x, p += 4)
        {
            const float nx = p[3] / 255.0f * 2.0f - 1.0f;
            const float ny = p[1] / 255.0f * 2.0f - 1.0f;
            // Outside the unit disc the square root would be of a negative number: z is 0 there.
            const float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
            p[0] = p[3];
            p[2] = uint8_t(std::min(nz * 255.0f, 255.0f));
            p[3] = 255;
        }
    }
}
