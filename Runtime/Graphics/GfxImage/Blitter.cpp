// The blit entry: plain copy, conversion, nearest and bilinear scaling through a working format;
// clipped copies at an offset; clearing and vertical flipping.
#include "Runtime/Graphics/GfxImage/Blitter.h"
#include "Runtime/Graphics/Image.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace prcore
{
namespace blitscale
{
bool IsFloatOrHalfFormat(TextureFormat format) { return IsFloatTextureFormat(format) || IsHalfTextureFormat(format); }

// Positions are unsigned 16.16; larger images are not scaled.
constexpr int kMaxScaleSize = 0xffff;

// Converted source rows, kept while in use: a row is converted once however many output rows read it.
class RowCache
{
public:
    RowCache(const ImageReference& source, BlitterRemapAny* remap, uint8_t* buffers, size_t rowBytes)
        : m_Source(source), m_Remap(remap), m_Buffers(buffers), m_RowBytes(rowBytes)
    {
    }

    // The row in the working format; `keep` is a row that must not be evicted.
    const uint8_t* Get(int row, int keep)
    {
        if (!m_Remap)
            return m_Source.GetRowPtr(row);
        for (int i = 0; i < 2; ++i)
            if (m_Rows[i] == row)
                return m_Buffers + i * m_RowBytes;
        const int slot = m_Rows[0] == keep ? 1 : 0;
        uint8_t* buffer = m_Buffers + slot * m_RowBytes;
        m_Remap->Blit(InnerInfo{buffer, m_Source.GetRowPtr(row), nullptr, uint32_t(m_Source.GetWidth()), 0, 0, 0});
        m_Rows[slot] = row;
        ++m_Conversions;
        return buffer;
    }

    int GetConversionCount() const { return m_Conversions; }

private:
    const ImageReference& m_Source;
    BlitterRemapAny* m_Remap;
    uint8_t* m_Buffers;
    size_t m_RowBytes;
    int m_Rows[2] = {-1, -1};
    int m_Conversions = 0;
};

TextureFormat ChooseScaleFormat(TextureFormat source, TextureFormat destination, int sourceWidth,
                                int destinationWidth, int mode)
{
    if (source == destination)
        return source;
    if (mode == 1)
        return destinationWidth < sourceWidth ? source : destination;
    static const TextureFormat kOrder[] = {kTexFormatARGB32,   kTexFormatABGR8888, kTexFormatBGRA32, kTexFormatRGBA32,
                                           kTexFormatRGB24,    kTexFormatBGR24,    kTexFormatRGB565, kTexFormatARGB4444,
                                           kTexFormatRGBA4444, kTexFormatAlpha8,   kTexFormatI8};
    for (TextureFormat f : kOrder)
        if (f == source || f == destination)
            return f;
    return -1;
}

void BlitScaleInteger(const ImageReference& source, ImageReference& destination, int mode)
{
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int dw = destination.GetWidth(), dh = destination.GetHeight();
    if (std::max(std::max(sw, sh), std::max(dw, dh)) > kMaxScaleSize)
        return;
    const TextureFormat sf = source.GetFormat(), df = destination.GetFormat();
    // Formats the integer tables do not know are not scaled.
    if (GetIntegerFormatIndex(sf) < 0 || GetIntegerFormatIndex(df) < 0)
        return;
    TextureFormat working = ChooseScaleFormat(sf, df, sw, dw, mode);
    InnerFunc scaler = working == -1 ? nullptr : GetIntegerBlitter(working, working, mode);
    if (!scaler)
    {
        working = kTexFormatARGB32;
        scaler = GetIntegerBlitter(working, working, mode);
    }
    BlitterRemapAny toWorking, fromWorking;
    if (sf != working && !(toWorking = CreateRemapAnyBlitter(sf, working)).IsValid())
        return;
    if (df != working && !(fromWorking = CreateRemapAnyBlitter(working, df)).IsValid())
        return;

    const size_t rowBytes = size_t(std::max(sw, dw) + 1) * GetBlitBytesPerPixel(working);
    const int sourceRows = toWorking.IsValid() ? 2 : 0;
    const int outputRows = fromWorking.IsValid() ? 1 : 0;
    uint8_t* block = nullptr;
    if (sourceRows + outputRows > 0)
    {
        const size_t blockBytes = rowBytes * (sourceRows + outputRows);
        block = static_cast<uint8_t*>(KORVO_MALLOC_ALIGNED(kMemTempAlloc, blockBytes, 16));
        std::memset(block, 0, blockBytes);
    }
    RowCache rows(source, toWorking.IsValid() ? &toWorking : nullptr, block, rowBytes);
    uint8_t* outputRow = outputRows ? block + sourceRows * rowBytes : nullptr;

    uint32_t ufirst, ustep, vfirst, vstep;
    GetScaleSteps(sw, dw, mode, ufirst, ustep);
    GetScaleSteps(sh, dh, mode, vfirst, vstep);
    uint32_t v = vfirst;
    for (int y = 0; y < dh; ++y, v += vstep)
    {
        const int y0 = std::min(int(v >> 16), sh - 1);
        const int y1 = mode == 2 && y0 + 1 < sh ? y0 + 1 : y0;
        const uint8_t* row0 = rows.Get(y0, y1);
        const uint8_t* row1 = y1 == y0 ? row0 : rows.Get(y1, y0);
        uint8_t* out = outputRow ? outputRow : destination.GetRowPtr(y);
        scaler(InnerInfo{out, row0, row1, uint32_t(dw), ufirst, ustep, v & 0xffff});
        if (outputRow)
            fromWorking.Blit(InnerInfo{destination.GetRowPtr(y), outputRow, nullptr, uint32_t(dw), 0, 0, 0});
    }
    KORVO_FREE(kMemTempAlloc, block);
}
} // namespace blitscale

using namespace blitscale;

void GetScaleSteps(int sourceSize, int destinationSize, int mode, uint32_t& first, uint32_t& step)
{
    const uint64_t s = uint64_t(std::max(sourceSize, 0)) << 16;
    const uint64_t d = uint64_t(std::max(destinationSize, 1));
    if (mode == 2)
    {
        if (uint64_t(destinationSize) < uint64_t(sourceSize) && destinationSize > 0)
        {
            step = uint32_t(s / d);
            first = step / 2 - 0x8000;
        }
        else
        {
            step = uint32_t((s - std::min<uint64_t>(s, 0x10000)) / (d > 1 ? d - 1 : 1));
            first = 0;
        }
        return;
    }
    step = uint32_t(s / d);
    first = step / 2;
}

void BlitImage(const ImageReference& source, ImageReference& destination, int mode)
{
    GetIntensityTable();
    if (!source.GetImageData() || !destination.GetImageData() || source.GetWidth() <= 0 || source.GetHeight() <= 0 ||
        destination.GetWidth() <= 0 || destination.GetHeight() <= 0)
        return;
    const TextureFormat sf = source.GetFormat(), df = destination.GetFormat();
    const bool scale = (mode == 1 || mode == 2) &&
                       (source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight());
    const bool convert = sf != df;
    const int width = std::min(source.GetWidth(), destination.GetWidth());
    const int height = std::min(source.GetHeight(), destination.GetHeight());
    if (!scale && !convert)
    {
        const size_t bytes = size_t(width) * GetBlitBytesPerPixel(sf);
        for (int y = 0; y < height; ++y)
            std::memmove(destination.GetRowPtr(y), source.GetRowPtr(y), bytes);
        return;
    }
    if (IsFloatOrHalfFormat(sf) || IsFloatOrHalfFormat(df))
    {
        BlitImageFloat(source, destination, mode);
        return;
    }
    if (!scale)
    {
        BlitterRemapAny remap = CreateRemapAnyBlitter(sf, df);
        if (!remap.IsValid())
            return;
        for (int y = 0; y < height; ++y)
            remap.Blit(InnerInfo{destination.GetRowPtr(y), source.GetRowPtr(y), nullptr, uint32_t(width), 0, 0, 0});
        return;
    }
    BlitScaleInteger(source, destination, mode);
}

void BlitImage(const ImageReference& source, ImageReference& destination, int x, int y)
{
    const int64_t left = std::max<int64_t>(0, x), bottom = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(destination.GetWidth(), int64_t(x) + source.GetWidth());
    const int64_t top = std::min<int64_t>(destination.GetHeight(), int64_t(y) + source.GetHeight());
    if (right <= left || top <= bottom)
        return;
    const int w = int(right - left), h = int(top - bottom);
    ImageReference to = destination.ClipImage(int(left), int(bottom), w, h);
    const ImageReference from = source.ClipImage(int(left - x), int(bottom - y), w, h);
    BlitImage(from, to, 0);
}

void ClearImage(ImageReference& image, const ColorRGBA32& color, int clearMode)
{
    const TextureFormat format = image.GetFormat();
    if (IsFloatOrHalfFormat(format))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const int bytes = GetBlitBytesPerPixel(format);
    if (!image.GetImageData() || bytes < 1 || bytes > 4)
        return;
    const TextureFormatInfo& info = GetTextureFormatInfo(format);
    if (info.kind != TextureFormatInfo::kInteger)
        return;
    auto place = [](const TextureFormatInfo::Channel& ch, uint8_t v) -> uint32_t {
        return ch.bits == 0 || ch.bits > 8 ? 0u : (uint32_t(v) >> (8 - ch.bits)) << ch.shift;
    };
    const uint32_t value =
        place(info.red, color.r) | place(info.green, color.g) | place(info.blue, color.b) | place(info.alpha, color.a);
    uint32_t mask = 0;
    if (clearMode & 1)
        mask |= info.red.mask | info.green.mask | info.blue.mask;
    if (clearMode & 2)
        mask |= info.alpha.mask;
    if (mask == 0)
        return;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* p = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x, p += bytes)
        {
            uint32_t pixel = 0;
            for (int i = 0; i < bytes; ++i)
                pixel |= uint32_t(p[i]) << (8 * i);
            pixel = (value & mask) | (pixel & ~mask);
            for (int i = 0; i < bytes; ++i)
                p[i] = uint8_t(pixel >> (8 * i));
        }
    }
}

void FlipImageY(ImageReference& image)
{
    if (!image.GetImageData() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return;
    const size_t bytes = size_t(image.GetWidth()) * GetBlitBytesPerPixel(image.GetFormat());
    const int height = image.GetHeight();
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(image.GetRowPtr(y), image.GetRowPtr(y) + bytes, image.GetRowPtr(height - 1 - y));
}
} // namespace prcore
