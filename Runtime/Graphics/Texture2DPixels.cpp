#include "Runtime/Graphics/Texture2DPixels.h"

#include "Runtime/Graphics/Texture2DData.h"
#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace
{
// Logs text once per distinct text for the life of the process.
void ErrorOncePerText(const std::string& text, int instanceID)
{
    static std::mutex s_Mutex;
    static std::set<std::string> s_Logged;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (!s_Logged.insert(text).second)
            return;
    }
    ErrorStringObjectID(text, instanceID);
}

// Level bounds of image 0: false (with "Invalid mip level") for a level the block lacks.
bool LevelInBlock(const SharedTextureData& data, int mipLevel, int instanceID)
{
    if (mipLevel >= 0 && mipLevel < std::max(data.GetMipCount(), 1))
        return true;
    ErrorStringObjectID("Invalid mip level", instanceID);
    return false;
}
} // namespace

bool CheckTexture2DHasPixelData(const SharedTextureData* data, bool readable, const std::string& name, int instanceID)
{
    if (data != nullptr && data->GetWidth() != 0 && data->GetHeight() != 0)
        return true;
    if (data != nullptr)
        ErrorOncePerText(Format("Texture '%s' is degenerate (dimensions %dx%d)", name.c_str(), data->GetWidth(),
                                data->GetHeight()),
                         instanceID);
    else if (readable)
        ErrorOncePerText(Format("Texture '%s' has no data", name.c_str()), instanceID);
    else
        ErrorOncePerText(Format("Texture '%s' is not readable, the texture memory can not be accessed from scripts. "
                                "You can make the texture readable in the Texture Import Settings.",
                                name.c_str()),
                         instanceID);
    return false;
}

bool GetTexture2DPixels32(const SharedTextureData* data, int mipLevel, ColorRGBA32* colors, int count,
                          int instanceID)
{
    if (data == nullptr || !data->HasData())
        return false;
    const int width = data->GetWidth(), height = data->GetHeight();
    if (width == 0 || height == 0)
    {
        ErrorStringObjectID(Format("GetPixels32 called on a degenerate image (dimensions %dx%d)", width, height),
                            instanceID);
        return false;
    }
    if (!LevelInBlock(*data, mipLevel, instanceID))
        return false;
    const TextureFormat format = data->GetFormat();
    int w = std::max(1, width >> mipLevel), h = std::max(1, height >> mipLevel);
    if (!IsCompressedTextureFormat(format))
    {
        if (int64_t(w) * h > count)
        {
            ErrorStringObjectID(Format("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d",
                                       count, w, h),
                                instanceID);
            return false;
        }
        ImageReference source;
        if (!data->GetImageReference(&source, 0, mipLevel))
            return false;
        ImageReference dest(w, h, w * 4, kTexFormatRGBA32, colors);
        dest.BlitImage(source);
        return true;
    }
    const int minSize = std::max(1, GetMinimumTextureMipSizeForFormat(format));
    w = std::max(w, minSize);
    h = std::max(h, minSize);
    if (int64_t(w) * h > count)
    {
        ErrorStringObjectID(Format("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d",
                                   count, w, h),
                            instanceID);
        return false;
    }
    const size_t offset = size_t(CalculateMipMapOffset(width, height, format, mipLevel));
    const size_t held = size_t(data->GetImageSize());
    if (offset >= held)
        return false;
    const uint8_t* source = data->GetData() + offset;
    const size_t sourceSize = held - offset;
    if (w % minSize != 0 || h % minSize != 0)
    {
        const int rw = (w + minSize - 1) / minSize * minSize, rh = (h + minSize - 1) / minSize * minSize;
        std::vector<ColorRGBA32> temp(size_t(rw) * rh);
        if (!DecompressNativeTextureFormatChecked(format, rw, rh, source, sourceSize, rw, rh,
                                                  reinterpret_cast<uint8_t*>(temp.data())))
            return false;
        for (int y = 0; y < h; ++y)
            std::memcpy(colors + size_t(y) * w, temp.data() + size_t(y) * rw, size_t(w) * 4);
        return true;
    }
    return DecompressNativeTextureFormatChecked(format, w, h, source, sourceSize, w, h,
                                                reinterpret_cast<uint8_t*>(colors));
}

bool SetTexture2DPixels32(SharedTextureData*& data, int mipLevel, const ColorRGBA32* colors, int count,
                          int instanceID)
{
    if (data == nullptr || !data->HasData() || !LevelInBlock(*data, mipLevel, instanceID))
        return false;
    const int w = std::max(1, data->GetWidth() >> mipLevel), h = std::max(1, data->GetHeight() >> mipLevel);
    if (int64_t(w) * h != count)
        return false;
    UnshareTextureData(data);
    ImageReference dest;
    if (!data->GetImageReference(&dest, 0, mipLevel))
        return false;
    ImageReference source(w, h, w * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    dest.BlitImage(source);
    return true;
}

bool RebuildTexture2DMipMap(SharedTextureData*& data, int instanceID)
{
    if (data == nullptr || !data->HasData() || data->GetMipCount() <= 1)
        return false;
    const TextureFormat format = data->GetFormat();
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObjectID("Rebuilding mipmaps of compressed textures is not supported", instanceID);
        return false;
    }
    const int width = data->GetWidth(), height = data->GetHeight();
    // The chain written covers the data size's full chain; a block holding less is left alone.
    if (data->GetImageSize() < CalculateImageMipMapSize(width, height, format))
        return false;
    UnshareTextureData(data);
    for (int image = 0; image < data->GetImageCount(); ++image)
        CreateMipMap(data->GetData() + size_t(image) * data->GetImageSize(), width, height, 1, format);
    return true;
}
