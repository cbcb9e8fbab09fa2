#include "Runtime/Graphics/Texture2DReadPixels.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2DData.h"
#include "Runtime/Graphics/Texture2DPixels.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <vector>

namespace
{
bool ReadPixelsFormatSupported(TextureFormat format, GfxDeviceRenderer renderer)
{
    if (format == kTexFormatRGB24 || format == kTexFormatARGB32 || format == kTexFormatARGBFloat ||
        format == kTexFormatRGBAHalf || format == kTexFormatRGBAFloat)
        return true;
    return format == kTexFormatAlpha8 &&
           (renderer == kGfxRendererGLES2 || renderer == kGfxRendererGLES3 || renderer == kGfxRendererMetal);
}

void FlipRows(ImageReference& image, int x, int y, int width, int height)
{
    const int rowBytes = GetRowBytesFromWidthAndFormat(width, image.GetFormat());
    const int offset = GetRowBytesFromWidthAndFormat(x, image.GetFormat());
    std::vector<uint8_t> row(size_t(std::max(rowBytes, 0)));
    for (int top = y, bottom = y + height - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* a = image.GetRowPtr(top) + offset;
        uint8_t* b = image.GetRowPtr(bottom) + offset;
        std::copy(a, a + rowBytes, row.data());
        std::copy(b, b + rowBytes, a);
        std::copy(row.begin(), row.end(), b);
    }
}
} // namespace

bool ReadPixelsIntoTexture2D(GfxDevice& device, SharedTextureData*& data, int image, int sourceX, int sourceY,
                             int width, int height, int destX, int destY, bool flip, bool computeMipmaps,
                             int instanceID)
{
    const int dataWidth = data ? data->GetWidth() : 0, dataHeight = data ? data->GetHeight() : 0;
    if (destX < 0 || destY < 0 || destX >= dataWidth || destY >= dataHeight)
    {
        ErrorStringObjectID("Trying to read pixels out of bounds", instanceID);
        return false;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObjectID("Negative read pixels rectangle width|height", instanceID);
        return false;
    }
    const RenderSurfaceHandle target = device.GetActiveRenderColorSurface(0);
    if (!device.IsInsideFrame() && (!target.IsValid() || target.object->backBuffer))
        ErrorStringObjectID("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
                            instanceID);
    const int imageCount = data->GetImageCount();
    if (image < 0 || image >= imageCount)
    {
        ErrorStringObjectID(Format("ReadPixels called on undefined image %d (valid values are 0 - %d", image,
                                   imageCount - 1),
                            instanceID);
        return false;
    }
    if (!ReadPixelsFormatSupported(data->GetFormat(), device.GetRenderer()))
    {
        ErrorStringObjectID("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf",
                            instanceID);
        return false;
    }
    UnshareTextureData(data);
    ImageReference level;
    if (!data->GetImageReference(&level, image, 0))
    {
        ErrorStringObjectID("Unable to retrieve image reference", instanceID);
        return false;
    }
    if (sourceX < 0)
    {
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0)
    {
        height += sourceY;
        sourceY = 0;
    }
    width = std::min(width, dataWidth - destX);
    height = std::min(height, dataHeight - destY);
    if (width <= 0 || height <= 0)
        return false;
    device.ReadbackImage(level, sourceX, sourceY, width, height, destX, destY);
    if (flip)
        FlipRows(level, destX, destY, width, height);
    if (computeMipmaps && data->GetMipCount() > 1)
        RebuildTexture2DMipMap(data, instanceID);
    return true;
}
